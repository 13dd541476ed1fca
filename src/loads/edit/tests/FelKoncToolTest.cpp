// The concentrated load tool on domains and surface elements: a click on an
// element of a domain's mesh loads the domain, on a free element the
// element, as one undo step each; a load repeating one at the same point is
// replaced after one question (No changes nothing); the loads compared are
// the case's loads at the click, never stale numbers; a region that refuses
// the load adds nothing and says why, and so do regions whose local axes
// differ where a local load would sit. With loads selected the floating
// window shows what they share and OK writes the ticked fields into all as
// one undo step, or nothing when any refuses; the window's close button is
// a Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FelKoncTaszk.h"
#include "loads/edit/frmFelKonc.h"
#include "loads/edit/tests/DialogPicturesFixture.h"
#include "loads/edit/tests/PlateShellDesktop.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/Views.h"

namespace {

TAzonositasRec ClickHit(uint8_t kind, int32_t index, TVector3 point) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.FoundKind = kind;
  h.Index = index;
  h.Point = point;
  return h;
}

class FelKoncToolTest : public PlateShellDesktop {
 protected:
  void BuildModel() override {
    slab = Square(ekPlate, 0, 0, 0, false);
    domain = int32_t(DomainOver(ekPlate, {slab}, false));
    freePlate = Square(ekPlate, 3, 0, 0, false);
    freePlain = Square(ekPlain, 6, 0, 0, false);
    TTeherEsetRec c{};
    Db().LoadCases().AddCase(c);
    secondCase = int32_t(Db().LoadCases().AddCase(c));
  }
  void SetUp() override {
    PlateShellDesktop::SetUp();
    AskYesNoProc = [](const std::string& text, int32_t) {
      Questions().push_back(text);
      return Answer();
    };
  }
  void TearDown() override {
    AskYesNoProc = nullptr;
    PlateShellDesktop::TearDown();
  }
  static std::vector<std::string>& Questions() {
    static std::vector<std::string> q;
    return q;
  }
  static bool& Answer() {
    static bool a = false;
    return a;
  }
  TFelKoncTaszk* StartTool() {
    Questions().clear();
    EXPECT_TRUE(TaskManager->StartTask(std::make_unique<TFelKoncTaszk>(kLevelTool)));
    auto* t = dynamic_cast<TFelKoncTaszk*>(TaskManager->CurrentTask);
    EXPECT_NE(t, nullptr);
    return t;
  }
  // A concentrated load of the first case at the element's centre.
  int64_t PointLoad(uint8_t kind, int32_t entity, float fz, TVector3 at = {0.5, 0.5, 0}) {
    TTeherRec r = fixture::MakeLoad(1, entity, kind);
    SetConcValue(r, 2, fz);
    SetLoadPoint(r, kConcPosition, at);
    return AddLoad(r);
  }
  bool ToolRuns() { return dynamic_cast<TFelKoncTaszk*>(TaskManager->CurrentTask) != nullptr; }

  int64_t slab = 0, freePlate = 0, freePlain = 0;
  int32_t domain = 0, secondCase = 0;
};

}  // namespace

TEST_F(FelKoncToolTest, AClickPlacesTheLoadOnTheRegionThatCarriesIt) {
  TFelKoncTaszk* tool = StartTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_FALSE(tool->ModifyMode());
  std::string status;
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(TFelKoncTaszk::kTextDefineStatus));
  tool->Form()->lm_F[2]->SetValueExt(-10);
  const struct {
    TAzonositasRec hit;
    bool added;
    uint8_t kind;
    int32_t entity;
  } rows[] = {
      {ClickHit(4, int32_t(slab), {0.25, 0.5, 0}), true, 31, domain},  // an element of the domain's mesh
      {ClickHit(4, int32_t(freePlate), {3.5, 0.5, 0}), true, 33, int32_t(freePlate)},
      {ClickHit(4, int32_t(freePlain), {6.5, 0.5, 0}), false, 0, 0},  // a plain element takes no load
      {ClickHit(0, 1, {0, 0, 0}), true, 31, domain},                   // a node on the domain's outline
  };
  int32_t depth = UndoDepth();
  for (const auto& r : rows) {
    Boxes().clear();
    const int64_t before = Db().Loads().Count();
    EXPECT_EQ(tool->PlaceAt(r.hit), r.added) << int(r.hit.Kind) << " " << r.hit.Index;
    if (!r.added) {
      EXPECT_EQ(Db().Loads().Count(), before);
      EXPECT_EQ(Boxes().size(), 1u) << "the refusal is shown";
      continue;
    }
    ASSERT_EQ(Db().Loads().Count(), before + 1);
    const TTeherRec added = Record(Db().Loads().Count());
    EXPECT_EQ(added.Kind, r.kind);
    EXPECT_EQ(Val(added.Entity), r.entity);
    EXPECT_EQ(Val(added.Case), 1);
    EXPECT_EQ(LoadPoint(added, kConcPosition), TVector3(r.hit.Point));
    EXPECT_FLOAT_EQ(ConcValue(added, 2), -10);
    EXPECT_EQ(UndoDepth(), ++depth) << "one undo step per load";
    EXPECT_EQ(UndoName().rfind(ProgramText(TFelKoncTaszk::kTextUndo), 0), 0u);
  }
  tool->Form()->btnOK->Click();
  EXPECT_FALSE(ToolRuns()) << "OK ends the tool";
}

