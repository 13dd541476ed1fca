/*
 * Builds the list of result components that can be shown for a kind of list, a result set and a
 * load case. BuildResultComponents brings the model up to date and hands a TListBuilder to the
 * function for that list, which appends headings and components in display order. What appears
 * depends on the element kinds in the model, the blocks present in the result file, the design
 * code and the case kind. The builder keeps the case kind and filters component ids by it;
 * headings carry id 0.
 */
#include "results/texts/ResultComponents.h"

#include <array>
#include <initializer_list>

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/ResultSets.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"

namespace {

// Program text numbers of the headings. Those of the three stress layers must follow one another
// from kTitleLayer1, since StaticList counts up from it.
enum TTitle : int32_t {
  kTitleInfluence = 2887, kTitleDisplacements = 2888, kTitleBarForces = 2889, kTitleBarStresses = 2890,
  kTitleSurfaceForces = 2891, kTitleSurfaceStresses = 2892, kTitleLayer1 = 2893, kTitleNodalSupports = 2896,
  kTitleLineSupports = 2897, kTitleSurfaceSupports = 2898, kTitleSprings = 2899, kTitleGaps = 2900,
  kTitleSurfaceDesign = 2901, kTitleRequired = 2902, kTitleRequiredSecond = 2903, kTitlePlaced = 2904,
  kTitleCracks = 2906, kTitleSteel1 = 2915, kTitleSteel2 = 2916, kTitleSteel3 = 2917, kTitlePercent = 1461,
  kTitleSurfaceSprings = 4242, kTitlePlateLength = 4116,
};

// Line kinds of the kind counts.
enum : size_t { kTrusses = 0, kBeams = 1, kRibs = 2, kSprings = 3, kGaps = 4 };

// A block counts only when it holds data; without a result file the answer is false.
bool AnyBlock(const TPackedFile* file, std::initializer_list<uint16_t> ids) {
  if (!file) return false;
  for (const uint16_t id : ids)
    if (file->GetBlockSize(id) > 0) return true;
  return false;
}

// Collects the items in the order they are added. Leading underscores in a text give its depth:
// none for a main heading, "_" for a component or subheading, "__" below a subheading.
class TListBuilder {
 public:
  explicit TListBuilder(uint8_t caseKind) : caseKind_(caseKind) {}

  std::vector<TResultComponentItem> Items;

  void Title(int32_t textId, const char* depth = "") { Items.push_back({depth + ProgramText(textId), 0}); }
  void Text(const std::string& text) { Items.push_back({text, 0}); }
  // A component's label with its unit; extra: the influence component.
  void Component(int32_t id, const char* depth = "_", int32_t extra = 0) {
    std::string label;
    GetResultLabel(id, true, extra, label);
    Items.push_back({depth + ExpandLetterEscapes(label, false), id});
  }
  // Case kind 0 admits any id, kinds 1 to 3 and 4 to 6 each ask their own id test, and a higher
  // kind admits none.
  bool Available(int32_t id) const {
    if (caseKind_ == 0) return true;
    if (caseKind_ >= 1 && caseKind_ <= 3) return IsResultIdOutsideSet(id);
    if (caseKind_ >= 4 && caseKind_ <= 6) return IsResultIdOutsideGoverningSet(id);
    return false;
  }
  // As Available, but of the nonzero case kinds only 3 and 6 can pass, so kinds 1, 2, 4 and 5 get
  // nothing.
  bool StrictlyAvailable(int32_t id) const {
    return caseKind_ == 0 || (caseKind_ == 3 && IsResultIdOutsideSet(id)) ||
           (caseKind_ == 6 && IsResultIdOutsideGoverningSet(id));
  }
  void IfAvailable(int32_t first, int32_t last, const char* depth = "_") {
    for (int32_t id = first; id <= last; ++id)
      if (Available(id)) Component(id, depth);
  }
  void IfStrictlyAvailable(int32_t first, int32_t last) {
    for (int32_t id = first; id <= last; ++id)
      if (StrictlyAvailable(id)) Component(id);
  }
  // Skips the case kind filter; the caller must already know that the ids apply.
  void Always(int32_t first, int32_t last) {
    for (int32_t id = first; id <= last; ++id) Component(id);
  }

