// Questions about the whole model that the main window, the table browser,
// the load dialogs, the analysis and the result objects ask of the database.
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/core/PendingOwners.h"
#include "model/core/SurfaceDerivedValues.h"
#include "results/store/ResultSets.h"

namespace {

// Each set holds one bit per load kind, and OnSelection tests the bit 1 << Kind against them in
// turn to learn which table Entity points into. A kind in none of them, such as 8 or 9, never
// counts as selected.
constexpr uint64_t kNodeTargetKinds = LoadKinds({1});
constexpr uint64_t kLineTargetKinds = LoadKinds({3, 4, 5, 6, 7, 10, 11, 12, 22, 23, 24});
constexpr uint64_t kSurfaceTargetKinds = LoadKinds({16, 17, 18});
constexpr uint64_t kDomainTargetKinds = LoadKinds({26, 28});
constexpr uint64_t kSupportTargetKinds = LoadKinds({30});
// Loads placed by a point or a segment: they count when selected themselves.
constexpr uint64_t kSelfSelectedKinds = LoadKinds({31, 32, 33, 34});
// Kinds 2 and 14 are left out, so loads of these kinds are not found by IsAnyLoadOnSelection.
constexpr uint64_t kAnyLoadKinds =
    LoadKinds({1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
               29, 30, 31, 32, 33, 34});
// Stands in for a load kind when MostSelectedLoadKind counted no load but a mass sits on a
// selected node.
constexpr int32_t kMassOnSelection = 36;
// Serves both as the answer for "nothing selected" and as the size of the counter array, so every
// table id counted must stay below it.
constexpr int32_t kNoTable = 48;

// Indices are 1-based and come from load and mass records, so 0 or a number beyond the table is
// answered with false before the flags are asked.
bool Selected(const TFlagsObj& flags, int64_t i) {
  return i >= 1 && i <= flags.Count() && flags.HasFlag(i, kFlagsSelected);
}

// The kind decides whether the Beam or the Rib part of the record is read. One nonzero component
// of the three is enough to count as a bed.
bool LineHasBed(const TDBVonalObj& lines, int64_t i) {
  const uint8_t kind = lines.GetKind(i);
  if (kind != lkBeam && kind != lkRib) return false;
  const TLineAttrRec& a = lines.Attr(i);
  for (int d = 0; d < 3; ++d)
    if ((kind == lkBeam ? a.Beam.Bed[d] : a.Rib.Bed[d]) != 0) return true;
  return false;
}

}  // namespace

// Whether load r lies on the selection for the kinds of the set.
static bool OnSelection(const TKorvDataBase& db, const TTeherRec& r, bool loadSelected, uint64_t kinds) {
  if (!HasKind(kinds, r.Kind)) return false;
  const uint64_t k = uint64_t(1) << r.Kind;
  // Entity is an index into the table the kind calls for: a load of kind 26 with Entity 4 counts
  // when domain 4 is selected, one of kind 16 when surface 4 is.
  if (k & kNodeTargetKinds) return Selected(db.Nodes().Flags(), r.Entity);
  if (k & kLineTargetKinds) return Selected(db.Lines().Flags(), r.Entity);
  if (k & kSurfaceTargetKinds) return Selected(db.Surfaces().Flags(), r.Entity);
  if (k & kDomainTargetKinds) return Selected(db.Domains().Flags(), r.Entity);
  if (k & kSupportTargetKinds) return Selected(db.Supports().Flags(), r.Entity);
  if (k & kSelfSelectedKinds) return loadSelected;
  return false;
}

// Stops at the first load of the case that lies on the selection; loads that GetLoad refuses are
// passed over.
bool TKorvDataBase::IsLoadOnSelection(int32_t loadCase, uint64_t kinds) const {
  TTeherRec r;
  for (int64_t i = 1; i <= loads_->Count(); ++i)
    if (loads_->GetLoad(i, r) && r.Case == loadCase && OnSelection(*this, r, loads_->IsSelected(i), kinds))
      return true;
  return false;
}

