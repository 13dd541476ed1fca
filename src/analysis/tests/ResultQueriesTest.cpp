// The model database's result queries on an analysed model that holds
// every element kind the linear analysis knows: plates on an elastic
// foundation with a rib on an elastic bed, a beam on an elastic bed, a
// truss, a spring, a gap, nodal and line supports. Whatever the hit, case kind and component, a query answers
// what the result store holds for it, and where the hit, point or
// component has no record it answers zeros and no case name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/WorkStores.h"
#include "analysis/tests/CaseGroups.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/LocalFrame.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/FelAgyReaObj.h"
#include "results/store/FelFeszObj.h"
#include "results/store/MertFeluletIgeObj.h"
#include "results/store/ResultSets.h"

namespace {

// What the model holds, by index.
struct TQueryModel {
  // Indexes count from 1 as the tables give them out. A 0 left in one of the fields below would
  // mean that BuildEveryKind never set it.
  TSlabGrid slab;
  int32_t rib = 0, beam = 0, truss = 0, spring = 0, gap = 0, lineSupport = 0, nodalSupport = 0;
  int32_t centre = 0;  // the slab's middle node, on the rib
};

// The second number goes into Hole, and its meaning depends on the kind of hit: the section or
// point along a bar, the point of a line support, or the surface for which a node or a line is
// asked. A second number of 0 stands for no surface or no point.
TAzonositasRec QueryHit(uint8_t kind, int32_t index, int32_t second = 0) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.Index = index;
  h.Hole = second;
  return h;
}

// The new node lands at the end of the table, so the count after adding is its index. It must be
// read before another node is added.
int64_t AddQueryNode(TKorvDataBase& db, const TVector3& p) {
  db.Nodes().AddNode(p, 0, false, 0);
  return db.Nodes().Count();
}

// The attribute record is read, changed and put back whole, so what the line already holds outside
// these fields survives. Material 1 and section 1 have to be in the tables by the time of the
// analysis. The bed acts in its third direction alone, and a bedZ of 0 means no bed.
void SetQueryBar(TKorvDataBase& db, int64_t line, float bedZ) {
  TLineAttrRec a{};
  db.Lines().GetAttr(line, a);
  a.Material = 1;
  a.Section = 1;
  const float bed[3] = {0, 0, bedZ};
  std::memcpy(a.Beam.Bed, bed, sizeof bed);
  db.Lines().PutAttr(line, a);
}

// The six stiffnesses are set, but not where the support sits: the caller fills in Node for a
// nodal support, or Kind, Ref and Surface for one along a line.
TSupportRec StiffQuerySupport() {
  TSupportRec r{};
  for (size_t k = 0; k < 6; ++k) r.Stiffness[k] = 1e9;
  return r;
}

// A 2 x 2 plate slab of 4 m on an elastic foundation, held along its
// edges, a rib across its middle on an elastic bed, a beam on an elastic
// bed from its side to a nodal support, a truss, a spring and a gap from
// its centre to held ends, and a line support along one edge; three load
// cases in a permanent and a variable group under the Eurocode.
TQueryModel BuildEveryKind(TKorvDataBase& db) {
  TQueryModel m;
  m.slab = BuildSquareSlab(db, 2, 4.0, 0.2f, ekPlate, false, 2000);
  HoldSlabEdges(db, m.slab);
  // With two fields each way the grid nodes run from 0 to 2, so (1, 1) is the middle one. The rib,
  // truss, spring, gap and one of the point loads all meet here.
  m.centre = m.slab.Node(1, 1);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  // The numbers belong to a 0.2 by 0.2 square: the area is 0.2 * 0.2 = 0.04 and the bending
  // inertia 0.2^4 / 12, about 1.3e-4.
  s.A = 0.04, s.It = 2e-4, s.Iy = 1.3e-4, s.Iz = 1.3e-4, s.Width = s.Height = 0.2;
  s.StressPointCount = 4;
  // This walks the four corners of the square: i = 0 gives (-0.1, 0.1), 1 gives (-0.1, -0.1), 2
  // gives (0.1, 0.1) and 3 gives (0.1, -0.1).
  for (int i = 0; i < 4; ++i) s.StressPoints[i] = TStressPoint{i < 2 ? -0.1f : 0.1f, i % 2 ? -0.1f : 0.1f};
  db.Sections().AddSection(s);

  // The rib is not a new line. It is the slab's own edge from the border to the centre, found by
  // its two nodes and turned into a rib, so it shares its nodes with the plates.
  m.rib = db.Lines().FindLineAt(m.slab.Node(1, 0), m.centre);
  db.Lines().SetKind(m.rib, lkRib);
  SetQueryBar(db, m.rib, 5000);

  const int32_t side = m.slab.Node(2, 1);
  const int64_t beamEnd = AddQueryNode(db, {7, 2, 0});
  m.beam = int32_t(fixture::AddLine(db, side, int32_t(beamEnd), lkBeam, 1));
  SetQueryBar(db, m.beam, 1000);
  TSupportRec held = StiffQuerySupport();
  held.Node = int32_t(beamEnd);
  db.Supports().AddSupport(held);
  // The index is the count at this moment, so it has to be taken before the line support is added
  // further down.
  m.nodalSupport = int32_t(db.Supports().Count());

  const int64_t trussEnd = AddQueryNode(db, {3, 3, -3});
  // The far end is held by masking its degrees of freedom and needs no support record. The ends of
  // the spring and the gap are held in the same way, while the beam's end gets a real support
  // because its reactions are queried.
  db.Nodes().PutDofMask(trussEnd, kDofAll);
  m.truss = int32_t(fixture::AddLine(db, m.centre, int32_t(trussEnd), lkTruss, 1));
  // A truss needs the material and section from this helper, but no bed, hence the 0. The bed
  // query on the truss is later expected to find nothing.
  SetQueryBar(db, m.truss, 0);

  const int64_t springEnd = AddQueryNode(db, {2, 2, 2});
  db.Nodes().PutDofMask(springEnd, kDofAll);
  m.spring = int32_t(fixture::AddLine(db, m.centre, int32_t(springEnd), lkSpring));
  // As in SetQueryBar, the record is read first so that writing it back changes the spring's
  // fields only.
  TLineAttrRec sa{};
  db.Lines().GetAttr(m.spring, sa);
  sa.Spring.SystemKind = 1;
  // Six equal stiffnesses let the spring carry force in each direction, so that each of its six
  // components can be asked for.
  for (size_t k = 0; k < 6; ++k) sa.Spring.Stiffness[k] = 2000;
  db.Lines().PutAttr(m.spring, sa);

  const int64_t gapEnd = AddQueryNode(db, {1, 1, -2});
  db.Nodes().PutDofMask(gapEnd, kDofAll);
  m.gap = int32_t(fixture::AddLine(db, m.centre, int32_t(gapEnd), lkGap, 1));
  TLineAttrRec ga{};
  db.Lines().GetAttr(m.gap, ga);
  ga.Gap.ActsIn = 1;
  ga.Gap.ActiveStiffness = 1e5f;
  db.Lines().PutAttr(m.gap, ga);

  TSupportRec edge = StiffQuerySupport();
  edge.Kind = skLineGlobal;
  // An entry of edges is a pair: the line goes into Ref and the surface it borders into Surface.
  edge.Ref = m.slab.edges[0].first;
  edge.Surface[0] = m.slab.edges[0].second;
  db.Supports().AddSupport(edge);
  m.lineSupport = int32_t(db.Supports().Count());

  fixture::AddLoadCases(db, 3);
  // The slab loads of cases 1 and 3 have opposite signs, -10 against 4, so the smallest and the
  // largest value of a component tend to come from different results. An envelope that always
  // named the same case would then be noticed.
  LoadSlabUniformly(db, m.slab, 1, -10);
  LoadSlabUniformly(db, m.slab, 3, 4);
  TTeherRec push = fixture::MakeLoad(2, m.centre, 1);
  SetLoadSingle(push, 9, 3.0f);
  SetLoadSingle(push, 17, -20.0f);
  db.Loads().Append(&push);
  // This load sits on the outer end of the beam, right at the nodal support, so that the support
  // has something to carry.
  TTeherRec lift = fixture::MakeLoad(2, int32_t(beamEnd) - 0, 1);
  SetLoadSingle(lift, 17, 5.0f);
  db.Loads().Append(&lift);

  SetPermanentAndVariableCases(db, 3);
  return m;
}

