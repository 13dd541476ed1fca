// An engineer analyses a steel portal under the Eurocode (IPE 300 columns
// and a rafter of two IPE 300 bars, the rafter pressed down at its middle),
// selects the left knee and the rafter bar there, and presses Joint design
// on the steel page: the window opens on that joint, takes a 20 mm end plate
// with M 20 8.8 bolts and an extension row, and its results page calculates
// the hogging case through the calculator program beside the main program,
// draws its moment-rotation curve and lists it in the result table, whose
// row opens the case's details; the toolbar prints the diagram through the
// print dialog, copies it as a metafile with a PNG beside it and saves it
// (and on the end plate page the model's bitmap) as the report's picture; OK stores the parameters, named in the type
// dialog, as a named type on the knee. F10: the report window's gallery
// lists both pictures, which go into the report. Saved and opened again, the
// window applies the type again. Without a selection the joints are chosen first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/steel/tests/EurocodeS235.h"
#include "design/steel/JointDiagram.h"
#include "design/steel/ui/JointMetafileGenerator.h"
#include "design/steel/ui/frmJoint.h"
#include "design/steel/ui/frmJointOUT.h"
#include "design/steel/ui/frmJointOpen.h"
#include "design/steel/ui/frmJointTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/core/ReportStoreOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBJointObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "reports/ReportGalleryView.h"
#include "reports/ReportWindow.h"
#include "reports/Reporter.h"
#include "sections/SzelvenyDBFile.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/tasks/TaskHooks.h"