bool TKorvDataBase::IsAnyLoadOnSelection(int32_t loadCase) const { return IsLoadOnSelection(loadCase, kAnyLoadKinds); }

// Masses are tested through their node and without regard to a load case.
bool TKorvDataBase::IsMassOnSelection() const {
  TTomegRec m;
  for (int64_t i = 1; i <= masses_->Count(); ++i)
    if (masses_->GetMass(i, m) && Selected(nodes_->Flags(), m.Node)) return true;
  return false;
}

// Returns the kind with the highest count, kMassOnSelection when only masses were found, or 0 when
// there is nothing.
int32_t TKorvDataBase::MostSelectedLoadKind(int32_t loadCase) const {
  std::array<int64_t, kLoadKindCount + 1> counters{};
  constexpr uint64_t kCounted = kAnyLoadKinds & ~LoadKinds({17});
  TTeherRec r;
  for (int64_t i = 1; i <= loads_->Count(); ++i) {
    // The kind indexes the counters, so one outside 1 to kLoadKindCount has to be dropped here.
    if (!loads_->GetLoad(i, r) || r.Kind < 1 || r.Kind > kLoadKindCount) continue;
    if (r.Kind == 17) {
      // Edge loads count by their loaded edges, in every case and whatever
      // is selected, as the load dialogs have always counted them.
      if (r.Entity < 1 || r.Entity > surfaces_->Count()) continue;
      // Byte 108 + k of the record tells whether edge k is loaded, so a four-cornered surface
      // reads bytes 109 to 112. A load with edges 1 and 3 set to 1 adds 2 to the count.
      const int corners = TDBFeluletObj::CornersOf(surfaces_->Surface(r.Entity));
      for (int k = 1; k <= corners; ++k)
        if (reinterpret_cast<const uint8_t*>(&r)[108 + k] == 1) ++counters[17];
    } else if (r.Case == loadCase && OnSelection(*this, r, loads_->IsSelected(i), kCounted)) {
      ++counters[r.Kind];
    }
  }
  int32_t best = 0;
  // Only a strictly higher count replaces the best, so the lowest kind wins a tie: with 2 loads of
  // kind 3 and 5 each of kinds 6 and 16, the answer is 6.
  for (int32_t k = 1; k <= kLoadKindCount; ++k)
    if (counters[size_t(k)] > 0 && (best == 0 || counters[size_t(k)] > counters[size_t(best)])) best = k;
  if (best == 0 && IsMassOnSelection()) return kMassOnSelection;
  return best;
}

int32_t TKorvDataBase::TableWithMostSelected() const {
  // Counters by table id of the browser.
  std::array<int64_t, kNoTable> n{};
  for (int64_t i = 1; i <= lines_->Count(); ++i) {
    if (!lines_->HasFlag(i, kFlagsSelected)) continue;
    switch (lines_->GetKind(i)) {
      case lkTruss: ++n[3]; break;
      case lkBeam: ++n[4]; break;
      case lkRib: ++n[5]; break;
      case lkGap: ++n[10]; break;
      case lkSpring: ++n[11]; break;
      default: break;
    }
    // A selected beam or rib with a bed counts twice, once in its own table and once in table 25.
    if (LineHasBed(*lines_, i)) ++n[25];
  }
  for (int64_t i = 1; i <= surfaces_->Count(); ++i) {
    if (!surfaces_->Flags().HasFlag(i, kFlagsSelected)) continue;
    switch (surfaces_->Surface(i).Kind) {
      case ekPlaneStress: case ekPlaneStrain: ++n[14]; break;
      case ekPlate: ++n[15]; break;
      case ekShell: ++n[16]; break;
      default: break;
    }
    // Added on top of the count by kind, so one surface can raise two tables.
    if (surfaces_->HasFoundation(i)) ++n[13];
  }
  n[18] = domains_->SelectedCount();
  for (int64_t i = 1; i <= supports_->Count(); ++i) {
    if (!supports_->HasFlag(i, kFlagsSelected)) continue;
    const uint8_t kind = supports_->Support(i).Kind;
    // Table 25 already holds the bedded beams and ribs, and the two line kinds of support add to
    // it. Kinds beyond skFree other than these two count nowhere.
    if (kind <= skFree) ++n[24];
    else if (kind == skLineGlobal || kind == skLineEdge) ++n[25];
  }
  n[28] = references_->SelectedCount();

  int32_t best = 0;
  // The order settles ties, as only a strictly higher count replaces the best: with 3 in both
  // table 13 and table 14 the answer is 14.
  for (int32_t id : {3, 4, 5, 10, 11, 14, 15, 16, 18, 24, 25, 13, 28})
    if (n[size_t(id)] > 0 && (best == 0 || n[size_t(id)] > n[size_t(best)])) best = id;
  if (best != 0) return best;
  // 0 means that no table was counted but nodes are selected, kNoTable that no nodes are selected
  // either.
  return nodes_->Flags().AnySelected() ? 0 : kNoTable;
}

