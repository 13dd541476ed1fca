/*
 * Counts what the current selection touches and keeps the boxes of the delete dialog in step with
 * each other. TakeDeleteCounts reads the database into one TDeleteCounts; TTorlesBoxes::Init
 * copies it, enables the boxes that have something to delete and takes the starting checks from
 * the table kRows. After that, clicks work on the stored states and counts without going back to
 * the database, and each change of the boxes ends by recomputing the summary box. Choices finally
 * hands states and load counts to the delete command. Init has to come first, because until then
 * no box is enabled and clicks do nothing.
 */
#include "edit/geometry/TorlesRules.h"

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Bit g stands for page group g, as Init tests it: 0x3 covers groups 0 and 1, 0x8 covers group 3
// alone and 0xF covers 0 to 3.
constexpr uint8_t kOn0 = 0x1, kOn01 = 0x3, kOnAll = 0xF, kOn3 = 0x8;
using G = TDeleteGroup;

// The loops below walk this table, while states and counts are indexed by the Box value, so a row
// may move without disturbing them. The size is fixed by kDeleteBoxCount: a row left out still
// compiles and leaves a zero-filled row at the end.
constexpr std::array<TDeleteBoxRow, kDeleteBoxCount> kRows = {{
    {cbGeoCspt, G::Geometry, 2696, kOn0, true, false},
    {cbGeoVonal, G::Geometry, 2697, kOn0, true, false},
    {cbGeoFelulet, G::Geometry, 2698, kOn0, true, false},
    {cbElemVonal, G::Elements, 2699, kOn01, true, false},
    {cbElemFelulet, G::Elements, 2700, kOn01, true, false},
    {cbElemTamasz, G::Elements, 2701, kOn01, true, false},
    {cbElemTest, G::Elements, 2702, kOnAll, false, false},
    {cbElemRugo, G::Elements, 2703, kOn01, true, false},
    {cbElemKontakt, G::Elements, 2704, kOn01, true, false},
    {cbElemInterface, G::Elements, 2705, kOn01, true, false},
    {cbElemTartomany, G::Elements, 392, kOn01, true, true},
    {cbElemLyuk, G::Elements, 393, kOn01, true, false},
    {cbElemHalo, G::Elements, 394, kOn01, true, false},
    {cbElemReferencia, G::Elements, 2706, kOnAll, true, true},
    {cbThrCspt, G::Loads, 2707, kOnAll, true, false},
    {cbThrKonc, G::Loads, 2708, kOnAll, true, false},
    {cbThrVonalMego, G::Loads, 2709, kOnAll, true, false},
    {cbThrFelMego, G::Loads, 2710, kOnAll, true, false},
    {cbThrHomers, G::Loads, 2711, kOnAll, true, false},
    {cbThrHosszvalt, G::Loads, 2712, kOnAll, true, false},
    {cbThrFeszEro, G::Loads, 2713, kOnAll, true, false},
    {cbThrOnsuly, G::Loads, 2714, kOnAll, true, false},
    {cbThrTamMozg, G::Loads, 2716, kOnAll, true, false},
    {cbThrHatasabra, G::Loads, 2717, kOnAll, true, false},
    {cbThrTomeg, G::Loads, 2718, kOnAll, true, true},
    {cbVasPar, G::Concrete, 2381, kOnAll, false, false},
    {cbVasKio, G::Concrete, 1537, kOnAll, false, false},
    {cbSzerkElem, G::Steel, 5084, kOn3, false, false},
    {cbOrtho, G::Dimensions, 5379, kOnAll, false, false},
    {cbAligned, G::Dimensions, 5380, kOnAll, false, false},
    {cbAngle, G::Dimensions, 1948, kOnAll, false, false},
    {cbLevel, G::Dimensions, 5387, kOnAll, false, false},
    {cbElevation, G::Dimensions, 5388, kOnAll, false, false},
    {cbText, G::Dimensions, 112, kOnAll, false, false},
    {cbResult, G::Dimensions, 114, kOnAll, false, false},
}};

// The kinds index Load directly; entry 0 stays unused because kinds start at 1.
int64_t Sum(const TDeleteCounts& c, std::initializer_list<int> kinds) {
  int64_t n = 0;
  for (int k : kinds) n += c.Load[size_t(k)];
  return n;
}

}  // namespace

