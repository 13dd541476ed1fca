// An engineer analyses a slab made in the real main window: an outline with
// an opening becomes a domain, a plate 0.25 thick, meshed through the tools;
// its outer edges are held, a uniform load and a combination are given, and
// a linear static run stores the surface forces, which the model saved and
// reopened still holds for the case and the combination.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcProgress.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/SlabModels.h"
#include "edit/elements/frmFelulet.h"
#include "edit/elements/frmMesh.h"
#include "loads/data/DBTeherKombObj.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace {

// Holds what the slab test needs around the main window: a concrete to choose by name, the
// calculation window and error list installed, and a timer that answers the calculation window
// while an action is still running. The test draws two loops, turns them into a meshed domain
// through window actions whose dialogs a responder fills in, and then writes supports, loads and a
// combination straight into the database. After the run it reads the forces through the result
// sets, keeps them in memory, and compares them with what the reopened file gives.
class SlabForcesUse : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    InstallCalcWindow();
    InstallErrorListDialog();
    TMaterialRec m{};
    m.Kind = mkConcrete;
    m.Name.Set("C25/30");
    m.Ex = 3.1e7;
    m.Poisson = 0.2;
    Db().Materials().AddMaterial(m);
    window_->PageControl1->SetActivePageIndex(1);
    window_->PageControl1Change(window_->PageControl1);
    // The timer looks for the calculation window every 20 ms and presses OK once that button is
    // visible. The surface count is copied from the label before the click, because the test reads
    // it after the run.
    clickOK_.SetInterval(20);
    clickOK_.OnTimer = [this](TObject*) {
      if (TfrmSzamitas* f = OpenCalcForm(); f && f->btnOK->Visible()) {
        counted_ = f->lbFeluletSzam->Caption();
        f->btnOK->Click();
      }
    };
    clickOK_.SetEnabled(true);
  }
  // The timer stops before the window is freed, so no tick looks for a form during the teardown.
  // The hooks are global and are cleared so that the next test doesn't inherit them.
  void TearDown() override {
    clickOK_.SetEnabled(false);
    ShownMainWindow::TearDown();
    CreateCalcWindow = nullptr;
    CreateErrorListView = nullptr;
    AskYesNoProc = nullptr;
  }
  std::string SettingsFileName() const override { return "User_slabforces.ini"; }
  // Adds a node for each corner at z = 0 and joins each to the next; the modulo closes the loop,
  // so with four corners the last line runs from the fourth node back to the first. The line
  // numbers are returned in that order.
  std::vector<int32_t> SlabLoop(const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> n, lines;
    for (const auto& c : corners) n.push_back(int32_t(Db().Nodes().AddNode({c[0], c[1], 0}, 0, false, 0)));
    for (size_t k = 0; k < n.size(); ++k) lines.push_back(int32_t(fixture::AddLine(Db(), n[k], n[(k + 1) % n.size()])));
    return lines;
  }
  // Clears the selection of the whole model, not just of the lines, so the next action works on
  // this loop alone.
  void SelectLines(const std::vector<int32_t>& lines) {
    Db().SelectAll(false);
    for (const int32_t l : lines) Db().Lines().SetFlag(l, kFlagsSelected, true);
  }
  // The failed assertion for a disabled action leaves only this helper; the calling test goes on.
  void RunAction(const char* name) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(name);
    ASSERT_TRUE(a->Enabled()) << name;
    a->Execute();
  }
  // Prepares the result sets at every read, so it works both after the run and after the file is
  // reopened. Result 1 is the load case and 2 the combination; surfaces count from 1.
  TFelIgeRec Forces(int32_t result, int32_t surface) {
    TFelIgeRec r{};
    EXPECT_TRUE(Db().ResultSets()->Prepare({42}));
    EXPECT_TRUE(Db().ResultSets()->StatikaI->SurfaceForces->GetForces(result, surface, r));
    return r;
  }

  TTimer clickOK_{nullptr};
  std::string counted_;
};

// On the outline x = 0 or 10, y = 0 or 6.
bool OnSlabOutline(const TVector3& p) {
  // Tests the four edge coordinates rather than the segments, which is enough for points within
  // the slab. The opening, at x 4 to 6 and y 2 to 4, doesn't match.
  return std::abs(p.x) < 1e-6 || std::abs(p.x - 10) < 1e-6 || std::abs(p.y) < 1e-6 || std::abs(p.y - 6) < 1e-6;
}

}  // namespace

