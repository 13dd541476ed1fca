// An engineer analyses a two-span concrete beam, selects both spans and
// presses Beam reinforcement: the window opens on the chain, the parameters
// are given and OK keeps them on every line; the picture goes to the
// clipboard. Opened again, changed and cancelled, the lines keep the
// parameters of the opening; saved and opened again, they still carry them.
// The torsion bands hidden and the pick aura widened in the window's own
// dialogs hold while the window is open; the model keeps its own settings,
// and after saving and opening again the chain designs the same with the
// parameters its lines kept. The middle support widened from its drawing
// changes the diagrams and the design; the summary table goes to the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/frGerAbr.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/frGerSzrv.h"
#include "design/rcbeam/ui/frGerTam.h"
#include "design/rcbeam/ui/frmGerVasTabla.h"
#include "design/rcbeam/ui/tskGerEll.h"
#include "design/rcbeam/beam/BeamReinforcementTable.h"
#include "design/rcbeam/beam/SupportWidths.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/EurocodeConcreteMaterials.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/ReportStoreOwner.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "reports/GridManager.h"
#include "reports/Reporter.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskCursor.h"
#include "ui/tasks/Azonosit.h"
#include "ui/views/TaskObj.h"

namespace {

// The height of the section in the beam parameter record (a double at byte 29).
constexpr size_t kHeightByte = 29;

double Height(const TBeamDesignRec& r) {
  double h;
  std::memcpy(&h, r.Bytes + kHeightByte, sizeof h);
  return h;
}
void SetHeight(TBeamDesignRec& r, double h) { std::memcpy(r.Bytes + kHeightByte, &h, sizeof h); }

// Two spans of 4 m along x under the Eurocode, held at x = 0, 4 and 8, each
// pressed down by 100 kN at its middle: lines 1 to 4 of 2 m each; concrete
// C30/37 (material 2) and rebar steel B500 (1).
std::string SaveTwoSpanBeam(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcEurocode);
  for (int i = 0; i <= 4; ++i) db.Nodes().AddNode(TVector3{2.0 * i, 0, 0}, 0, false, 0);
  analysed::AddSteel(db);
  for (int32_t i = 1; i <= 4; ++i) analysed::AddBar(db, i, i + 1, lkBeam);
  for (int32_t n : {1, 3, 5}) analysed::AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 1);
  analysed::AddNodalForce(db, 1, 2, 0, -100);
  analysed::AddNodalForce(db, 1, 4, 0, -100);
  EXPECT_EQ(db.Materials().AddMaterial(EurocodeC3037()), 2);
  EXPECT_EQ(db.RebarSteels().AddRebarSteel(EurocodeB500()), 1);
  const std::string file = folder.File("TwoSpans.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

class BeamWindowUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    // Every model the window opens has its report store, as at start-up.
    storeFactory_ = owners::ReportStoreFactory;
    InstallReportStore();
    AnalysedWindowUse::SetUp();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    responder_.OnShowModal = [this](TForm& f) { return Answer(f); };
    // The beam design's formulas, as the program installs them at start-up.
    savedFormulas_ = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
  }
  void TearDown() override {
    InstallDesignFormulas(std::move(savedFormulas_));
    AnalysedWindowUse::TearDown();
    owners::ReportStoreFactory = storeFactory_;
  }
  std::string SettingsFileName() const override { return "User_beamwindow.ini"; }

  int Answer(TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;  // save before the run: yes
    if (auto* w = dynamic_cast<TfrmGerEll*>(&f)) return Work(*w);
    if (dialogs_) return dialogs_(f);
    return mrCancel;
  }
  // The window as the engineer works it: the new height through the
  // parameters, the picture copied, then OK or Cancel.
  int Work(TfrmGerEll& w) {
    ++opened_;
    lines_ = w.ChainLines;
    opening_ = w.Params;
    if (newHeight_ > 0) {
      // A 300 mm wide rectangle of the new height, 8 mm stirrups of two
      // legs, bars 50 mm from the faces.
      w.Dialogs.Parameters = [this](TBeamDesignRec& rec) {
        TGerParamRec r = TGerParamRec::FromModel(rec);
        r.SetConcrete(2);
        r.SetSteel(1);
        r.SetStirrupSteel(1);
        r.SetShape(bsRectangle);
        r.SetB(0.3);
        r.SetB1(0.3);
        r.SetT(0.1);
        r.SetPlaneByte(0);
        r.SetStirrupDiameter(0.008);
        r.SetLegs(2);
        r.SetUa(0.05);
        r.SetUf(0.05);
        rec = r.ToModel();
        SetHeight(rec, newHeight_);
        return true;
      };
      EXPECT_TRUE(w.acGerParaExecute());
      designed_ = w.Chain->DesignDone;
      EXPECT_EQ(w.DesignCode, 0);
      // The result bands have something to show.
      steel_ = 0;
      for (const std::vector<float>& curve : w.Chain->ResultCurves)
        for (float v : curve) steel_ = std::max(steel_, double(std::abs(v)));
    }
    if (more_) more_(w);
    if (copy_) {
      EXPECT_TRUE(w.acCopy->Enabled());
      w.acCopy->Execute();
    }
    (cancel_ ? w.btnCancel : w.btnOK)->Click();
    return mrNone;
  }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  TBeamDesignRec Stored(int32_t line) {
    TBeamDesignRec r;
    Db().Lines().GetBeamDesignParams(line, r);
    return r;
  }

  TTestResponder responder_;
  int opened_ = 0;
  std::vector<int32_t> lines_;
  TBeamDesignRec opening_{};
  double newHeight_ = 0;
  bool copy_ = false;
  bool cancel_ = false;
  std::unique_ptr<TDesignFormulas> savedFormulas_;
  owners::TReportStoreFactory storeFactory_ = nullptr;
  bool designed_ = false;
  double steel_ = 0;
  // More work in the window before it closes, and the answers of the
  // window's own dialogs.
  std::function<void(TfrmGerEll&)> more_;
  std::function<int(TForm&)> dialogs_;
};

