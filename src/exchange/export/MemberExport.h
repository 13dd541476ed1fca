// Member lists for steel-detailing programs: the bars of a list of lines,
// runs of collinear equal bars joined into single members when asked, written
// as a BoCAD member list (".sc1"), an XSteel ASCII member file (".asc") or an
// AOF member file (".aof"). Lengths leave the model in millimetres; names
// leave it in the Windows code page those programs read.
//
// Every writer expects the model's error list cleared and adds its problems
// to it: 10002 with the file name when the file cannot be written (the file
// that stood there stays as it was), 500 with a section name once per section
// a format cannot carry (its members are left out).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/nodes_lines/LineRecords.h"

class TKorvDataBase;
class TSwapLong;

struct TMemberRec {
  int32_t LineIndex;  // the line that started the member
  int32_t Node1;      // moved outwards when lines join at the line's first node
  int32_t Node2;      // and at its second node
  TLineInfoRec Info;  // of the starting line
};

// One member per listed line, in list order; with join, a listed line takes
// in the collinear trusses and beams of equal material and section that
// follow on at either end (whether listed or not), and a line taken in forms
// no member of its own.
std::vector<TMemberRec> BuildMemberList(TKorvDataBase& db, bool join, const TSwapLong& lines);

// Whether line m may continue line l in one member: both trusses or beams,
// of one material and section, their local x axes and z axes within half a
// degree.
bool CanJoin(TKorvDataBase& db, int64_t m, int64_t l);

// True when the model's error list is empty afterwards.
bool ExportBoCAD(TKorvDataBase& db, const std::string& fileName, bool join, const TSwapLong& lines);
bool ExportXSteelASCII(TKorvDataBase& db, const std::string& fileName, bool join, const TSwapLong& lines);
bool ExportAOF(TKorvDataBase& db, const std::string& fileName, bool join, const TSwapLong& lines);

// Error codes the member files add to the model's error list.
constexpr int32_t kErrorSectionNotExportable = 500;
constexpr int32_t kErrorExportFileNotWritten = 10002;
