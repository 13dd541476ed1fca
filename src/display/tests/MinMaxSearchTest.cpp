// The min / max search on models run through the real analysis: every
// searcher keeps exactly the places a plain pass over the model's results
// finds within 0.1 % of the extreme, in scan order; the choice offers and
// disables its buttons by group, case selection and model, and closes on OK
// only with a button the search can use; the command shows the minimum and
// then the maximum (or the maximum only), with the entries, components and
// marked places the view's value window needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "display/MinMaxGroups.h"
#include "display/MinMaxSearch.h"
#include "display/MinMaxSearchers.h"
#include "display/ResultCaseChoice.h"
#include "display/SmoothingWalk.h"
#include "display/frMinMax.h"
#include "display/tests/AnalysedViewFixture.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/stores/PackedField.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/ElementValueObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/FelFeszObj.h"
#include "results/store/RudFeszObj.h"
#include "results/store/SMinMaxObj.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// One place a plain pass visits: what it is and the values it gives, one
// per store component (NaN: the component is not offered).
struct TPlace {
  int32_t RowKind, Entity, Second, Entry;
  std::vector<float> Values;
};
using TKept = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // row kind, entity, second, entry

TAzonositasRec At(uint8_t kind, int32_t index, int32_t second = 0) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.Index = index;
  h.Hole = second;
  return h;
}

template <class R>
std::vector<float> FloatsOf(const R& r, size_t n, size_t skip = 0) {
  std::vector<float> v(n);
  std::memcpy(v.data(), reinterpret_cast<const uint8_t*>(&r) + skip, n * sizeof(float));
  return v;
}