 private:
  uint8_t caseKind_;
};

// What the model contains, read once per list so that the groups below agree with each other.
struct TModelView {
  std::array<int32_t, 10> lineKinds{};
  bool membranes = false, plates = false, surfaceResults = false;
};

TModelView ReadModel(TKorvDataBase& db) {
  TModelView m;
  db.Lines().GetKindCounts(m.lineKinds);
  const TDBFeluletObj& s = db.Surfaces();
  // Surface kind 4 counts both here and among the plates, so a model with only that kind gets both
  // groups of components.
  m.membranes = s.KindCount(1) + s.KindCount(2) + s.KindCount(4) > 0;
  m.plates = s.KindCount(3) + s.KindCount(4) > 0;
  // Needs at least one surface of a kind other than 0 as well as smoothed surface results in the
  // file.
  m.surfaceResults = s.Count() > 0 && s.KindCount(0) < s.Count() &&
                     AnyBlock(db.ResultFile(), {rblk::kSmoothedSurfaceForces, rblk::kSmoothedSurfaceCorners,
                                                rblk::kSmoothedSurfaceForcesII});
  return m;
}

bool IsInfluenceCase(TKorvDataBase& db, int32_t caseId, uint8_t caseKind) {
  // Only a single case can be an influence case, and the range test comes before the record is
  // read.
  if (caseKind != 0 || caseId < 1 || caseId > db.LoadCaseCount()) return false;
  TTeherEsetRec r{};
  return db.LoadCases().GetLoadCase(caseId, r) && r.Type == ctInfluence;
}

void BarGroups(TListBuilder& b, const TModelView& m, const TPackedFile* file, bool stresses) {
  const int32_t bars = m.lineKinds[kTrusses] + m.lineKinds[kBeams] + m.lineKinds[kRibs];
  if (bars <= 0 || !AnyBlock(file, {354, 355, 356, 357, 358, 359})) return;
  const bool beams = m.lineKinds[kBeams] + m.lineKinds[kRibs] > 0;
  b.Title(kTitleBarForces);
  // With trusses alone the range shrinks to component 9; one beam or rib opens it up to 14. The
  // stresses below work likewise, with 37 to 39 or 37 to 41.
  b.IfAvailable(9, beams ? 14 : 9);
  if (!stresses) return;
  b.Title(kTitleBarStresses);
  b.IfAvailable(37, beams ? 41 : 39);
}

void StaticList(TKorvDataBase& db, TListBuilder& b, int32_t resultSet, int32_t caseId, uint8_t caseKind,
                bool displacementsOnly) {
  const TPackedFile* file = db.ResultFile();
  // An influence case shows only components 15 to 17, labelled with the component it was made for,
  // and nothing of the ordinary list.
  if (IsInfluenceCase(db, caseId, caseKind)) {
    b.Title(kTitleInfluence);
    const int32_t component = db.LoadCases().GetInfluenceComponent(caseId);
    for (int32_t id = 15; id <= 17; ++id) b.Component(id, "_", component);
    return;
  }
  if (AnyBlock(file, {rblk::kNodeDisplacements, rblk::kNodeDisplacementsII})) {
    b.Title(kTitleDisplacements);
    b.IfAvailable(1, 8);
  }
  // Stops here when only displacements may be shown, before the model is examined.
  if (displacementsOnly) return;
  const TModelView m = ReadModel(db);
  BarGroups(b, m, file, true);
  if (m.surfaceResults) {
    b.Title(kTitleSurfaceForces);
    // Membrane and plate ids alternate in blocks, so they are added block by block to keep
    // ascending order. A model with both gets 18 to 36 without a gap.
    auto run = [&](bool present, int32_t first, int32_t last) {
      if (present) b.IfAvailable(first, last);
    };
    run(m.membranes, 18, 20);
    run(m.plates, 21, 26);
    run(m.membranes, 27, 29);
    run(m.plates, 30, 32);
    run(m.membranes, 33, 34);
    run(m.plates, 35, 36);
    if (caseKind == 0) {
      b.Title(kTitlePercent);
      if (m.membranes) b.Always(122, 124);
      if (m.plates) b.Always(125, 129);
    }
    b.Title(kTitleSurfaceStresses);
    for (int32_t layer = 1; layer <= 3; ++layer) {
      b.Title(kTitleLayer1 + layer - 1, "_");
      // Nine components per layer: layer 1 has 87 to 95, layer 2 has 96 to 104 and layer 3 has 105
      // to 113.
      b.IfAvailable(9 * layer + 78, 9 * layer + 86, "__");
    }
  }
  const TResultSets* sets = db.ResultSets();
  const TStatikaIEredmObj* linear = sets ? sets->StatikaI.get() : nullptr;
  const bool supportBlocks = AnyBlock(file, {405, 407, 409, 410, 412, 413, 421, 422});
  std::array<bool, 8> flags{};
  if (supportBlocks && linear && linear->GetNodeSupportComponents(flags)) {
    b.Title(kTitleNodalSupports);
    // Components 7 and 8 are offered only for case kind 0, whatever the id filter says; the line
    // supports below follow the same rule with ids from 50.
    for (int32_t j = 1; j <= 8; ++j)
      if (flags[size_t(j - 1)] && b.Available(41 + j) && (j < 7 || caseKind == 0)) b.Component(41 + j);
  }
  if (supportBlocks && linear && linear->GetLineSupportComponents(flags)) {
    b.Title(kTitleLineSupports);
    for (int32_t j = 1; j <= 8; ++j)
      if (flags[size_t(j - 1)] && b.Available(49 + j) && (j < 7 || caseKind == 0)) b.Component(49 + j);
  }
  std::array<bool, 3> surfaceFlags{};
  if (supportBlocks && linear && linear->GetSurfaceSupportComponents(surfaceFlags)) {
    b.Title(kTitleSurfaceSupports);
    for (int32_t j = 1; j <= 3; ++j)
      if (surfaceFlags[size_t(j - 1)]) b.Component(57 + j);
  }
  std::array<bool, 6> springFlags{};
  if (m.lineKinds[kSprings] > 0 && AnyBlock(file, {rblk::kSpringForces, rblk::kSpringForcesII}) && linear &&
      linear->GetSpringComponents(springFlags)) {
    b.Title(kTitleSprings);
    for (int32_t j = 1; j <= 6; ++j)
      if (springFlags[size_t(j - 1)]) b.Component(61 + j);
  }
  if (m.lineKinds[kGaps] > 0 && AnyBlock(file, {rblk::kContactForces, rblk::kContactForcesII})) {
    b.Title(kTitleGaps);
    b.Component(68);
  }
  const TStatikaIIEredmObj* nonlinear = sets ? sets->StatikaII.get() : nullptr;
  // Needs nonlinear results of set 2, the case's parameter flag and no pending change of the
  // material results. The null test must stand before the calls on nonlinear.
  if (db.Surfaces().Count() > 0 && AnyBlock(file, {rblk::kSmoothedSurfaceForcesII}) && resultSet == 2 && nonlinear &&
      nonlinear->GetCaseParamFlag(nonlinear->GetCaseEntry(caseId)) != 0 && !db.PendingChanges.Has(ckMaterialResults)) {
    b.Title(kTitleSurfaceSprings);
    const size_t before = b.Items.size();
    b.IfAvailable(169, 170);
    // The filter may have refused both ids; the heading just added is then taken back so that it
    // does not stand alone.
    if (b.Items.size() == before) b.Items.pop_back();
  }
}

// The design code's flag for the case kind: bit first for case kind 0, the
// next for the envelope kinds and the one after for the governing kinds.
bool CodeFlagForKind(const TCodeFlags& flags, uint8_t caseKind, int32_t first, bool strictKinds) {
  // With first 28 the flags are 28 for kind 0, 29 for kinds 1 to 3 and 30 for kinds 4 to 6. With
  // strictKinds only kinds 0, 3 and 6 can be true, matching StrictlyAvailable.
  if (caseKind == 0) return flags.Has(first);
  if (strictKinds) return (caseKind == 3 && flags.Has(first + 1)) || (caseKind == 6 && flags.Has(first + 2));
  if (caseKind <= 3) return flags.Has(first + 1);
  if (caseKind <= 6) return flags.Has(first + 2);
  return false;
}

void ConcreteList(TKorvDataBase& db, TListBuilder& b, int32_t caseId, uint8_t caseKind, bool displacementsOnly) {
  // Influence cases and displacement-only results have no design components, so the list stays
  // empty.
  if (IsInfluenceCase(db, caseId, caseKind) || displacementsOnly) return;
  const TPackedFile* file = db.ResultFile();
  const TModelView m = ReadModel(db);
  BarGroups(b, m, file, false);
  TDBSzabvanyObj& code = db.DesignCode();
  const TCodeFlags flags = code.GetFlags();
  if (m.surfaceResults && (m.membranes || m.plates)) {
    b.Title(kTitleSurfaceDesign);
    if (m.membranes) b.IfAvailable(33, 34);
    // The design code's flag replaces the plain plate components 35 and 36 with 179 to 184, and
    // case kinds 4 to 6 add 185 to 190.
    if (CodeFlagForKind(flags, caseKind, 28, false)) {
      if (m.plates) {
        b.IfAvailable(179, 184);
        if (caseKind >= 4 && caseKind <= 6) b.Always(185, 190);
      }
    } else if (m.plates) {
      b.IfAvailable(35, 36);
    }
  }
  const uint8_t codeId = db.GetDesignCode();
  // Design codes 5 and above 8 end here, without the reinforcement groups.
  if (!m.surfaceResults || codeId == 5 || codeId > 8) return;
  const bool flagged = CodeFlagForKind(flags, caseKind, 5, true);
  // The first id of a group is asked for the whole group; the code is not asked about the others.
  if (flagged && code.IsComponentAllowed(81)) {
    b.Title(kTitleRequired);
    b.IfStrictlyAvailable(81, 86);
  }
  if (flagged && code.IsComponentAllowed(156)) {
    b.Title(kTitleRequiredSecond);
    b.IfStrictlyAvailable(156, 161);
  }
  // Placed reinforcement does not depend on the code's flag or the case kind, hence no flagged
  // test and no filter.
  if (code.IsComponentAllowed(163)) {
    b.Title(kTitlePlaced);
    b.Always(163, 168);
  }
  if (flagged && code.IsComponentAllowed(162)) {
    b.Title(kTitlePlateLength);
    b.IfStrictlyAvailable(162, 162);
  }
  if (flagged && code.IsComponentAllowed(114)) {
    b.Title(kTitleCracks);
    b.IfStrictlyAvailable(114, 119);
  }
}

void SteelList(TKorvDataBase& db, TListBuilder& b, int32_t caseId, uint8_t caseKind, bool displacementsOnly) {
  if (IsInfluenceCase(db, caseId, caseKind) || displacementsOnly) return;
  const TModelView m = ReadModel(db);
  BarGroups(b, m, db.ResultFile(), true);
  const uint8_t codeId = db.GetDesignCode();
  // Only codes 0, 1, 2 and 4 go on to the steel components.
  if (codeId > 4 || codeId == 3) return;
  TDBSzabvanyObj& code = db.DesignCode();
  std::string steel;
  GetSteelUtilisationLongLabel(false, false, steel);
  b.Text(ExpandLetterEscapes(steel, false));
  b.Component(155);
  const int32_t counts[3] = {code.Group1Count(), code.Group2Count(), code.Group3Count()};
  const int32_t titles[3] = {kTitleSteel1, kTitleSteel2, kTitleSteel3};
  // The id runs on through the three groups: counts of 3, 2 and 4 give 130 to 132, 133 and 134,
  // and 135 to 138.
  int32_t next = 130;
  for (int g = 0; g < 3; ++g) {
    if (counts[g] <= 0 || (g > 0 && counts[g] == 0)) continue;
    b.Title(titles[g]);
    // The id advances even when a component is refused, or the later ones would shift to wrong
    // numbers. It stops before 155, which was added above.
    for (int32_t k = 0; k < counts[g] && next < 155; ++k, ++next)
      if (code.IsComponentAllowed(next) && b.Available(next)) b.Component(next);
  }
}

}  // namespace