// The largest value of the chain's result curves.
double LargestResult(const TfrmGerEll& w) {
  double largest = 0;
  for (const std::vector<float>& curve : w.Chain->ResultCurves)
    for (float v : curve) largest = std::max(largest, double(std::abs(v)));
  return largest;
}

}  // namespace

TEST_F(BeamWindowUseCase, TheParametersOfAChainAreKeptOnOkRestoredOnCancelAndSaved) {
  const std::string file = SaveTwoSpanBeam(folder_);
  Open(file);
  Run("acStatikaI");
  SelectOnly({1, 2, 3, 4});
  newHeight_ = 0.6;
  copy_ = true;
  sys::SetClipboardData(sys::RegisterClipboardFormat("image/png"), {});
  Run("acGerenda");
  ASSERT_EQ(opened_, 1);
  EXPECT_EQ(lines_, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(designed_) << "the chain was designed on OK of the parameters";
  EXPECT_GT(steel_, 0) << "the reinforcement has values to show";
  for (int32_t l = 1; l <= 4; ++l) {
    EXPECT_TRUE(Db().Lines().HasBeamDesignParams(l)) << l;
    EXPECT_DOUBLE_EQ(Height(Stored(l)), 0.6) << l;
  }
  std::vector<uint8_t> png;
  EXPECT_TRUE(sys::GetClipboardData(sys::RegisterClipboardFormat("image/png"), png));
  EXPECT_FALSE(png.empty()) << "the picture was copied";

  // Changed and cancelled: the parameters of the opening stay.
  newHeight_ = 0.8;
  copy_ = false;
  cancel_ = true;
  Run("acGerenda");
  ASSERT_EQ(opened_, 2);
  EXPECT_DOUBLE_EQ(Height(opening_), 0.6) << "the window opened on the lines' parameters";
  for (int32_t l = 1; l <= 4; ++l) EXPECT_DOUBLE_EQ(Height(Stored(l)), 0.6) << l;

  // Once more with OK and nothing changed, then saved and opened again.
  newHeight_ = 0;
  cancel_ = false;
  Run("acGerenda");
  Run("acMent");
  Open(file);
  for (int32_t l = 1; l <= 4; ++l) {
    EXPECT_TRUE(Db().Lines().HasBeamDesignParams(l)) << l;
    EXPECT_DOUBLE_EQ(Height(Stored(l)), 0.6) << l;
  }
}

// Without a selected beam the beams are selected first; a selection that
// ends without one opens nothing.
TEST_F(BeamWindowUseCase, TheBeamsAreSelectedFirst) {
  const std::string file = SaveTwoSpanBeam(folder_);
  Open(file);
  Run("acStatikaI");
  Db().SelectAll(false);
  const auto saved = TaskHooks().SelectObjectsModal;
  int32_t selections = 0;
  bool chooses = false;
  TaskHooks().SelectObjectsModal = [&](int32_t prompt, const TObjKindSet& kinds) {
    ++selections;
    EXPECT_EQ(prompt, 1541);
    EXPECT_TRUE(kinds.Has(4)) << "beams";
    EXPECT_TRUE(kinds.Has(5)) << "ribs";
    if (chooses) SelectOnly({1, 2});
    return true;
  };
  Run("acGerenda");
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(opened_, 0) << "nothing selected: no window";
  chooses = true;
  Run("acGerenda");
  EXPECT_EQ(selections, 2);
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(lines_, (std::vector<int32_t>{1, 2}));
  TaskHooks().SelectObjectsModal = saved;
}

TEST_F(BeamWindowUseCase, TheWindowsDisplayAndServiceSettings) {
  const std::string file = SaveTwoSpanBeam(folder_);
  Open(file);
  Run("acStatikaI");
  SelectOnly({1, 2, 3, 4});
  const TViewSettingsRec modelSettings = Db().ViewSettingsB;
  newHeight_ = 0.6;
  // The torsion bands hidden; the pick aura 6 pixels.
  dialogs_ = [](TForm& f) {
    if (auto* d = dynamic_cast<TfrmGerAbr*>(&f)) {
      d->VisibleBoxes[size_t(kBandTorsion)]->SetChecked(false);
      d->VisibleBoxes[size_t(kBandTorsionSteel)]->SetChecked(false);
      return int(mrOk);
    }
    if (auto* s = dynamic_cast<TfrmGerSzrv*>(&f)) {
      s->cbFrissites->SetChecked(false);
      s->seAura->SetValueInt(6);
      s->SetbtnOK(s->seAura);
      return int(mrOk);
    }
    return int(mrCancel);
  };
  TBeamBandOptions shown{};
  int32_t aura = 0;
  double designed = 0;
  more_ = [&](TfrmGerEll& w) {
    designed = LargestResult(w);
    ASSERT_TRUE(w.LaterAction("acAbrazolas")->Enabled());
    w.LaterAction("acAbrazolas")->Execute();
    shown = w.Drawing->VisibleOptions;
    ASSERT_TRUE(w.LaterAction("acSzerviz")->Enabled());
    w.LaterAction("acSzerviz")->Execute();
    aura = w.ServiceSettings.SnapRadius;
  };
  Run("acGerenda");
  ASSERT_EQ(opened_, 1);
  EXPECT_TRUE(designed_);
  EXPECT_GT(designed, 0);
  EXPECT_EQ(shown, (TBeamBandOptions{0, 0, 1, 1, 1, 1, 1})) << "the torsion bands hidden, the others shown";
  EXPECT_EQ(aura, 6);
  EXPECT_EQ(std::memcmp(&Db().ViewSettingsB, &modelSettings, sizeof modelSettings), 0)
      << "the window's settings stay the window's";

  // Saved, opened again: the window designs the chain with the parameters
  // its lines kept, to the same results, and starts from the model's settings.
  Run("acMent");
  Open(file);
  Run("acStatikaI");
  SelectOnly({1, 2, 3, 4});
  newHeight_ = 0;
  double again = 0;
  more_ = [&](TfrmGerEll& w) {
    EXPECT_DOUBLE_EQ(Height(w.Params), 0.6);
    EXPECT_EQ(w.ServiceSettings.SnapRadius, modelSettings.SnapRadius);
    w.Dialogs.Parameters = [](TBeamDesignRec&) { return true; };
    ASSERT_TRUE(w.acGerParaExecute());
    EXPECT_TRUE(w.Chain->DesignDone);
    again = LargestResult(w);
  };
  Run("acGerenda");
  ASSERT_EQ(opened_, 2);
  EXPECT_DOUBLE_EQ(again, designed);
}

// The middle support widened by a double click on its drawing and the
// widths typed into the dialog: the diagrams take the new zone and the
// chain designs again; the summary table goes to the report; the torsion
// bands hidden. Saved and opened again, the chain designs with the
// parameters its lines kept and the model's own support widths.
TEST_F(BeamWindowUseCase, TheMiddleSupportWidenedTheSummaryReportedTheTorsionHidden) {
  const std::string file = SaveTwoSpanBeam(folder_);
  Open(file);
  Run("acStatikaI");
  SelectOnly({1, 2, 3, 4});
  newHeight_ = 0.6;
  // Half widths typed: actual 0.3 and 0.3, theoretical 0.2 and 0.25 m.
  const TSupportWidths typed{0.3, 0.3, 0.2, 0.25};
  std::string tableFile, tableError;
  int32_t widthDialogs = 0, tables = 0;
  dialogs_ = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmGerTam*>(&f)) {
      ++widthDialogs;
      // The boxes show lengths in the program's unit: its factor from the
      // box's own display of one metre.
      d->lmBal->SetValueExt(1.0);
      const double perMetre = d->teBal->ValueExt();
      const double values[] = {typed.ActualLeft, typed.ActualRight, typed.TheoreticalLeft, typed.TheoreticalRight};
      TTmrEdit* boxes[] = {d->teBal, d->teJobb, d->teBalElm, d->teJobbElm};
      for (size_t i = 0; i < 4; ++i) {
        boxes[i]->SetFocus();
        boxes[i]->SelectAll();
        SendText(boxes[i], FormatFloat("0.###", values[i] * perMetre));
      }
      d->btnOK->Click();
      return int(d->ModalResult());
    }
    if (auto* t = dynamic_cast<TfrmGerVasKivonat*>(&f)) {
      ++tables;
      if (t->acDokFotoStep(t)) tableFile = t->LastSnapshotFile;
      tableError = t->LastSnapshotError;
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmGerAbr*>(&f)) {
      d->VisibleBoxes[size_t(kBandTorsion)]->SetChecked(false);
      d->VisibleBoxes[size_t(kBandTorsionSteel)]->SetChecked(false);
      return int(mrOk);
    }
    return int(mrCancel);
  };
  double designed = 0;
  size_t pointsBefore = 0;
  std::vector<std::vector<float>> curvesBefore;
  std::string marks;
  TSupportWidths own{}, widened{};
  bool leftFace = false, rightFace = false, redesigned = false;
  std::vector<std::vector<float>> curvesAfter;
  TBeamBandOptions shown{};
  more_ = [&](TfrmGerEll& w) {
    designed = LargestResult(w);
    pointsBefore = w.Chain->ReducedPoints.Count();
    curvesBefore.assign(w.Chain->ResultCurves.begin(), w.Chain->ResultCurves.end());
    own = SupportWidthsOf(*w.Chain, 1);
    w.PaintPanel();
    // The middle support's axis on the screen, then the double click there.
    auto* idle = dynamic_cast<TGerEllDefaultTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(w.Drawing->SupportRefPoints.size(), 3u);
    const TGerSupportRefPoint axis = w.Drawing->SupportRefPoints[1];
    int32_t px = 0, py = 0;
    ASSERT_TRUE(idle->Cursor()->PointToPixel(TVector3{0, axis.X, axis.Y}, px, py));
    EXPECT_TRUE(px >= 0 && px < w.Panel->Width() && py >= 0 && py < w.Panel->Height()) << "drawn in view";
    // The pointer moved over the support's axis as the engineer moves the
    // mouse (the test display leaves its pointer where it was: it is put
    // where each move says); the window's cursor follows it and finds the
    // support, and the double click there selects it and opens the dialog.
    const auto pointerTo = [&w](int32_t x, int32_t y) {
      SetCursorPos(w.Panel->ClientToScreen(Point(x, y)));
      SendMouseMove(w.Panel, x, y);
    };
    pointerTo(px - 5, py - 5);
    pointerTo(px, py);
    ASSERT_TRUE(idle->Cursor()->Shown) << "the window's cursor follows the pointer";
    ASSERT_EQ(idle->Identifier()->Count(), 1) << "the middle support under the cursor";
    SendDoubleClick(w.Panel, px, py);
    for (uint8_t m : w.SupportSelected) marks += m ? '1' : '0';
    widened = SupportWidthsOf(*w.Chain, 1);
    for (double x : w.Chain->ReducedPoints.X) {
      leftFace |= std::abs(x - 3.8) < 1e-9;
      rightFace |= std::abs(x - 4.25) < 1e-9;
    }
    redesigned = w.Chain->DesignDone && w.Chain->ReducedPoints.Count() != pointsBefore;
    curvesAfter.assign(w.Chain->ResultCurves.begin(), w.Chain->ResultCurves.end());
    // The summary table, added to the report from its own window.
    ASSERT_TRUE(w.LaterAction("acTablazatKivonat")->Enabled());
    w.LaterAction("acTablazatKivonat")->Execute();
    ASSERT_TRUE(w.LaterAction("acAbrazolas")->Enabled());
    w.LaterAction("acAbrazolas")->Execute();
    shown = w.Drawing->VisibleOptions;
  };
  Run("acGerenda");
  ASSERT_EQ(opened_, 1);
  EXPECT_TRUE(designed_);
  EXPECT_GT(designed, 0);
  EXPECT_EQ(widthDialogs, 1) << "the double click opened the widths dialog";
  EXPECT_EQ(marks, "010") << "the middle support alone selected";
  EXPECT_EQ(widened, typed);
  // The theoretical zone of the support at x = 4: 4 - 0.2 = 3.8 and
  // 4 + 0.25 = 4.25 are points of the diagrams.
  EXPECT_TRUE(leftFace && rightFace);
  EXPECT_TRUE(redesigned) << "designed again over the new points";
  EXPECT_NE(curvesAfter, curvesBefore) << "the bands follow";
  EXPECT_EQ(tables, 1);
  ASSERT_FALSE(tableFile.empty()) << tableError;
  EXPECT_TRUE(sys::FileExists(tableFile));
  const std::string images = Db().GetImagesFolder();
  EXPECT_EQ(tableFile.substr(0, images.size()), images);
  TReporter* store = ModelReporter(Db());
  ASSERT_NE(store, nullptr);
  const int32_t report = store->IndexOfReport(DocumentText(kGerDocReportName));
  ASSERT_GT(report, 0);
  ASSERT_EQ(store->ItemCount(report), 1);
  EXPECT_EQ(store->GetItemKind(report, 1), rikTable);
  EXPECT_EQ(tableFile.substr(tableFile.find_last_of('/') + 1),
            store->GridManager().GetFileName(store->GetItemKey(report, 1)));
  EXPECT_EQ(shown, (TBeamBandOptions{0, 0, 1, 1, 1, 1, 1})) << "the torsion bands hidden";

  // Saved and opened again: the window opens on the stored parameters and
  // designs the chain over the model's own support widths, as at first.
  Run("acMent");
  Open(file);
  Run("acStatikaI");
  SelectOnly({1, 2, 3, 4});
  newHeight_ = 0;
  dialogs_ = nullptr;
  double again = 0;
  TSupportWidths middle{};
  more_ = [&](TfrmGerEll& w) {
    EXPECT_DOUBLE_EQ(Height(w.Params), 0.6);
    middle = SupportWidthsOf(*w.Chain, 1);
    w.Dialogs.Parameters = [](TBeamDesignRec&) { return true; };
    ASSERT_TRUE(w.acGerParaExecute());
    EXPECT_TRUE(w.Chain->DesignDone);
    again = LargestResult(w);
  };
  Run("acGerenda");
  ASSERT_EQ(opened_, 2);
  EXPECT_EQ(middle, own) << "the widened zone was the window's";
  EXPECT_DOUBLE_EQ(again, designed);
}