// The places of a group over the whole model (nothing hidden), in the
// order a person would list them: nodes, lines, surfaces, then points
// along bars.
std::vector<TPlace> PlainPass(TKorvDataBase& db, int32_t group, int32_t component, int32_t slot, int32_t shown,
                              uint8_t mode, int32_t entry) {
  std::vector<TPlace> out;
  std::string name;
  const float none = std::nanf("");
  std::vector<std::pair<uint8_t, int32_t>> branches{{mode, entry}};
  if (mode == 3) branches = {{1, entry}, {2, entry + 1}};
  const int32_t nodes = int32_t(db.Nodes().Count()), lines = int32_t(db.Lines().Count()),
                supports = int32_t(db.Supports().Count());
  switch (group) {
    case 1:
      for (int32_t kind : {0, 2, 4, 3}) {
        const int32_t n = kind == 0 ? nodes : kind == 4 ? int32_t(db.Surfaces().Count()) : lines;
        for (int32_t i = 1; i <= n; ++i) {
          const uint8_t lk = kind == 0 || kind == 4 ? 0 : db.Lines().GetKind(i);
          if (kind == 2 && lk != lkRib && lk != 5) continue;
          if (kind == 3 && lk != lkBeam) continue;
          const int32_t points = kind == 3 ? db.GetBeamResultPointCount(i, 1) : 1;
          for (int32_t p = 1; p <= points; ++p)
            for (auto [m, e] : branches) {
              TResultValues8 v{};
              float x = 0;
              const uint8_t hitKind = kind == 2 ? 1 : uint8_t(kind);
              db.GetDisplacement(At(hitKind, i, kind == 3 ? p : 0), 1, m, e, component, true, v, x, name);
              const int32_t rowKind = kind == 0 ? 1 : kind == 2 ? 2 : kind == 4 ? 3 : 4;
              out.push_back({rowKind, i, kind == 3 ? p : 0, e, FloatsOf(v, 8)});
            }
        }
      }
      break;
    case 2:
      for (int32_t l = 1; l <= lines; ++l) {
        const uint8_t k = db.Lines().GetKind(l);
        if (k == lkTruss && slot == 1) {
          float f = 0;
          db.GetTrussForce(At(3, l, 1), 1, mode, entry, component, f, name);
          out.push_back({5, l, 1, entry, {f, none, none, none, none, none}});
        } else if (k == lkBeam) {
          for (int32_t p = 1; p <= db.GetBeamResultPointCount(l, 1); ++p) {
            TRudIgeRec r{};
            db.GetBeamForces(At(3, l, p), 1, mode, entry, component, r, name);
            out.push_back({4, l, p, entry, FloatsOf(r, 6, 4)});
          }
        } else if (k == lkRib) {
          for (int32_t p = 1; p <= 3; ++p) {
            TBordaIgeRec r{};
            db.GetRibForces(At(3, l, p), 1, mode, entry, component, r, name);
            out.push_back({6, l, p, entry, FloatsOf(r, 6, size_t(p - 1) * 24)});
          }
        }
      }
      break;
    case 5:
      for (int32_t l = 1; l <= lines; ++l) {
        const uint8_t k = db.Lines().GetKind(l);
        if (k == lkTruss) {
          float s = 0;
          db.GetTrussStress(At(3, l, 1), 1, mode, entry, component, s, name);
          out.push_back({5, l, 1, entry, {s, s, none, none}});
        } else if (k == lkBeam) {
          for (int32_t p = 1; p <= db.GetBeamResultPointCount(l, 1); ++p) {
            TRudFeszRec r{};
            db.GetBeamStresses(At(3, l, p), 1, mode, entry, component, r, name);
            const std::vector<float> all = FloatsOf(r, 12);  // x, nine stress points, two shears
            // A section without stress points marks none: its stresses read 0.
            const float a = r.MinPoint ? all[size_t(r.MinPoint)] : 0.0f, b = r.MaxPoint ? all[size_t(r.MaxPoint)] : 0.0f;
            out.push_back({4, l, p, entry, {a, b, all[10], all[11]}});
          }
        } else if (k == lkRib) {
          TBordaFeszRec r{};
          db.GetRibStresses(At(3, l, 1), 1, mode, entry, component, r, name);
          for (int32_t p = 1; p <= 3; ++p) {
            const std::vector<float> b = FloatsOf(r, 11, size_t(p - 1) * 44);
            const int32_t lo = r.MinPoint[p - 1], hi = r.MaxPoint[p - 1];
            out.push_back({6, l, p, entry, {lo ? b[size_t(lo - 1)] : 0.0f, hi ? b[size_t(hi - 1)] : 0.0f, b[9], b[10]}});
          }
        }
      }
      break;
    case 6:
      for (int32_t i = 1; i <= supports; ++i) {
        if (db.Supports().Support(i).Kind >= 5) continue;
        TResultValues8 v{};
        db.GetNodalSupportForces(At(7, i), 1, mode, entry, component, v, name);
        out.push_back({7, i, 0, entry, FloatsOf(v, 8)});
      }
      break;
    case 7:
      for (int32_t i = 1; i <= supports; ++i) {
        if (db.Supports().Support(i).Kind < 5) continue;
        for (int32_t p = 1; p <= 3; ++p) {
          TResultValues8 v{};
          db.GetLineSupportForces(At(8, i, p), 1, mode, entry, component, v, name);
          out.push_back({8, i, p, entry, FloatsOf(v, 8)});
        }
      }
      if (shown != 50 && shown != 51 && shown != 52 && shown != 56) break;
      for (int32_t l = 1; l <= lines; ++l) {
        const uint8_t k = db.Lines().GetKind(l);
        if (k != lkBeam && k != lkRib) continue;
        const TLineAttrRec a = db.Lines().Attr(l);
        if ((k == lkBeam ? Val(a.Beam.Bed[0]) : Val(a.Rib.Bed[0])) <= 0) continue;
        for (int32_t p = 1; p <= (k == lkBeam ? 2 : 3); ++p) {
          TResultValues8 v{};
          db.GetLineSupportForces(At(3, l, p), 1, mode, entry, component, v, name);
          out.push_back({9, l, p, entry, FloatsOf(v, 8)});
        }
      }
      break;
    case 9:
      for (int32_t l = 1; l <= lines; ++l) {
        if (db.Lines().GetKind(l) != lkSpring) continue;
        TElementValueRec<6> v{};
        db.GetSpringForces(At(3, l), 1, mode, entry, component, v, name);
        out.push_back({10, l, 0, entry, FloatsOf(v, 6)});
      }
      break;
    case 4:
    case 11: {
      // Nodes and line midpoints by the smoothing groups, stood for by their
      // first element; then the elements at their centres.
      auto query = [&](const TAzonositasRec& hit) {
        if (group == 4) {
          TSurfaceNodeRec r{};
          db.GetSurfaceForces(hit, 1, mode, entry, component, r, false, name);
          return FloatsOf(r, 19);
        }
        TFelFeszLayer r{};
        db.GetSurfaceStresses(hit, 1, mode, entry, component, r, name);
        return FloatsOf(r, 9);
      };
      TSimitObj* groups = ResultSetSmoothing(db, 1);
      static constexpr int32_t kClass[19] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 1, 1, 2, 2, 2, 1, 1, 2, 2};
      const std::vector<int32_t> families{group == 4 ? kClass[shown - 18] : 2};
      for (int32_t place = 1; groups && place <= nodes + lines; ++place) {
        const bool node = place <= nodes;
        const int32_t entity = node ? place : place - nodes;
        WalkSmoothingGroups(
            *groups, place, entry, families, false, [&](int32_t s) { return db.Surfaces().Surface(s).Kind != 0; },
            [](const std::vector<int32_t>& counted) { return counted.front(); },
            [&](std::vector<TAzonositasRec>& hits) {
              out.push_back({node ? 1 : 2, entity, hits[0].Hole, entry, query(At(node ? 0 : 1, entity, hits[0].Hole))});
              return true;
            },
            At(node ? 0 : 1, entity));
      }
      for (int32_t s = 1; s <= db.Surfaces().Count(); ++s)
        out.push_back({3, s, group == 4 ? s : 0, entry, query(At(4, s))});
      break;
    }
    default: break;
  }
  return out;
}