std::vector<TResultComponentItem> BuildResultComponents(TKorvDataBase& db, int32_t listKind, int32_t resultSet,
                                                        int32_t caseId, uint8_t caseKind) {
  // Must come first, since the lists read line and surface counts that pending changes could make
  // stale.
  db.ProcessChanges({ckLineElements, ckSurfaceElements, ckSupports});
  const bool displacementsOnly = db.IsNonlinearCaseUsable(resultSet, caseId, caseKind);
  TListBuilder b(caseKind);
  switch (listKind) {
    case rlStatic:
      StaticList(db, b, resultSet, caseId, caseKind, displacementsOnly);
      break;
    case rlVibration:
      b.Always(171, 178);
      // Always puts "_" before each text; these lists have no heading to stand under, so that
      // character is removed. The same holds for buckling.
      for (auto& item : b.Items) item.Text.erase(0, 1);
      break;
    case rlBuckling:
      b.Always(69, 76);
      for (auto& item : b.Items) item.Text.erase(0, 1);
      break;
    case rlConcreteDesign:
      ConcreteList(db, b, caseId, caseKind, displacementsOnly);
      break;
    case rlSteelDesign:
      SteelList(db, b, caseId, caseKind, displacementsOnly);
      break;
    default:
      break;
  }
  // Items is a member of a local object, so a plain return would copy the vector; the move avoids
  // that.
  return std::move(b.Items);
}