// Returns whether something nonlinear was found. The flag restricted stays true when only supports
// gave that answer, but also when nothing did, so it has a meaning only together with a true
// result.
bool TKorvDataBase::NonlinearityInfo(bool& restricted) const {
  restricted = true;
  bool result = false;
  // A component without stiffness cannot act nonlinearly, whatever its limit: stiffness 0 with
  // limit 50 does not count, stiffness 1000 with limit 50 does.
  auto limited = [](double stiffness, bool flag, double limit) { return stiffness != 0 && (flag || limit != 0); };
  // A beam's or rib's elastic bed carries no behaviour or limit of its own in
  // the line record, so it never makes the model nonlinear here.
  for (int64_t i = 1; i <= lines_->Count() && !(result && !restricted); ++i) {
    const TLineAttrRec& a = lines_->Attr(i);
    switch (lines_->GetKind(i)) {
      case lkTruss:
        if (a.Truss.Behaviour != 0) result = true, restricted = false;
        break;
      // A gap is nonlinear by its kind alone, so its record is not looked at.
      case lkGap: result = true, restricted = false; break;
      case lkBeam:
        // An end release counts only with Connection 0 or 2 and a nonzero limit moment.
        for (const auto& end : a.Beam.Ends)
          for (const TEndReleaseRec& e : end)
            if ((e.Connection == 0 || e.Connection == 2) && e.LimitMoment != 0) result = true, restricted = false;
        break;
      case lkSpring:
        for (int k = 0; k < 6; ++k)
          if (limited(a.Spring.Stiffness[k], false, a.Spring.Limits[k])) result = true, restricted = false;
        break;
      default: break;
    }
  }
  // Surface beds have no behaviour or limit either (see the lines above).
  for (int64_t i = 1; i <= supports_->Count() && !result; ++i) {
    // Supports are reached only when no line has settled the answer, and they leave restricted as
    // it is.
    const TSupportRec& s = supports_->Support(i);
    for (int k = 0; k < 6; ++k)
      if (limited(s.Stiffness[k], s.Behaviour[k] != 0, s.Limit[k])) result = true;
  }
  return result;
}

namespace {

// Keeps the ids in the order of the add calls. Taking the list moves it out, so each object is
// used for one list.
class TSwitchList {
 public:
  void add(int32_t id, bool on) {
    if (on) ids_.push_back(id);
  }
  std::vector<int32_t> take() { return std::move(ids_); }

 private:
  std::vector<int32_t> ids_;
};

}  // namespace

