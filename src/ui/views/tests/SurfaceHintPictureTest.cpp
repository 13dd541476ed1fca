// On a real X display: the hint of a node of an analysed slab shows the
// moment of every plate meeting there (unsmoothed, so the jump between them
// stays visible), and the info panel of a view of a vibration run tells the
// mode with its frequency, period and error (pictures kept beside the build).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analysis/CalcWindow.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "graphics/devices/DevStd.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/ResultSets.h"
#include "results/texts/ResultHints.h"
#include "results/texts/ResultLabels.h"
#include "ui/views/InfoList.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"
#include "ui/views/tests/ViewHintPictures.h"

namespace {

std::string SlabPicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../" + name + ".png"; }

// The program's settings a picture needs, and back.
class TSlabPictureScope {
 public:
  TSlabPictureScope() : fonts_(ProgramFonts), units_(CurrentUnits) {
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    // The units the program shows after start-up.
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    BindResultObjectsProc = BindStoreResultObjects;
  }
  ~TSlabPictureScope() {
    SetTextContext(nullptr);
    BindResultObjectsProc = nullptr;
    FreeQuantityObjects();
    CurrentUnits = units_;
    CloseTextTables();
    ProgramFonts = fonts_;
  }

 private:
  TFontSettings fonts_;
  TUnitSystem units_;
};

}  // namespace

TEST(SurfaceHintPicture, ASlabNodeHintAndAVibrationInfoPanelOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SurfaceHintPictureChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the slab's hint or the vibration view's info panel did not show as they should";
}

TEST(SurfaceHintPictureChild, MomentsOfThePlatesAtANode) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  TSlabPictureScope scope;
  analysed::TAnalysedModel m;
  analysed::BuildSlab(m.db, 4, ekPlate);
  // Unsmoothed moments: each plate keeps its own value at the node.
  m.db.ModelSettings.SmoothingMode = 0;
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  db.ModelSettings.ActivePage = 3;
  TForm form(nullptr);
  form.SetCaption("The moments of the plates at a node");
  form.SetBounds(20, 20, 640, 460);
  auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &db);
  view->SetParent(&form);
  view->Create();
  view->SetBounds(0, 0, 620, 420);
  view->SetViewKind(1);
  viewhint::TOneViewTexts texts(view);
  SetTextContext(&texts);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  ASSERT_TRUE(view->SetResultCase(1, 1, true, 0, 1));
  view->Component = 21;
  view->DispatchChanges(viewhint::kGeometry);
  view->FitView(false, false);
  view->DispatchChanges(viewhint::kGeometry);
  view->InfoPanel->Refresh();
  view->Repaint();
  Application->ProcessMessages();
  // Node 7 at (1, 1): a corner of four plates whose moments differ there.
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 0;
  hit.Index = 7;
  std::string text;
  ResultHintText(hit, 0, text);
  std::string label;
  GetResultLabel(21, false, 0, label);
  EXPECT_EQ(text.rfind(NodeHintHeader(7) + "|" + label + ": ", 0), 0u) << text;
  size_t lines = 0;
  for (size_t at = text.find("|" + label + ": "); at != std::string::npos; at = text.find("|" + label + ": ", at + 1))
    ++lines;
  EXPECT_GE(lines, 2u) << "the plates' own values: " << text;
  EXPECT_LE(lines, 4u) << text;

  double x = 0, y = 0;
  view->ProjectPoint2D(db.Nodes().Coord(7), x, y);
  const TPoint p = view->GetGDIDevice()->WorldToDevice(x, y);
  THintWindow* window = viewhint::ShowHintOver(view, p, text);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitUntilShown(window));
  viewhint::SettleScreen();
  ASSERT_TRUE(GrabScreenToPng(SlabPicture("surface-hint-node-moments")));
  // One line per plate value: a hint taller than one line of text.
  const TGrab g = Grab(window);
  EXPECT_GT(viewhint::DarkPixels(g), 60);
  EXPECT_GT(g.Height, 3 * 12);
  Application->CancelHint();
}