namespace {

// Counts the curves the joint window's diagram draws and their points.
struct TJduCurves : joint::TDiagramCanvas {
  int32_t colour = 0, curves = 0, points = 0;
  void SetPen(int32_t c, bool, bool) override { colour = c; }
  void Polyline(int32_t n, const TVector2*) override {
    if (colour != joint::kDiagramCurveColour) return;
    ++curves;
    points = n;
  }
  void ArrowHead(const TVector2&, const TVector2&) override {}
  void Text(const std::string&, double, double, double, bool) override {}
  double TextWidth(const std::string&) override { return 0; }
  double TextHeight(const std::string&) override { return 0; }
};

// Columns 1-2 and 4-3 of 4 m, the rafter 2-5-3 of 2 x 3 m; 60 kN down at 5
// hogs both knees.
std::string SaveJointPortal(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcEurocode);
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{0, 0, 4}, TVector3{6, 0, 4}, TVector3{6, 0, 0}, TVector3{3, 0, 4}})
    db.Nodes().AddNode(p, 0, false, 0);
  db.Materials().AddMaterial(EurocodeS235());
  TSzelvenyDBFile library;
  library.Open(std::string(KORVAN_BIN_DIR) + "/EU_IPE.SEC");
  const int32_t ipe = library.IndexOfName("IPE 300");
  EXPECT_GT(ipe, 0) << "IPE 300 in the shipped library";
  if (ipe > 0) db.Sections().AddFrom(library, ipe);
  for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 5}, std::pair{5, 3}, std::pair{4, 3}})
    analysed::AddBar(db, a, b, lkBeam);
  for (int32_t n : {1, 4}) analysed::AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 1);
  analysed::AddNodalForce(db, 1, 5, 0, -60);
  const std::string file = folder.File("JointPortal.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

class JointDesignUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    // Every model the window opens has its report store, as at start-up.
    storeFactory_ = owners::ReportStoreFactory;
    InstallReportStore();
    AnalysedWindowUse::SetUp();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    responder_.OnShowModal = [this](TForm& f) { return Answer(f); };
  }
  void TearDown() override {
    AnalysedWindowUse::TearDown();
    owners::ReportStoreFactory = storeFactory_;
  }
  std::string SettingsFileName() const override { return "User_jointdesign.ini"; }

  int Answer(TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;  // save before the run: yes
    if (auto* w = dynamic_cast<TfrmJoint*>(&f)) return Work(*w);
    if (auto* r = dynamic_cast<TfrmReport*>(&f)) return Report(*r);
    if (auto* t = dynamic_cast<TfrmJointTable*>(&f)) {
      tableRows_ = t->Table->RowCount();
      t->ReadCell(1, 0, tableNode_);
      detailsShown_ = t->ShowRowDetails(1);
      return mrOk;
    }
    if (dynamic_cast<TfrmJointOUT*>(&f)) {
      ++detailsViewed_;
      return mrOk;
    }
    if (auto* d = dynamic_cast<TfrmJointOpen*>(&f)) {
      // OK saves the parameters under a name typed into the type dialog.
      d->edName->SetText(typeName_);
      d->btnOK->Click();
      return d->ModalResult() == mrOk ? int(mrOk) : int(mrCancel);
    }
    if (auto* d = dynamic_cast<TfrmDrawing*>(&f)) {
      // The print dialog draws the joint window's picture.
      TDrawingSource source;
      if (FindDrawingSource(d->FSource, source) && JointDesignWindow &&
          source.Generator == JointDesignWindow->MetafileGen.get()) {
        ++jointPrints_;
        int32_t w = 0, h = 0;
        source.Generator->GetPageSize(w, h);
        printedPage_ = w > 0 && h > 0 && !source.PrintToScale;
      }
      return mrCancel;
    }
    return mrCancel;
  }
  int Work(TfrmJoint& w) {
    ++opened_;
    nodes_.clear();
    for (const joint::TKijelolesRec& j : w.Joints) nodes_.push_back(j.Node);
    folder = w.WorkFolder();
    openedType_ = w.Params.AppliedJointType;
    openedThickness_ = w.Params.Thickness();
    openedExtension_ = w.Params.P.ExtBoltRow;
    // 20 mm, M 20 8.8 at a gauge of 90, an extension row in an 80 mm
    // extension of a 400 mm plate.
    w.teC->SetCaption("400");
    w.teB->SetCaption("80");
    w.teD->SetCaption("90");
    w.teVastagsag->SetCaption("20");
    w.mrcNagysag->SetItemIndex(2);
    w.mrcMinoseg->SetItemIndex(2);
    w.cbCsavarsor->SetChecked(true);
    w.TakeParameters();
    extension_ = w.Params.P.ExtBoltRow;
    w.apcJoint->SetActivePage(w.tsEredmenyek);
    w.PageChanged();
    valid_ = w.ResultsValid;
    if (!w.Messages.empty()) message_ = w.Messages.front().Text;
    if (!w.Results.empty() && !w.Results[0].empty()) result_ = w.Results[0][0];
    designMoment_ = w.Joints.empty() ? 0 : w.Joints[0].Forces[joint::kSlotG1][0].M;
    cases_ = w.Joints.empty() ? 0 : w.Joints[0].CaseCount;
    joint::DrawJointDiagram(w.DiagramInput(), curves_);
    // The toolbar's picture actions on the results page.
    sys::EmptyClipboard();
    ClickJointTool(w, "tbPrint");
    ClickJointTool(w, "tbCopy");
    sys::GetClipboardData(sys::RegisterClipboardFormat("image/emf"), copiedEmf_);
    sys::GetClipboardData(sys::RegisterClipboardFormat("image/png"), copiedPng_);
    // The report's pictures go where the picture dialog opens: the model's
    // images folder, whose pictures the report window's gallery lists.
    responder_.FileNames.push_back(Db().GetImagesFolder() + "knee.wmf");
    ClickJointTool(w, "tbReportFoto");
    // On a parameter page the report's picture is the model's bitmap.
    w.apcJoint->SetActivePage(w.tsHomloklemez);
    w.PageChanged();
    responder_.FileNames.push_back(Db().GetImagesFolder() + "knee-plate.jpg");
    ClickJointTool(w, "tbReportFoto");
    w.apcJoint->SetActivePage(w.tsEredmenyek);
    w.PageChanged();
    tableEnabled_ = w.btnTablazat->Enabled();
    w.btnTablazat->Click();
    w.btnOK->Click();
    return mrOk;
  }

  // The gallery's entries as name and type; the diagram's picture shown on
  // the picture page with its size; then both put into the report.
  int Report(TfrmReport& r) {
    ++reportWindows_;
    // The set-up the window posts itself runs once it is on screen.
    Application->ProcessMessages();
    auto* g = dynamic_cast<TReportGalleryView*>(r.FPictureSide.get());
    if (!g) return mrCancel;
    TListItem* knee = nullptr;
    for (int i = 0; i < g->lvImages->Items()->Count(); ++i) {
      TListItem* item = g->lvImages->Items()->Item(i);
      gallery_.push_back(item->Caption() + " " + item->SubItems()->Strings(0));
      if (item->Caption() == "knee") knee = item;
    }
    if (knee) {
      knee->SetSelected(true);
      g->lvImages->SetSelected(knee);
      Application->ProcessMessages();
      kneeShown_ = g->laName->Caption();
    }
    for (int i = 0; i < g->lvImages->Items()->Count(); ++i) g->lvImages->Items()->Item(i)->SetSelected(true);
    g->acAddImages->Execute();
    const TReporter& store = *ModelReporter(Db());
    const int32_t report = store.CurrentReport();
    for (int32_t i = 1; i <= store.ItemCount(report); ++i) reportPictures_ += store.GetItemKind(report, i) == rikPicture;
    r.btnOK->Click();
    return r.ModalResult();
  }

  static void ClickJointTool(TfrmJoint& w, const char* name) {
    auto* b = dynamic_cast<TToolButton*>(w.FindComponent(name));
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->Enabled()) << name;
    b->Click();
  }

  TTestResponder responder_;
  owners::TReportStoreFactory storeFactory_ = nullptr;
  int opened_ = 0;
  int reportWindows_ = 0;
  std::vector<std::string> gallery_;
  std::string kneeShown_;
  int32_t reportPictures_ = 0;
  std::string typeName_ = "Knee 20";
  int jointPrints_ = 0;
  bool printedPage_ = false;
  std::vector<uint8_t> copiedEmf_, copiedPng_;
  std::vector<int32_t> nodes_;
  std::string folder;
  std::string openedType_;
  double openedThickness_ = 0;
  bool openedExtension_ = false;
  bool extension_ = false;
  bool valid_ = false;
  std::string message_;
  joint::TOutputFileData result_;
  double designMoment_ = 0;
  int32_t cases_ = 0;
  TJduCurves curves_;
  bool tableEnabled_ = false;
  int32_t tableRows_ = 0;
  std::string tableNode_;
  bool detailsShown_ = false;
  int32_t detailsViewed_ = 0;
};