TEST_F(SlabForcesUse, AMeshedSlabIsAnalysedAndItsSurfaceForcesAreKept) {
  const std::vector<int32_t> outline = SlabLoop({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
  const std::vector<int32_t> opening = SlabLoop({{4, 2}, {6, 2}, {6, 4}, {4, 4}});
  TTestResponder r;
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmFelulet*>(&f);
    // A form other than the expected one is cancelled.
    if (!d) return int(mrCancel);
    d->rgTipus->SetItemIndex(2);
    d->coAnyag->SetItemIndex(d->coAnyag->Items()->IndexOf("C25/30"));
    d->lmVast->SetValueExt(0.25);
    d->CloseAction = scaOk;
    return int(mrOk);
  };
  // The outline must become a domain before the opening can be cut from it.
  SelectLines(outline);
  RunAction("acTartomany");
  SelectLines(opening);
  RunAction("acLyuk");
  Db().SelectAll(false);
  Db().Domains().SetFlag(1, kFlagsSelected, true);
  r.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmMesh*>(&f);
    if (!d) return int(mrCancel);
    d->SetMeshSize(1.0);
    return int(mrOk);
  };
  RunAction("acHaloGeneralas");
  const int32_t surfaces = int32_t(Db().Surfaces().Count());
  // The slab covers 10 x 6 less 2 x 2, or 56 square units, so a mesh of size 1 gives well over 20
  // surfaces.
  ASSERT_GT(surfaces, 20);
  r.OnShowModal = nullptr;

  // The plane slab held in its unused freedoms, its outer edges in z too.
  for (int64_t n = 1; n <= Db().Nodes().Count(); ++n) {
    TVector3 p;
    Db().Nodes().Get(n, &p);
    Db().Nodes().PutDofMask(n, uint8_t(kPlateUnused | (OnSlabOutline(p) ? 0x04 : 0)));
  }
  for (int64_t l = 1; l <= Db().Lines().Count(); ++l) {
    TVector3 a, b;
    Db().Lines().GetEndPoints(l, a, b);
    // Both ends on the outline aren't enough: a mesh line from (9, 0) to (10, 1) cuts across a
    // corner. Sharing x or y as well rules it out.
    const bool edge = OnSlabOutline(a) && OnSlabOutline(b) &&
                      (std::abs(a.x - b.x) < 1e-6 || std::abs(a.y - b.y) < 1e-6);
    Db().Lines().PutFpAttrByte(l, uint8_t(kPlateUnused | (edge ? 0x04 : 0)));
  }
  fixture::AddLoadCases(Db(), 1);
  for (int32_t s = 1; s <= surfaces; ++s) {
    TTeherRec q = fixture::MakeLoad(1, s, 16);
    // Writes four singles at offsets 41, 45, 49 and 53, ending just before the byte at 57.
    for (int k = 0; k < 4; ++k) SetLoadSingle(q, 41 + 4 * k, -10.0f);
    SetLoadByte(q, 57, 'G');
    Db().Loads().Append(&q);
  }
  TTeherKombRec combination{};
  // The first factor belongs to case 1, the only case, so each combined force should be 1.5 times
  // that of the case.
  combination.Factors[0] = 1.5;
  Db().Combinations().AddCombination(combination, ctUser);

  const std::string file = folder_.File("Slab.kvs");
  // The model gets its file name here; the later save and reopening use the same file.
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  RunAction("acStatikaI");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(CountFromText(counted_), surfaces) << counted_;
  // Two results, the case and the combination, each hold 288 bytes per surface: 60 surfaces would
  // give 34560 bytes.
  ASSERT_EQ(Db().ResultFile()->GetBlockSize(rblk::kSurfaceForces), 2 * surfaces * 288)
      << (ShownWindowBoxes().empty() ? "" : ShownWindowBoxes().back());
  std::vector<TFelIgeRec> stored;
  for (int32_t s = 1; s <= surfaces; ++s) stored.push_back(Forces(1, s));
  // The slab bends: some moment somewhere.
  float largest = 0;
  // A block full of zeros would pass the size check above, so the values themselves are looked at
  // too.
  for (const TFelIgeRec& f : stored)
    for (const TFelIgePont& p : f.p) largest = std::max(largest, std::abs(p.v[3]));
  EXPECT_GT(largest, 1.0f);

  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().GetFileName(), file);
  // The combination's edge middles and centres are worked out from its own
  // corners, the case's from the case's: they agree to the rounding of
  // single precision at the size of the forces.
  float size = 0;
  // The tolerance below scales with the largest force anywhere, not with each value, since a small
  // value can come from large ones that nearly cancel. A largest force of 100 allows a difference
  // of 0.0006.
  for (const TFelIgeRec& f : stored)
    for (const TFelIgePont& p : f.p)
      for (const float v : p.v) size = std::max(size, std::abs(v));
  for (int32_t s = 1; s <= surfaces; ++s) {
    const TFelIgeRec c = Forces(1, s), combined = Forces(2, s);
    for (int32_t p = 0; p < kSurfacePoints; ++p)
      for (int32_t v = 0; v < kSurfaceForceValues; ++v) {
        // The case's forces must come back from the file exactly, so they are compared without a
        // tolerance; surface s sits at index s - 1.
        ASSERT_EQ(c.p[p].v[v], stored[size_t(s - 1)].p[p].v[v]) << s;
        ASSERT_NEAR(combined.p[p].v[v], 1.5f * c.p[p].v[v], 4e-6f * 1.5f * size) << s;
      }
  }
}
