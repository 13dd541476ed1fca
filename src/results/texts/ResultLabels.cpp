/*
 * Turns a result id into its label, taken from the document or the program text table, with the
 * unit added on request. Ids fall into groups known by their first id; the group and the position
 * in it choose both the text and the quantity. The small getters build an id from a fixed group
 * and share GroupLabel, while ResultLabelAndUnit returns a document label and the unit object
 * separately. Group 130 is left to the design code of the current model, so it needs one. The last
 * function tells which nodes, lines, surfaces or supports a diagram of an id can be picked on.
 */
#include "results/texts/ResultLabels.h"

#include <cstring>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "results/texts/TextContext.h"
#include "results/texts/TextHelpers.h"

using namespace texts;

namespace {

// Used for position 4 of group 58, which is id 61, and only in the program table.
constexpr int32_t kTextBedReactionLabel = 13171;

bool In(int32_t p, std::initializer_list<int32_t> set) {
  for (int32_t v : set)
    if (p == v) return true;
  return false;
}

// The unit quantity of position p of a group (0: none); group 15 by the extra code.
int32_t GroupQuantity(int32_t group, int32_t p, int32_t id, int32_t extra) {
  // A result of 0 means that no unit is added to the label, even when one is asked for.
  switch (group) {
    case 1: return In(p, {1, 2, 3, 7}) ? DisplacementQty : In(p, {4, 5, 6, 8}) ? RotationQty : 0;
    case 9: return p >= 1 && p <= 3 ? ResultForceQty : p >= 4 && p <= 6 ? ResultMomentQty : 0;
    // The position plays no part here: the same id is a ratio or a length depending on extra, and
    // has no unit for other values of extra.
    case 15: return extra >= 1 && extra <= 3 ? InfluenceRatioQty : extra >= 4 && extra <= 6 ? InfluenceLengthQty : 0;
    // Positions not listed count as line forces, so a new position in this group must be added to
    // a list if it is anything else.
    case 18: return In(p, {4, 5, 6, 13, 14, 18, 19}) ? ResultLineMomentQty : In(p, {12, 15}) ? AngleQty : ResultLineForceQty;
    case 37: return StressQty;
    case 42: return In(p, {1, 2, 3, 7}) ? ResultForceQty : In(p, {4, 5, 6, 8}) ? ResultMomentQty : 0;
    case 50: return In(p, {1, 2, 3, 7}) ? ResultLineForceQty : In(p, {4, 5, 6, 8}) ? ResultLineMomentQty : 0;
    case 58: return ResultAreaForceQty;
    case 62: return p >= 1 && p <= 3 ? ResultForceQty : p >= 4 && p <= 6 ? ResultMomentQty : 0;
    case 68: return ResultForceQty;
    case 81: return RebarAmountQty;
    // Tested by id, not by position: 95, 104 and 113 are the angles among the stresses.
    case 87: return In(id, {95, 104, 113}) ? AngleQty : StressQty;
    case 114: return id >= 114 && id <= 117 ? CrackWidthQty : AngleQty;
    case 122: return PercentQty;
    case 155: return UtilisationQty;
    case 156: return RebarLengthQty;
    case 163: return RebarAmountQty;
    case 169: return BedModulusQty;
    case 179: return ResultLineMomentQty;
    default: return 0;  // 69, 162, 171 have none
  }
}

// The text id of the label (document or program table); 0: none.
int32_t GroupText(int32_t group, int32_t p, int32_t id, bool doc) {
  switch (group) {
    // Three groups share one run of texts: ids 1, 69 and 171 are all position 1 and give document
    // text 24 or program text 557.
    case 1: case 69: case 171: return doc ? 23 + p : 556 + p;
    case 9: return doc ? 38 + p : 570 + p;
    case 15: return doc ? 113 + p : 644 + p;
    case 18: return doc ? 50 + p : 581 + p;
    // The offset is added to the id here, not to the position: id 37 gives document text 45 and
    // program text 577.
    case 37: return doc ? 8 + id : 540 + id;
    // Nodal supports and springs share their texts, position by position.
    case 42: case 62: return doc ? 116 + p : 647 + p;
    case 50: return doc ? 124 + p : 655 + p;
    // Program text 665 names the reinforcement of the y bottom layer; the
    // bed reaction has a text of its own.
    case 58: return p == 4 ? (doc ? 134 : kTextBedReactionLabel) : (doc ? 124 + p : 655 + p);
    case 68: return doc ? 39 : 571;
    case 81: return doc ? 136 + p : 663 + p;
    // In the document table the text number is the id itself; id 95 gives document text 95 and
    // program text 626.
    case 87: return doc ? id : 531 + id;
    case 114: return doc ? 43 + id : 562 + id;
    case 122: return doc ? 69 + p : 600 + p;
    case 155: return doc ? 3 : 4114;
    case 156: return doc ? 150 + p : 681 + p;
    case 162: return doc ? 2 : 4116;
    case 163: return doc ? 142 + p : 669 + p;
    // Position 1 has its own text and any other position gets the second one.
    case 169: return p == 1 ? (doc ? 178 : 688) : (doc ? 179 : 689);
    case 179: return doc ? 182 + p : 697 + p;
    default: return 0;
  }
}

void GroupLabel(int32_t group, int32_t id, bool withUnit, int32_t extra, bool doc, std::string& result) {
  result.clear();
  // Positions count from 1: id 45 in group 42 is position 4, which gives document text 120 and a
  // moment unit.
  const int32_t p = id - group + 1;
  // The design code supplies both the name and the unit, so the tables above are not used. Without
  // a model the result stays empty.
  if (group == 130) {
    if (TKorvDataBase* db = TextModel()) {
      if (doc) db->DesignCode().ComponentShortName(p, withUnit, result, true);
      else db->DesignCode().ComponentName(p, withUnit, result, true);
    }
    return;
  }
  const int32_t text = GroupText(group, p, id, doc);
  if (text > 0) result = doc ? DocumentText(text) : ProgramText(text);
  if (!withUnit) return;
  const int32_t q = GroupQuantity(group, p, id, extra);
  // Groups such as 69, 162 and 171 have a text but no quantity, so withUnit has no effect on them.
  if (q == 0) return;
  // In documents an influence label gets no suffix at all when its unit has no name.
  if (group == 15 && doc && UnitName(q).empty()) return;
  result += UnitSuffix(q);
}

// For callers that know only the id; the getters below name their group themselves and go straight
// to GroupLabel.
void Label(int32_t id, bool withUnit, int32_t extra, bool doc, std::string& result) {
  GroupLabel(ResultIdGroupStart(id), id, withUnit, extra, doc, result);
}

// The unit is left out because ResultLabelAndUnit, which uses this, returns it as an object.
void DocLabel(int32_t id, std::string& label) { Label(id, false, 0, true, label); }

}  // namespace