TEST_F(JointDesignUseCase, AKneeOfAnAnalysedPortalIsDesignedFromTheSteelPage) {
  responder_.FileNames = {SaveJointPortal(folder_)};
  window_->Action("acBetolt")->Execute();
  Run("acStatikaI");
  SelectOnly({2});
  Db().Nodes().Flags().SetFlagState(2, kFlagsSelected, true);
  Run("acJoint");
  ASSERT_EQ(opened_, 1);
  EXPECT_EQ(nodes_, std::vector<int32_t>{2});
  EXPECT_TRUE(extension_) << "the extension row was taken";
  EXPECT_TRUE(valid_) << message_;
  EXPECT_EQ(result_.PointCount, 26);
  // The rafter hogs at the knee; the plate takes a moment of its own.
  EXPECT_GT(designMoment_, 0);
  EXPECT_GT(result_.LastMoment, 0);
  EXPECT_EQ(result_.MomentOK, result_.LastMoment >= designMoment_);
  EXPECT_FALSE(result_.DetailText.empty());
  // The hogging case's curve: the origin, its 26 points and the plateau.
  EXPECT_GE(curves_.curves, 1);
  EXPECT_EQ(curves_.points, 28);
  // Printed through the print dialog, without a scale for the diagram;
  // copied as a metafile and a PNG; saved as the report's picture.
  EXPECT_EQ(jointPrints_, 1);
  EXPECT_TRUE(printedPage_);
  EXPECT_FALSE(copiedEmf_.empty());
  ASSERT_GT(copiedPng_.size(), 8u);
  EXPECT_EQ(std::string(copiedPng_.begin() + 1, copiedPng_.begin() + 4), "PNG");
  const std::string images = Db().GetImagesFolder();
  EXPECT_GT(sys::FileSize(images + "knee.wmf"), 100) << "the report's picture was written";
  // The model's picture: the panel's bitmap as a JPEG, the dialog's first offer.
  EXPECT_GT(sys::FileSize(images + "knee-plate.jpg"), 1000);
  // The table lists every case of the knee; the first row opens its details.
  EXPECT_TRUE(tableEnabled_);
  EXPECT_EQ(tableRows_, cases_);
  EXPECT_EQ(tableNode_.substr(tableNode_.size() - 1), "2");
  EXPECT_TRUE(detailsShown_);
  EXPECT_EQ(detailsViewed_, 1);
  EXPECT_FALSE(sys::FolderExists(folder)) << "the window's work folder went with it";
  EXPECT_EQ(openedType_, "") << "no type on the first opening";

  // F10: the gallery lists the joint's two pictures; the diagram's metafile
  // shows with its size, and both go into the report.
  window_->UpdateAllActions();
  SendKey(window_, VK_F10);
  Application->ProcessMessages();
  ASSERT_EQ(reportWindows_, 1) << "F10 opens the report window";
  EXPECT_EQ(gallery_, (std::vector<std::string>{"knee WMF", "knee-plate JPG"}));
  EXPECT_EQ(kneeShown_.rfind("knee.wmf  (", 0), 0u) << kneeShown_;
  EXPECT_EQ(kneeShown_.find("(0 x"), std::string::npos) << kneeShown_;
  EXPECT_EQ(reportPictures_, 2);

  // OK stored the parameters as a named type, and the knee's rafter end
  // carries it; saved, opened again and designed again, the type comes back.
  ASSERT_EQ(Db().Joints().Count(), 1);
  TJointRec stored;
  Db().Joints().GetJoint(1, stored);
  EXPECT_EQ(stored.Name.Get(), "Knee 20");
  TLineJointRec types{};
  Db().Lines().GetJoints(2, types);
  EXPECT_EQ(+types.First, 1) << "the rafter starts at the knee";
  EXPECT_EQ(+types.Second, 0);
  Run("acMent");
  responder_.FileNames = {Db().GetFileName()};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().Joints().Count(), 1);
  Run("acStatikaI");
  SelectOnly({2});
  Db().Nodes().Flags().SetFlagState(2, kFlagsSelected, true);
  Run("acJoint");
  ASSERT_EQ(opened_, 2);
  EXPECT_EQ(openedType_, "Knee 20") << "the stored type was applied again";
  EXPECT_DOUBLE_EQ(openedThickness_, 0.020);
  EXPECT_TRUE(openedExtension_);
}

