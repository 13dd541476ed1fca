// The table of a steel design member in its utilisation diagram: the
// member's material and section, then the design parameters its design
// code uses (buckling factors, load heights, lateral supports).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagrams/ListDrawing.h"
#include "loads/data/CodeRecords.h"

class TKorvDataBase;

// The rows of the parameter set's table under the design code (0 MSZ,
// 1 STAS, 2 and 8 Eurocode, 4 NEN; another code shows the head rows only).
std::vector<std::string> MemberListRows(const TKorvDataBase& db, int32_t paramSet, int32_t codeId);

class TMemberListDrawing : public TListDrawing {
 public:
  TMemberListDrawing(TPaintDevice* device, TControl* owner, const TKorvDataBase& db, int32_t paramSet,
                     int32_t codeId);

  int32_t ParamSet = 0, Material = 0, Section = 0;
  TSteelParamBytes Params{};

  void Fill(const TKorvDataBase& db, int32_t paramSet, int32_t codeId);
};
