/*
 * Builds a two-column table of the steel parameters of one member parameter set. MemberListRows
 * reads the set, its material and its section from the database and forms "label|value" rows,
 * which the base class splits at "|" when painting. The code id selects which doubles of the raw
 * parameter record are shown and under which texts. Fill replaces the rows and the stored copies
 * of the set's data together, so they describe the same set.
 */
#include "diagrams/MemberListDrawing.h"

#include <cstdio>
#include <cstring>

#include "diagrams/FunctionDrawing.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int32_t kMemberTextMaterial = 735, kMemberTextSection = 736, kMemberTextHeading = 1450;
constexpr int32_t kMemberTextStiffenerSpacing = 1409;
constexpr int32_t kMemberLengthQuantity = 2;

// Kinds are numbered from 1 and the first null ends the search, so an unknown key gives null,
// which InUnit accepts.
const TMertekObj* MemberQuantity(const char* key) {
  for (int32_t k = 1;; ++k) {
    const TQuantityKind* q = QuantityKind(k);
    if (!q) return nullptr;
    if (std::strcmp(q->key, key) == 0) return GetQuantityObject(k);
  }
}

// The double at a byte offset of the parameter record, copied out.
double MemberP(const TSteelParamBytes& r, size_t offset) {
  // Copied because offsets such as 1, 9 and 17 are not aligned for a double; a read that would
  // pass the record's end gives 0.
  double v = 0;
  if (offset + sizeof v <= sizeof r.b) std::memcpy(&v, r.b + offset, sizeof v);
  return v;
}

std::string MemberPlain(double v) {
  char s[64];
  std::snprintf(s, sizeof s, "%.3f", v);
  return s;
}

// Holds references only, so the record and the row list must outlive it.
struct TMemberRows {
  const TSteelParamBytes& r;
  std::vector<std::string>& rows;
  void Plain(int32_t text, size_t offset) { rows.push_back(DocumentText(text) + "|" + MemberPlain(MemberP(r, offset))); }
  // Without a quantity object the label ends in "[]" and the value has three decimals, 1.5
  // becoming "1.500".
  void InUnit(int32_t text, const TMertekObj* u, size_t offset) {
    const double v = MemberP(r, offset);
    rows.push_back(DocumentText(text) + " [" + (u ? u->GetUnitName() : std::string()) + "]|" +
                   (u ? u->FormatValue(v, false) : MemberPlain(v)));
  }
};

}  // namespace

std::vector<std::string> MemberListRows(const TKorvDataBase& db, int32_t paramSet, int32_t codeId) {
  const TDBAcelParamObj& sets = db.SteelParams();
  // A set number outside 1..Count leaves the record zeroed, so the rows still appear, with zero
  // values.
  TSteelParamBytes p{};
  if (paramSet >= 1 && paramSet <= sets.Count()) sets.GetParams(paramSet, p);
  TMaterialRec m{};
  db.Materials().GetMaterial(sets.GetMemberMaterial(paramSet), m);
  TSzelvenyRec s{};
  db.Sections().GetSection(sets.GetMemberSection(paramSet), s);
  std::vector<std::string> rows = {DocumentText(kMemberTextMaterial) + "|" + m.Name.Get(),
                                   DocumentText(kMemberTextSection) + "|" + s.Name.Get(), "----",
                                   DocumentText(kMemberTextHeading), "----"};
  const TMertekObj* length = GetQuantityObject(kMemberLengthQuantity);
  const TMertekObj* sectionLength = MemberQuantity("XSECTIONSIZE");
  const TMertekObj* force = MemberQuantity("FORCE");
  // Used only for codes 0, 1, 2 and 8: under code 4 byte 74 lies inside the double at offset 73,
  // and offset 65 holds a force instead of a spacing.
  const bool stiffeners = p.b[74] != 0;
  TMemberRows add{p, rows};
  switch (codeId) {
    case 0:
    case 1: {
      // Code 0 takes texts 1398 to 1400 and then 1402, code 1 takes 1403 to 1405 and then 1406,
      // from the same offsets.
      const int32_t first = codeId == 0 ? 1398 : 1403;
      add.Plain(first, 1);
      add.Plain(first + 1, 9);
      add.Plain(first + 2, 17);
      add.InUnit(codeId == 0 ? 1402 : 1406, sectionLength, 41);
      if (stiffeners) add.InUnit(kMemberTextStiffenerSpacing, length, 65);
      break;
    }
    case 2:
    case 8:
      add.Plain(1394, 57);
      add.Plain(1395, 1);
      add.Plain(1396, 9);
      add.Plain(1397, 17);
      add.InUnit(1401, sectionLength, 41);
      if (stiffeners) add.InUnit(kMemberTextStiffenerSpacing, length, 65);
      if (MemberP(p, 25) > 0) add.Plain(1407, 25);
      if (MemberP(p, 33) > 0) add.Plain(1408, 33);
      break;
    // Rows follow the text numbers, not the record: offset 41 comes before 33.
    case 4:
      add.Plain(1394, 57);
      add.Plain(1411, 1);
      add.Plain(1412, 9);
      add.Plain(1413, 17);
      add.Plain(1416, 25);
      add.Plain(1417, 41);
      add.Plain(1418, 33);
      add.Plain(1419, 49);
      if (MemberP(p, 65) > 0) add.InUnit(1420, force, 65);
      if (MemberP(p, 73) > 0) add.InUnit(1421, force, 73);
      break;
    // Other codes end the table after the heading and its rule.
    default:
      break;
  }
  return rows;
}

TMemberListDrawing::TMemberListDrawing(TPaintDevice* device, TControl* owner, const TKorvDataBase& db,
                                       int32_t paramSet, int32_t codeId)
    : TListDrawing(device, owner) {
  // Columns are added here and not in Fill, so that filling again does not add them twice.
  AddColumn(0, kFnColorZeroLine, 500);
  AddColumn(1, kFnColorTitle, 400);
  Fill(db, paramSet, codeId);
}

void TMemberListDrawing::Fill(const TKorvDataBase& db, int32_t paramSet, int32_t codeId) {
  const TDBAcelParamObj& sets = db.SteelParams();
  ParamSet = paramSet;
  Material = sets.GetMemberMaterial(paramSet);
  Section = sets.GetMemberSection(paramSet);
  // Cleared first, so that an invalid set number does not keep the previous set's bytes.
  Params = TSteelParamBytes{};
  if (paramSet >= 1 && paramSet <= sets.Count()) sets.GetParams(paramSet, Params);
  Rows = MemberListRows(db, paramSet, codeId);
}