TEST_F(FelKoncToolTest, ATypedPointPlacesTheLoadOnTheRegionHoldingIt) {
  TKoordObj window;
  TFelKoncTaszk* tool = StartTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(ProgramConstraint->Enabled, 1) << "points may be held on the window's guides";
  tool->Form()->lm_F[2]->SetValueExt(-10);
  window.SetCurrentPoint({3.5, 0.5, 0});
  tool->CoordinatesEntered(nullptr);
  ASSERT_EQ(Db().Loads().Count(), 1);
  const TTeherRec added = Record(1);
  EXPECT_EQ(added.Kind, 33);
  EXPECT_EQ(Val(added.Entity), int32_t(freePlate));
  EXPECT_EQ(LoadPoint(added, kConcPosition), (TVector3{3.5, 0.5, 0}));
  tool->Form()->btnOK->Click();
}

TEST_F(FelKoncToolTest, ARepeatedLoadIsReplacedAfterOneQuestion) {
  TFelKoncTaszk* tool = StartTool();
  tool->Form()->lm_F[2]->SetValueExt(-10);
  const TAzonositasRec at = ClickHit(4, int32_t(freePlate), {3.5, 0.5, 0});
  ASSERT_TRUE(tool->PlaceAt(at));
  const int64_t count = Db().Loads().Count();
  const int32_t depth = UndoDepth();
  // No: nothing changes.
  tool->Form()->lm_F[2]->SetValueExt(-20);
  Answer() = false;
  EXPECT_FALSE(tool->PlaceAt(at));
  EXPECT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Db().Loads().Count(), count);
  EXPECT_FLOAT_EQ(ConcValue(Record(count), 2), -10);
  EXPECT_EQ(UndoDepth(), depth);
  // Yes: the load is replaced, as one undo step.
  Answer() = true;
  EXPECT_FALSE(tool->PlaceAt(at));
  EXPECT_EQ(Db().Loads().Count(), count);
  EXPECT_FLOAT_EQ(ConcValue(Record(count), 2), -20);
  EXPECT_EQ(UndoDepth(), depth + 1);
  // An opposite sense is no repetition.
  tool->Form()->lm_F[2]->SetValueExt(5);
  EXPECT_TRUE(tool->PlaceAt(at));
  EXPECT_EQ(Questions().size(), 2u);
}

TEST_F(FelKoncToolTest, TheLoadsComparedAreTheCasesLoadsAtTheClick) {
  TFelKoncTaszk* tool = StartTool();
  tool->Form()->lm_F[2]->SetValueExt(-10);
  const TAzonositasRec at = ClickHit(4, int32_t(freePlate), {3.5, 0.5, 0});
  ASSERT_TRUE(tool->PlaceAt(at));
  // Another case: its own load without a question, the first case's untouched.
  desktop->ActiveView()->CaseId = secondCase;
  EXPECT_TRUE(tool->PlaceAt(at));
  EXPECT_TRUE(Questions().empty());
  ASSERT_EQ(Db().Loads().Count(), 2);
  EXPECT_EQ(Val(Record(1).Case), 1);
  EXPECT_EQ(Val(Record(2).Case), secondCase);
  // Taken back (an undo ends the tool, as every element tool): the same
  // click places the load again without a question.
  desktop->UndoStep();
  EXPECT_FALSE(ToolRuns());
  ASSERT_EQ(Db().Loads().Count(), 1);
  tool = StartTool();
  tool->Form()->lm_F[2]->SetValueExt(-10);
  EXPECT_TRUE(tool->PlaceAt(at));
  EXPECT_TRUE(Questions().empty());
  EXPECT_EQ(Db().Loads().Count(), 2);
}