// The solver link does not hand the bed reactions of bars over yet: this
// window puts made-up ones (every value its own) where the solver's would
// go, so that they take the road to the result store.
class TBedFillingWindow : public TCalcWindow {
 public:
  using TCalcWindow::TCalcWindow;
  // The values go in during phase 2 and before the base class ends it, since the base call is what
  // carries the work stores on. The count check means that records already there are left alone
  // and a second pass adds nothing.
  void EndPhase() override {
    if (Phase() == 2 && Work && Work->BeamBedForces.Count() == 0) {
      // One record is written for each of the three load cases, in the order of the results. The
      // model has a single beam and a single rib on a bed, so one record of each kind per result
      // is enough.
      for (int32_t r = 1; r <= 3; ++r) {
        // The beam record holds two points of three forces, the rib record three points of three
        // forces. That is why a beam has no bed point 3 while a rib does.
        float beam[6], rib[9];
        // Odd places are negative. Place 1 gets -11, -21 and -31 over the three results, so its
        // minimum is in result 3, while place 0 gets 10, 20 and 30 with the minimum in result 1.
        // The extremes thus change case from one component to the next.
        for (int k = 0; k < 6; ++k) beam[k] = float(r * 10 + k) * (k % 2 ? -1.0f : 1.0f);
        // The second result is negative as a whole: place 3 gets 79, -179 and 279. The minimum of
        // a rib value therefore lies in result 2 and the maximum in result 3.
        for (int k = 0; k < 9; ++k) rib[k] = float(r * 100 - k * 7) * (r == 2 ? -1.0f : 1.0f);
        Work->BeamBedForces.Append(beam);
        Work->RibBedForces.Append(rib);
      }
    }
    TCalcWindow::EndPhase();
  }
};

// The text lives in a function so that the message hooks, which capture nothing, can write to it
// and SetUp can read it. A later message replaces an earlier one.
std::string& QueryRunMessage() {
  static std::string text;
  return text;
}

class ResultQueriesTest : public ::testing::Test {
 protected:
  // The model is built and analysed once for the whole suite and the tests share it, so a test
  // that changes something has to put it back. The hooks and the window factory must be in place
  // before RunAnalysis, which uses them.
  static void SetUpTestSuite() {
    OpenProgramTexts();
    // Questions are answered with yes at once, so the run does not wait for a user.
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    ShowExceptionMessageProc = [](int32_t, const std::string& message) { QueryRunMessage() = message; };
    ShowErrorProc = [](const std::string& text) { QueryRunMessage() = text; };
    folder_ = new ScratchFolder;
    db_ = new TKorvDataBase;
    db_->Create();
    model_ = BuildEveryKind(*db_);
    // From here on the analysis gets the window that fills in the bed reactions. With the plain
    // one the bed rows of the big table would have no values to compare.
    CreateCalcWindow = [](TKorvDataBase& d, const TSzamParamRec& p) -> std::unique_ptr<TCalcWindow> {
      return std::make_unique<TBedFillingWindow>(d, p);
    };
    bool started = false;
    TSzamParamRec params{};
    // The chain stops at the first step that fails, and analysed_ then stays false. The model is
    // saved into the scratch folder before the run, and a run that returns true still counts only
    // if it really started and left result sets behind.
    analysed_ = db_->Save(folder_->File("kinds.kvs"), false) && RunAnalysis(*db_, 0, started, params) && started &&
                db_->ResultSets() != nullptr;
  }
  // The database goes before the folder that holds its file. The hooks are program-wide, so they
  // are set back to null to keep this suite's answers out of other suites.
  static void TearDownTestSuite() {
    delete db_;
    delete folder_;
    AskYesNoProc = nullptr;
    CreateCalcWindow = nullptr;
    ShowExceptionMessageProc = nullptr;
    ShowErrorProc = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so the tests below may take the
  // result sets for granted. The last message of the run is printed as the reason.
  void SetUp() override { ASSERT_TRUE(analysed_) << QueryRunMessage(); }
  TKorvDataBase& db() { return *db_; }
  // This is the set the queries reach under set number 1. The set under number 2 is StatikaII,
  // used by the test of the nonlinear values.
  TStatikaIEredmObj& set() { return *db_->ResultSets()->StatikaI; }
  // The per-result stores of bar forces, stresses and beds number their elements by this result
  // index, while the governing objects and the hits take the line's own index. Mixing the two
  // would read another bar's record.
  int32_t ResultIndex(int32_t line) { return db_->Lines().GetResultIndex(line); }

  static ScratchFolder* folder_;
  static TKorvDataBase* db_;
  static TQueryModel model_;
  static bool analysed_;
};

// A query as a list of values and a name; a result of the store as values.
using TQueryCall = std::function<void(const TAzonositasRec& hit, uint8_t caseKind, int32_t caseNo, int32_t component,
                                      std::vector<float>& values, std::string& name)>;
using TStoreRead = std::function<std::vector<float>(int32_t result)>;
using TGoverningRead = std::function<void(int32_t extreme, int32_t component, std::vector<float>& values,
                                          std::string& name)>;

template <class T>
std::vector<float> QueryFloats(const T& record, size_t count) {
  // The record must begin with at least count floats; nothing here checks it. The copy is bit for
  // bit, so two records compare equal only if the query passed the stored values on unchanged.
  std::vector<float> v(count);
  std::memcpy(v.data(), &record, count * sizeof(float));
  return v;
}

// Turns two vectors of three into the eight values a query answers: {3, 4, 0, 0, 0, 2} gets the
// lengths 5 and 2 appended at places 6 and 7.
std::vector<float> QueryWithLengths(const void* sixFloats) {
  float six[6];
  std::memcpy(six, sixFloats, sizeof six);
  std::vector<float> v(six, six + 6);
  // The squares are summed in double and rounded to float once at the end. The results are
  // compared exactly with the query's own lengths, so summing in float could fail on the last bit.
  double a = 0, b = 0;
  for (int k = 0; k < 3; ++k) a += double(six[k]) * six[k], b += double(six[k + 3]) * six[k + 3];
  v.push_back(float(std::sqrt(a)));
  v.push_back(float(std::sqrt(b)));
  return v;
}

// One row of the table: a hit on an element kind, the query, the store's
// record of one result, where the component sits among the values (-1: its
// envelope is not a plain minimum or maximum of one value) and the
// governing object's answer (empty: the kind has none yet).
struct TQueryRow {
  std::string what;
  TAzonositasRec hit;
  // The first entry also serves the queries for a single result, where the whole record comes back
  // whichever component is asked.
  std::vector<int32_t> components;
  TQueryCall query;
  TStoreRead store;
  // The place counts from 0 and is used to index the vector that store returns, so it has to fit
  // that vector's layout.
  std::function<int32_t(int32_t component)> valueOf;
  TGoverningRead governing;
};

// The shared objects stay null until SetUpTestSuite has run.
ScratchFolder* ResultQueriesTest::folder_ = nullptr;
TKorvDataBase* ResultQueriesTest::db_ = nullptr;
TQueryModel ResultQueriesTest::model_;
bool ResultQueriesTest::analysed_ = false;

}  // namespace

// Says plainly which element kind got no results. The table test would otherwise show it only as a
// comparison that fails or as a row without values.
TEST_F(ResultQueriesTest, TheModelIsAnalysedWithEveryKind) {
  EXPECT_EQ(set().ResultCount(), 3);
  EXPECT_GT(set().TrussForces->TrussCount(), 0);
  EXPECT_GT(set().SpringForces->ElementCount(), 0);
  EXPECT_GT(set().RibBedReactions->ElementCount(), 0);
}