// Offers a switch only when the model holds something it would act on. The returned order is
// symbols, local systems, numbering.
std::array<std::vector<int32_t>, 3> TKorvDataBase::DisplaySwitchLists() const {
  // Indexed by the line kind constants once GetKindCounts has filled it.
  std::array<int32_t, 10> k{};
  lines_->GetKindCounts(k);
  const TDBFeluletObj::TPresence f = surfaces_->Presence();
  const int64_t lineBeds = lines_->BedElementCount();

  TSwitchList symbols;
  symbols.add(12, nodes_->Count() > 0);
  symbols.add(22, surfaces_->Count() > 0);
  symbols.add(67, domains_->Count() > 0);
  // Beds count like supports, so a model with no support record but one bedded beam still gets
  // this switch.
  symbols.add(13, supports_->Count() + lineBeds + f.Beds + domains_->BedCount() > 0);
  symbols.add(24, references_->Count() > 0);
  symbols.add(27, k[lkTruss] + k[lkBeam] + k[lkRib] > 0);
  symbols.add(5, lines_->HasEndReleases());
  symbols.add(69, steelParams_->Count() > 0);
  symbols.add(34, f.Reinforcement);
  symbols.add(15, masses_->Count() > 0);

  TSwitchList local;
  local.add(9, k[lkBeam] > 0);
  local.add(18, k[lkRib] > 0);
  local.add(20, f.Elements > 0);
  local.add(70, domains_->Count() > 0);
  local.add(51, supports_->Count() > 0);
  local.add(57, k[lkSpring] > 0);
  local.add(58, k[lkGap] > 0);

  TSwitchList numbering;
  numbering.add(1, nodes_->Count() > 0);
  numbering.add(7, k[lkTruss] > 0);
  numbering.add(2, k[lkBeam] > 0);
  numbering.add(17, k[lkRib] > 0);
  numbering.add(59, k[lkSpring] > 0);
  numbering.add(60, k[lkGap] > 0);
  numbering.add(16, f.Elements > 0);
  numbering.add(71, domains_->Count() > 0);
  numbering.add(35, supports_->Count() + lineBeds + f.Beds > 0);
  numbering.add(46, rigidBodies_->Count() > 0);
  numbering.add(42, materials_->Count() > 0);
  numbering.add(41, sections_->Count() > 0);
  numbering.add(23, references_->Count() > 0);
  numbering.add(54, domains_->Count() + f.Elements > 0);
  numbering.add(43, loads_->Count() > 0);
  return {symbols.take(), local.take(), numbering.take()};
}

// Each of these three builds all the lists and picks one by position, so the indices must follow
// the order of the return above.
std::vector<int32_t> TKorvDataBase::SymbolSwitches() const { return DisplaySwitchLists()[0]; }
std::vector<int32_t> TKorvDataBase::LocalSystemSwitches() const { return DisplaySwitchLists()[1]; }
std::vector<int32_t> TKorvDataBase::NumberingSwitches() const { return DisplaySwitchLists()[2]; }

// The derived values depend on the design code, so one must be attached before this is called.
void TKorvDataBase::SurfaceDerivedForces(const TSurfaceForceRec& f, TSurfaceNodeRec& out) const {
  out.forces = f;
  DeriveSurfaceNodeValues(*designCode_, f, out.extra);
}

void TKorvDataBase::SurfaceDerivedForces9(const TSurfaceForceRec (&forces)[9], TSurfaceNodeRec (&out)[9]) const {
  for (int p = 0; p < 9; ++p) SurfaceDerivedForces(forces[p], out[p]);
}

bool TKorvDataBase::IsNonlinearCaseUsable(int32_t analysisKind, int32_t caseId, int32_t component) const {
  constexpr int32_t kNonlinearStatic = 2;
  constexpr int32_t kIncrementEnvelope = -4;
  constexpr int32_t kLastIncrementCase = -103;
  // Only nonlinear static results qualify, and none do while material results are pending.
  if (analysisKind != kNonlinearStatic || PendingChanges.Has(ckMaterialResults)) return false;
  const TResultSets* sets = ResultSets();
  // The range test comes before the component is passed on, and the pointers are tested before
  // use. With an increment envelope stored, an enveloped component is usable for whatever caseId;
  // otherwise only case -103 is.
  if (component >= 0 && component <= 7 && owners::NonlinearEnvelopeComponent(component) && sets &&
      sets->StatikaII && sets->StatikaII->GetCaseEntry(kIncrementEnvelope) > 0)
    return true;
  return caseId == kLastIncrementCase;
}