// With nothing selected the joints are chosen first: nodes, trusses, beams
// and ribs may be picked; a choice of nothing opens no window.
TEST_F(JointDesignUseCase, WithoutASelectionTheJointsAreChosenFirst) {
  responder_.FileNames = {SaveJointPortal(folder_)};
  window_->Action("acBetolt")->Execute();
  Run("acStatikaI");
  Db().SelectAll(false);
  const auto saved = TaskHooks().SelectObjectsModal;
  int32_t selections = 0;
  bool chooses = false;
  TaskHooks().SelectObjectsModal = [&](int32_t prompt, const TObjKindSet& kinds) {
    ++selections;
    EXPECT_EQ(prompt, 1570);
    for (int32_t kind : {0, 3, 4, 5}) EXPECT_TRUE(kinds.Has(kind)) << kind;
    if (chooses) {
      SelectOnly({2});
      Db().Nodes().Flags().SetFlagState(2, kFlagsSelected, true);
    }
    return true;
  };
  Run("acJoint");
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(opened_, 0) << "nothing chosen: no window";
  chooses = true;
  Run("acJoint");
  EXPECT_EQ(selections, 2);
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(nodes_, std::vector<int32_t>{2});
  TaskHooks().SelectObjectsModal = saved;
}

}  // namespace