const std::array<TDeleteBoxRow, kDeleteBoxCount>& DeleteBoxRows() { return kRows; }

int32_t DeleteLoadCase(TKorvDataBase& db, int32_t viewCase) {
  if (viewCase < 1 || viewCase > db.LoadCaseCount()) return 0;
  TTeherEsetRec c{};
  db.LoadCases().GetLoadCase(viewCase, c);
  return c.Type == ctSeismic || c.Type == ctModalSeismic ? 0 : viewCase;
}

// This is not a pure read: the steel member selection is synchronised from the lines on the way,
// so the selection must be final before the call.
TDeleteCounts TakeDeleteCounts(TKorvDataBase& db, int32_t viewCase) {
  TDeleteCounts c;
  auto& b = c.Box;
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  TDBRegioObj& domains = db.Domains();
  b[cbGeoCspt] = db.Nodes().SelectedCount();
  b[cbGeoVonal] = lines.SelectedCount();
  b[cbGeoFelulet] = surfaces.SelectedCount();
  std::array<int32_t, 10> kinds{};
  lines.CountByKind(kinds, true);
  b[cbElemVonal] = kinds[0] + kinds[1] + kinds[2];
  b[cbElemRugo] = kinds[3];
  b[cbElemKontakt] = kinds[4];
  b[cbElemFelulet] = surfaces.CountSelectedOfKinds(0x1E);
  // Selected lines carrying a line support, surfaces and domains a bed.
  TDBTamaszObj& supports = db.Supports();
  // Supports are counted here, not lines: a selected line with two line supports adds 2. Ref is
  // checked against the line count before it is used to look up a flag.
  for (int64_t k = 1; k <= supports.Count(); ++k) {
    TSupportRec r{};
    supports.GetSupport(k, r);
    if ((r.Kind == skLineGlobal || r.Kind == skLineEdge) && r.Ref >= 1 && r.Ref <= lines.Count() &&
        lines.Flags().HasFlag(r.Ref, kFlagsSelected))
      ++c.LineSupports;
  }
  // The three partial counts are kept beside the total because Click tests them to choose which
  // carrier boxes a click on the support box concerns.
  c.LineSupports += lines.SelectedBedCount();
  c.SurfaceSupports = surfaces.SelectedSupportedCount();
  c.DomainSupports = domains.SelectedBedCount();
  b[cbElemTamasz] = supports.SelectedCount() + c.LineSupports + c.SurfaceSupports + c.DomainSupports;
  b[cbElemTest] = lines.SelectedRigidBodyCount();
  b[cbElemInterface] = db.Interfaces().SelectedCount();
  b[cbElemTartomany] = domains.SelectedCount();
  b[cbElemLyuk] = domains.SelectedHoleCount();
  // Counts the selected domains that have a mesh, not the surface elements in it.
  for (int64_t d = 1; d <= domains.Count(); ++d)
    if (domains.HasFlag(d, kFlagsSelected) && domains.HasSurfaces(d)) ++b[cbElemHalo];
  b[cbElemReferencia] = db.References().SelectedCount();

  // With no usable load case the Load array stays at zero, so the boxes summed from it come out at
  // 0 and Init disables them. The mass box is unaffected, since its count comes from the masses.
  if (const int32_t loadCase = DeleteLoadCase(db, viewCase); loadCase > 0) {
    int64_t counters[kLoadKindCount] = {};
    db.Loads().CountByKind(loadCase, false, counters);
    // The counters start at 0 and Load is indexed by kind: counters[2] goes to Load[3].
    for (int k = 1; k <= kLoadKindCount; ++k) c.Load[size_t(k)] = counters[k - 1];
  }
  // Where a box mixes kinds with different carriers, Click probes the same kind numbers again, so
  // the two lists have to change together. Kinds 32 and 34 are counted below, but no rule looks at
  // them.
  b[cbThrCspt] = Sum(c, {1});
  b[cbThrKonc] = Sum(c, {3, 23, 31, 33});
  b[cbThrVonalMego] = Sum(c, {4, 24, 17, 32, 34});
  b[cbThrFelMego] = Sum(c, {16, 26});
  b[cbThrHomers] = Sum(c, {5, 10, 22, 18, 28});
  b[cbThrHosszvalt] = Sum(c, {7, 12});
  b[cbThrFeszEro] = Sum(c, {6, 11});
  b[cbThrOnsuly] = Sum(c, {9, 13, 21, 15, 25});
  b[cbThrTamMozg] = Sum(c, {30});
  b[cbThrHatasabra] = Sum(c, {20});
  b[cbThrTomeg] = db.Masses().SelectedMassCount();
  // Of lines, the beam design records are the parameters and the column
  // records the layout, as the Delete command removes them.
  b[cbVasPar] =
      surfaces.SelectedWithParamsCount() + domains.SelectedWithParamsCount() + lines.SelectedWithBeamDesignParams();
  b[cbVasKio] = surfaces.SelectedWithDistributionCount() + domains.SelectedWithDistributionCount() +
                lines.SelectedRCColumnCount();
  // A structural member counts when all its lines are selected.
  db.SteelParams().SyncSelectionFromLines();
  // Read after the synchronisation above; before it, the count would reflect an older line
  // selection.
  b[cbSzerkElem] = db.SteelParams().SelectedCount();
  // Slots 3 and 4 of these counters feed no box.
  int64_t dims[kDimensionKindCount] = {};
  db.Dimensions().CountByKind(dims, true);
  b[cbOrtho] = dims[0];
  b[cbAligned] = dims[1];
  b[cbAngle] = dims[2];
  b[cbLevel] = dims[5];
  b[cbElevation] = dims[6];
  b[cbText] = dims[7];
  b[cbResult] = dims[8];
  return c;
}