TEST_F(FelKoncToolTest, LocalAxesThatDifferAtASharedEdgeAreRefused) {
  // A second slab beside the first, its local x along global Y.
  const int64_t beside = Square(ekPlate, 1, 0, 0, false);
  const int32_t second = int32_t(DomainOver(ekPlate, {beside}, false));
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = TVector3{0, 1, 0};
  TDomainRec d{};
  Db().Domains().GetDomain(second, d);
  d.Props.XReference = int32_t(Db().References().AddReference(ref));
  Db().Domains().PutDomain(second, d);
  TFelKoncTaszk* tool = StartTool();
  tool->Form()->lm_F[2]->SetValueExt(-10);
  TAzonositasRec edge = ClickHit(255, 0, {1, 0.5, 0});  // a point on the shared edge
  tool->Form()->coIrany->SetItemIndex(1);
  Boxes().clear();
  EXPECT_FALSE(tool->PlaceAt(edge));
  EXPECT_EQ(Db().Loads().Count(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes().front().find(ProgramText(5469)), std::string::npos);
  // In global axes the later domain carries it.
  tool->Form()->coIrany->SetItemIndex(0);
  ASSERT_TRUE(tool->PlaceAt(edge));
  EXPECT_EQ(Val(Record(1).Entity), second);
  EXPECT_EQ(Record(1).Kind, 31);
}

TEST_F(FelKoncToolTest, SelectedLoadsAreChangedTogetherOrNotAtAll) {
  const int64_t a = PointLoad(33, int32_t(freePlate), -10), b = PointLoad(33, int32_t(freePlate), -10, {3.2, 0.2, 0}),
                c = PointLoad(31, domain, -20);
  for (const int64_t i : {a, b, c}) Db().Loads().SetSelected(i, true);
  TFelKoncTaszk* tool = StartTool();
  ASSERT_TRUE(tool->ModifyMode());
  TfrmFelKonc* f = tool->Form();
  std::string status;
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(TFelKoncTaszk::kTextModifyStatus));
  EXPECT_FALSE(f->cb_F[2]->Checked()) << "several selected: nothing ticked";
  EXPECT_FALSE(f->lm_F[2]->HasSisterText()) << "differing values show empty";
  EXPECT_FALSE(f->btnFelvesz->Enabled()) << "nothing ticked, nothing to copy into";
  EXPECT_EQ(f->coIrany->Items()->Count(), 2) << "no point or vector reference";
  // A ticked direction without a chosen item writes nothing.
  f->cb_Irany->SetChecked(true);
  f->cb_IranyClick();
  f->coIrany->SetItemIndex(1);
  f->cb_F[2]->SetChecked(true);
  f->lm_F[2]->SetValueExt(-15);
  f->coIrany->SetItemIndex(-1);
  Boxes().clear();
  f->btnOK->Click();
  EXPECT_TRUE(ToolRuns()) << "a direction must be chosen";
  f->coIrany->SetItemIndex(0);
  const int32_t depth = UndoDepth();
  f->btnOK->Click();
  EXPECT_FALSE(ToolRuns());
  for (const int64_t i : {a, b, c}) EXPECT_FLOAT_EQ(ConcValue(Record(i), 2), -15) << i;
  EXPECT_EQ(UndoDepth(), depth + 1) << "one undo step";
  EXPECT_EQ(Db().Loads().GetSelectedCount(), 0);
}

