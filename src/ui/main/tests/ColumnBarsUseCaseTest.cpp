// An engineer lays a column's bars from scratch in the column window: the
// column is selected in the main window and Column check pressed; New
// reinforcement empties the section; the placing tool puts four corner bars
// at cover distance, the line tool a row of three bars between two of them,
// the mirror tool copies the row to the opposite face; undo and redo; the
// diameter box gives the rows' bars 20 mm; the check page shows the
// verdicts, the surface in three dimensions and the information lists, and
// its picture goes to the clipboard; the section is saved as "C1" and OK
// assigns it. The model is saved and opened again: the column carries "C1",
// and "C1" loaded in the window has the same bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rccolumn/ColumnCheckRun.h"
#include "design/rccolumn/ColumnInfoRecords.h"
#include "design/rccolumn/ColumnResultTable.h"
#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/ui/VBOEllBarTools.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/frVBOInfoList.h"
#include "design/rccolumn/ui/frVBOPar.h"
#include "design/rccolumn/ui/frVBOin.h"
#include "design/rccolumn/ui/frVBOout.h"
#include "design/rccolumn/ui/frmVasTabla.h"
#include "design/rccolumn/ui/tskVBO.h"
#include "edit/sections/frmVBOmozgmas.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/EurocodeConcreteMaterials.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmJelTip.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/views/TaskObj.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/AnalysedWindowUse.h"

namespace {

// A frame under the Eurocode whose beam 1 is a 400 x 400 column of C30/37
// with B500 bars; it carries column section "OLD" of two 16 mm bars.
std::string SaveBarsFrame(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcEurocode);
  analysed::BuildFrame(db);
  const int32_t concrete = int32_t(db.Materials().AddMaterial(EurocodeC3037()));
  const int32_t steel = int32_t(db.RebarSteels().AddRebarSteel(EurocodeB500()));
  db.Sections().AddRectangle(0, true, 0.4, 0.4);
  const int32_t section = db.Sections().Count();
  TSzelvenyRec named{};
  db.Sections().GetSection(section, named);
  named.Name.Set("R400");
  db.Sections().PutSection(section, named);
  TLineAttrRec attr{};
  db.Lines().GetAttr(1, attr);
  attr.Section = section;
  attr.Material = concrete;
  db.Lines().PutAttr(1, attr);
  TVBOKmtList& columns = *ModelColumnSections(db);
  TColumnSectionRec r{};
  r.Name.Set("OLD");
  r.CrossSection = section;
  r.Params.Concrete = concrete;
  r.Params.RebarSteel = steel;
  r.Params.StirrupSpacing = 0.2f;
  columns.PutSection(1, r);
  TVBOEllSession probe(&db);
  probe.LoadCrossSection(section);
  const double* b = probe.Data.SectionBox;
  const float zMid = float(b[1] + b[3]) / 2;
  columns.AddBar(1, TColumnBarRec{float(b[0]) + 0.1f, zMid, 16});
  columns.AddBar(1, TColumnBarRec{float(b[2]) - 0.1f, zMid, 16});
  TLineRCParamRec lp{};
  db.Lines().RCParams().GetParams(1, lp);
  lp.ColumnSection = 1;
  std::memcpy(reinterpret_cast<uint8_t*>(&lp) + 4, &r.Params, sizeof r.Params);
  lp.Param32 = lp.Param36 = 1.0f;
  lp.Param40 = 1;
  db.Lines().RCParams().PutParams(1, lp);
  const std::string file = folder.File("BarsFrame.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

// The bars of working section 1, sorted, in mm (rounded) and their diameters.
using TBarList = std::vector<std::tuple<int32_t, int32_t, int32_t>>;
TBarList BarsOf(const TVBOKmtList& columns, int32_t section) {
  TBarList bars;
  for (int32_t j = 1; j <= columns.BarCount(section); ++j) {
    TColumnBarRec b{};
    columns.GetBar(columns.BarIndex(section, j), b);
    bars.emplace_back(int32_t(std::lround(b.Y * 1000)), int32_t(std::lround(b.Z * 1000)), int32_t(std::lround(b.D)));
  }
  std::sort(bars.begin(), bars.end());
  return bars;
}

class ColumnBarsUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    savedFactory_ = owners::ColumnSectionFactory;
    InstallColumnSectionList();
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    responder_.OnShowModal = [this](TForm& f) { return Answer(f); };
  }
  void TearDown() override {
    AnalysedWindowUse::TearDown();
    if (ownUnits_) FreeQuantityObjects();
    owners::ColumnSectionFactory = savedFactory_;
  }
  std::string SettingsFileName() const override { return "User_columnbars.ini"; }

