// The result case a view shows: numbered by the model's result sets (cases clamped, nonlinear envelope entries turned into envelope kinds), the change notices and rebinding of a real change only, components and envelopes kept in agreement, the deformation scale and percentages, and deformed shapes read through the bound result objects.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ViewData.h"
#include "ui/views/tests/ResultFileFixture.h"

namespace {

// DispatchChanges only notes the bits it is given, so no picture is built and buffers such as
// NodePos stay empty until a test fills them. Bits are tried from 0 to 47, so those of one call
// are recorded in ascending order.
class TRecordingView : public TViewData {
 public:
  using TViewData::TViewData;
  std::vector<int32_t> dispatched;
  int32_t DispatchChanges(const TViewChangeSet& changes) override {
    for (int32_t bit = 0; bit < 48; ++bit)
      if (changes.Has(bit)) dispatched.push_back(bit);
    return 1;
  }
};

// Displacements that grow with the entity index: (index, 0, -index) per unit
// of result number; beams carry two sections with their own translations.
class TFakeResults : public TViewResultObjects {
 public:
  mutable int reads = 0;
  bool Translation(int32_t kind, int64_t index, int32_t result, TVector3& t) const override {
    ++reads;
    // Only kind 0 has a displacement; the line tests below use it with node numbers as the index.
    // Node 3 under result 1 moves by (3, 0, -3), so a wrong node or result number shows in the
    // coordinates.
    if (kind != 0) return false;
    t = {double(index) * result, 0, -double(index) * result};
    return true;
  }
  // Three sections, against the two ends of a plain line, let a test tell from the point count
  // alone which path was taken.
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& sections) const override {
    sections = {TBarSection{0, {0, 0, 0}}, TBarSection{0.5, {0, 0, 1}}, TBarSection{1, {0, 0, 0}}};
  }
};

// The bind hook set in SetUp captures nothing, so the objects it hands out and the count it keeps
// live at namespace scope. SetUp must zero the count for each test.
TFakeResults fakeResults;
int binds = 0;

class ResultCase : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 3, 2);
    fixture::AddLoadCases(db, 3);
    fixture::WriteResultSets(db, 0b111110);
    // Hooked up after the model is built, so the building itself leaves no entries in notices.
    db.OnChangeNotify = [this](TDBChangeSet& changes) {
      for (int k : {19, 67, 69, 70, 71, 72, 73})
        if (changes.Has(k)) ++notices[k];
    };
    form = new TForm(nullptr);
    view = new TRecordingView(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    binds = 0;
    BindResultObjectsProc = [](TKorvDataBase*, uint8_t kind, uint8_t) -> const TViewResultObjects* {
      ++binds;
      // Kind 0 stands for no results and binds to nothing; the other kinds share the one fake.
      return kind == 0 ? nullptr : &fakeResults;
    };
  }
  // The hook is global and would carry over into the next test if it stayed set. The form is freed
  // here, while db, which the view points at, is still alive; the fixture's members go only after
  // TearDown.
  void TearDown() override {
    BindResultObjectsProc = nullptr;
    form->Free();
    Application->ProcessMessages();
  }

  TKorvDataBase db;
  TForm* form = nullptr;
  TRecordingView* view = nullptr;
  std::map<int, int> notices;
};

TEST_F(ResultCase, OnlyARealChangeRebindsAndInvalidates) {
  ASSERT_TRUE(view->SetResultCase(1, 2, false, 0, 1));
  EXPECT_EQ(view->ResultNumber, 2);
  EXPECT_EQ(view->CaseId, 2);
  EXPECT_EQ(view->ResultObjects, &fakeResults);
  view->Invalid = TViewChangeSet{};
  binds = 0;
  notices.clear();
  EXPECT_FALSE(view->SetResultCase(1, 2, false, 0, 1));
  EXPECT_EQ(binds, 0);
  EXPECT_TRUE(view->Invalid.Empty());
  // This has to come before notices is read with [], since reading a missing key adds it with a
  // count of 0.
  EXPECT_TRUE(notices.empty());
  // The third argument forces the change: the same case that was just turned down is now bound
  // again and invalidates the view.
  EXPECT_TRUE(view->SetResultCase(1, 2, true, 0, 1));
  EXPECT_EQ(binds, 1);
  EXPECT_TRUE(view->Invalid.Has(vcRepaint));
  EXPECT_TRUE(view->Invalid.Has(vcSupportLoads));
  // A single case to another: the design data of the shown case are stale.
  notices.clear();
  view->SetResultCase(1, 3, false, 0, 1);
  EXPECT_EQ(notices[67], 1);
  EXPECT_EQ(notices[73], 1);
  // Between two envelope kinds of one family they are not.
  view->SetResultCase(1, 1, false, 1, 1);
  // Cleared after the step from a single case to an envelope, so that only the step from envelope
  // kind 1 to 3 is counted.
  notices.clear();
  view->SetResultCase(1, 1, false, 3, 1);
  EXPECT_EQ(notices[67], 0);
  EXPECT_EQ(view->CaseId, 0);
  EXPECT_EQ(view->ResultNumber, 1);
}