// The places within 0.1 % of the extreme of one component, in scan order;
// at zero only the first.
std::vector<TKept> Extremes(const std::vector<TPlace>& places, int32_t component, int32_t side) {
  float ext = 0;
  bool any = false;
  for (const TPlace& p : places) {
    const float v = p.Values[size_t(component - 1)];
    if (std::isnan(v)) continue;
    if (!any || (side == 0 ? v < ext : v > ext)) ext = v;
    any = true;
  }
  std::vector<TKept> kept;
  for (const TPlace& p : places) {
    const float v = p.Values[size_t(component - 1)];
    if (std::isnan(v)) continue;
    const bool zero = std::fabs(ext) <= 1e-8f && std::fabs(v) <= 1e-8f;
    if (!zero && std::fabs(v - ext) > 0.001f * std::fabs(ext)) continue;
    kept.emplace_back(p.RowKind, p.Entity, p.Second, p.Entry);
    if (zero) break;
  }
  return kept;
}

std::vector<TKept> StoreRows(const TSMinMaxObj& store, int32_t component, int32_t side) {
  std::vector<TKept> rows;
  for (int32_t rank = 1; rank <= store.Count(component, side); ++rank) {
    int32_t kind = 0;
    TSMinMaxHead h{};
    store.GetEntry(component, side, &kind, h, rank);
    EXPECT_EQ(h.EntityA, h.EntityB);
    EXPECT_EQ(h.PositionB, h.PositionC);
    rows.emplace_back(kind, h.EntityB, h.PositionB, h.Case);
  }
  return rows;
}

struct TSearchCase {
  const char* What;
  void (*Build)(TKorvDataBase&);
  int32_t Group, Component, Slot, Shown;
  uint8_t Mode;
  int32_t Case;
  // Row kinds the plain pass must find: the fixture really reaches them.
  std::vector<int32_t> RowKinds;
};

void PrintTo(const TSearchCase& c, std::ostream* os) { *os << c.What; }

void Frame(TKorvDataBase& db) { analysed::BuildFrame(db); }
void Rib(TKorvDataBase& db) { analysed::BuildSupportedRib(db); }
void Slab(TKorvDataBase& db) { analysed::BuildSlab(db, 4, ekPlate); }