namespace {

// Both ends belong to the range: 18 to 36 gives 19 components.
std::vector<int32_t> QueryRange(int32_t first, int32_t last) {
  std::vector<int32_t> v;
  for (int32_t c = first; c <= last; ++c) v.push_back(c);
  return v;
}

}  // namespace

// Every kind, every case kind, every component: one result gives the
// store's record of it under its load case's name; an envelope gives the
// whole record of the result whose value of the component is the extreme
// over the three results, under that result's name; a governing case gives
// what the governing object rebuilds.
TEST_F(ResultQueriesTest, EveryQueryAnswersWhatTheStoreHolds) {
  TKorvDataBase& d = db();
  TStatikaIEredmObj& s = set();
  const TQueryModel& m = model_;
  // Each of these is a place in the per-result stores and not a line index; the rows below need
  // both numbers of the same bar.
  const int32_t beam = ResultIndex(m.beam), truss = ResultIndex(m.truss), rib = ResultIndex(m.rib),
                spring = ResultIndex(m.spring), gap = ResultIndex(m.gap);
  TLineInfoRec ribInfo{};
  d.Lines().GetLineInfo(m.rib, ribInfo);
  // Which end of the rib counts as its start is asked from the database, because the edge was made
  // by the slab builder and could run either way.
  const int32_t ribStart = ribInfo.StartNode;
  const int32_t surface = m.slab.surfaces[0];
  const TSurfaceRec& sr = d.Surfaces().Surface(surface);
  // The second corner and the third edge are picked because their point numbers differ from their
  // places. Points run round the surface with corners and edge middles taking turns: corner 2 is
  // point 2 * 2 - 1 = 3, edge 3 is point 2 * 3 = 6, and the centre comes last, at 2 * 4 + 1 = 9
  // for four corners.
  const int32_t corner2 = sr.Corners[1], edge3 = sr.Edges[2];

  // Builds the query for global or for bar axes. The flag is captured by value because the
  // returned function outlives this call; the position along the bar is left to a test of its own.
  auto displacement = [&](bool global) {
    return [&d, global](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v,
                        std::string& name) {
      TResultValues8 r;
      float position = -1;
      d.GetDisplacement(h, 1, k, c, comp, global, r, position, name);
      v = QueryFloats(r, 8);
    };
  };
  // Nodes, lines and surfaces each have their own displacement store, picked by e. These stores
  // are read with the model's own index, so a line goes in as m.rib here and not as its result
  // index.
  auto entityStore = [&s](int e, int32_t index) {
    return [&s, e, index](int32_t r) {
      TElmozdulasRec x;
      s.Displacements[size_t(e)]->GetDisplacement(r, index, x);
      return QueryWithLengths(x.v);
    };
  };
  // The governing object gives six values as well, and the lengths are worked out from them in the
  // same way as for the stored ones.
  auto entityGoverning = [&s](int e, int32_t index) {
    return [&s, e, index](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
      TElmozdulasRec x;
      s.GoverningDisplacements[size_t(e)]->GetGoverning(index, comp, x, name, extreme);
      v = QueryWithLengths(x.v);
    };
  };
  // Subtracts the offset it is given, which need not be one: minusOne(18) turns component 20 into
  // place 2.
  auto minusOne = [](int32_t offset) { return [offset](int32_t comp) { return comp - offset; }; };
  // The store keeps only the basic forces of a point. The expected record is completed by
  // SurfaceDerivedForces, so the query has to give the same 19 values, components 18 to 36, as
  // that derivation.
  auto surfacePoint = [&d, &s, surface](int32_t point) {
    return [&d, &s, surface, point](int32_t r) {
      TFelIgeRec f;
      s.SurfaceForces->GetForces(r, surface, f);
      TSurfaceForceRec p;
      // The stored point and the argument of SurfaceDerivedForces are different types with the
      // same leading layout, so the bytes are copied across. Points count from 1, the array from
      // 0.
      std::memcpy(&p, &f.p[point - 1], sizeof p);
      TSurfaceNodeRec out;
      d.SurfaceDerivedForces(p, out);
      return QueryFloats(out, 19);
    };
  };
  auto surfaceForces = [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v,
                            std::string& name) {
    TSurfaceNodeRec r;
    d.GetSurfaceForces(h, 1, k, c, comp, r, false, name);
    v = QueryFloats(r, 19);
  };
  // The same record read with no name asked for, as the tables' row reader
  // reads it; the name from the named query.
  auto surfaceForcesUnnamed = [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp,
                                   std::vector<float>& v, std::string& name) {
    TSurfaceNodeRec named, r;
    d.GetSurfaceForces(h, 1, k, c, comp, named, false, name);
    // The request goes first, with the same case kind as the read that follows it. The reader then
    // gets a null name, and must still find the same record as the named query.
    d.RequestSurfaceForces(k, false);
    d.ReadSurfaceForces(h, 1, k, c, comp, r, false, nullptr);
    v = QueryFloats(r, 19);
  };
  // The line support query also answers for the beds of beams and ribs, which is why the bed rows
  // further down use it with a bar hit.
  auto supportQuery = [&d](bool line) {
    return [&d, line](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v,
                      std::string& name) {
      TResultValues8 r;
      if (line) d.GetLineSupportForces(h, 1, k, c, comp, r, name);
      else d.GetNodalSupportForces(h, 1, k, c, comp, r, name);
      v = QueryFloats(r, 8);
    };
  };
  // Points count from 1. A nodal support has just point 1, a line support has points 1 to 3.
  auto supportStore = [&s](int32_t support, int32_t point) {
    return [&s, support, point](int32_t r) {
      TTamIgeRec x;
      s.SupportForces->GetPoint(r, support, point, x);
      return QueryWithLengths(x.v);
    };
  };
  auto supportGoverning = [&s](int32_t support, int32_t point, int32_t first) {
    return [&s, support, point, first](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
      TTamIgeRec x;
      // The governing object numbers a support's components from 1, whatever the query calls them:
      // with first = 50, component 52 becomes 3, and with first = 42, component 42 becomes 1.
      s.GoverningSupportForces->Explain(support, comp - first + 1, point, extreme, name, x);
      v = QueryWithLengths(x.v);
    };
  };
  // Bed reactions: the point's three forces, no moments.
  auto bedStore = [](auto* perCase, int32_t element, int32_t point) {
    // Serves beam and rib stores alike by taking the record type from the store. A point's forces
    // start at (point - 1) * 3, so point 2 is v[3] to v[5], and zeros stand in for the moments to
    // give the query's eight values.
    return [perCase, element, point](int32_t r) {
      typename std::remove_reference_t<decltype(*perCase)>::TRec x;
      perCase->GetValues(r, element, x);
      float six[6] = {x.v[(point - 1) * 3], x.v[(point - 1) * 3 + 1], x.v[(point - 1) * 3 + 2], 0, 0, 0};
      return QueryWithLengths(six);
    };
  };
  auto bedGoverning = [](auto* governing, int32_t line, int32_t point) {
    return [governing, line, point](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
      typename std::remove_reference_t<decltype(*governing)>::TRec x;
      // The governing object numbers the forces through all points in one row: point 2 with
      // component 51 gives 3 + 51 - 49 = 5, which is v[4] of the record. It takes the line's
      // index, where bedStore takes the result index.
      governing->Explain(line, (point - 1) * 3 + comp - 49, extreme, name, x);
      float six[6] = {x.v[(point - 1) * 3], x.v[(point - 1) * 3 + 1], x.v[(point - 1) * 3 + 2], 0, 0, 0};
      v = QueryWithLengths(six);
    };
  };

  auto surfaceGoverning = [&s, surface](int32_t point) {
    return [&s, surface, point](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
      TSurfaceNodeRec x;
      // Components 18 to 36 become 1 to 19 here, so the derived forces can be asked for as well as
      // the stored ones.
      s.GoverningSurfaceForces[0]->Explain(surface, comp - 17, x, name, extreme, point);
      v = QueryFloats(x, 19);
    };
  };
  auto surfaceStresses = [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v,
                              std::string& name) {
    TFelFeszLayer r;
    d.GetSurfaceStresses(h, 1, k, c, comp, r, name);
    v = QueryFloats(r, 9);
  };
  auto surfaceStressesUnnamed = [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp,
                                     std::vector<float>& v, std::string& name) {
    TFelFeszLayer named, r;
    d.GetSurfaceStresses(h, 1, k, c, comp, named, name);
    // As for the surface forces, the request for the case kind comes before the unnamed read.
    d.RequestSurfaceStresses(k);
    d.ReadSurfaceStresses(h, 1, k, c, comp, r, nullptr);
    v = QueryFloats(r, 9);
  };
  // Each point has three layers of nine values, numbered from 1 as top, middle and bottom.
  auto stressStore = [&s, surface](int32_t point, int32_t layer) {
    return [&s, surface, point, layer](int32_t r) {
      TFelFeszRec x;
      s.SurfaceStresses->GetStresses(r, surface, x);
      return QueryFloats(x.p[point - 1][layer - 1], 9);
    };
  };
  auto stressGoverning = [&s, surface](int32_t point, int32_t layer) {
    return [&s, surface, point, layer](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
      TFelFeszLayer x;
      // The layers take nine components each, from 87, 96 and 105 on. The remainder brings them to
      // the same numbers 1 to 9: component 96 gives 9 % 9 + 1 = 1 and component 113 gives 26 % 9 +
      // 1 = 9. The layer itself is passed apart.
      s.GoverningSurfaceStresses->Explain(surface, (comp - 87) % 9 + 1, x, name, extreme, layer, point);
      v = QueryFloats(x, 9);
    };
  };
  auto surfaceBeds = [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v,
                          std::string& name) {
    TSurfaceBedValues r;
    d.GetSurfaceSupportForces(h, 1, k, c, comp, r, name);
    v = QueryFloats(r, 3);
  };
  auto surfaceBedStore = [&s, surface](int32_t point) {
    return [&s, surface, point](int32_t r) {
      TFelAgyReaRec x;
      s.SurfaceBedReactions->GetReactions(r, surface, x);
      return QueryFloats(x.p[point - 1], 3);
    };
  };
  auto surfaceBedGoverning = [&s, surface](int32_t point) {
    return [&s, surface, point](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
      TFelAgyReaPont x;
      // Components 58 to 60 become 1 to 3.
      s.GoverningSurfaceBeds->Explain(surface, comp - 57, x, name, extreme, point);
      v = QueryFloats(x, 3);
    };
  };
  // One builder for both rib queries, as they differ only in the record. Both records cover the
  // whole rib, so the full 18 or 33 floats are compared whichever point was hit.
  auto ribForces = [&d](bool stresses) {
    return [&d, stresses](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v,
                          std::string& name) {
      if (stresses) {
        TBordaFeszRec r;
        d.GetRibStresses(h, 1, k, c, comp, r, name);
        v = QueryFloats(r, 33);
      } else {
        TBordaIgeRec r;
        d.GetRibForces(h, 1, k, c, comp, r, name);
        v = QueryFloats(r, 18);
      }
    };
  };
  auto ribForceStore = [&s](int32_t rib) {
    return [&s, rib](int32_t r) {
      TBordaIgeRec x;
      s.RibForces->GetForce(r, rib, x);
      return QueryFloats(x, 18);
    };
  };
  auto ribForceGoverning = [&s](int32_t line, int32_t point) {
    return [&s, line, point](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
      TBordaIgeRec x;
      // Forces are numbered from 1 here, so component 9 goes in as 1. The stresses below are
      // passed with the query's own component number instead.
      s.GoverningRibForces->Explain(line, comp - 8, point, extreme, name, x);
      v = QueryFloats(x, 18);
    };
  };
  auto ribStressStore = [&s](int32_t rib) {
    return [&s, rib](int32_t r) {
      TBordaFeszRec x;
      s.RibStresses->GetStress(r, rib, x);
      return QueryFloats(x, 33);
    };
  };
  auto ribStressGoverning = [&s](int32_t line, int32_t point) {
    return [&s, line, point](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
      TBordaFeszRec x;
      s.GoverningRibStresses->Explain(line, comp, point, extreme, name, x);
      v = QueryFloats(x, 33);
    };
  };

  // In each row the point in the hit, the point given to the store and the one given to the
  // governing object must agree, and so must the offsets of the component. A row that is wrong in
  // one of them would compare two different records.
  std::vector<TQueryRow> rows = {
      {"node", QueryHit(qoNode, m.centre), QueryRange(1, 8), displacement(true), entityStore(deNodes, m.centre),
       minusOne(1), entityGoverning(deNodes, m.centre)},
      {"line", QueryHit(qoLine, m.rib), QueryRange(1, 8), displacement(false), entityStore(deLines, m.rib),
       minusOne(1), entityGoverning(deLines, m.rib)},
      {"surface centre", QueryHit(qoSurface, surface), QueryRange(1, 6), displacement(true),
       entityStore(deSurfaces, surface), minusOne(1), entityGoverning(deSurfaces, surface)},
      {"rib middle", QueryHit(qoBarPoint, m.rib, 2), QueryRange(1, 6), displacement(true),
       entityStore(deLines, m.rib), minusOne(1), entityGoverning(deLines, m.rib)},
      {"rib start", QueryHit(qoBarPoint3, m.rib, 1), QueryRange(1, 6), displacement(true),
       entityStore(deNodes, ribStart), minusOne(1), entityGoverning(deNodes, ribStart)},
      {"beam section, bar axes", QueryHit(qoBarPoint, m.beam, 2), QueryRange(1, 8), displacement(false),
       [&s, beam](int32_t r) {
         TRudIgeRec x;
         // The section stands last here, while the stress store below takes it before the record.
         // Both are easy to mix up with the neighbouring integers.
         s.BarDisplacements->GetForce(r, beam, x, 2);
         return QueryWithLengths(x.v);
       },
       minusOne(1),
       [&](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
         TBarDisplacementValues x{};
         // Section first, component second; the governing beam forces and stresses take them the
         // other way round. Both are integers, so the compiler would not notice a swap.
         s.GoverningBarDisplacements[1]->Explain(m.beam, 2, comp, extreme, name, x);
         v = QueryWithLengths(x.data());
       }},
      {"beam forces", QueryHit(qoBarPoint, m.beam, 1), QueryRange(9, 14),
       [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v, std::string& name) {
         TRudIgeRec r;
         d.GetBeamForces(h, 1, k, c, comp, r, name);
         v = QueryFloats(r, 7);
       },
       [&s, beam](int32_t r) {
         TRudIgeRec x;
         s.BeamForces->GetForce(r, beam, x, 1);
         return QueryFloats(x, 7);
       },
       minusOne(8),
       [&](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
         TRudIgeRec x;
         // Component 9 becomes 1, and the section follows it.
         s.GoverningBeamForces->Explain(m.beam, comp - 8, 1, extreme, name, x);
         v = QueryFloats(x, 7);
       }},
      {"beam stresses", QueryHit(qoBarPoint3, m.beam, 2), QueryRange(37, 41),
       [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v, std::string& name) {
         TRudFeszRec r;
         d.GetBeamStresses(h, 1, k, c, comp, r, name);
         v = QueryFloats(r, 12);
       },
       [&s, beam](int32_t r) {
         TRudFeszRec x;
         s.BeamStresses->GetStress(r, beam, 2, x);
         return QueryFloats(x, 12);
       },
       [](int32_t comp) { return comp == 40 ? 10 : comp == 41 ? 11 : -1; },
       [&](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
         TRudFeszRec x;
         // The stress component is passed as the query knows it, 37 to 41, without an offset.
         s.GoverningBeamStresses->Explain(m.beam, comp, 2, extreme, name, x);
         v = QueryFloats(x, 12);
       }},
      {"truss force", QueryHit(qoBarPoint, m.truss, 1), {9},
       [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v, std::string& name) {
         float f = 0;
         d.GetTrussForce(h, 1, k, c, comp, f, name);
         v = {f};
       },
       [&s, truss](int32_t r) { return std::vector<float>{s.TrussForces->GetForce(r, truss)}; },
       [](int32_t) { return 0; },
       [&](int32_t extreme, int32_t, std::vector<float>& v, std::string& name) {
         float f = 0;
         // A truss has one force, so neither a component nor a section is given.
         s.GoverningTrussForces->Explain(m.truss, extreme, name, f);
         v = {f};
       }},
      {"truss stress", QueryHit(qoBarPoint3, m.truss, 1), QueryRange(37, 39),
       [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v, std::string& name) {
         // Components 37 to 39 all answer with the one stress a truss has, which is why the store
         // read and the place do not depend on the component.
         float f = 0;
         d.GetTrussStress(h, 1, k, c, comp, f, name);
         v = {f};
       },
       [&s, truss](int32_t r) { return std::vector<float>{s.TrussStresses->GetStress(r, truss)}; },
       [](int32_t) { return 0; },
       [&](int32_t extreme, int32_t, std::vector<float>& v, std::string& name) {
         float f = 0;
         s.GoverningTrussStresses->Explain(m.truss, extreme, name, f);
         v = {f};
       }},
      {"surface centre forces", QueryHit(qoSurface, surface), QueryRange(18, 36), surfaceForces,
       surfacePoint(sr.CornerCount * 2 + 1), minusOne(18), surfaceGoverning(sr.CornerCount * 2 + 1)},
      {"surface corner forces", QueryHit(qoNode, corner2, surface), QueryRange(18, 25), surfaceForces,
       surfacePoint(3), minusOne(18), surfaceGoverning(3)},
      {"surface edge forces", QueryHit(qoLine, edge3, surface), QueryRange(18, 25), surfaceForces,
       surfacePoint(6), minusOne(18), surfaceGoverning(6)},
      {"surface centre forces, read unnamed", QueryHit(qoSurface, surface), QueryRange(18, 36), surfaceForcesUnnamed,
       surfacePoint(sr.CornerCount * 2 + 1), minusOne(18), surfaceGoverning(sr.CornerCount * 2 + 1)},
      {"surface stresses, top", QueryHit(qoSurface, surface), QueryRange(87, 95), surfaceStresses,
       stressStore(sr.CornerCount * 2 + 1, 1), minusOne(87), stressGoverning(sr.CornerCount * 2 + 1, 1)},
      {"surface stresses, middle", QueryHit(qoNode, corner2, surface), QueryRange(96, 104), surfaceStresses,
       stressStore(3, 2), minusOne(96), stressGoverning(3, 2)},
      {"surface stresses, bottom", QueryHit(qoLine, edge3, surface), QueryRange(105, 113), surfaceStresses,
       stressStore(6, 3), minusOne(105), stressGoverning(6, 3)},
      {"surface stresses, middle, read unnamed", QueryHit(qoNode, corner2, surface), QueryRange(96, 104),
       surfaceStressesUnnamed, stressStore(3, 2), minusOne(96), stressGoverning(3, 2)},
      {"surface bed", QueryHit(qoSurface, surface), QueryRange(58, 60), surfaceBeds,
       surfaceBedStore(sr.CornerCount * 2 + 1), minusOne(58), surfaceBedGoverning(sr.CornerCount * 2 + 1)},
      {"surface bed at a corner", QueryHit(qoNode, corner2, surface), QueryRange(58, 60), surfaceBeds,
       surfaceBedStore(3), minusOne(58), surfaceBedGoverning(3)},
      {"rib forces at its middle", QueryHit(qoBarPoint, m.rib, 2), QueryRange(9, 14), ribForces(false),
       ribForceStore(rib), [](int32_t comp) { return 6 + comp - 9; }, ribForceGoverning(m.rib, 2)},
      {"rib forces on its line", QueryHit(qoLine, m.rib), QueryRange(9, 14), ribForces(false), ribForceStore(rib),
       [](int32_t comp) { return 6 + comp - 9; }, ribForceGoverning(m.rib, 2)},
      {"rib forces at its end", QueryHit(qoBarPoint3, m.rib, 3), QueryRange(9, 14), ribForces(false),
       ribForceStore(rib), [](int32_t comp) { return 12 + comp - 9; }, ribForceGoverning(m.rib, 3)},
      {"rib stresses at its start", QueryHit(qoBarPoint3, m.rib, 1), QueryRange(37, 41), ribForces(true),
       ribStressStore(rib), [](int32_t comp) { return comp == 40 ? 9 : comp == 41 ? 10 : -1; },
       ribStressGoverning(m.rib, 1)},
      {"nodal support", QueryHit(qoNodalSupport, m.nodalSupport), QueryRange(42, 49), supportQuery(false),
       supportStore(m.nodalSupport, 1), minusOne(42), supportGoverning(m.nodalSupport, 1, 42)},
      {"line support end", QueryHit(qoLineSupport, m.lineSupport, 3), QueryRange(50, 57), supportQuery(true),
       supportStore(m.lineSupport, 3), minusOne(50), supportGoverning(m.lineSupport, 3, 50)},
      {"beam bed", QueryHit(qoBarPoint3, m.beam, 2), QueryRange(50, 52), supportQuery(true),
       bedStore(s.BeamBedReactions.get(), beam, 2), minusOne(50),
       bedGoverning(s.GoverningBeamBeds.get(), m.beam, 2)},
      {"rib bed", QueryHit(qoBarPoint3, m.rib, 2), QueryRange(50, 52), supportQuery(true),
       bedStore(s.RibBedReactions.get(), rib, 2), minusOne(50), bedGoverning(s.GoverningRibBeds.get(), m.rib, 2)},
      {"gap", QueryHit(qoBarPoint3, m.gap), {68},
       [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v, std::string& name) {
         float f = 0;
         d.GetGapForce(h, 1, k, c, comp, f, name);
         v = {f};
       },
       [&s, gap](int32_t r) {
         TKontaktIgeRec x;
         s.ContactForces->GetValues(r, gap, x);
         return QueryFloats(x, 1);
       },
       [](int32_t) { return 0; },
       [&](int32_t extreme, int32_t, std::vector<float>& v, std::string& name) {
         TKontaktIgeRec x;
         // A contact has a single force, so component 68 is always asked as 1.
         s.GoverningContactForces->Explain(m.gap, 1, extreme, name, x);
         v = QueryFloats(x, 1);
       }},
      {"spring", QueryHit(qoBarPoint3, m.spring), QueryRange(62, 67),
       [&d](const TAzonositasRec& h, uint8_t k, int32_t c, int32_t comp, std::vector<float>& v, std::string& name) {
         TRugoIgeRec r;
         d.GetSpringForces(h, 1, k, c, comp, r, name);
         v = QueryFloats(r, 6);
       },
       [&s, spring](int32_t r) {
         TRugoIgeRec x;
         s.SpringForces->GetValues(r, spring, x);
         return QueryFloats(x, 6);
       },
       minusOne(62),
       [&](int32_t extreme, int32_t comp, std::vector<float>& v, std::string& name) {
         TRugoIgeRec x;
         // Components 62 to 67 become 1 to 6.
         s.GoverningSpringForces->Explain(m.spring, comp - 61, extreme, name, x);
         v = QueryFloats(x, 6);
       }},
  };

  const int32_t results = s.ResultCount();
  for (const TQueryRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Query and store would also agree if both gave nothing but zeros. This flag makes sure that
    // at least one of the results holds a real value for the kind.
    bool anyValue = false;
    for (int32_t r = 1; r <= results; ++r) {
      std::vector<float> got;
      std::string name;
      // Case kind 0 asks for a single result, and the case number is then the number of the
      // result.
      row.query(row.hit, 0, r, row.components.front(), got, name);
      EXPECT_EQ(got, row.store(r)) << "result " << r;
      EXPECT_EQ(name, d.LoadCases().CaseName(r));
      for (float v : got) anyValue = anyValue || v != 0;
    }
    EXPECT_TRUE(anyValue) << "the analysis left the kind without values";
    for (const int32_t comp : row.components) {
      SCOPED_TRACE(comp);
      // The excluded components are the lengths of the two vectors: 7 and 8 for displacements, 48
      // and 49 for nodal supports, 56 and 57 for line supports. They are answered for a single
      // result but have neither an envelope nor a governing case. The check goes by number alone,
      // so a new row must not use these numbers for something else.
      const bool hasEnvelope = comp != 7 && comp != 8 && comp != 48 && comp != 49 && comp != 56 && comp != 57;
      for (const uint8_t kind : {1, 2, 3})
        for (int32_t extreme = 1; extreme <= 2; ++extreme) {
          std::vector<float> got;
          // The name starts with a text that no case has, so a query that forgets to clear or set
          // it is caught.
          std::string name = "stale";
          row.query(row.hit, kind, extreme, comp, got, name);
          if (!hasEnvelope) {
            EXPECT_EQ(got, std::vector<float>(got.size(), 0.0f));
            EXPECT_EQ(name, "");
            continue;
          }
          // The result is found back through its name, so the load cases need names that differ. A
          // 0 means that the name belongs to none of them.
          int32_t named = 0;
          for (int32_t r = 1; r <= results; ++r)
            if (name == d.LoadCases().CaseName(r)) named = r;
          ASSERT_NE(named, 0) << "envelope " << int(kind) << " names " << name;
          // Every value of the record must come from the named result. Picking the extreme of each
          // value separately would mix several load cases.
          EXPECT_EQ(got, row.store(named));
          const int32_t at = row.valueOf(comp);
          // A place of -1 means that the extreme cannot be read off one value. The record was
          // compared above, and using -1 as an index would run out of the vector.
          if (at < 0) continue;
          for (int32_t r = 1; r <= results; ++r) {
            // The answer is held against each result and not against a computed minimum or
            // maximum, so it does not matter which case is named when two results tie.
            const float v = row.store(r)[size_t(at)];
            if (extreme == 1) {
              EXPECT_LE(got[size_t(at)], v) << "result " << r;
            }
            else EXPECT_GE(got[size_t(at)], v) << "result " << r;
          }
        }
      for (const uint8_t kind : {4, 5, 6})
        for (int32_t extreme = 1; extreme <= 2; ++extreme) {
          std::vector<float> got, expected;
          std::string name = "stale", expectedName;
          row.query(row.hit, kind, extreme, comp, got, name);
          // The same answer is expected for the kinds 4, 5 and 6. Without an envelope the
          // governing object is not asked, so the expected name stays empty and the values are
          // zeros.
          if (row.governing && hasEnvelope) row.governing(extreme, comp, expected, expectedName);
          else expected.assign(got.size(), 0.0f);
          EXPECT_EQ(got, expected) << "governing " << int(kind);
          EXPECT_EQ(name, expectedName);
        }
    }
  }
}