void TTorlesBoxes::Init(uint8_t pageGroup, const TDeleteCounts& counts) {
  counts_ = counts;
  // FormUpdate leaves its rules alone while this is false; the one call at the end then sees a
  // complete set of states.
  rulesOn_ = false;
  for (const TDeleteBoxRow& r : kRows) {
    const int64_t n = counts.Box[r.Box];
    state_[r.Box] = TBoxState::Unchecked;
    // A count of 0 disables a box on any page. With 5 nodes selected on page group 3 the node box
    // is still off, because its row has OffOn3 set.
    enabled_[r.Box] = n > 0 && !(r.OffOn3 && pageGroup == 3);
    // The shift binds before the mask: 0x3 on page group 1 gives 1 and starts checked, on group 2
    // it gives 0. A page group of 4 or more starts with no box checked.
    if (enabled_[r.Box] && pageGroup < 4 && (r.CheckedOn >> pageGroup & 1)) state_[r.Box] = TBoxState::Checked;
  }
  rulesOn_ = true;
  FormUpdate();
}

bool TTorlesBoxes::GroupEnabled(TDeleteGroup g) const {
  for (const TDeleteBoxRow& r : kRows)
    if (r.Group == g && enabled_[r.Box]) return true;
  return false;
}

// A box without a row in the table gives an empty string.
std::string TTorlesBoxes::Caption(TDeleteBox b) const {
  for (const TDeleteBoxRow& r : kRows)
    if (r.Box == b) {
      std::string text = ProgramText(r.Text);
      if (counts_.Box[b] > 0) text += FormatTextArgs(" (%d)", {std::to_string(counts_.Box[b])});
      return text;
    }
  return {};
}

// Does not look at enabled_. Callers check a box only when it is enabled, so a disabled box stays
// Unchecked and clearing it again changes nothing.
void TTorlesBoxes::Set(TDeleteBox b, bool checked) { state_[b] = checked ? TBoxState::Checked : TBoxState::Unchecked; }

// A checked geometry box checks its element boxes again here. Click therefore clears the geometry
// box before calling this when one of those element boxes is switched off; otherwise the click
// would be undone at once.
void TTorlesBoxes::FormUpdate() {
  if (rulesOn_) {
    if (Checked(cbGeoVonal))
      for (TDeleteBox b : {cbElemVonal, cbElemTest, cbElemRugo, cbElemKontakt}) SetIfEnabled(b);
    if (Checked(cbGeoFelulet)) SetIfEnabled(cbElemFelulet);
    if (!Checked(cbElemFelulet) && enabled_[cbElemFelulet]) Set(cbGeoFelulet, false);
  }
  UpdateAllBox();
}