void GetResultLabel(int32_t id, bool withUnit, int32_t extra, std::string& result) {
  Label(id, withUnit, extra, false, result);
}
void GetResultLabelDoc(int32_t id, bool withUnit, int32_t extra, std::string& result) {
  Label(id, withUnit, extra, true, result);
}

// The group starts at 1, so n is both the id and the position.
void GetDisplacementLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(1, n, withUnit, 0, document, result);
}
void GetDisplacementName(int32_t n, bool document, std::string& result) { GroupLabel(1, n, false, 0, document, result); }
// Here n counts from 1, so 14 + n is the id: n = 3 gives 17. The other getters that take n add
// their group start less one in the same way.
void GetInfluenceLabel(int32_t n, bool withUnit, int32_t extra, bool document, std::string& result) {
  GroupLabel(15, 14 + n, withUnit, extra, document, result);
}
void GetBarForceLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(9, 8 + n, withUnit, 0, document, result);
}
// Takes the full id, not a position, as the surface stress and crack getters do.
void GetBarStressLabel(int32_t id, bool withUnit, bool document, std::string& result) {
  GroupLabel(37, id, withUnit, 0, document, result);
}
void GetSurfaceForceLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(18, 17 + n, withUnit, 0, document, result);
}
void GetSurfaceForceRatioLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(122, 121 + n, withUnit, 0, document, result);
}
void GetSurfaceStressLabel(int32_t id, bool withUnit, bool document, std::string& result) {
  GroupLabel(87, id, withUnit, 0, document, result);
}
void GetNodalSupportLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(42, 41 + n, withUnit, 0, document, result);
}
void GetLineSupportLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(50, 49 + n, withUnit, 0, document, result);
}
// For n = 4 the id is 61, the bed reaction with its separate text.
void GetSurfaceSupportLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(58, 57 + n, withUnit, 0, document, result);
}
void GetSpringLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(62, 61 + n, withUnit, 0, document, result);
}
void GetGapLabel(bool withUnit, bool document, std::string& result) { GroupLabel(68, 68, withUnit, 0, document, result); }
// Takes no withUnit, as group 69 has no quantity; the same holds for the mode shapes in group 171.
void GetBucklingShapeLabel(int32_t n, bool document, std::string& result) {
  GroupLabel(69, 68 + n, false, 0, document, result);
}
void GetReinforcementLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(81, 80 + n, withUnit, 0, document, result);
}
void GetCrackLabel(int32_t id, bool withUnit, bool document, std::string& result) {
  GroupLabel(114, id, withUnit, 0, document, result);
}
void GetSteelUtilisationLongLabel(bool withUnit, bool document, std::string& result) {
  GroupLabel(155, 155, withUnit, 0, document, result);
}
void GetPlateDesignLengthLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(156, 155 + n, withUnit, 0, document, result);
}
void GetAppliedReinforcementLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(163, 162 + n, withUnit, 0, document, result);
}
// n = 1 picks the first of the two texts, any other n the second.
void GetBedModulusLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(169, 168 + n, withUnit, 0, document, result);
}
void GetModeShapeLabel(int32_t n, bool document, std::string& result) {
  GroupLabel(171, 170 + n, false, 0, document, result);
}
void GetReinforcementCheckLabel(int32_t n, bool withUnit, bool document, std::string& result) {
  GroupLabel(179, 178 + n, withUnit, 0, document, result);
}