TEST(SurfaceHintPictureChild, TheInfoPanelOfAVibrationView) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  TSlabPictureScope scope;
  analysed::TAnalysedModel m;
  analysed::BuildSlab(m.db, 4, ekPlate);
  TKorvDataBase& db = m.db;
  ASSERT_TRUE(db.Save(m.folder.File("model.kvs"), false));
  // Three modes of the slab.
  TSzamParamRec params{};
  params.Type = 2;
  uint8_t* b = reinterpret_cast<uint8_t*>(&params);
  const int32_t modes = 3, method = 1, iterations = 40;
  // The eigenvalues' tolerance, and the modes' own, which the panel checks.
  const double tolerance = 1e-6, modeTolerance = 1e-3;
  std::memcpy(b + 9, &modes, 4);
  std::memcpy(b + 31, &method, 4);
  std::memcpy(b + 5, &iterations, 4);
  b[38] = 1;
  std::memcpy(b + 13, &tolerance, 8);
  std::memcpy(b + 21, &modeTolerance, 8);
  ASSERT_TRUE(db.ReopenForWrite());
  bool ok = false;
  {
    TCalcWindow run(db, params);
    ok = run.Execute();
  }
  db.ReopenCurrent();
  ASSERT_TRUE(ok) << analysed::TAnalysedModel::Error();
  ASSERT_NE(db.ResultSets()->RezgesI, nullptr);
  ASSERT_EQ(db.ResultSets()->RezgesI->ModeTotal(), 3);
  db.ModelSettings.ActivePage = 4;
  const auto page = ModelDesktopShell.WorkPage;
  ModelDesktopShell.WorkPage = [] { return 4; };

  TForm form(nullptr);
  form.SetCaption("The info panel of a vibration view");
  form.SetBounds(20, 20, 640, 460);
  auto* view = new TViewPanel(&form, nullptr, 0, 0, 0, 1, 1, &db);
  view->SetParent(&form);
  view->Create();
  view->SetBounds(0, 0, 620, 420);
  view->SetViewKind(3);
  viewhint::TOneViewTexts texts(view);
  SetTextContext(&texts);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));
  ASSERT_TRUE(view->SetResultCase(3, 1, true, 0, 2));
  view->Component = 173;
  view->DispatchChanges(viewhint::kGeometry);
  view->FitView(false, false);
  view->DispatchChanges(viewhint::kGeometry);
  view->SetSwitch(swInfoPanel, 1);
  view->Repaint();
  Application->ProcessMessages();
  ASSERT_TRUE(view->InfoPanelVisible());
  TfrmCommonInfo* info = view->InfoPanel;
  info->Refresh();
  // The mode, its frequency, period and error, each with a value.
  const TInfoList& l = *info->List;
  std::vector<std::string> captions;
  for (int32_t i = 0; i < l.LineCount(); ++i) {
    const TInfoLine& line = *l.GetLine(i);
    captions.push_back(line.Cells[0].Text);
    if (line.Cells.size() == 2) {
      EXPECT_GT(line.Cells[1].Text.size(), 2u) << line.Cells[0].Text;
    }
  }
  for (int32_t id : {11, 915, 916, 914, 913, 918})
    EXPECT_NE(std::find(captions.begin(), captions.end(), DocumentText(id)), captions.end()) << DocumentText(id);
  const TInfoLine* modeLine = nullptr;
  for (int32_t i = 0; i < l.LineCount(); ++i)
    if (l.GetLine(i)->Cells[0].Text == DocumentText(11)) modeLine = l.GetLine(i);
  ASSERT_NE(modeLine, nullptr);
  EXPECT_EQ(modeLine->Cells[1].Text, ": 2");
  // The mode met its tolerance: its error is not red.
  for (int32_t i = 0; i < l.LineCount(); ++i)
    if (l.GetLine(i)->Cells[0].Text == DocumentText(913)) {
      EXPECT_NE(l.GetLine(i)->Cells[1].Colour, clRed);
    }
  viewhint::SettleScreen();
  ASSERT_TRUE(GrabScreenToPng(SlabPicture("info-panel-vibration")));
  EXPECT_GT(viewhint::DarkPixels(Grab(info)), 200);
  ModelDesktopShell.WorkPage = page;
}