class MinMaxSearch : public TAnalysedViewTest, public ::testing::WithParamInterface<TSearchCase> {
 protected:
  void Open(void (*build)(TKorvDataBase&), uint8_t mode, int32_t loadCase, int32_t shown) {
    build(model.db);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    OpenFrontView();
    view->SetResultCase(kLinearStatic, loadCase, true, mode, 1);
    view->SetComponent(shown);
  }
};

}  // namespace

const TSearchCase kSearchCases[] = {
    {"DisplacementsAtNodesAndBeamSections", Frame, 1, 3, 3, 3, kCaseSingle, 1, {1, 4}},
    {"DisplacementsOverBothEnvelopeBranches", Frame, 1, 1, 1, 1, kEnvelopeBoth, 1, {1, 4}},
    {"BarForcesWithTheTrusssAxialForce", Frame, 2, 9, 1, 9, kCaseSingle, 2, {4, 5}},
    {"BarForcesOfSlot2LeaveTheTrussOut", Frame, 2, 10, 2, 10, kCaseSingle, 1, {4}},
    {"BarStresses", Frame, 5, 37, 1, 37, kCaseSingle, 1, {4, 5}},
    {"NodalSupportForces", Frame, 6, 44, 3, 44, kCaseSingle, 1, {7}},
    {"SpringForces", Frame, 9, 64, 3, 64, kCaseSingle, 2, {10}},
    {"TheBeddedBeamWithTheBedsComponents", Frame, 7, 52, 3, 52, kCaseSingle, 2, {9}},
    {"NoBeddedBeamWithAnotherComponent", Frame, 7, 53, 4, 53, kCaseSingle, 2, {}},
    {"RibSectionsFedOnce", Rib, 5, 37, 1, 37, kCaseSingle, 1, {6}},
    {"RibForces", Rib, 2, 13, 5, 13, kCaseSingle, 1, {6}},
    {"LineSupportPoints", Rib, 7, 52, 3, 52, kCaseSingle, 1, {8}},
    {"SurfaceMomentsAtNodesMidpointsAndCentres", Slab, 4, 21, 4, 21, kCaseSingle, 1, {1, 2, 3}},
    {"SurfaceStresses", Slab, 11, 87, 1, 87, kCaseSingle, 1, {1, 2, 3}},
};

TEST_P(MinMaxSearch, KeepsThePlacesAPlainPassFindsAtTheExtremes) {
  const TSearchCase& c = GetParam();
  Open(c.Build, c.Mode, c.Case, c.Shown);
  const TMinMaxGroupInfo info = MinMaxGroupInfo(c.Group, c.Shown, {});
  TSMinMaxObj store(info.StoreSize, 4, 0.001f, 1e-8f, true, false, false);
  ASSERT_TRUE(RunMinMaxSearcher(MinMaxScanOfView(*view, c.Group), store, c.Group, c.Component, c.Slot));
  const std::vector<TPlace> places =
      PlainPass(model.db, c.Group, c.Component, c.Slot, c.Shown, c.Mode, view->ResultNumber);
  for (int32_t kind : c.RowKinds)
    EXPECT_TRUE(std::any_of(places.begin(), places.end(), [&](const TPlace& p) { return p.RowKind == kind; }))
        << "row kind " << kind;
  size_t kept = 0;
  for (int32_t k = 1; k <= info.StoreSize; ++k)
    for (int32_t side = 0; side <= 1; ++side) {
      const std::vector<TKept> rows = StoreRows(store, k, side);
      EXPECT_EQ(rows, Extremes(places, k, side)) << "component " << k << " side " << side;
      kept += rows.size();
    }
  EXPECT_EQ(kept > 0, !places.empty());
}

INSTANTIATE_TEST_SUITE_P(Searchers, MinMaxSearch, ::testing::ValuesIn(kSearchCases),
                         [](const ::testing::TestParamInfo<TSearchCase>& i) { return std::string(i.param.What); });

