// Finding element N of a kind: which numbers are valid for each kind, what
// they find, what a parts display hides, selecting in addition to the
// selection, the point brought into the view, and the dialog's messages,
// remembered kind and fallback.
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/types/GraphicsTypes.h"
#include "ui/tasks/FindElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "ui/tasks/frmFindElement.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// A 3 x 2 grid of nodes (1-3 along y = 0, 4-6 along y = 1) with its seven
// lines and two surfaces, the second a plate on an elastic bed; line 1 a
// truss, 3 and 6 beams (6 on a bed), 5 a gap, 7 a spring; nodal supports
// at nodes 1 and 3, a line support on line 2, a point reference.
class FindElementTest : public TToolDesktop {
 protected:
  void SetUp() override {
    TToolDesktop::SetUp();
    ShowWarningProc = [](const std::string&, int32_t) {};
    LastFind() = TFindMemory{};
  }
  void BuildModel() override {
    TKorvDataBase& db = *desktop->Database;
    fixture::BuildGrid(db, 3, 2, true);
    TDBVonalObj& lines = db.Lines();
    lines.SetKind(1, lkTruss);
    lines.SetKind(3, lkBeam);
    lines.SetKind(6, lkBeam);
    lines.SetKind(5, lkGap);
    lines.SetKind(7, lkSpring);
    TLineAttrRec bed = lines.Attr(6);
    bed.Beam.Bed[2] = 1000;
    lines.PutAttr(6, bed);
    TSurfaceRec plate = db.Surfaces().Surface(2);
    plate.Kind = ekPlate;
    plate.Foundation[2] = 5000;
    db.Surfaces().PutSurface(2, plate);
    TSupportRec s{};
    s.Kind = skGlobal;
    for (int32_t node : {1, 3}) {
      s.Node = node;
      db.Supports().AddSupport(s);
    }
    s.Kind = skLineGlobal;
    s.Node = 0;
    s.Ref = 2;
    db.Supports().AddSupport(s);
    TReferenceRec r{};
    r.Kind = rkPoint;
    r.P1 = TVector3{5, 5, 0};
    db.References().AddReference(r);
    db.Changed({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports, ckModified});
    desktop->GeometryChanged();
    view = desktop->ActiveView();
    view->SetViewKind(kViewXY);
    view->FitView();
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    LastFind() = TFindMemory{};
  }

  TViewPanel* view = nullptr;
};

}  // namespace

TEST_F(FindElementTest, EachKindsNumbersFindTheirElements) {
  const int64_t edgeLine = Db().Lines().FindByLineNode(1);
  ASSERT_GT(edgeLine, 0) << "the plate's edges carry the lines' own nodes";
  EXPECT_EQ(Db().Lines().GetFpAttrId(edgeLine), 1);
  const struct {
    const char* what;
    int32_t kind;
    int64_t number;
    bool valid;
    int64_t found;
    TVector3 point;
  } cases[] = {
      {"node", fkNode, 2, true, 2, {1, 0, 0}},
      {"node 0", fkNode, 0, false, 0, {}},
      {"the lines' first own node", fkNode, 7, true, edgeLine, {}},
      {"past the own nodes", fkNode, 6 + Db().Lines().LineNodeCount() + 1, false, 0, {}},
      {"truss", fkTruss, 1, true, 1, {0.5, 0, 0}},
      {"second beam", fkBeam, 2, true, 6, {0.5, 1, 0}},
      {"third beam", fkBeam, 3, false, 0, {}},
      {"rib", fkRib, 1, false, 0, {}},
      {"gap", fkGap, 1, true, 5, {2, 0.5, 0}},
      {"spring", fkSpring, 1, true, 7, {1.5, 1, 0}},
      {"surface element 1 is the plate", fkSurface, 1, true, 2, {1.5, 0.5, 0}},
      {"surface element 2", fkSurface, 2, false, 0, {}},
      {"domain", fkDomain, 1, true, 1, {}},
      {"nodal support 2 at node 3", fkNodalSupport, 2, true, 3, {2, 0, 0}},
      {"line support of the table on line 2", fkLineSupport, 1, true, 2, {0, 0.5, 0}},
      {"line support of the bedded beam", fkLineSupport, 2, true, 6, {0.5, 1, 0}},
      {"line support 3", fkLineSupport, 3, false, 0, {}},
      {"surface support of the bedded plate", fkSurfaceSupport, 1, true, 2, {1.5, 0.5, 0}},
      {"surface support 2", fkSurfaceSupport, 2, false, 0, {}},
      {"rigid body", fkRigidBody, 1, false, 0, {}},
      {"member", fkMember, 1, false, 0, {}},
      {"reference", fkReference, 1, true, 1, {5, 5, 0}},
  };
  for (const auto& c : cases) {
    const TFindResult r = FindElement(*desktop, c.kind, c.number, false);
    EXPECT_EQ(r.Valid, c.valid) << c.what;
    if (!c.valid) continue;
    EXPECT_TRUE(r.Shown) << c.what;
    EXPECT_EQ(r.Found, c.found) << c.what;
    TVector3 p;
    ASSERT_TRUE(FoundElementPoint(*desktop, c.kind, c.number, r.Found, p)) << c.what;
    if (c.kind == fkNode && c.number > 6) continue;
    if (c.kind == fkDomain) continue;
    EXPECT_NEAR(p.x, c.point.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.point.y, 1e-9) << c.what;
    EXPECT_NEAR(p.z, c.point.z, 1e-9) << c.what;
  }
  EXPECT_FALSE(FindKindEnabled(Db(), fkRib));
  EXPECT_TRUE(FindKindEnabled(Db(), fkSurface));
  EXPECT_EQ(Db().SurfaceCount(), 2) << "the plain surface is no surface element";
  EXPECT_EQ(FindCountOf(Db(), fkSurface), 1);
}