  int Answer(TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;  // save before the run: yes
    if (auto* w = dynamic_cast<TfrmVBOEll*>(&f)) {
      Application->ProcessMessages();  // the window's step after showing
      work_(*w);
      return mrNone;
    }
    if (auto* d = dynamic_cast<TfrmVBOPar*>(&f)) {
      ++parameterDialogs_;
      d->lblmKengyelTav->SetValueExt(0.2);
      d->btnOK->Click();
      return mrNone;
    }
    if (auto* d = dynamic_cast<TfrmVBOout*>(&f)) {
      d->edNev->SetText("C1");
      d->btnOK->Click();
      return mrNone;
    }
    if (auto* d = dynamic_cast<TfrmVBOin*>(&f)) {
      // Only the column section "C1", on the window's cross-section.
      d->cbKmt->SetChecked(false);
      d->cbVasalas->SetChecked(true);
      for (int32_t i = 0; i < d->cmbVasalas->Items()->Count(); ++i)
        if (d->cmbVasalas->Items()->Strings(i).find("C1") != std::string::npos) d->cmbVasalas->SetItemIndex(i);
      d->btnOK->Click();
      return mrNone;
    }
    return mrCancel;
  }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  TLineRCParamRec Params(int32_t line) {
    TLineRCParamRec r{};
    Db().Lines().RCParams().GetParams(line, r);
    return r;
  }

  owners::TColumnSectionFactory savedFactory_ = nullptr;
  TTestResponder responder_;
  bool ownUnits_ = false;
  int parameterDialogs_ = 0;
  std::function<void(TfrmVBOEll&)> work_;
};

// The window's bar tools as the engineer works them: a tool's action, the
// contour element or bar under the cursor where the tool identifies one,
// the click; Esc through the window's Cancel entry.
struct TBarTools {
  TfrmVBOEll& w;
  TVBOEllSession& s() { return *w.Session; }
  TKorvTaszk* Tool() const {
    auto* t = TaskManager ? dynamic_cast<TKorvTaszk*>(TaskManager->CurrentTask) : nullptr;
    return t && t->Level == kVBOToolLevel ? t : nullptr;
  }
  TKorvTaszk* Start(const char* action) {
    w.UpdateActionStates();
    TAction* a = w.LaterAction(action);
    EXPECT_TRUE(a && a->Enabled()) << action;
    if (!a || !a->Enabled()) return nullptr;
    a->Execute();
    EXPECT_NE(Tool(), nullptr) << action;
    return Tool();
  }
  void Esc() {
    if (TaskManager) TaskManager->CancelCurrent();
    w.UpdateActionStates();
  }
  static void Click(TKorvTaszk* t, double y, double z) {
    t->AuxCursor()->Point = TVector3{0, y, z};
    t->Execute();
  }
  // A click with one element identified under the cursor.
  static void ClickOn(TKorvTaszk* t, uint8_t kind, int32_t index, int32_t sub, double y, double z) {
    TAzonositasRec hit{};
    hit.Kind = hit.FoundKind = kind;
    hit.Index = index;
    hit.SubIndex = sub;
    hit.Point = TVector3{0, y, z};
    t->Identifier()->Clear();
    t->Identifier()->PutHit(1, hit);
    Click(t, y, z);
    t->Identifier()->Clear();
  }
  // The section's outline as the identification sees it.
  std::vector<TVector3> Outline() {
    std::vector<TVector3> pts;
    if (s().Data.PickPolygons.Count() == 0) s().Data.BuildPickPolygons(0.001);  // as the panel's paint does
    s().Data.PickPolygons.GetPolygon(1, pts);
    return pts;
  }
  // The bars clicked one after the other while no tool runs (each click
  // adds its bar to the selection).
  void Select(const std::vector<int32_t>& bars) {
    TVBODefaultTaszk* idle = w.BarTools->IdleTask();
    ASSERT_NE(idle, nullptr);
    idle->ClearSelection();
    for (int32_t j : bars) {
      TAzonositasRec hit{};
      hit.Kind = hit.FoundKind = kVBOHitBar;
      hit.Index = j;
      idle->PickObject(hit, true);
    }
    ASSERT_EQ(s().Columns.SelectedBarCount(), int64_t(bars.size()));
  }
};

}  // namespace