// Reads program texts numbered nine below those GroupText uses for group 87: id 87 gives 609 here
// and 618 there. There is no document form.
void GetStressLabelAlt(int32_t id, bool withUnit, std::string& result) {
  result = ProgramText(522 + id);
  if (withUnit) result += UnitSuffix(In(id, {95, 104, 113}) ? AngleQty : StressQty);
}

// The text comes from the document table in every case.
void GetGroup37ResultName(bool withUnit, std::string& result) {
  result = DocumentText(50);
  if (withUnit) result += UnitSuffix(StressQty);
}

// Label and unit are outputs that stay as they were for a refused id, so callers must set them
// beforehand. The unnamed argument is not used.
void ResultLabelAndUnit(int32_t id, uint8_t, std::string& label, int32_t extra, const TMertekObj*& unit) {
  auto set = [&](int32_t q) { unit = GetQuantityObject(q); };
  auto pair = [&](int32_t a, int32_t b) { label = DocumentText(a) + "," + DocumentText(b); };
  const int32_t group = ResultIdGroupStart(id);
  // These ids are refused before the group is looked at, so neither output is touched.
  if (id <= 0 || (id >= 77 && id <= 80) || id == 120 || id == 121 || id > 190) return;
  switch (group) {
    case 1: DocLabel(id, label); set(In(id, {1, 2, 3, 7}) ? DisplacementQty : RotationQty); return;
    case 9: DocLabel(id, label); set(id <= 11 ? ResultForceQty : ResultMomentQty); return;
    case 15:
      Label(id, false, extra, true, label);
      // Any other extra sets the label but leaves the caller's unit in place.
      if (extra >= 1 && extra <= 3) set(InfluenceRatioQty);
      else if (extra >= 4 && extra <= 6) set(InfluenceLengthQty);
      return;
    case 18:
      // Ids 29 and 32 show two texts joined by a comma, the two just before their own: 60 and 61
      // instead of 62 for id 29. The unit is therefore that of the force or moment, not the angle
      // GroupQuantity gives.
      if (id == 29) pair(60, 61), set(ResultLineForceQty);
      else if (id == 32) pair(63, 64), set(ResultLineMomentQty);
      else DocLabel(id, label), set(In(id, {21, 22, 23, 30, 31, 35, 36}) ? ResultLineMomentQty : ResultLineForceQty);
      return;
    case 37: label = DocumentText(8 + id); set(StressQty); return;
    case 42: DocLabel(id, label); set(In(id, {42, 43, 44, 48}) ? ResultForceQty : ResultMomentQty); return;
    case 50: DocLabel(id, label); set(In(id, {50, 51, 52, 56}) ? ResultLineForceQty : ResultLineMomentQty); return;
    case 58: DocLabel(id, label); set(ResultAreaForceQty); return;
    case 62: DocLabel(id, label); set(id <= 64 ? ResultForceQty : ResultMomentQty); return;
    case 68: label = DocumentText(39); set(ResultForceQty); return;
    // The quantity is given by number here, although GroupQuantity has none for this group; group
    // 171 below does the same.
    case 69: label = DocumentText(23 + id - 68); set(In(id, {69, 70, 71, 75}) ? 46 : 47); return;
    case 81: DocLabel(id, label); set(RebarAmountQty); return;
    case 87:
      // The three angle ids are replaced by the pair of stresses before them, so the whole group
      // can take the stress unit.
      if (id == 95) pair(93, 94);
      else if (id == 104) pair(102, 103);
      else if (id == 113) pair(111, 112);
      else label = DocumentText(id);
      set(StressQty);
      return;
    // Ids 118 and 119 take the texts of 114 and 115: 118 becomes 114 and gives document text 157.
    // This keeps the label in step with the crack width unit.
    case 114: label = DocumentText(43 + (id >= 118 ? id - 4 : id)); set(CrackWidthQty); return;
    case 122: DocLabel(id, label); set(PercentQty); return;
    case 130:
      // Without a model both outputs keep the caller's values.
      if (TKorvDataBase* db = TextModel()) {
        db->DesignCode().ComponentShortName(id - 129, false, label, true);
        unit = db->DesignCode().ComponentUnit(id - 129);
      }
      return;
    case 155: label = DocumentText(3); set(UtilisationQty); return;
    case 156: DocLabel(id, label); set(RebarLengthQty); return;
    // Clears a unit the caller may have passed in, unlike the refused ids, which leave it alone.
    case 162: label = DocumentText(2); unit = nullptr; return;
    case 163: DocLabel(id, label); set(RebarAmountQty); return;
    case 169: label = DocumentText(id == 169 ? 178 : 179); set(BedModulusQty); return;
    case 171: label = DocumentText(23 + id - 170); set(In(id, {171, 172, 173, 177}) ? 46 : 47); return;
    case 179: label = DocumentText(182 + id - 178); set(ResultLineMomentQty); return;
    default: return;
  }
}