struct TNumberCase {
  const char* name;
  uint8_t kind;
  int32_t caseNo;
  uint8_t envelope;
  int32_t step;
  int32_t resultNumber, caseId;
  uint8_t envelopeAfter;
};

// ResultCase stays a plain fixture for the TEST_F cases, while this one adds the parameter, so
// each table row runs as a named test with its own database and view.
class ResultNumbers : public ResultCase, public ::testing::WithParamInterface<TNumberCase> {};

TEST_P(ResultNumbers, FollowTheResultSets) {
  const TNumberCase& c = GetParam();
  // Forced, so that a row equal to what a fresh view already shows is still applied.
  view->SetResultCase(c.kind, c.caseNo, true, c.envelope, c.step);
  EXPECT_EQ(view->ResultNumber, c.resultNumber);
  EXPECT_EQ(view->CaseId, c.caseId);
  // The plus turns the byte into an int, so a failure prints a number and not a character.
  EXPECT_EQ(+view->EnvelopeKind, +c.envelopeAfter);
}

// The case id tells what the number refers to: a load case when positive, 0 for a linear envelope,
// and the negated envelope kind for a nonlinear one, as -5 with kind 5. Numbers run on across
// entries: step 2 of the second vibration entry is 5, which puts three numbers before that entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultNumbers,
    ::testing::Values(TNumberCase{"LinearCase", 1, 3, 0, 1, 3, 3, 0},
                      TNumberCase{"LinearCasePastTheEntriesIsTheFirst", 1, 9, 0, 1, 1, 1, 0},
                      TNumberCase{"LinearEnvelopeMaximum", 1, 2, 2, 1, 2, 0, 2},
                      TNumberCase{"NonlinearIncrement", 2, 1, 0, 2, 2, 3, 0},
                      TNumberCase{"NonlinearGoverningEntryBecomesItsEnvelope", 2, 2, 0, 1, 2, -5, 5},
                      TNumberCase{"NonlinearGoverningMinimum", 2, 1, 4, 1, 1, -4, 4},
                      TNumberCase{"VibrationModeOfTheSecondEntry", 3, 2, 0, 2, 5, 1, 0},
                      TNumberCase{"VibrationHasNoEnvelope", 4, 1, 3, 1, 1, 2, 0},
                      TNumberCase{"BucklingMode", 5, 1, 0, 2, 2, 2, 0},
                      TNumberCase{"NoResultCaseBeyondTheLoadCases", 0, 7, 0, 1, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultCase, WithoutResultSetsNothingTraps) {
  db.FreeResultSets();
  // Case 4 and step 3 have nothing to be looked up in, so both numbers fall back to 1, yet the
  // call still counts as a change.
  EXPECT_TRUE(view->SetResultCase(2, 4, false, 0, 3));
  EXPECT_EQ(view->ResultNumber, 1);
  EXPECT_EQ(view->CaseId, 1);  // neither a case nor a critical combination
  EXPECT_EQ(ResultCaseCount(&db, 2), 0);
  EXPECT_EQ(ResultCaseCount(nullptr, 1), 0);
}

TEST_F(ResultCase, ComponentsAndEnvelopesStayInAgreement) {
  view->SetResultCase(1, 1, false, 4, 1);
  view->SetComponent(38);  // the stress maximum of the governing kinds
  EXPECT_EQ(+view->EnvelopeKind, 5);
  // The number has to follow the envelope kind: the nonlinear rows above pair kind 4 with number 1
  // and kind 5 with number 2.
  EXPECT_EQ(view->ResultNumber, 2);
  // A design result shows both extremes.
  view->SetResultCase(1, 1, false, 1, 1);
  view->SetComponent(81);
  EXPECT_EQ(+view->EnvelopeKind, 3);
  // An influence line takes no deformed shape.
  view->SetResultCase(1, 1, false, 0, 1);
  view->SetDisplayKind(1);
  view->SetDeformedMode(1);
  view->SetComponent(15);
  EXPECT_EQ(+view->DeformedMode, 0);
}

TEST_F(ResultCase, BindingNotifiesTheComponentsResultBit) {
  view->SetResultCase(1, 1, false, 0, 1);
  view->SetComponent(9);
  // Setting the case and the component may dispatch too, so the record is emptied to leave only
  // what the binding sends.
  view->dispatched.clear();
  view->BindResultObjects(true);
  EXPECT_EQ(view->dispatched, std::vector<int32_t>{15});
  view->dispatched.clear();
  // With false the objects are bound without a dispatch; DeformedLinesComeFromTheBoundObjects
  // relies on this to get them back quietly.
  view->BindResultObjects(false);
  EXPECT_TRUE(view->dispatched.empty());
  view->SetResultCase(0, 1, false, 0, 1);
  view->BindResultObjects(true);
  EXPECT_TRUE(view->dispatched.empty());
  EXPECT_EQ(view->ResultObjects, nullptr);
}

TEST_F(ResultCase, SelectingAnotherCaseClearsTheLoadSelection) {
  db.Loads().AddLoad(fixture::MakeLoad(1, 1, 1));
  view->SetResultCase(1, 1, false, 0, 1);
  db.Loads().SelectAll(true);
  // Choosing the case already shown must keep the selection; the one load still counts as
  // selected.
  view->SelectCase(1);
  EXPECT_EQ(db.Loads().GetSelectedCount(), 1);
  view->SelectCase(2);
  EXPECT_EQ(db.Loads().GetSelectedCount(), 0);
  EXPECT_EQ(view->CaseId, 2);
}

TEST_F(ResultCase, DeformationScaleAndPercentages) {
  db.ModelSettings.ResultScales[6] = 4;     // component 7
  db.ModelSettings.ResultScales[176] = 10;  // component 177
  db.ModelSettings.ResultScales[74] = 0;    // component 75
  // The factor belongs to component 7 and multiplies its result scale in kind 1, 4 * 0.5 = 2,
  // while kind 2 gives the bare 0.5. Kinds 3 and 5 read the scales of components 177 and 75.
  view->SetScaleFactor(7, 0.5f);
  struct TRow {
    uint8_t kind;
    float scale;
  };
  for (const TRow& r : {TRow{0, 1}, TRow{1, 2}, TRow{2, 0.5f}, TRow{3, 10}, TRow{5, 0}}) {
    // The kind is written straight into the field, so only the scale is worked out and nothing is
    // bound again.
    view->AnalysisKind = r.kind;
    EXPECT_FLOAT_EQ(view->DeformationScale(), r.scale) << int(r.kind);
  }
  view->ModelRanges[17] = {-8, 4};  // result id 18: index 1
  view->PartRanges[17] = {-2, 1};
  db.ModelSettings.PercentReference = 0;
  // The reference is the end of the range with the larger magnitude: -2 of -8 gives 25. With the
  // part's range, -2 is itself that end and gives 100.
  EXPECT_FLOAT_EQ(view->PercentOfRange(1, -2), 25);
  db.ModelSettings.PercentReference = 1;
  EXPECT_FLOAT_EQ(view->PercentOfRange(1, -2), 100);
  db.ModelSettings.PercentReference = 2;
  db.ModelSettings.PercentValue = 0;
  EXPECT_FLOAT_EQ(view->PercentOfRange(1, -2), 0);  // no reference
  // Back to the model's range, so that the 0 for id 500 comes from the id and not from the empty
  // reference value.
  db.ModelSettings.PercentReference = 0;
  EXPECT_FLOAT_EQ(view->PercentOfRange(500, 1), 0);  // no such result id
}

TEST_F(ResultCase, DeformedLinesComeFromTheBoundObjects) {
  // The recording view builds nothing: the shown positions are written here.
  for (int64_t n = 1; n <= db.Nodes().Count(); ++n) {
    TVector3 p{};
    db.Nodes().GetCoord(n, p);
    // Appended in node order, so that position n in the buffer belongs to node n.
    view->NodePos.AppendCoord(p);
  }
  const int64_t line = 1;
  TLineInfoRec info{};
  db.Lines().GetLineInfo(line, info);
  TVector3 a{}, b{};
  db.Nodes().GetCoord(info.StartNode, a);
  db.Nodes().GetCoord(info.EndNode, b);
  std::vector<TVector3> shape;

  // No result objects: the undeformed ends.
  view->SetResultCase(1, 1, false, 0, 1);
  view->ResultObjects = nullptr;
  view->GetDeformedLine(true, line, shape, 0);
  ASSERT_EQ(shape.size(), 2u);
  EXPECT_EQ(shape[0].x, a.x);
  EXPECT_EQ(shape[1].x, b.x);

  // A plain line moves with its end nodes, by the scale.
  view->BindResultObjects(false);
  db.ModelSettings.ResultScales[6] = 2;
  view->GetDeformedLine(true, line, shape, 0);
  ASSERT_EQ(shape.size(), 2u);
  // The shift is scale times node number times result number, here 2 * StartNode * 1; z moves the
  // same way downwards.
  EXPECT_DOUBLE_EQ(shape[0].x, a.x + 2 * double(info.StartNode));
  EXPECT_DOUBLE_EQ(shape[1].z, b.z - 2 * double(info.EndNode));
  TVector3 half{};
  // The point at 0.5 is taken on the deformed line, halfway between the two shifted ends.
  view->GetDeformedPointAt(true, line, half, 0.5, 0);
  EXPECT_DOUBLE_EQ(half.x, (shape[0].x + shape[1].x) / 2);
  // A scale of 0 leaves the line where it is.
  db.ModelSettings.ResultScales[6] = 0;
  view->GetDeformedLine(true, line, shape, 0);
  EXPECT_EQ(shape[0].x, a.x);

  // A beam goes through its result sections.
  db.ModelSettings.ResultScales[6] = 1;
  // Kind 1 makes the line a beam, so its shape now follows BarSections and has a point at 0.5 as
  // well.
  db.Lines().SetKind(line, 1);
  view->GetDeformedLine(true, line, shape, 0);
  ASSERT_EQ(shape.size(), 3u);
  std::vector<TVector3> base;
  // The base holds the undeformed points at the same sections, one for each point of the shape.
  view->GetLineResultBase(true, line, base);
  ASSERT_EQ(base.size(), 3u);
  EXPECT_DOUBLE_EQ(base[1].x, (a.x + b.x) / 2);
}

TEST_F(ResultCase, InterfacesShowWithWhatTheyJoin) {
  TInterfaceRec r{};
  r.Kind = ikLines;
  r.Side1 = 1;
  r.Side2 = 2;
  db.Interfaces().AddInterface(r);
  view->Switches = DefaultViewSwitches();
  view->Switches.Set(swPartsDisplay, 1);
  EXPECT_FALSE(view->IsInterfaceShown(1));
  view->SetLineInPart(1, true);
  EXPECT_FALSE(view->IsInterfaceShown(1));
  view->SetLineInPart(2, true);
  EXPECT_TRUE(view->IsInterfaceShown(1));
  EXPECT_FALSE(view->IsInterfaceShown(2));  // no such element
  view->Switches.Set(swPartsDisplay, 0);
  EXPECT_TRUE(view->IsInterfaceShown(1));

  // Nodes differ only in x and line midpoints only in y, so a y of 1 or 2 shows both that
  // midpoints were read and which line they belong to.
  for (int64_t n = 1; n <= db.Nodes().Count(); ++n) view->NodePos.AppendCoord(TVector3{double(n), 0, 0});
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) view->LineMidPos.AppendCoord(TVector3{0, double(l), 0});
  TVector3 second{}, first{};
  // The first output receives the midpoint of Side1, the second that of Side2, so swapping the
  // arguments would turn the direction round.
  view->GetInterfacePoints(true, 1, second, first);
  EXPECT_EQ(first.y, 2);  // the second side's midpoint comes first
  EXPECT_EQ(second.y, 1);
}

}  // namespace