// Hits, points, components and cases without a record: zeros and no name,
// never the record of a neighbour.
TEST_F(ResultQueriesTest, WhatHasNoRecordAnswersZerosAndNoName) {
  TKorvDataBase& d = db();
  const TQueryModel& m = model_;
  const int32_t surface = m.slab.surfaces[0];
  const TSurfaceRec& sr = d.Surfaces().Surface(surface);
  // Looks among the slab's other surfaces for a node and a line that do not belong to the first
  // one; an index of 0 says so. They exist in the model and have results, so a query that
  // overlooks the mismatch would give a neighbour's values. Which one is found does not matter.
  int32_t farNode = 0, farLine = 0;
  for (const int32_t s : m.slab.surfaces) {
    const TSurfaceRec& o = d.Surfaces().Surface(s);
    for (int k = 0; k < 4; ++k) {
      if (d.Surfaces().IndexOfCorner(surface, o.Corners[k]) == 0) farNode = o.Corners[k];
      if (d.Surfaces().IndexOfEdge(surface, o.Edges[k]) == 0) farLine = o.Edges[k];
    }
  }
  ASSERT_NE(farNode, 0);
  ASSERT_NE(farLine, 0);
  const int32_t beamSections = d.GetBeamResultPointCount(m.beam, 1);
  // Without sections the cases that ask one past the last would prove nothing.
  ASSERT_GT(beamSections, 1);

  // Brings the answers of queries with different record types to one form, so a single loop can
  // check them.
  struct TAnswer {
    std::vector<float> values;
    std::string name;
  };
  auto displacement = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TResultValues8 r;
    float position = 0;
    d.GetDisplacement(h, 1, kind, c, comp, true, r, position, a.name);
    a.values = QueryFloats(r, 8);
    // The position is put among the values and so has to be zero as well.
    a.values.push_back(position);
    return a;
  };
  auto beamForces = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TRudIgeRec r;
    d.GetBeamForces(h, 1, kind, c, comp, r, a.name);
    a.values = QueryFloats(r, 7);
    return a;
  };
  auto surfaceForces = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TSurfaceNodeRec r;
    d.GetSurfaceForces(h, 1, kind, c, comp, r, false, a.name);
    a.values = QueryFloats(r, 19);
    return a;
  };
  auto lineSupport = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TResultValues8 r;
    d.GetLineSupportForces(h, 1, kind, c, comp, r, a.name);
    a.values = QueryFloats(r, 8);
    return a;
  };
  auto springForces = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TRugoIgeRec r;
    d.GetSpringForces(h, 1, kind, c, comp, r, a.name);
    a.values = QueryFloats(r, 6);
    return a;
  };
  auto nodalSupport = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TResultValues8 r;
    d.GetNodalSupportForces(h, 1, kind, c, comp, r, a.name);
    a.values = QueryFloats(r, 8);
    return a;
  };
  auto reinforcement = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TReinforcementPointRec r;
    d.GetSurfaceReinforcement(h, 1, kind, c, comp, r, a.name);
    // The record is looked at byte by byte, each byte becoming one float, so that it fits the
    // common check for zeros.
    a.values.assign(r.Bytes, r.Bytes + sizeof r.Bytes);
    return a;
  };
  auto steel = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TSteelDesignSectionRec r;
    // Starts at 7 so that the query has to write the zero itself.
    int32_t value = 7;
    d.GetSteelDesignResult(h, 1, kind, c, comp, r, value, a.name);
    a.values.assign(r.Bytes, r.Bytes + sizeof r.Bytes);
    a.values.push_back(float(value));
    return a;
  };

  auto ribForces = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TBordaIgeRec r;
    d.GetRibForces(h, 1, kind, c, comp, r, a.name);
    a.values = QueryFloats(r, 18);
    return a;
  };
  auto surfaceStresses = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TFelFeszLayer r;
    d.GetSurfaceStresses(h, 1, kind, c, comp, r, a.name);
    a.values = QueryFloats(r, 9);
    return a;
  };
  auto surfaceBeds = [&d](TAzonositasRec h, uint8_t kind, int32_t c, int32_t comp) {
    TAnswer a;
    TSurfaceBedValues r;
    d.GetSurfaceSupportForces(h, 1, kind, c, comp, r, a.name);
    a.values = QueryFloats(r, 3);
    return a;
  };

  // The query is kept as a function and runs only inside the loop, where the trace names the case
  // if it fails.
  struct TNoRecord {
    std::string what;
    std::function<TAnswer()> ask;
  };
  // The arguments are the hit, the case kind, the case number and the component. A row spoils one
  // of them or pairs it with the wrong element: kind 7 lies past the last kind, 6; case number 3
  // lies past the two extremes; bed point 3 exists for the rib but not for the beam. Several
  // faults are repeated for envelopes and governing cases, because a check on single results alone
  // would let them through.
  const std::vector<TNoRecord> cases = {
      {"truss as bar point 2", [&] { return displacement(QueryHit(qoBarPoint, m.truss, 1), 0, 1, 1); }},
      {"truss as bar point 3", [&] { return displacement(QueryHit(qoBarPoint3, m.truss, 1), 4, 1, 3); }},
      {"spring as bar point", [&] { return displacement(QueryHit(qoBarPoint, m.spring, 1), 0, 1, 1); }},
      {"rib point 4", [&] { return displacement(QueryHit(qoBarPoint, m.rib, 4), 0, 1, 1); }},
      {"rib point 0", [&] { return displacement(QueryHit(qoBarPoint, m.rib, 0), 1, 1, 1); }},
      {"beam section past its last", [&] { return displacement(QueryHit(qoBarPoint, m.beam, beamSections + 1), 0, 1, 1); }},
      {"node past the table", [&] { return displacement(QueryHit(qoNode, int32_t(d.Nodes().Count()) + 1), 0, 1, 1); }},
      {"translation length, envelope", [&] { return displacement(QueryHit(qoNode, m.centre), 1, 1, 7); }},
      {"rotation length, governing", [&] { return displacement(QueryHit(qoNode, m.centre), 5, 2, 8); }},
      {"envelope group 3", [&] { return displacement(QueryHit(qoNode, m.centre), 3, 3, 1); }},
      {"case kind 7", [&] { return displacement(QueryHit(qoNode, m.centre), 7, 1, 1); }},
      {"beam forces past the last section", [&] { return beamForces(QueryHit(qoBarPoint, m.beam, beamSections + 1), 0, 1, 9); }},
      {"beam forces past the last section, envelope", [&] { return beamForces(QueryHit(qoBarPoint, m.beam, beamSections + 1), 1, 1, 9); }},
      {"beam forces of section 0, governing", [&] { return beamForces(QueryHit(qoBarPoint, m.beam, 0), 4, 1, 9); }},
      {"beam forces, a displacement component", [&] { return beamForces(QueryHit(qoBarPoint, m.beam, 1), 2, 2, 3); }},
      {"beam forces of a truss", [&] { return beamForces(QueryHit(qoBarPoint, m.truss, 1), 0, 1, 9); }},
      {"beam forces asked on the line", [&] { return beamForces(QueryHit(qoLine, m.beam, 1), 0, 1, 9); }},
      {"beam bed at point 3", [&] { return lineSupport(QueryHit(qoBarPoint3, m.beam, 3), 0, 1, 50); }},
      {"beam bed at point 3, envelope", [&] { return lineSupport(QueryHit(qoBarPoint3, m.beam, 3), 1, 1, 50); }},
      {"beam bed at point 3, governing", [&] { return lineSupport(QueryHit(qoBarPoint3, m.beam, 3), 4, 2, 51); }},
      {"beam bed moment, envelope", [&] { return lineSupport(QueryHit(qoBarPoint3, m.beam, 1), 2, 2, 54); }},
      {"bed of a truss", [&] { return lineSupport(QueryHit(qoBarPoint3, m.truss, 1), 0, 1, 50); }},
      {"line support at point 4", [&] { return lineSupport(QueryHit(qoLineSupport, m.lineSupport, 4), 0, 1, 50); }},
      {"line support at point 0, envelope", [&] { return lineSupport(QueryHit(qoLineSupport, m.lineSupport, 0), 1, 1, 50); }},
      {"surface forces at a node off the surface", [&] { return surfaceForces(QueryHit(qoNode, farNode, surface), 0, 1, 18); }},
      {"surface forces at a line off the surface", [&] { return surfaceForces(QueryHit(qoLine, farLine, surface), 1, 1, 18); }},
      {"surface forces at a node, no surface", [&] { return surfaceForces(QueryHit(qoNode, sr.Corners[0], 0), 0, 1, 18); }},
      {"surface forces past the table", [&] { return surfaceForces(QueryHit(qoSurface, int32_t(d.Surfaces().Count()) + 1), 0, 1, 18); }},
      {"surface forces, a bar component", [&] { return surfaceForces(QueryHit(qoSurface, surface), 1, 1, 9); }},
      {"rib point 4", [&] { return ribForces(QueryHit(qoBarPoint, m.rib, 4), 1, 1, 9); }},
      {"rib forces of a beam", [&] { return ribForces(QueryHit(qoBarPoint, m.beam, 1), 0, 1, 9); }},
      {"rib forces asked on a beam's line", [&] { return ribForces(QueryHit(qoLine, m.beam), 0, 1, 9); }},
      {"rib forces, a stress component", [&] { return ribForces(QueryHit(qoBarPoint, m.rib, 1), 4, 1, 37); }},
      {"surface stresses, a force component", [&] { return surfaceStresses(QueryHit(qoSurface, surface), 0, 1, 18); }},
      {"surface stresses at a node off the surface", [&] { return surfaceStresses(QueryHit(qoNode, farNode, surface), 1, 2, 87); }},
      {"surface bed at a line off the surface", [&] { return surfaceBeds(QueryHit(qoLine, farLine, surface), 0, 1, 58); }},
      {"surface bed, a line support component", [&] { return surfaceBeds(QueryHit(qoSurface, surface), 2, 1, 50); }},
      {"spring as object kind 2", [&] { return springForces(QueryHit(qoBarPoint, m.spring), 0, 1, 62); }},
      {"gap as object kind 2", [&] {
         TAnswer a;
         // Starts at 1, so leaving it untouched does not pass for an answer of zero.
         float f = 1;
         d.GetGapForce(QueryHit(qoBarPoint, m.gap), 1, 0, 1, 68, f, a.name);
         a.values = {f};
         return a;
       }},
      {"gap force, a spring component, envelope", [&] {
         TAnswer a;
         float f = 1;
         d.GetGapForce(QueryHit(qoBarPoint3, m.gap), 1, 1, 1, 62, f, a.name);
         a.values = {f};
         return a;
       }},
      {"spring forces of a beam", [&] { return springForces(QueryHit(qoBarPoint3, m.beam), 0, 1, 62); }},
      {"nodal support past the table", [&] { return nodalSupport(QueryHit(qoNodalSupport, int32_t(d.Supports().Count()) + 1), 0, 1, 42); }},
      {"nodal support asked as a node", [&] { return nodalSupport(QueryHit(qoNode, m.nodalSupport), 0, 1, 42); }},
      {"nodal support, vector length, envelope", [&] { return nodalSupport(QueryHit(qoNodalSupport, m.nodalSupport), 1, 1, 48); }},
      {"reinforcement before the design stores", [&] { return reinforcement(QueryHit(qoSurface, surface), 0, 1, 81); }},
      {"steel design before the design stores", [&] { return steel(QueryHit(qoBarPoint, m.beam, 1), 0, 1, 130); }},
  };
  for (const TNoRecord& c : cases) {
    SCOPED_TRACE(c.what);
    const TAnswer a = c.ask();
    // The zeros are counted after the answer itself, so answers of different lengths go through
    // the same check.
    EXPECT_EQ(a.values, std::vector<float>(a.values.size(), 0.0f));
    EXPECT_EQ(a.name, "");
  }
}