// Codes run from -1 down to -14 and map to the table in order: -1 reads entry 0, -5 reads entry 4
// with document text 166. Outside that range result is not changed.
void GetSpecialComponentLabel(int32_t code, bool withUnit, std::string& result) {
  struct TSpecial {
    int32_t text, quantity;
  };
  static constexpr TSpecial kSpecial[14] = {{172, 43}, {173, 43}, {163, 44}, {164, 44}, {166, 4},
                                            {167, 35}, {168, 35}, {165, 3},  {51, 32},  {52, 32},
                                            {53, 32},  {54, 33},  {55, 33},  {56, 33}};
  if (code > -1 || code < -14) return;
  const TSpecial& s = kSpecial[-code - 1];
  result = DocumentText(s.text);
  if (withUnit) result += UnitSuffix(s.quantity);
}

// Returns 1 and fills f for an id that has a filter; otherwise returns 0 and leaves f untouched.
int32_t GetDiagramPickFilter(int32_t id, TDiagramPickFilter& f) {
  // Each kind sets the bit of its own number, so kinds 1 and 2 give 2 + 4 = 6.
  auto lines = [](std::initializer_list<int> kinds) {
    uint16_t m = 0;
    for (int k : kinds) m = uint16_t(m | (1u << k));
    return m;
  };
  auto surfaces = [](std::initializer_list<int> kinds) {
    uint8_t m = 0;
    for (int k : kinds) m = uint8_t(m | (1u << k));
    return m;
  };
  // Both ends of a run belong to it.
  auto inRuns = [id](std::initializer_list<std::pair<int32_t, int32_t>> runs) {
    for (const auto& r : runs)
      if (id >= r.first && id <= r.second) return true;
    return false;
  };
  TDiagramPickFilter r{};
  // The runs do not overlap, so each id meets one branch at most; a new run must keep to that or
  // the earlier branch wins. Ids 15 to 17 have an empty branch on purpose of the result: they
  // return 1 with a filter that selects nothing, unlike unknown ids, which return 0.
  if (inRuns({{1, 8}, {69, 76}, {171, 178}})) r.Nodes = 1;
  else if (inRuns({{9, 9}, {37, 39}, {130, 130}, {155, 155}})) r.LineKinds = lines({0, 1, 2});
  else if (inRuns({{10, 14}, {40, 41}})) r.LineKinds = lines({1, 2});
  else if (inRuns({{15, 17}})) {
  } else if (inRuns({{18, 20}, {27, 29}, {33, 34}})) r.SurfaceKinds = surfaces({1, 2, 4});
  else if (inRuns({{21, 26}, {30, 32}, {35, 36}, {90, 91}, {99, 100}, {108, 109}})) r.SurfaceKinds = surfaces({3, 4});
  else if (inRuns({{42, 49}})) r.NodalSupports = 1;
  else if (inRuns({{50, 57}})) r.LineKinds = lines({1, 2, 5}), r.BeddedLines = 1;
  else if (inRuns({{58, 61}})) r.SurfaceKinds = surfaces({1, 2, 3, 4}), r.BeddedSurfaces = 1;
  else if (inRuns({{62, 67}})) r.LineKinds = lines({3});
  else if (id == 68) r.LineKinds = lines({4});
  else if (inRuns({{81, 86}, {114, 119}, {156, 161}, {163, 170}})) r.SurfaceKinds = surfaces({1, 3, 4});
  else if (inRuns({{87, 89}, {92, 98}, {101, 107}, {110, 113}})) r.SurfaceKinds = surfaces({1, 2, 3, 4});
  else return 0;
  f = r;
  return 1;
}