// The buttons of a group: offered in order and column, disabled by the case
// selection and the model, the shown component's checked.
TEST(MinMaxChoice, ButtonsOfferedAndDisabledByGroupModeAndModel) {
  TMinMaxModelFacts all, membranesOnly;
  membranesOnly.Plates = false;
  TMinMaxModelFacts noMz = all;
  noMz.NodalSupport[3] = false;
  struct TCase {
    int32_t shown;
    uint8_t mode;
    const TMinMaxModelFacts* model;
    int32_t group;
    std::vector<int32_t> offered, disabled, secondColumn;
    int32_t checked;
  };
  const TCase cases[] = {
      {3, 0, &all, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {4, 5, 6, 8}, 3},
      {7, 1, &all, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {7, 8}, {4, 5, 6, 8}, 7},
      {7, 0, &all, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {4, 5, 6, 8}, 7},
      {21, 0, &membranesOnly, 4, {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36},
       {21, 22, 23, 24, 25, 26, 30, 31, 32, 35, 36}, {27, 28, 29, 30, 31, 32, 33, 34, 35, 36}, 4},
      {124, 0, &membranesOnly, 16, {122, 123, 124, 125, 126, 127, 128, 129}, {125, 126, 127, 128, 129}, {}, 3},
      {124, 2, &all, 16, {122, 123, 124, 125, 126, 127, 128, 129}, {122, 123, 124, 125, 126, 127, 128, 129}, {}, 3},
      {39, 0, &all, 5, {37, 40, 41}, {}, {}, 1},
      {38, 0, &all, 5, {38, 40, 41}, {}, {}, 1},
      {100, 0, &all, 11, {96, 97, 98, 99, 100, 101, 102, 103, 104}, {}, {101, 102, 103, 104}, 5},
      {45, 4, &noMz, 6, {42, 43, 44, 45, 46, 47, 48, 49}, {45, 48, 49}, {45, 46, 47, 49}, 4},
      {61, 0, &all, 8, {58, 59, 60}, {}, {}, 0},
      {189, 0, &all, 24, {179, 180, 181, 182, 185, 186, 187, 188}, {}, {185, 186, 187, 188}, 5},
      {86, 3, &all, 14, {81, 82, 83, 84}, {}, {}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.shown);
    const TMinMaxGroupInfo info = MinMaxGroupInfo(MinMaxGroupOf(c.shown, {}), c.shown, {});
    EXPECT_EQ(info.Group, c.group);
    std::vector<int32_t> offered, disabled, second;
    const std::vector<bool> on = EnabledMinMaxButtons(info, c.mode, *c.model);
    for (size_t i = 0; i < info.Buttons.size(); ++i) {
      offered.push_back(info.Buttons[i].Component);
      if (!on[i]) disabled.push_back(info.Buttons[i].Component);
      if (info.Buttons[i].Column == 2) second.push_back(info.Buttons[i].Component);
    }
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(disabled, c.disabled);
    EXPECT_EQ(second, c.secondColumn);
    EXPECT_EQ(InitialMinMaxButton(info, c.shown), c.checked);
  }
  for (int32_t none : {0, 77, 80, 120, 121, 162, 191}) EXPECT_EQ(MinMaxGroupOf(none, {}), 0) << none;
  EXPECT_EQ(MinMaxGroupOf(68, {}), 10);
  EXPECT_EQ(MinMaxGroupOf(155, {}), 19);
  // Steel checks split by the code's counters.
  const TSteelCheckCounts steel{4, 3, 2};
  EXPECT_EQ(MinMaxGroupOf(133, steel), 17);
  EXPECT_EQ(MinMaxGroupOf(134, steel), 18);
  EXPECT_EQ(MinMaxGroupOf(137, steel), 21);
}