TEST_F(FindElementTest, APartsDisplayHidesAndSelectingAddsToTheSelection) {
  view->SetSwitch(swPartsDisplay, 1);
  for (int64_t i = 1; i <= Db().Nodes().Count(); ++i) view->SetNodeInPart(i, i != 2);
  for (int64_t i = 1; i <= Db().Lines().Count(); ++i) view->SetLineInPart(i, i != 1);
  TFindResult r = FindElement(*desktop, fkNode, 2, false);
  EXPECT_TRUE(r.Valid);
  EXPECT_FALSE(r.Shown);
  r = FindElement(*desktop, fkTruss, 1, false);
  EXPECT_TRUE(r.Valid);
  EXPECT_FALSE(r.Shown);
  view->SetSwitch(swPartsDisplay, 0);

  TFlagsObj& nodes = Db().Nodes().Flags();
  nodes.SetFlagState(1, kFlagsSelected, true);
  r = FindElement(*desktop, fkNode, 5, true);
  EXPECT_TRUE(nodes.HasFlag(5, kFlagsSelected));
  EXPECT_TRUE(nodes.HasFlag(1, kFlagsSelected)) << "in addition to the selection";
  r = FindElement(*desktop, fkBeam, 2, true);
  EXPECT_TRUE(Db().Lines().Flags().HasFlag(6, kFlagsSelected));
  r = FindElement(*desktop, fkNodalSupport, 1, true);
  EXPECT_TRUE(Db().Supports().Flags().HasFlag(1, kFlagsSelected));
  r = FindElement(*desktop, fkSurfaceSupport, 1, true);
  EXPECT_TRUE(Db().Surfaces().Flags().HasFlag(2, kFlagsSelected));
  r = FindElement(*desktop, fkNode, 3, false);
  EXPECT_FALSE(nodes.HasFlag(3, kFlagsSelected)) << "without select nothing is selected";
}

TEST_F(FindElementTest, APointOutsideTheWindowIsCentredAndOneInsideMovesNothing) {
  const TProjector& p = *view->Projector();
  const double w = p.WinRight - p.WinLeft, left = p.WinLeft;
  EXPECT_FALSE(BringPointIntoView(*desktop, {1, 0.5, 0}));
  EXPECT_EQ(p.WinLeft, left);
  EXPECT_TRUE(BringPointIntoView(*desktop, {50, 40, 0}));
  EXPECT_NEAR((p.WinLeft + p.WinRight) / 2, 50, 1e-9);
  EXPECT_NEAR((p.WinBottom + p.WinTop) / 2, 40, 1e-9);
  EXPECT_NEAR(p.WinRight - p.WinLeft, w, 1e-9) << "the scale kept";
  EXPECT_EQ(desktop->CursorPoint.x, 50);
}

TEST_F(FindElementTest, TheDialogKeepsBadNumbersOpenAndRemembersTheLastSearch) {
  OpenProgramTexts();
  ASSERT_EQ(ProgramText(3966), "Beam");
  auto open = [&] {
    auto* d = NewForm<TfrmFindElement>(form, desktop);
    d->Show();
    Application->ProcessMessages();
    return d;
  };
  auto closeWithOk = [](TfrmFindElement* d, const std::string& number) {
    d->coSzam->SetCaption(number);
    d->SetModalResult(mrOk);
    bool canClose = true;
    d->FormCloseQuery(d, canClose);
    if (canClose) {
      TCloseAction a = TCloseAction::caHide;
      d->FormClose(d, a);
    }
    return canClose;
  };
  TfrmFindElement* d = open();
  EXPECT_EQ(d->GetKind(), fkNode);
  EXPECT_EQ(d->coSzam->Caption(), "1");
  EXPECT_EQ(d->coSzam->Items()->Count(), 6 + Db().Lines().LineNodeCount());
  EXPECT_FALSE(d->Radio[fkRib - 1]->Enabled());
  EXPECT_FALSE(d->Radio[fkRigidBody - 1]->Enabled());
  d->SetKind(fkBeam);
  EXPECT_EQ(d->coSzam->Items()->Count(), 2);
  EXPECT_NE(d->laSzam->Caption().find(ProgramText(3960)), std::string::npos);
  EXPECT_FALSE(closeWithOk(d, "3"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(3981) + "|" + ProgramText(3966) + " 3 does not exist.");
  view->SetSwitch(swPartsDisplay, 1);
  for (int64_t i = 1; i <= Db().Lines().Count(); ++i) view->SetLineInPart(i, false);
  EXPECT_FALSE(closeWithOk(d, "2"));
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1], ProgramText(3981) + "|" + ProgramText(3966) + " 2 is not shown in the active view.");
  view->SetSwitch(swPartsDisplay, 0);
  EXPECT_TRUE(closeWithOk(d, "2"));
  d->Free();
  EXPECT_EQ(LastFind().Kind, fkBeam);
  EXPECT_EQ(LastFind().Number, 2);

  d = open();
  EXPECT_EQ(d->GetKind(), fkBeam) << "the next opening shows the last search";
  EXPECT_EQ(d->coSzam->Caption(), "2");
  d->Free();

  // A remembered kind without elements falls back to the first node.
  LastFind() = {fkRib, 4};
  d = open();
  EXPECT_EQ(d->GetKind(), fkNode);
  EXPECT_EQ(d->coSzam->Caption(), "1");
  d->SetKind(fkRigidBody);
  EXPECT_FALSE(d->cbSel->Enabled()) << "rigid bodies are never selected";
  d->SetKind(fkReference);
  EXPECT_TRUE(d->cbSel->Enabled());
  d->Free();
}