TEST_F(ColumnBarsUseCase, BarsLaidFromScratchAreCheckedSavedAndKeptOnReopening) {
  const std::string file = SaveBarsFrame(folder_);
  Open(file);
  Run("acStatikaI");
  SelectOnly({1});
  TBarList laid;
  bool worked = false;
  work_ = [&](TfrmVBOEll& w) {
    worked = true;
    TVBOEllSession& s = *w.Session;
    EXPECT_EQ(s.Columns.GetName(1), "OLD");
    EXPECT_EQ(s.Columns.BarCount(1), 2);
    // New reinforcement: no bars, the parameters asked.
    const int dialogsBefore = parameterDialogs_;
    ASSERT_TRUE(w.acNewVasExecute());
    EXPECT_EQ(parameterDialogs_, dialogsBefore + 1);
    EXPECT_EQ(s.Columns.BarCount(1), 0);
    EXPECT_FALSE(w.acUndo->Enabled());

    TBarTools tools{w};
    // Four corner bars of 25 mm at the cover distance (35 mm): the placing
    // tool on each pointed corner of the outline puts the bar on the
    // corner's bisector, (12.5 + 35) mm from both faces.
    w.BarTools->ShowDiameter(0.025);
    const std::vector<TVector3> outline = tools.Outline();
    ASSERT_GE(outline.size(), 4u);
    TKorvTaszk* place = tools.Start("acKoordEsBetonfedes");
    ASSERT_NE(place, nullptr);
    for (int32_t k = 0; k < 4; ++k)
      TBarTools::ClickOn(place, kVBOHitVertex, 1, k + 1, outline[size_t(k)].y, outline[size_t(k)].z);
    tools.Esc();
    ASSERT_EQ(s.Columns.BarCount(1), 4) << "a bar at each corner";
    EXPECT_EQ(tools.Tool(), nullptr);
    // The two corner bars of the lowest face.
    std::vector<int32_t> low;
    float zLow = 1e9f;
    for (int32_t j = 1; j <= 4; ++j) {
      TColumnBarRec b{};
      s.Columns.GetBar(s.Columns.BarIndex(1, j), b);
      zLow = std::min(zLow, b.Z);
    }
    for (int32_t j = 1; j <= 4; ++j) {
      TColumnBarRec b{};
      s.Columns.GetBar(s.Columns.BarIndex(1, j), b);
      if (std::fabs(b.Z - zLow) < 1e-6f) low.push_back(j);
    }
    ASSERT_EQ(low.size(), 2u);
    TColumnBarRec a{}, b{};
    s.Columns.GetBar(s.Columns.BarIndex(1, low[0]), a);
    s.Columns.GetBar(s.Columns.BarIndex(1, low[1]), b);

    // A row of 16 mm bars from one of them to the other, four intervals:
    // three new bars between them.
    w.BarTools->ShowDiameter(0.016);
    w.BarTools->tseNdb->SetValueInt(4);
    TKorvTaszk* line = tools.Start("acKiosztas");
    ASSERT_NE(line, nullptr);
    TBarTools::ClickOn(line, kVBOHitBar, low[0], 0, a.Y, a.Z);
    TBarTools::ClickOn(line, kVBOHitBar, low[1], 0, b.Y, b.Z);
    tools.Esc();
    tools.Esc();
    ASSERT_EQ(s.Columns.BarCount(1), 7) << "three bars between the two corners";
    EXPECT_EQ(tools.Tool(), nullptr);

    // The row mirrored about the section's horizontal axis, as one copy.
    tools.Select({5, 6, 7});
    const double* box = s.Data.SectionBox;
    const double mid = (box[1] + box[3]) / 2;
    responder_.OnShowModal = [this](TForm& f) {
      if (auto* d = dynamic_cast<TfrmVBOmozgmas*>(&f)) {
        d->rbCopy->SetChecked(true);
        d->ChoiceClick();
        d->tseN->SetValueInt(1);
        return int(mrOk);
      }
      return Answer(f);
    };
    TKorvTaszk* mirror = tools.Start("acTukroz");
    ASSERT_NE(mirror, nullptr);
    TBarTools::Click(mirror, box[0], mid);
    TBarTools::Click(mirror, box[2], mid);
    if (tools.Tool()) tools.Esc();
    responder_.OnShowModal = [this](TForm& f) { return Answer(f); };
    ASSERT_EQ(s.Columns.BarCount(1), 10) << "the row and its mirror image";

    // Undo takes the mirrored copies away, redo brings them back.
    w.UpdateActionStates();
    ASSERT_TRUE(w.acUndo->Enabled());
    w.acUndoExecute();
    EXPECT_EQ(s.Columns.BarCount(1), 7);
    w.UpdateActionStates();
    ASSERT_TRUE(w.acRedo->Enabled());
    w.acRedoExecute();
    EXPECT_EQ(s.Columns.BarCount(1), 10);

    // 20 mm for the bars of both rows through the diameter box.
    tools.Select({5, 6, 7, 8, 9, 10});
    w.BarTools->ShowDiameter(0.020);
    w.BarTools->DiameterChanged();
    s.Columns.SelectAll(false);
    w.UpdateActionStates();
    laid = BarsOf(s.Columns, 1);
    // Where the bars stand, from the section's lower corner (y0, z0): the
    // corners' 25 mm bars at e = 12.5 + 35 = 47.5 mm from both faces; the
    // rows' bars at a quarter of the 400 - 2 x 47.5 = 305 mm between the
    // corner bars (76.25 mm), at e from the lowest and the highest face.
    {
      const double y0 = box[0], z0 = box[1], e = 0.0475, w4 = 0.305 / 4;
      std::vector<std::array<double, 3>> want = {
          {y0 + e, z0 + e, 25}, {y0 + 0.4 - e, z0 + e, 25}, {y0 + 0.4 - e, z0 + 0.4 - e, 25}, {y0 + e, z0 + 0.4 - e, 25}};
      for (int32_t i = 1; i <= 3; ++i)
        for (double z : {z0 + e, z0 + 0.4 - e}) want.push_back({y0 + e + i * w4, z, 20});
      ASSERT_EQ(s.Columns.BarCount(1), int32_t(want.size()));
      for (const auto& bar : want) {
        bool found = false;
        for (int32_t j = 1; j <= s.Columns.BarCount(1) && !found; ++j) {
          TColumnBarRec r{};
          s.Columns.GetBar(s.Columns.BarIndex(1, j), r);
          found = std::fabs(r.Y - bar[0]) < 1e-5 && std::fabs(r.Z - bar[1]) < 1e-5 && std::fabs(r.D - bar[2]) < 1e-4;
        }
        EXPECT_TRUE(found) << "a bar of " << bar[2] << " mm at (" << bar[0] << ", " << bar[1] << ")";
      }
    }

    // The section list shows the new ratio: 4 x 25 mm and 6 x 20 mm on
    // 0.16 m²: 100 x (4 x 4.909e-4 + 6 x 3.142e-4) / 0.16 = 2.41 %.
    TColumnSectionInfo info{};
    BuildColumnSectionInfo(w.CheckSubject(), info);
    EXPECT_DOUBLE_EQ(info.Ratio, 2.41);
    ASSERT_TRUE(w.SectionInfo->Visible());
    bool ratioShown = false;
    for (int32_t i = 0; i < w.SectionInfo->LineCount(); ++i) {
      const TInfoLine* l = w.SectionInfo->List->GetLine(i);
      ratioShown = ratioShown || (l->Cells.size() == 2 && l->Cells[1].Text == "2.41");
    }
    EXPECT_TRUE(ratioShown) << "the section list follows the bars";

    // The check page asks to save the changes first: Yes, as "C1".
    responder_.MessageBoxAnswers = {IDYES};
    ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
    EXPECT_EQ(s.Columns.GetName(1), "C1");
    ASSERT_NE(w.Table, nullptr);
    const TColumnResultTable& t = *w.Table->Table;
    int32_t rows = 0;
    for (int32_t i = 1; i <= t.Rows.Count(); ++i) {
      if (t.Rows.GetElement(i) <= 0) continue;
      ++rows;
      // The frame's forces (N and V of 10 kN at most, M of 30 kNm at most)
      // lie far inside the surface of the 400 x 400 column.
      EXPECT_EQ(t.VerdictText(t.Rows.Get(i)), kDocPassed) << "row " << i;
    }
    EXPECT_GT(rows, 0);
    // The surface in three dimensions in the active panel, and its picture
    // on the clipboard (vectors for a wireframe, a bitmap for a shaded one).
    w.tcmbAbrMod->SetItemIndex(kVBOModeSurface);
    w.tcmbAbrMod->OnChange(w.tcmbAbrMod);
    ASSERT_NE(w.ResultDesktop->ActiveResultPanel(), nullptr);
    EXPECT_EQ(w.ResultDesktop->ActiveResultPanel()->GetMode(), kVBOModeSurface);
    const uint16_t emf = sys::RegisterClipboardFormat("image/emf"), bmp = sys::RegisterClipboardFormat("image/bmp");
    sys::EmptyClipboard();
    w.UpdateActionStates();
    ASSERT_TRUE(w.LaterAction("acCopy")->Enabled());
    w.LaterAction("acCopy")->Execute();
    EXPECT_TRUE(sys::ClipboardHasFormat(emf) || sys::ClipboardHasFormat(bmp)) << "the 3-D panel's picture";
    // The result list beside the panels.
    w.acVBOInfo->Execute();
    EXPECT_TRUE(w.ResultInfo->Visible());
    EXPECT_EQ(w.ResultInfo->Data().ResultsValid, 1);
    w.btnOK->Click();
  };
  Run("acVBO");
  ASSERT_TRUE(worked);
  TVBOKmtList& stored = *ModelColumnSections(Db());
  ASSERT_EQ(stored.Count(), 2) << "OLD kept, C1 added";
  EXPECT_EQ(stored.GetName(2), "C1");
  EXPECT_EQ(Params(1).ColumnSection, 2) << "OK assigns C1 to the column";
  EXPECT_EQ(BarsOf(stored, 2), laid);

  // Saved, opened again: the column carries C1 with the same bars, and C1
  // loaded in the window brings them too.
  Run("acMent");
  Open(file);
  Run("acStatikaI");
  SelectOnly({1});
  worked = false;
  work_ = [&](TfrmVBOEll& w) {
    worked = true;
    EXPECT_EQ(w.Session->Columns.GetName(1), "C1");
    EXPECT_EQ(BarsOf(w.Session->Columns, 1), laid);
    ASSERT_TRUE(w.acNewVasExecute());
    EXPECT_EQ(w.Session->Columns.BarCount(1), 0);
    ASSERT_TRUE(w.acBetoltExecute());
    EXPECT_EQ(w.Session->Columns.GetName(1), "C1");
    EXPECT_EQ(BarsOf(w.Session->Columns, 1), laid);
    WORD key = VK_ESCAPE;
    w.FormKeyDown(&w, key, TShiftState{});
  };
  Run("acVBO");
  EXPECT_TRUE(worked);
}