// A button becomes a component id and a store slot; a choice without a
// button, or one whose slot lies beyond the store, is no choice.
TEST(MinMaxChoice, SelectionsAndTheirSlots) {
  const TSteelCheckInfo steel{{4, 3, 2}, {}, {}};
  struct TCase {
    int32_t shown, button, id, slot;
    bool valid;
  };
  const TCase cases[] = {
      {3, 5, 5, 5, true},     {3, 0, 0, 0, false},  {3, 9, 0, 0, false},    {39, 1, 37, 1, true},
      {38, 1, 38, 2, true},   {41, 3, 41, 4, true}, {16, 2, 16, 2, true},    {188, 6, 186, 6, true},
      {134, 2, 135, 6, true}, {130, 3, 132, 3, true}, {61, 0, 0, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.shown * 100 + c.button);
    const TMinMaxGroupInfo info = MinMaxGroupInfo(MinMaxGroupOf(c.shown, steel.Counts), c.shown, steel);
    EXPECT_EQ(MinMaxSelection(info, c.button, true, steel.Counts), c.id);
    EXPECT_EQ(MinMaxSelection(info, c.button, false, steel.Counts), c.slot);
    EXPECT_EQ(ValidMinMaxChoice(info, c.button, steel.Counts), c.valid);
  }
}

// OK waits for a valid button: with the shown component not offered nothing
// is checked, OK is disabled and a forced OK is refused; once a button is
// checked the dialog closes with it.
TEST(MinMaxChoice, OkWaitsForAValidButton) {
  TTestResponder responder;
  auto* d = NewForm<TfrmMinMax>(nullptr, 61, uint8_t(0), TMinMaxModelFacts{}, TSteelCheckInfo{}, 0);
  int rounds = 0;
  responder.OnShowModal = [&](TForm&) {
    ++rounds;
    int32_t visible = 0;
    for (TRadioButton* b : d->FRadioButtons) visible += b->Visible() ? 1 : 0;
    EXPECT_EQ(visible, 3);
    if (rounds == 1) {
      EXPECT_EQ(d->CheckedButton(), 0);
      EXPECT_FALSE(d->btnOK->Enabled());
      return int(mrOk);
    }
    d->FRadioButtons[1]->SetChecked(true);
    d->FRadioButtons[1]->Click();
    EXPECT_TRUE(d->btnOK->Enabled());
    return int(mrOk);
  };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(d->GetSelection(true), 59);
  EXPECT_EQ(d->GetSelection(false), 2);
  d->Free();
}

namespace {

std::vector<TMinMaxShow>& Shows() {
  static std::vector<TMinMaxShow> shows;
  return shows;
}
// The value window's answer: false as if closed with Esc.
bool& GoOn() {
  static bool goOn = true;
  return goOn;
}

class MinMaxCommand : public TAnalysedViewTest {
 protected:
  void SetUp() override {
    TAnalysedViewTest::SetUp();
    Shows().clear();
    GoOn() = true;
    MinMaxShowProc = [](TViewPanel&, const TMinMaxShow& s) {
      Shows().push_back(s);
      return GoOn();
    };
    analysed::BuildFrame(model.db);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    OpenFrontView();
  }
  void TearDown() override {
    MinMaxShowProc = nullptr;
    TAnalysedViewTest::TearDown();
  }
  // The command on the view with the answer of the choice.
  void Run(uint8_t mode, int32_t shown, int answer) {
    Shows().clear();
    view->SetResultCase(kLinearStatic, 1, true, mode, 1);
    view->SetComponent(shown);
    TTestResponder responder;
    responder.OnShowModal = [answer](TForm&) { return answer; };
    ExecuteMinMaxSearchOnView(*view, nullptr);
    dialogs = responder.ShownOf("ShowModal").size();
  }
  size_t dialogs = 0;
};

}  // namespace

