// The material libraries of the design codes as the library dialog reads
// them: whole 333-byte material records, the design standards named in them,
// the materials of a standard and the property rows of one material. A
// library file is outside data: a short tail is left out and reported, and
// no value read from it is trusted as a limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/properties/MaterialRecords.h"

constexpr int64_t kMaterialRecordSize = 333;
static_assert(sizeof(TMaterialRec) == kMaterialRecordSize);

// Texts of the library errors.
constexpr int32_t kTextMaterialLibraryTitle = 2527, kTextMaterialLibraryMissing = 2528,
                  kTextMaterialLibraryTail = 14461;

struct TMaterialLibrary {
  int32_t Code = 0;  // the code number of its records
  std::vector<TMaterialRec> Records;
};

// Whether a library file counts as present: at least one record long. A
// missing or short library of a real design code (code number other than 0)
// shows the error box; the custom library is left out silently.
bool LibraryFileUsable(int32_t code, const std::string& fileName);
// Reads the whole records of a usable file; bytes past the last whole record
// are left out, and the error box says so. False when the file cannot be
// read.
bool ReadMaterialLibrary(const std::string& fileName, int32_t code, TMaterialLibrary& library);

// The design standards of the records of the library's own code, each once
// (letter case counts), in order of first appearance; empty names are none.
std::vector<std::string> StandardNamesOf(const TMaterialLibrary& library);
// The record indexes (0-based) listed for a tree node: every record for the
// code's own node (standard empty), else the records of that standard.
std::vector<size_t> MaterialsOfNode(const TMaterialLibrary& library, const std::string& standard,
                                    bool codeNode);

// The name of a material type, 0 to 4; empty for any other type.
std::string MaterialTypeName(int32_t type);
// Whether the record's Ey is absent or equal to its Ex.
bool IsIsotropic(const TMaterialRec& rec);
// The rows "label|value" of a material's properties: type, material model,
// moduli, Poisson's ratio, thermal expansion, density and the design values
// of its code and type.
std::vector<std::string> MaterialPropertyRows(const TMaterialRec& rec);