// The bar selection of the column window while the window runs modally: the
// selection palette and its shape palette lie in the column window, so OK
// and Cancel clicked the way the user clicks them (through the window
// system, which shuts out every window but the modal one) reach the palette
// and end the selection. Afterwards both palettes are the main window's
// again, however the selection ended: OK, Cancel, Esc, or the column window
// closing while the selection still runs.
TEST_F(ColumnBarsUseCase, SelectionPaletteTakesClicksInTheModalWindowAndGoesBackToTheMainWindow) {
  Open(SaveBarsFrame(folder_));
  Run("acStatikaI");
  SelectOnly({1});
  TfrmKijelolo* palette = window_->Kijelolo;
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(palette->ShapePalette, nullptr);
  ASSERT_EQ(palette->Host(), window_);
  TWinControl* const mainFocus = palette->ShapePalette->NextFocus();
  const auto selecting = [] { return TaskManager ? dynamic_cast<TVBOJelolTaszk*>(TaskManager->CurrentTask) : nullptr; };
  enum TEnd { kByOK, kByCancel, kByEsc };
  struct TCase {
    const char* name;
    TEnd end;
    uint8_t result;
    int64_t selectedAfter;  // of the window's two bars, both selected by the palette's select-all
  };
  const TCase cases[] = {
      {"OK", kByOK, TKijeloloState::kResultOK, 2},
      {"Cancel", kByCancel, TKijeloloState::kResultCancel, 0},
      {"Esc", kByEsc, TKijeloloState::kResultCancel, 0},
  };
  bool worked = false;
  work_ = [&](TfrmVBOEll& w) {
    worked = true;
    ASSERT_EQ(w.Session->Columns.BarCount(1), 2);
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.name);
      w.UpdateActionStates();
      TAction* select = w.LaterAction("acKijeloles");
      ASSERT_TRUE(select && select->Enabled());
      select->Execute();
      ASSERT_NE(selecting(), nullptr);
      EXPECT_EQ(palette->Host(), &w);
      EXPECT_EQ(palette->ShapePalette->Parent(), &w);
      EXPECT_EQ(palette->ShapePalette->NextFocus(), w.BarTools->Editor.Panel) << "the shape palette hands the focus back to the section";
      ASSERT_TRUE(palette->Visible());
      ASSERT_TRUE(palette->btnOK->Visible());
      if (c.end == kByOK) {  // the picture: the palette over the column window's section
        EXPECT_TRUE(GrabToPng(&w, std::string(KORVAN_BIN_DIR) + "/../use-column-selection-palette.png"));
      }
      // Select-all on the palette picks both bars.
      SendWindowClick(palette->btnOsszes, 3, 3);
      EXPECT_EQ(w.Session->Columns.SelectedBarCount(), 2) << "the palette's select-all reached it";
      if (c.end == kByOK) SendWindowClick(palette->btnOK, 3, 3);
      if (c.end == kByCancel) SendWindowClick(palette->btnCancel, 3, 3);
      if (c.end == kByEsc && TaskManager) TaskManager->CancelCurrent();
      EXPECT_EQ(selecting(), nullptr) << "the selection ended";
      EXPECT_EQ(palette->State().ModalResult, c.result);
      EXPECT_EQ(w.Session->Columns.SelectedBarCount(), c.selectedAfter);
      EXPECT_EQ(palette->Host(), window_);
      EXPECT_EQ(palette->ShapePalette->Parent(), window_);
      EXPECT_EQ(palette->ShapePalette->NextFocus(), mainFocus);
      EXPECT_FALSE(palette->Visible());
    }
    // The window closes while a selection runs.
    w.UpdateActionStates();
    w.LaterAction("acKijeloles")->Execute();
    ASSERT_NE(selecting(), nullptr);
    EXPECT_EQ(palette->Host(), &w);
  };
  Run("acVBO");
  EXPECT_TRUE(worked);
  EXPECT_EQ(selecting(), nullptr);
  EXPECT_EQ(palette->Host(), window_);
  EXPECT_EQ(palette->ShapePalette->Parent(), window_);
  EXPECT_FALSE(palette->State().Modal);
  EXPECT_FALSE(palette->Visible());
}