// The minimum and then the maximum window, or the maximum alone; both
// envelope branches shown with their own entries; the pair of stresses as
// its two components; nothing after Cancel or for a component of no group.
TEST_F(MinMaxCommand, ShowsTheExtremesInTurn) {
  struct TCase {
    uint8_t mode;
    int32_t shown;
    int answer;
    size_t dialogs;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> shows;  // extreme, component, entry offset
  };
  const TCase cases[] = {
      {kCaseSingle, 3, mrOk, 1, {{1, 3, 0}, {2, 3, 0}}},
      {kCaseSingle, 7, mrOk, 1, {{2, 7, 0}}},
      {kEnvelopeBoth, 9, mrOk, 1, {{1, 9, 0}, {2, 9, 1}}},
      {kCaseSingle, 39, mrOk, 1, {{1, 37, 0}, {2, 38, 0}}},
      {kCaseSingle, 3, mrCancel, 1, {}},
      {kCaseSingle, 162, mrOk, 0, {}},
      // The frame has no gap: no dialog and nothing found.
      {kCaseSingle, 68, mrOk, 0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.shown);
    Run(c.mode, c.shown, c.answer);
    EXPECT_EQ(dialogs, c.dialogs);
    ASSERT_EQ(Shows().size(), c.shows.size());
    for (size_t i = 0; i < c.shows.size(); ++i) {
      const TMinMaxShow& s = Shows()[i];
      EXPECT_EQ(s.Extreme, std::get<0>(c.shows[i]));
      EXPECT_EQ(s.Component, std::get<1>(c.shows[i]));
      EXPECT_EQ(s.Entry, view->ResultNumber + std::get<2>(c.shows[i]));
      EXPECT_FALSE(s.Hits.empty());
      EXPECT_EQ(s.QueryFlag, c.shown <= 8 ? 1 : 0);
    }
  }
  // The vertical displacement's minimum is a place of a beam: a point on
  // the beam with its section, the same the plain pass finds first.
  Run(kCaseSingle, 3, mrOk);
  ASSERT_EQ(Shows().size(), 2u);
  const TMinMaxShow& minimum = Shows()[0];
  const std::vector<TKept> expected = Extremes(PlainPass(model.db, 1, 3, 3, 3, kCaseSingle, view->ResultNumber), 3, 0);
  ASSERT_EQ(minimum.Hits.size(), expected.size());
  ASSERT_EQ(std::get<0>(expected[0]), 4);
  EXPECT_EQ(+minimum.Hits[0].Kind, +qoBarPoint3);
  EXPECT_EQ(Val(minimum.Hits[0].Index), std::get<1>(expected[0]));
  EXPECT_EQ(Val(minimum.Hits[0].Hole), std::get<2>(expected[0]));
  EXPECT_EQ(minimum.ShowAll, expected.size() == 1);
}

// With the parts display on only the shown entities are searched: with no
// part shown nothing is found and no window opens; with node 2 alone shown
// it is both the minimum and the maximum.
TEST_F(MinMaxCommand, OnlyTheShownPartIsSearched) {
  view->DispatchChanges({vcFlagSizes});
  view->SetSwitch(swPartsDisplay, 1);
  Run(kCaseSingle, 3, mrOk);
  EXPECT_EQ(dialogs, 1u);
  EXPECT_TRUE(Shows().empty());
  view->SetNodeInPart(2, true);
  Run(kCaseSingle, 3, mrOk);
  ASSERT_EQ(Shows().size(), 2u);
  for (const TMinMaxShow& s : Shows()) {
    ASSERT_EQ(s.Hits.size(), 1u);
    EXPECT_EQ(+s.Hits[0].Kind, +qoNode);
    EXPECT_EQ(Val(s.Hits[0].Index), 2);
  }
  view->SetNodeInPart(2, false);
  view->SetSwitch(swPartsDisplay, 0);
}

// The gap force is searched without a choice; Esc on its minimum's window
// leaves the maximum unshown, while elsewhere both windows come in turn.
TEST_F(MinMaxCommand, EscOnTheGapForceMinimumEndsTheCommand) {
  // The frame's truss taken for a gap: it has no gap force, a value at zero
  // that keeps the gap as the one place of both extremes.
  model.db.Lines().SetKind(3, lkGap);
  Run(kCaseSingle, 68, mrOk);
  EXPECT_EQ(dialogs, 0u);
  ASSERT_EQ(Shows().size(), 2u);
  EXPECT_EQ(Shows()[0].Component, 68);
  EXPECT_EQ(Val(Shows()[0].Hits[0].Index), 3);
  EXPECT_EQ(Shows()[1].Extreme, 2);
  GoOn() = false;
  Run(kCaseSingle, 68, mrOk);
  ASSERT_EQ(Shows().size(), 1u);
  EXPECT_EQ(Shows()[0].Extreme, 1);
  Run(kCaseSingle, 3, mrOk);
  EXPECT_EQ(Shows().size(), 2u) << "other searches show both windows whatever the first answers";
}