TEST_F(FelKoncToolTest, ARefusedChangeWritesNothingAndTheCloseButtonCancels) {
  const int64_t a = PointLoad(33, int32_t(freePlate), -10), b = PointLoad(31, domain, -10);
  Db().Loads().SetSelected(a, true);
  Db().Loads().SetSelected(b, true);
  TFelKoncTaszk* tool = StartTool();
  TfrmFelKonc* f = tool->Form();
  // A moment about the plate's normal is refused by a plate.
  f->cb_F[5]->SetChecked(true);
  f->lm_F[5]->SetValueExt(3);
  Boxes().clear();
  f->btnOK->Click();
  EXPECT_TRUE(ToolRuns());
  EXPECT_FALSE(Boxes().empty()) << "the refusals are shown";
  EXPECT_FLOAT_EQ(ConcValue(Record(a), 5), 0);
  EXPECT_FLOAT_EQ(ConcValue(Record(b), 5), 0);
  f->btnClose->Click();
  EXPECT_FALSE(ToolRuns()) << "the window's close button is a Cancel";
  EXPECT_FLOAT_EQ(ConcValue(Record(a), 5), 0);
  EXPECT_EQ(Db().Loads().GetSelectedCount(), 0);
}

TEST_F(FelKoncToolTest, TheDirectionChoosesTheFieldsAndCaptions) {
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = TVector3{0, 0, -1};
  const int32_t reference = int32_t(Db().References().AddReference(ref));
  TFelKoncTaszk* tool = StartTool();
  TfrmFelKonc* f = tool->Form();
  ASSERT_EQ(f->coIrany->Items()->Count(), 3);
  EXPECT_EQ(f->ReferenceOfItem(0), reference);
  f->coIrany->SetItemIndex(1);
  f->coIranyChange();
  EXPECT_EQ(f->lm_F[0]->Caption(), ExpandLetterEscapes(ProgramText(2117), true)) << "local captions";
  f->coIrany->SetItemIndex(2);
  f->coIranyChange();
  for (int k : {1, 2, 4, 5}) EXPECT_FALSE(f->lm_F[size_t(k)]->Visible()) << k;
  EXPECT_TRUE(f->lm_F[0]->Visible());
  EXPECT_EQ(LoadInt(f->GetLoad(), kConcReference), reference);
  EXPECT_EQ(LoadByte(f->GetLoad(), kConcDirection), 2);
  // A nodal load with a reference: its values and the reference direction.
  f->coIrany->SetItemIndex(0);
  f->coIranyChange();
  TTeherRec nodal = fixture::MakeLoad(1, 1, 1);
  SetConcValue(nodal, 0, 7);
  SetLoadInt(nodal, 57, reference);
  f->TakeLoad(nodal);
  EXPECT_EQ(f->DirectionItem(), 2);
  EXPECT_FLOAT_EQ(ConcValue(f->GetLoad(), 0), 7);
  f->btnCancelClick();
  EXPECT_FALSE(ToolRuns());
}

// Pictures for a person to look at, written to /tmp/dom2-pics.

namespace {

class FelKoncPicturesChild : public TLoadDialogPicturesChild<FelKoncToolTest> {
 protected:
  void Save(TControl* window, const std::string& name) {
    ASSERT_TRUE(WaitUntilShown(window));
    std::filesystem::create_directories("/tmp/dom2-pics");
    EXPECT_TRUE(GrabToPng(window, "/tmp/dom2-pics/" + name + ".png")) << name;
    EXPECT_GE(Grab(window).ShownPixels(), 50) << name;
  }
};

}  // namespace

TEST(FelKoncPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("FelKoncPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST_F(FelKoncPicturesChild, DefineAndModify) {
  TReferenceRec ref{};
  ref.Kind = rkVector;
  ref.P2 = TVector3{0, 0, -1};
  Db().References().AddReference(ref);
  TFelKoncTaszk* tool = StartTool();
  tool->Form()->lm_F[2]->SetValueExt(-10000);
  tool->Form()->lm_F[3]->SetValueExt(2500);
  Save(tool->Form(), "concentrated-load-form-define");
  tool->Form()->coIrany->SetItemIndex(2);
  tool->Form()->coIranyChange();
  Save(tool->Form(), "concentrated-load-form-reference");
  Save(form, "concentrated-load-form-on-desktop");
  tool->Form()->btnCancelClick();
  for (const int64_t i : {PointLoad(33, int32_t(freePlate), -10), PointLoad(33, int32_t(freePlate), -10),
                          PointLoad(31, domain, -20)})
    Db().Loads().SetSelected(i, true);
  tool = StartTool();
  Save(tool->Form(), "concentrated-load-form-modify");
  tool->Form()->btnCancelClick();
}