// Where a point lies along its bar, and in which axes its displacements
// are given.
TEST_F(ResultQueriesTest, BarPointsGiveTheirPlaceAndTurnTheirAxes) {
  TKorvDataBase& d = db();
  const TQueryModel& m = model_;
  TResultValues8 global, local;
  float position = -1;
  std::string name;
  // For a single result the component plays no part and 0 will do. A rib has three points, so
  // point 2 lies at half its length and point 3 at its end.
  d.GetDisplacement(QueryHit(qoBarPoint, m.rib, 2), 1, 0, 2, 0, true, global, position, name);
  EXPECT_FLOAT_EQ(position, float(d.Lines().GetLength(m.rib) / 2));
  d.GetDisplacement(QueryHit(qoBarPoint, m.rib, 3), 1, 0, 2, 0, true, global, position, name);
  EXPECT_FLOAT_EQ(position, float(d.Lines().GetLength(m.rib)));

  const int32_t sections = d.GetBeamResultPointCount(m.beam, 1);
  // Only beams have sections of this kind: a truss answers 0, and so does set number 3 for a beam.
  EXPECT_EQ(d.GetBeamResultPointCount(m.truss, 1), 0);
  EXPECT_EQ(d.GetBeamResultPointCount(m.beam, 3), 0);
  TLocalFrame frame{};
  d.Lines().GetLocalSystem(m.beam, frame);
  for (int32_t section = 1; section <= sections; ++section) {
    SCOPED_TRACE(section);
    float localPosition = -1;
    // The same section is asked twice, in global and in bar axes; the place along the bar must not
    // depend on the axes.
    d.GetDisplacement(QueryHit(qoBarPoint, m.beam, section), 1, 0, 2, 0, true, global, position, name);
    d.GetDisplacement(QueryHit(qoBarPoint, m.beam, section), 1, 0, 2, 0, false, local, localPosition, name);
    TRudIgeRec stored;
    set().BarDisplacements->GetForce(2, ResultIndex(m.beam), stored, section);
    const float x = stored.x;
    EXPECT_EQ(position, x);
    EXPECT_EQ(localPosition, x);
    const std::vector<float> g = QueryFloats(global, 8), l = QueryFloats(local, 8);
    TBarDisplacementValues six{};
    std::memcpy(six.data(), l.data(), sizeof(float) * 6);
    // Turning the bar values by the bar's own frame must give the global answer. Both are rounded
    // to float on the way, so they are compared within a few last places and not exactly.
    const TBarDisplacementValues turned = BarToGlobal(frame, six);
    for (size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(g[k], turned[k]);
    // Turning the axes does not change the length of a vector. The tolerance grows with the
    // length: 1.5e-6 at 0.5, and close to 1e-6 for very small values.
    EXPECT_NEAR(g[6], l[6], 1e-6f * (1 + l[6]));
    EXPECT_NEAR(g[7], l[7], 1e-6f * (1 + l[7]));
  }
  // This uses the position left by the last pass of the loop: the last section lies exactly at the
  // end of the beam.
  EXPECT_EQ(position, float(d.Lines().GetLength(m.beam)));
}

// A truss force query that finds no case says so.
TEST_F(ResultQueriesTest, ATrussForceWithoutACaseIsNamedAsSuch) {
  float value = 1;
  std::string name;
  // Case kind 7 does not exist. The displacement query answers the same mistake with an empty
  // name, but the truss force gives three stars.
  db().GetTrussForce(QueryHit(qoBarPoint, model_.truss, 1), 1, 7, 1, 9, value, name);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(name, "***");
  // Here the case kind is valid and the component is not, since a truss force is component 9 only.
  // This gives the empty name and not the stars.
  db().GetTrussForce(QueryHit(qoBarPoint, model_.truss, 1), 1, 1, 1, 10, value, name);
  EXPECT_EQ(name, "");
}

namespace {

// Governing displacements of the nonlinear set that count their loads
// from the result file.
class TCountingNonlinearGoverning : public TMertElmozdulasObj {
 public:
  using TMertElmozdulasObj::TMertElmozdulasObj;
  // Stands in for reading the file: it counts the call and builds the store anew with one record.
  // That record is the first, so the test may ask for node 1 only.
  void Refresh() override {
    ++loads;
    TBurkElmozdulasObj::Create(1);
    const TElmozdulasRec r{{1, 2, 3, 4, 5, 6}};
    Append(&r);
  }
  int loads = 0;
};

}  // namespace

// What a nonlinear run found governing is loaded once, not at every query,
// and again after the governing results were dropped.
TEST_F(ResultQueriesTest, NonlinearGoverningValuesAreLoadedOnce) {
  TStatikaIEredmObj& second = *db().ResultSets()->StatikaII;
  ASSERT_TRUE(second.Displacements[deNodes]);
  auto counting = std::make_unique<TCountingNonlinearGoverning>(db(), *second.Displacements[deNodes], second);
  // The set takes over ownership, so this plain pointer is good only until the original is put
  // back at the end.
  TCountingNonlinearGoverning* g = counting.get();
  std::unique_ptr<TMertElmozdulasObj> kept = second.GoverningDisplacements[deNodes].take();
  second.GoverningDisplacements[deNodes] = std::move(counting);
  TResultValues8 v;
  float position = 0;
  std::string name;
  // The first query finds nothing loaded and loads; the other two must make do with what is there.
  for (int k = 0; k < 3; ++k) db().GetDisplacement(QueryHit(qoNode, 1), 2, 4, 1, 3, true, v, position, name);
  EXPECT_EQ(g->loads, 1);
  // Announcing a change of the governing results drops them. The next query, though of another
  // kind and extreme, has to load once more, and only once.
  db().Changed({ckGoverning});
  db().GetDisplacement(QueryHit(qoNode, 1), 2, 5, 2, 3, true, v, position, name);
  EXPECT_EQ(g->loads, 2);
  second.GoverningDisplacements[deNodes] = std::move(kept);
}

// The spread of the forces over an element and the static displacement
// read as the store holds them, for one result only; the nonlinear bed
// moduli only in the nonlinear set.
TEST_F(ResultQueriesTest, SpreadStaticAndModulusQueriesKeepToTheirSets) {
  TKorvDataBase& d = db();
  const int32_t surface = model_.slab.surfaces[1];
  // The spread belongs to the element as a whole, so a hit on one of its corners must give the
  // same record as the store holds for the surface.
  const int32_t corner = d.Surfaces().Surface(surface).Corners[2];
  std::string name;
  TFelIgeRangeRec spread;
  d.GetSurfaceForceSpread(QueryHit(qoNode, corner, surface), 1, 0, 2, 0, spread, name);
  TFelIgeRangeRec stored;
  ASSERT_TRUE(set().SurfaceForces->GetRange(2, surface, stored));
  EXPECT_EQ(QueryFloats(spread, 8), QueryFloats(stored, 8));
  // Makes sure the comparison above was not one of zeros with zeros.
  EXPECT_NE(QueryFloats(stored, 8), std::vector<float>(8, 0.0f));
  EXPECT_EQ(name, d.LoadCases().CaseName(2));
  // The record and the name still hold the previous answer here, so the query has to clear both
  // for an envelope.
  d.GetSurfaceForceSpread(QueryHit(qoSurface, surface), 1, 1, 1, 18, spread, name);
  EXPECT_EQ(QueryFloats(spread, 8), std::vector<float>(8, 0.0f));
  EXPECT_EQ(name, "");

  TResultValues8 plain, statics;
  float position = 0;
  std::string staticName;
  d.GetDisplacement(QueryHit(qoNode, model_.centre), 1, 0, 3, 0, true, plain, position, name);
  // This query takes the number of the result directly, without a set or a case kind, and must
  // agree with the ordinary query for set 1 and result 3, name included.
  d.GetDisplacementStatic(QueryHit(qoNode, model_.centre), 3, true, statics, staticName);
  EXPECT_EQ(QueryFloats(statics, 8), QueryFloats(plain, 8));
  EXPECT_EQ(staticName, name);

  TFelNLRugModRec modulus;
  // The name still carries the case of the displacement query above. Set 1 has no such moduli, so
  // it must come back empty together with two zeros.
  d.GetSurfaceSpringModulus(QueryHit(qoSurface, surface), 1, 0, 1, 0, modulus, name);
  EXPECT_EQ(QueryFloats(modulus, 2), std::vector<float>(2, 0.0f));
  EXPECT_EQ(name, "");
}