// The first enabled box sets the state the others are compared with, and disabled boxes are
// skipped. Three enabled boxes that are all checked give Checked, two of three give Grayed, and no
// enabled box at all gives Grayed too.
void TTorlesBoxes::UpdateAllBox() {
  bool first = true, mixed = false, summary = false;
  for (const TDeleteBoxRow& r : kRows) {
    if (!enabled_[r.Box]) continue;
    if (first) {
      summary = Checked(r.Box);
      first = false;
    } else if (Checked(r.Box) != summary) {
      mixed = true;
    }
  }
  all_ = first || mixed ? TBoxState::Grayed : summary ? TBoxState::Checked : TBoxState::Unchecked;
}

void TTorlesBoxes::Click(TDeleteBox b) {
  if (!enabled_[b]) return;
  Set(b, !Checked(b));
  // Taken after the toggle, so it is true when this click has just unchecked the box.
  const bool off = !Checked(b);
  switch (b) {
    case cbGeoCspt: case cbGeoVonal: case cbGeoFelulet:
    case cbOrtho: case cbAligned: case cbAngle: case cbLevel: case cbElevation: case cbText: case cbResult:
      break;
    case cbElemVonal: case cbElemTest: case cbElemRugo: case cbElemKontakt:
      if (off) Set(cbGeoVonal, false);
      break;
    case cbElemFelulet:
      if (off) Set(cbGeoFelulet, false);
      break;
    case cbElemTamasz:
      if (off) {
        if (counts_.SurfaceSupports > 0) Set(cbElemFelulet, false);
        if (counts_.DomainSupports > 0) Set(cbElemTartomany, false);
        if (counts_.LineSupports > 0) Set(cbElemVonal, false);
      }
      break;
    case cbThrCspt: case cbThrTomeg:
      if (off) Set(cbGeoCspt, false);
      break;
    case cbThrKonc: case cbThrHosszvalt: case cbThrHatasabra: case cbThrFeszEro:
      if (off) Set(cbElemVonal, false);
      break;
    case cbThrTamMozg:
      if (off) Set(cbElemTamasz, false);
      break;
    case cbThrFelMego:
      // One box covers loads on surface elements (16) and on domains (26), so the counts by kind
      // choose which carrier boxes are addressed; both can apply to one click.
      if (off && LoadKindPresent(16)) Set(cbElemFelulet, false);
      if (off && LoadKindPresent(26)) Set(cbElemTartomany, false);
      break;
    case cbThrVonalMego:
      if (off && (LoadKindPresent(4) || LoadKindPresent(24))) Set(cbElemVonal, false);
      if (off && LoadKindPresent(17)) Set(cbElemFelulet, false);
      break;
    case cbThrHomers:
      if (off && (LoadKindPresent(5) || LoadKindPresent(10) || LoadKindPresent(22))) Set(cbElemVonal, false);
      if (off && LoadKindPresent(18)) Set(cbElemFelulet, false);
      if (off && LoadKindPresent(28)) Set(cbElemTartomany, false);
      break;
    case cbThrOnsuly:
      if (off && (LoadKindPresent(9) || LoadKindPresent(13) || LoadKindPresent(21))) Set(cbElemVonal, false);
      if (off && LoadKindPresent(15)) Set(cbElemFelulet, false);
      if (off && LoadKindPresent(25)) Set(cbElemTartomany, false);
      break;
    case cbElemReferencia: case cbVasPar: case cbVasKio: case cbSzerkElem:
      // FormUpdate's rules neither read nor set these four boxes, so refreshing the summary is
      // enough.
      UpdateAllBox();
      return;
    default:
      break;  // interfaces, domains, holes, meshes: no rule
  }
  FormUpdate();
}

// A Grayed summary counts as not checked: the first click on a mixed choice checks every enabled
// box, the next one clears them. A uniform state already satisfies the rules, so they need not
// run.
void TTorlesBoxes::ClickAll() {
  const bool on = all_ != TBoxState::Checked;
  for (const TDeleteBoxRow& r : kRows)
    if (enabled_[r.Box]) Set(r.Box, on);
  UpdateAllBox();
}

TDeleteChoices TTorlesBoxes::Choices() const {
  TDeleteChoices c;
  for (const TDeleteBoxRow& r : kRows) {
    c.Checked[r.Box] = Checked(r.Box);
    c.Enabled[r.Box] = enabled_[r.Box];
  }
  // The loop runs to the size of the destination, which must not be larger than the 36 entries of
  // Load.
  for (size_t k = 0; k < c.LoadCounts.size(); ++k) c.LoadCounts[k] = counts_.Load[k];
  return c;
}
