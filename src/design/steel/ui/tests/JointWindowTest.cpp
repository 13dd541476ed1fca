// The joint design window on an analysed steel corner: it opens on the
// selected column-top node and rafter, takes an M 20 8.8 end plate of 20 mm
// with an extension row from its pages, calculates every admissible case
// through the calculator program when the results page is shown (a sagging
// case is not calculated), lists each case with the weakest marked, keeps
// its work files in a folder of its own that goes with the window, and a
// bolt layout that breaks the rules keeps the engineer on the pages.
#include "design/steel/ui/frmJoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "design/steel/JointModel.h"
#include "design/steel/JointOUT.h"
#include "design/steel/JointWindowLayout.h"
#include "design/steel/ui/JointDrawingSource.h"
#include "design/steel/ui/JointMetafileGenerator.h"
#include "design/steel/ui/JointTaskPanel.h"
#include "design/steel/ui/frmJointOUT.h"
#include "design/steel/ui/frmJointOpen.h"
#include "design/steel/JointTypeRecord.h"
#include "edit/elements/ElemHooks.h"
#include "design/steel/ui/frmJointTable.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "analysis/tests/CaseGroups.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/stores/FlagsObj.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "loads/data/CodeRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBJointObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "reports/Composer.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "sections/SzelvenyRec.h"
#include "ui/tasks/KoordObj.h"

namespace {

struct JointWindowTest : ::testing::Test {
  analysed::TAnalysedModel model;
  TKorvDataBase& db() { return model.db; }
  TTestResponder responder;
  std::vector<std::string> shown;

  // A 4 m column (welded 200 x 200) fixed at its foot and a 5 m rafter
  // (welded 300 x 150) from its top, S235; case 1: 10 kN down at the tip
  // (50 kNm hogging at the joint), case 2: 4 kN up (20 kNm sagging).
  void SetUp() override {
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = 2.1e8, m.Poisson = 0.3, m.Density = 7850;
    m.Kind = mkSteel, m.Standard = 2;
    SetMaterialValue(m, 173, 235000);
    SetMaterialValue(m, 181, 360000);
    db().Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Family = kFamilyI, s.ClassCode = 2;
    s.Name.Set("W300");
    s.B = 0.15, s.H = 0.3, s.WebThickness = 0.0071, s.FlangeThickness = 0.0107, s.A = 0.005381, s.Iy = 8.356e-5;
    s.It = 2e-7, s.Iz = 6.04e-6, s.Width = 0.15, s.Height = 0.3;
    db().Sections().AddSection(s);
    s.Name.Set("W200");
    s.B = 0.2, s.H = 0.2, s.WebThickness = 0.009, s.FlangeThickness = 0.015, s.A = 0.007808, s.Iy = 5.696e-5;
    s.Iz = 2.0e-5, s.Width = 0.2, s.Height = 0.2;
    db().Sections().AddSection(s);
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{0, 0, 4}, TVector3{5, 0, 4}}) db().Nodes().AddNode(p, 0, false, 0);
    Bar(1, 2, 2);
    Bar(2, 3, 1);
    analysed::AddNodalSupport(db(), 1);
    fixture::AddLoadCases(db(), 2);
    analysed::AddNodalForce(db(), 1, 3, 0, -10);
    analysed::AddNodalForce(db(), 2, 3, 0, 4);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    db().Nodes().Flags().SetFlagState(2, kFlagsSelected, true);
    db().Lines().SetFlag(2, kFlagsSelected, true);
    ShowErrorProc = [](const std::string& text) { Shown().push_back(text); };
    Shown().clear();
  }
  void TearDown() override { ShowErrorProc = nullptr; }
  static std::vector<std::string>& Shown() {
    static std::vector<std::string> texts;
    return texts;
  }
  void Bar(int32_t a, int32_t b, int32_t section) {
    const int64_t l = analysed::AddBar(db(), a, b, lkBeam);
    TLineAttrRec attr{};
    db().Lines().GetAttr(l, attr);
    attr.Material = 1;
    attr.Section = section;
    db().Lines().PutAttr(l, attr);
  }
  // The end plate of the engineer: 20 mm, M 20 8.8 at a gauge of 100, an
  // extension row in a 110 mm extension of a 440 x 200 mm plate.
  static void Design(TfrmJoint& w) {
    w.teA->SetCaption("200");
    w.teC->SetCaption("440");
    w.teB->SetCaption("110");
    w.teD->SetCaption("100");
    w.mrcNagysag->SetItemIndex(2);
    w.mrcMinoseg->SetItemIndex(2);
    w.cbCsavarsor->SetChecked(true);
    w.teVastagsag->SetCaption("20");
    w.TakeParameters();
  }
};

TEST_F(JointWindowTest, TheResultsPageCalculatesEveryAdmissibleCase) {
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  const std::string folder = w->WorkFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(w->CollectJoints()) << (w->Messages.empty() ? "" : w->Messages[0].Text);
  ASSERT_EQ(w->Joints.size(), 1u);
  EXPECT_EQ(w->Joints[0].Node, 2);
  EXPECT_FALSE(w->cbUseJointCalc->Visible());
  EXPECT_FALSE(w->cbUseJointCalc->Enabled());
  Design(*w);
  EXPECT_EQ(w->teVastagsag->Caption(), "20.0");
  EXPECT_EQ(w->Params.P.BoltSize, 2) << (Shown().empty() ? "" : Shown()[0]);
  EXPECT_TRUE(w->Params.P.ExtBoltRow) << (Shown().empty() ? "" : Shown()[0]);

  w->apcJoint->SetActivePage(w->tsEredmenyek);
  w->PageChanged();
  ASSERT_TRUE(w->ResultsValid) << (w->Messages.empty() ? "" : w->Messages[0].Text);
  ASSERT_EQ(w->Results.size(), 1u);
  ASSERT_EQ(w->Results[0].size(), 2u);
  const joint::TOutputFileData& hogging = w->Results[0][0];
  EXPECT_EQ(hogging.PointCount, 26);
  EXPECT_GT(hogging.LastMoment, 0);
  // The 20 mm plate with three M 20 rows carries more than the 50 kNm.
  EXPECT_GT(hogging.LastMoment, 50);
  EXPECT_TRUE(hogging.MomentOK);
  EXPECT_NEAR(w->Joints[0].Forces[joint::kSlotG1][0].M, 50, 1e-3);
  EXPECT_EQ(w->Results[0][1].PointCount, 0) << "a sagging case is not calculated";
  // The table: one row per case, the weakest marked; the sagging case shows
  // the grid's marker in place of its moments and is not met.
  EXPECT_TRUE(w->btnTablazat->Enabled());
  TfrmJointTable* table = w->MakeTable();
  table->InitWindow();
  ASSERT_EQ(table->Table->RowCount(), 2);
  auto column = [&](joint::TJointColumnValue v) {
    const auto& columns = table->Table->Columns();
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].Value == v) return int32_t(i);
    return -1;
  };
  using V = joint::TJointColumnValue;
  std::string cell;
  table->ReadCell(1, column(V::Node), cell);
  EXPECT_EQ(cell, "* 2");
  table->ReadCell(2, column(V::Node), cell);
  EXPECT_EQ(cell, "2");
  const std::string marker = joint::TJointResultTable::NotCalculatedMarker();
  table->ReadCell(2, column(V::DesignMoment), cell);
  EXPECT_EQ(cell, marker) << "the design moment of a sagging case";
  table->ReadCell(2, column(V::Resistance), cell);
  EXPECT_EQ(cell, marker);
  table->ReadCell(2, column(V::Check), cell);
  EXPECT_EQ(cell, "Nem");
  table->ReadCell(1, column(V::Check), cell);
  EXPECT_EQ(cell, "Igen");
  table->ReadCell(1, column(V::Case), cell);
  const std::string hoggingCase = cell;
  EXPECT_EQ(hoggingCase, "LC1");
  table->Free();
  // The diagram's picture: the curve, the axes with their ticks and values,
  // the labels; copied from the results page as a metafile.
  std::unique_ptr<TMetafile> picture = w->MakeJointMetafile();
  EXPECT_GT(picture->Records().size(), 40u);
  sys::EmptyClipboard();
  w->btnCopy->Click();
  EXPECT_TRUE(sys::ClipboardHasFormat(sys::RegisterClipboardFormat("image/emf")));
  EXPECT_FALSE(sys::ClipboardHasFormat(sys::RegisterClipboardFormat("image/bmp")));
  EXPECT_TRUE(sys::ListFolder(folder).empty()) << "the case files went after the run";

  // The details of the hogging case: the calculator's text under the case's
  // title, copied whole; the sagging case has none.
  std::vector<std::string> viewed;
  std::string copied;
  responder.OnShowModal = [&](TForm& f) {
    if (auto* v = dynamic_cast<TfrmJointOUT*>(&f)) {
      for (int i = 0; i < v->reOUTFile->Lines()->Count(); ++i) viewed.push_back(v->reOUTFile->Lines()->Strings(i));
      v->btnCopy->Click();
      sys::GetClipboardText(copied);
    }
    return int(mrOk);
  };
  EXPECT_TRUE(w->ShowDetails(1));
  ASSERT_GT(viewed.size(), 7u);
  EXPECT_EQ(viewed[1], ProgramText(joint::kTextJointOutHeading));
  EXPECT_EQ(viewed[4], "2. Cspt, 2. rúd, " + hoggingCase);
  // Underlined by its 20 characters, not its bytes.
  EXPECT_EQ(viewed[3], std::string(20, '-'));
  EXPECT_GT(viewed.size(), 7 + w->Results[0][0].DetailText.size() / 2) << "the calculator's text follows";
  EXPECT_EQ(copied.substr(0, 2), "\r\n");
  EXPECT_NE(copied.find(viewed[4]), std::string::npos);
  viewed.clear();
  EXPECT_FALSE(w->ShowDetails(2));
  EXPECT_TRUE(viewed.empty());

  // Shown again on valid results: nothing is calculated anew.
  w->Results[0][0].PointCount = -1;
  w->PageChanged();
  EXPECT_EQ(w->Results[0][0].PointCount, -1);
  w->Free();
  EXPECT_FALSE(sys::FolderExists(folder)) << "the work folder goes with the window";
}

TEST_F(JointWindowTest, ALayoutThatBreaksTheRulesStaysOnThePages) {
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  w->apcJoint->SetActivePage(w->tsCsavarok);
  // A plate only as wide as the bolt gauge: the bolts reach its edges.
  w->cbAutoPozicio->SetChecked(false);
  w->TakeParameters();
  w->Params.Edit[joint::kTagD].Value = w->Params.Edit[joint::kTagA].Value;
  w->teD->SetCaption(std::to_string(w->Params.Edit[joint::kTagA].Value * 1000));
  const uint8_t flags = w->Params.CheckBoltLayout();
  ASSERT_NE(flags, 0);
  w->apcJoint->SetActivePage(w->tsEredmenyek);
  w->PageChanged();
  EXPECT_FALSE(w->ResultsValid);
  EXPECT_NE(w->apcJoint->ActivePage(), w->tsEredmenyek);
  EXPECT_FALSE(Shown().empty()) << "the layout's rule was shown";
  w->Free();
}

// OK on parameters that are no named type asks first: No keeps the window
// open and stores nothing; Yes with a name given in the type dialog stores
// the type on the rafter's knee end. Reopened on the same joint the type is applied again; a changed
// parameter is no longer the type.
TEST_F(JointWindowTest, OkStoresANamedTypeThatComesBackOnTheJoint) {
  static bool yes = false;
  AskYesNoProc = [](const std::string&, int32_t) { return yes; };
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  Design(*w);
  EXPECT_EQ(w->AppliedJointType(), 0);
  EXPECT_EQ(w->Caption(), "Bolted steel joint design - no named joint type");
  EXPECT_FALSE(w->AcceptJoints());
  EXPECT_EQ(db().Joints().Count(), 0);
  yes = true;
  // The type dialog named it.
  responder.OnShowModal = [](TForm& f) {
    auto* d = dynamic_cast<TfrmJointOpen*>(&f);
    if (!d) return int(mrCancel);
    d->edName->SetText("Knee M20");
    d->btnOK->Click();
    return d->ModalResult() == mrOk ? int(mrOk) : int(mrCancel);
  };
  EXPECT_TRUE(w->AcceptJoints());
  ASSERT_EQ(db().Joints().Count(), 1);
  EXPECT_EQ(w->AppliedJointType(), 1);
  EXPECT_EQ(w->Caption(), "Bolted steel joint design - Knee M20");
  TLineJointRec types{};
  db().Lines().GetJoints(2, types);
  EXPECT_EQ(+types.First, 1);
  w->Free();

  TfrmJoint* again = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(again->CollectJoints());
  EXPECT_EQ(again->AppliedJointType(), 1);
  EXPECT_EQ(again->Caption(), "Bolted steel joint design - Knee M20") << "the type applied again is named";
  EXPECT_EQ(again->teVastagsag->Caption(), "20.0");
  EXPECT_EQ(again->Params.P.BoltSize, 2);
  EXPECT_TRUE(again->Params.P.ExtBoltRow);
  again->teVastagsag->SetCaption("25");
  again->TakeParameters();
  EXPECT_EQ(again->AppliedJointType(), 0) << "a changed plate is another type";
  EXPECT_EQ(again->Caption(), "Bolted steel joint design - no named joint type");
  again->Free();
  AskYesNoProc = nullptr;
}

// The toolbar's save names the parameters in the type dialog (a long name
// cut to 32 bytes, an existing name replaced only after asking); its open
// lists every stored type with only those that fit the corner to choose (a
// splice type is listed but not offered), asks about unsaved parameters
// (Cancel changes nothing, No drops them) and applies the chosen type.
TEST_F(JointWindowTest, TheToolbarSavesAndOpensNamedTypesThroughTheTypeDialog) {
  static bool replace = false;
  AskYesNoProc = [](const std::string&, int32_t) { return replace; };
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  Design(*w);
  // A splice type in the table beforehand.
  joint::TJointParams splice = w->Params;
  splice.P.JointKind = 4;
  db().Joints().AddJoint(joint::MakeJointTypeRecord(splice, "Splice"));

  std::function<void(TfrmJointOpen&)> work;
  responder.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmJointOpen*>(&f);
    if (!d) return int(mrCancel);
    work(*d);
    return d->ModalResult() == mrOk ? int(mrOk) : int(mrCancel);
  };
  work = [](TfrmJointOpen& d) {
    EXPECT_TRUE(d.edName->Visible());
    ASSERT_EQ(d.lbLista->Items()->Count(), 1);
    EXPECT_FALSE(d.Usable(0)) << "a splice type does not fit the corner";
    EXPECT_FALSE(d.btnOK->Enabled());
    d.edName->SetText(std::string(40, 'k'));
    EXPECT_EQ(d.edName->Text(), std::string(32, 'k'));
    d.edName->SetText("Knee");
    EXPECT_TRUE(d.btnOK->Enabled());
    d.btnOK->Click();
  };
  w->acSave->Execute();
  ASSERT_EQ(db().Joints().Count(), 2);
  EXPECT_EQ(w->AppliedJointType(), 2);
  // The same name again: not replaced unless the engineer says so.
  work = [](TfrmJointOpen& d) {
    d.edName->SetText("knee");
    d.btnOK->Click();
    EXPECT_NE(d.ModalResult(), mrOk) << "No keeps the dialog open";
  };
  EXPECT_FALSE(w->SaveJointType());
  EXPECT_EQ(db().Joints().Count(), 2);

  // Opening over a changed plate: Cancel changes nothing, No applies the type.
  w->teVastagsag->SetCaption("25");
  w->teVastagsag->OnExit(w->teVastagsag);
  ASSERT_EQ(w->AppliedJointType(), 0);
  work = [](TfrmJointOpen& d) {
    EXPECT_FALSE(d.edName->Visible());
    ASSERT_EQ(d.lbLista->Items()->Count(), 2);
    d.lbLista->SetItemIndex(0);
    d.lbLista->OnClick(d.lbLista);
    EXPECT_FALSE(d.btnOK->Enabled()) << "the splice type is not offered";
    d.lbLista->SetItemIndex(1);
    d.lbLista->OnClick(d.lbLista);
    EXPECT_TRUE(d.btnOK->Enabled());
    d.btnOK->Click();
  };
  responder.MessageBoxAnswers = {IDCANCEL};
  w->acOpen->Execute();
  EXPECT_TRUE(responder.MessageBoxAnswers.empty()) << "the unsaved parameters were asked about";
  EXPECT_EQ(w->teVastagsag->Caption(), "25.0");
  EXPECT_EQ(w->AppliedJointType(), 0);
  responder.MessageBoxAnswers = {IDNO};
  w->acOpen->Execute();
  EXPECT_EQ(w->teVastagsag->Caption(), "20.0");
  EXPECT_EQ(w->AppliedJointType(), 2);
  EXPECT_EQ(db().Joints().Count(), 2) << "No saved nothing";
  w->Free();
  AskYesNoProc = nullptr;
}

// The material library button: a concrete taken from the library is
// refused with the rule's message and the library offered again; the steel
// taken then is the plate's material and shows in the list; nothing taken
// changes nothing.
TEST_F(JointWindowTest, TheMaterialLibraryGivesThePlateASteelOnly) {
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  const int32_t before = w->Params.P.PlateMaterial;
  const auto saved = ElemHooks().ImportLibraryMaterials;
  int32_t imports = 0;
  ElemHooks().ImportLibraryMaterials = [&]() -> int32_t {
    ++imports;
    TMaterialRec m{};
    m.Name.Set(imports == 1 ? "C25/30" : "S355");
    m.Kind = imports == 1 ? mkConcrete : mkSteel;
    m.Standard = 2;
    return int32_t(db().Materials().AddMaterial(m));
  };
  Shown().clear();
  w->sbAnyag->Click();
  EXPECT_EQ(imports, 2);
  EXPECT_EQ(Shown().size(), 1u) << "the concrete was refused";
  EXPECT_EQ(w->Params.P.PlateMaterial, 3);
  EXPECT_EQ(w->mrcAnyag->Items()->Strings(w->mrcAnyag->ItemIndex()), "S355");
  EXPECT_FALSE(w->Params.ResultsValid);
  ElemHooks().ImportLibraryMaterials = [&]() -> int32_t { return -1; };
  w->sbAnyag->Click();
  EXPECT_EQ(w->Params.P.PlateMaterial, 3);
  EXPECT_NE(before, 3);
  ElemHooks().ImportLibraryMaterials = saved;
  w->Free();
}

TEST_F(JointWindowTest, EscDoesNotCloseTheWindowCancelDoes) {
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  EXPECT_EQ(w->FormNumber(), 93);
  WORD key = 27;
  w->OnKeyDown(w, key, TShiftState{});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(w->ModalResult(), mrNone);
  EXPECT_EQ(w->btnCancel->ModalResult, mrCancel);
  w->Free();
}

// The print dialog finds the open window as its source and a closed one is
// none. On the results page the source draws the diagram as vectors (the
// hogging case's curve: the origin, its 26 points and the plateau), offers
// no scale, and the composer lays it out on a page; copying puts the
// metafile and the same picture as PNG on the clipboard. On a parameter page
// the model is a rendered picture that may be printed at a scale, unless the
// view is a perspective one.
TEST_F(JointWindowTest, ThePrintSourceDrawsTheDiagramOnAPageAndTheModelToScale) {
  // The screen's colours: the curve's colour differs from the axes'.
  ApplyColorScheme(0, 0);
  ASSERT_NE(DrawColor(joint::kDiagramCurveColour), DrawColor(joint::kDiagramAxesColour));
  InstallJointDrawingSource();
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  Design(*w);
  w->apcJoint->SetActivePage(w->tsEredmenyek);
  w->PageChanged();
  ASSERT_TRUE(w->ResultsValid);
  TDrawingSource source;
  ASSERT_TRUE(FindDrawingSource(kDrawingSourceSteelJoint, source));
  EXPECT_EQ(source.Generator, w->MetafileGen.get());
  EXPECT_EQ(source.WindowCaption, w->Caption());
  EXPECT_FALSE(source.PrintToScale) << "the diagram has no scale";
  EXPECT_FALSE(source.RasterPicture);
  int32_t width = 0, height = 0;
  source.Generator->GetPageSize(width, height);
  EXPECT_EQ(width, w->Panel->Width());
  EXPECT_EQ(height, w->Panel->Height());

  TRecordingDevice recorded(width, height);
  recorded.penInLog = true;
  source.Generator->DrawPanel(1, recorded);
  const std::string curvePen = Pen(joint::kDiagramCurveColour, 1);
  int32_t curves = 0;
  for (const std::string& e : recorded.log) {
    if (e.rfind("Polyline", 0) != 0 || e.size() < curvePen.size() ||
        e.compare(e.size() - curvePen.size(), curvePen.size(), curvePen) != 0)
      continue;
    ++curves;
    EXPECT_EQ(std::count(e.begin(), e.end(), ','), 28) << e;
    EXPECT_EQ(e.rfind("Polyline 0,0 ", 0), 0u) << "the curve starts at the origin: " << e;
  }
  EXPECT_EQ(curves, 1) << "the sagging case draws no curve";

  // A page of A4 at 96 dpi: the curve's colour shows on it.
  TComposer composer;
  composer.SetDevice(TComposerDevice{96, 96, 794, 1123, 0, 0});
  composer.FMargins = {0, 0, 0, 0};
  composer.SetSource(kDrawingSourceSteelJoint);
  ASSERT_EQ(composer.FGenerator, w->MetafileGen.get());
  TMetafile* page = composer.RenderDrawingMetafile();
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->Empty());
  TBitmap played(page->Width(), page->Height());
  played.Canvas().Brush.Color = clWhite;
  played.Canvas().FillRect(TRect{0, 0, played.Width(), played.Height()});
  page->Play(played.Canvas(), TRect{0, 0, played.Width(), played.Height()});
  const TColor curve = DrawColor(joint::kDiagramCurveColour) & 0xFFFFFF;
  int64_t curvePixels = 0;
  for (int32_t y = 0; y < played.Height(); ++y)
    for (int32_t x = 0; x < played.Width(); ++x) curvePixels += (played.Canvas().Pixel(x, y) & 0xFFFFFF) == curve;
  EXPECT_GT(curvePixels, 50) << "the curve is drawn on the page";

  sys::EmptyClipboard();
  w->CopyPicture();
  std::vector<uint8_t> emf, png;
  EXPECT_TRUE(sys::GetClipboardData(sys::RegisterClipboardFormat("image/emf"), emf));
  ASSERT_TRUE(sys::GetClipboardData(sys::RegisterClipboardFormat("image/png"), png));
  EXPECT_FALSE(emf.empty());
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");

  // The print dialog on the window's source; the autosave runs again after it.
  int32_t dialogs = 0;
  responder.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmDrawing*>(&f);
    if (!d) return int(mrCancel);
    ++dialogs;
    EXPECT_EQ(+d->FSource, kDrawingSourceSteelJoint);
    EXPECT_EQ(d->FDataBase, &db());
    TDrawingSource shown;
    EXPECT_TRUE(FindDrawingSource(d->FSource, shown));
    EXPECT_EQ(shown.Generator, w->MetafileGen.get());
    return int(mrCancel);
  };
  w->PrintDrawing();
  EXPECT_EQ(dialogs, 1);

  // The model straight on from the beam: rendered, and to scale.
  w->apcJoint->SetActivePage(w->tsHomloklemez);
  w->PageChanged();
  ASSERT_TRUE(FindDrawingSource(kDrawingSourceSteelJoint, source));
  EXPECT_TRUE(source.PrintToScale);
  EXPECT_TRUE(source.RasterPicture);
  composer.SetSource(kDrawingSourceSteelJoint);
  EXPECT_NE(composer.RenderDrawingMetafile(), nullptr);
  w->Panel->SetViewKind(3);
  EXPECT_FALSE(w->CanPrintToScale()) << "a perspective view has no scale";

  w->Free();
  EXPECT_FALSE(FindDrawingSource(kDrawingSourceSteelJoint, source)) << "a closed window is no source";
  UninstallJointDrawingSource();
}

// The bolts page lists every bolt row with its spacing from the row above
// (the first from the plate's top edge): typing a spacing places the rows
// by hand and moves that row, a negative one is refused and shown. The
// stiffener list has one item per gap between rows in the beam's depth, and
// a check puts a stiffener there. The corner's forces page offers the
// rafter's and the column's forces only; a value typed there rebuilds the
// model and keeps the results and the named type. The toolbar's table
// follows the results, and the window keeps its smallest size.
TEST_F(JointWindowTest, TheRowGridTheStiffenerListTheForcesPageAndTheToolbar) {
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  Design(*w);
  const joint::TJointParameters& p = w->Params.P;
  ASSERT_EQ(p.RowCount, 3) << "two rows and the extension row";
  ASSERT_EQ(w->sgEList->RowCount(), 3);
  double sum = 0;
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w->sgEList->Cells(0, i).rfind("e" + std::to_string(i + 1) + " [", 0), 0u) << w->sgEList->Cells(0, i);
    sum += std::stod(w->sgEList->Cells(1, i));
  }
  EXPECT_NEAR(sum, p.RowPos[2] * 1000, 0.15) << "the spacings add up to the last row's place";
  // One gap within the beam's depth: between the two rows below the flange.
  ASSERT_EQ(w->clMerevites->Items()->Count(), 1);
  EXPECT_EQ(w->clMerevites->Items()->Strings(0), "Stiffener below row 1");

  // A spacing typed into the third row: the rows go by hand.
  const double second = p.RowPos[1];
  std::string editing;
  w->sgEList->OnGetEditText(w->sgEList, 1, 2, editing);
  EXPECT_FALSE(p.AutoPosition);
  EXPECT_FALSE(w->cbAutoPozicio->Checked());
  w->sgEList->OnSetEditText(w->sgEList, 1, 2, "150");
  EXPECT_NEAR(p.RowPos[2] - second, 0.150, 1e-9);
  EXPECT_EQ(w->sgEList->Cells(1, 2), "150.0");
  Shown().clear();
  w->sgEList->OnSetEditText(w->sgEList, 1, 2, "-10");
  EXPECT_NEAR(p.RowPos[2] - second, 0.150, 1e-9) << "a negative spacing keeps the old one";
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(w->sgEList->Cells(1, 2), "150.0");

  const int32_t solids = w->Solids.Count;
  w->clMerevites->SetChecked(0, true);
  w->clMerevites->OnClickCheck(w->clMerevites);
  EXPECT_TRUE(p.RowStiffener[0]);
  EXPECT_TRUE(w->clMerevites->Checked(0));
  EXPECT_GT(w->Solids.Count, solids) << "the stiffener between the rows is drawn";

  // The rafter's web: 7.1 mm over 300 - 2 x 10.7 = 278.6 mm of a welded
  // section shears over 1978.1 mm²; plates of the web's thickness on both
  // sides of it double that.
  EXPECT_EQ(w->mredGerincNyirtKMTe->Caption(), "1978.1");
  EXPECT_FALSE(w->mredT2->Enabled());
  w->tbRatett2->SetChecked(true);
  EXPECT_EQ(p.WebPlateFlags, 2);
  EXPECT_TRUE(w->mredT2->Enabled());
  EXPECT_EQ(w->mredT2->Caption(), "7.1");
  EXPECT_EQ(w->mredGerincNyirtKMTe->Caption(), "3956.1");
  w->rgDiagonalis->SetItemIndex(2);
  w->rgDiagonalis->OnClick(w->rgDiagonalis);
  EXPECT_EQ(p.DiagStiffener, 2);
  ASSERT_EQ(db().GetDesignCode(), 0);
  EXPECT_EQ(w->mredCsavarAnyagBiztTeny->Caption(), "1.440") << "the bolts' factor of the first code";
  w->mredCsavarAnyagBiztTeny->SetCaption("1.3");
  w->mredCsavarAnyagBiztTeny->OnExit(w->mredCsavarAnyagBiztTeny);
  EXPECT_DOUBLE_EQ(p.GammaMb, 1.3);

  // The first design code has no frame kind nor G1 lengths to show; the
  // lengths still take what is typed, a negative one as a millimetre.
  EXPECT_FALSE(w->tsEgyeb->TabVisible());
  EXPECT_FALSE(w->rgKeret->Visible());
  EXPECT_FALSE(w->gbG1->Visible());
  ASSERT_EQ(w->sgG1List->RowCount(), 1);
  EXPECT_NEAR(w->Params.P.G1Lengths[0], 5.0, 1e-9) << "the rafter is 5 m long";
  w->sgG1List->OnSetEditText(w->sgG1List, 1, 0, "5.5");
  EXPECT_NEAR(w->Params.P.G1Lengths[0], 5.5, 1e-9);
  w->sgG1List->OnSetEditText(w->sgG1List, 1, 0, "-3");
  EXPECT_NEAR(w->Params.P.G1Lengths[0], 0.001, 1e-12);
  w->sgG1List->OnSetEditText(w->sgG1List, 1, 0, "5");

  // The forces page of the corner: no second beam, no column above.
  EXPECT_FALSE(w->tsIgenybevetelek->TabVisible());
  for (int32_t g = 0; g < 4; ++g)
    for (TEdit* e : w->ForceEdits[size_t(g)])
      EXPECT_EQ(e->Enabled(), JointForceGroupPresent(p.JointKind, g + 1)) << e->Name();
  EXPECT_TRUE(w->ForceEdits[0][0]->Enabled());
  EXPECT_FALSE(w->ForceEdits[3][0]->Enabled()) << "no column above the corner";
  w->apcJoint->SetActivePage(w->tsEredmenyek);
  w->PageChanged();
  ASSERT_TRUE(w->ResultsValid);
  EXPECT_TRUE(w->acTablazat->Enabled());
  w->StoreJointType("Corner");
  w->apcJoint->SetActivePage(w->tsIgenybevetelek);
  w->PageChanged();
  EXPECT_TRUE(w->Model.ForcesPage);
  int32_t symbols = 0;
  for (int32_t i = 0; i < w->Solids.Count; ++i) symbols += w->Solids[i].Key == joint::kKeyForce;
  EXPECT_GT(symbols, 0) << "the forces page shows the members' force symbols";
  w->ForceEdits[0][0]->SetCaption("12.5");
  w->ForceEdits[0][0]->OnExit(w->ForceEdits[0][0]);
  EXPECT_DOUBLE_EQ(w->Forces[0][0], 12.5);
  EXPECT_TRUE(w->ResultsValid && w->Params.ResultsValid) << "the results stay";
  EXPECT_EQ(w->AppliedJointType(), 1) << "the named type stays";

  // The toolbar: open, save, print, copy, picture always; the table with results.
  for (TAction* a : {w->acOpen, w->acSave, w->acPrint, w->acCopy, w->acReportFoto}) EXPECT_TRUE(a->Enabled()) << a->Name();
  w->teVastagsag->SetCaption("25");
  w->teVastagsag->OnExit(w->teVastagsag);
  EXPECT_FALSE(w->acTablazat->Enabled()) << "a changed plate has no results";

  // Sized: the bolt group takes half the page beyond its controls and the
  // stiffener list the rest; never smaller than 448 pixels.
  w->SetBounds(0, 0, 1100, 800);
  Application->ProcessMessages();
  const TJointBoltPageLayout l = JointBoltPageLayout(w->apcJoint->Height() - 30);
  EXPECT_EQ(w->gbMeretezesCsavarok->Height(), l.BoltGroupHeight);
  EXPECT_EQ(w->gbMerevites->Top(), l.StiffenerTop);
  EXPECT_EQ(w->gbMerevites->Height(), l.StiffenerHeight);
  w->SetBounds(0, 0, 300, 200);
  Application->ProcessMessages();
  EXPECT_GE(w->Width(), kJointWindowMinSize);
  EXPECT_GE(w->Height(), kJointWindowMinSize);
  w->Free();
}

// Every toolbar button shows a glyph of its own from the program's
// pictures, so none falls back to its caption.
TEST_F(JointWindowTest, EveryToolbarButtonShowsAGlyphOfItsOwn) {
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_EQ(w->tbJoint->ButtonCount(), 6);
  EXPECT_FALSE(w->tbJoint->ShowCaptions());
  std::set<int> glyphs;
  for (int i = 0; i < w->tbJoint->ButtonCount(); ++i) {
    TToolButton* b = w->tbJoint->Buttons(i);
    TBitmap glyph;
    ASSERT_TRUE(w->imgJoint->GetBitmap(b->ImageIndex(), &glyph)) << b->Name() << " has no glyph";
    EXPECT_EQ(glyph.Width(), 16) << b->Name();
    EXPECT_EQ(glyph.Height(), 16) << b->Name();
    const TColor ground = glyph.Canvas().Pixel(0, glyph.Height() - 1);
    int drawn = 0;
    for (int y = 0; y < glyph.Height(); ++y)
      for (int x = 0; x < glyph.Width(); ++x) drawn += glyph.Canvas().Pixel(x, y) != ground;
    EXPECT_GT(drawn, 20) << b->Name() << " shows an empty glyph";
    glyphs.insert(b->ImageIndex());
  }
  EXPECT_EQ(glyphs.size(), 6u) << "each button a glyph of its own";
  w->Free();
}

// The diagram's metafile is drawn in the metafile's colours; afterwards the
// window draws in the screen's colours again, as it did before.
TEST_F(JointWindowTest, TheScreenColoursComeBackAfterThePicture) {
  ApplyColorScheme(0, 0);
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  Design(*w);
  w->apcJoint->SetActivePage(w->tsEredmenyek);
  w->PageChanged();
  ASSERT_TRUE(w->ResultsValid);
  const TDrawColorTable before = DrawColors;
  const TMapPalette palette = MapPalette;
  std::unique_ptr<TMetafile> m = w->MakeJointMetafile();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->Empty());
  EXPECT_TRUE(DrawColors == before) << "the screen's drawing colours are back";
  EXPECT_EQ(MapPalette, palette);
  w->Free();
}

// The program's coordinate window steps aside while the joint window is
// shown and is visible again after it only when it was before.
TEST_F(JointWindowTest, TheCoordinateWindowStepsAsideWhileTheWindowIsShown) {
  for (const bool visibleBefore : {true, false}) {
    TKoordObj coordinates;
    TForm* coordForm = NewForm<TForm>(nullptr);
    coordForm->SetVisible(visibleBefore);
    coordinates.Sender = coordForm;
    TKoordObj* saved = CoordWindow;
    CoordWindow = &coordinates;
    TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
    ASSERT_TRUE(w->CollectJoints());
    w->OnShow(w);
    EXPECT_FALSE(coordForm->Visible()) << visibleBefore;
    EXPECT_EQ(w->CoordWindowWasVisible, visibleBefore);
    TCloseAction action = TCloseAction::caHide;
    w->OnClose(w, action);
    EXPECT_EQ(coordForm->Visible(), visibleBefore);
    w->Free();
    EXPECT_EQ(coordForm->Visible(), visibleBefore) << "freed, the window leaves it as it found it";
    CoordWindow = saved;
    coordForm->Free();
  }
}

// Pixels of the panel's picture in the colour of its top-left corner, the
// background: the fewer, the more of the model covers the view.
int64_t JwtBackgroundPixels(TJointTaskPanel& panel) {
  panel.InvalidateView();
  panel.PaintGL();
  TBitmap* b = panel.Bitmap();
  const TColor background = b->Pixel(0, 0);
  int64_t n = 0;
  for (int32_t y = 0; y < b->Height(); ++y)
    for (int32_t x = 0; x < b->Width(); ++x) n += b->Pixel(x, y) == background;
  return n;
}

TEST_F(JointWindowTest, AParameterChangeRebuildsTheModelAndEdgesOnlyLeaveTheFacesOut) {
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  Design(*w);
  w->apcJoint->SetActivePage(w->tsHomloklemez);
  w->PageChanged();
  ASSERT_GT(w->Panel->Width(), 100);
  ASSERT_GT(w->Panel->Height(), 100);
  const int32_t withRow = w->Solids.Count;
  // The extension row goes, and with it at least head, washer, shank and
  // nut of its two bolts.
  w->cbCsavarsor->SetChecked(false);
  EXPECT_FALSE(w->Params.P.ExtBoltRow);
  EXPECT_LE(w->Solids.Count, withRow - 8);
  // A plate 10 mm thicker moves the beam stub, whose length is the beam's
  // depth, 10 mm further out along x once the edit is left.
  const double before = w->Solids.MaxCorner().x - w->Solids.MinCorner().x;
  w->teVastagsag->SetCaption("30");
  w->teVastagsag->OnExit(w->teVastagsag);
  EXPECT_NEAR(w->Solids.MaxCorner().x - w->Solids.MinCorner().x, before + 0.010, 1e-9);

  // A background that is neither the faces' light grey nor the edges' colour,
  // whatever view colours the settings hold.
  w->Panel->SetColor(clNavy);
  const int64_t solid = JwtBackgroundPixels(*w->Panel);
  // Copied from a parameter page, the model goes as a bitmap.
  sys::EmptyClipboard();
  w->CopyPicture();
  EXPECT_TRUE(sys::ClipboardHasFormat(sys::RegisterClipboardFormat("image/bmp")));
  w->cbDrotvaz->SetChecked(true);
  EXPECT_EQ(w->Panel->Shading(), shWireFrame);
  const int64_t edges = JwtBackgroundPixels(*w->Panel);
  const int64_t all = int64_t(w->Panel->Bitmap()->Width()) * w->Panel->Bitmap()->Height();
  // The plate's face covers a good part of the view (over a twentieth);
  // its edges only a little.
  EXPECT_LT(solid, all - all / 20);
  EXPECT_GT(edges - solid, all / 20);
  w->Free();
}

// ---- Pictures on a virtual display ----------------------------------------

struct JointWindowPictureChild : JointWindowTest {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ApplyColorScheme(0, 0);  // the screen's colours, as the program starts
    // The document texts too: the diagram's labels are written in them.
    texts_ = std::make_unique<TProgramTextsOpen>();
    JointWindowTest::SetUp();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) JointWindowTest::TearDown();
  }
  std::unique_ptr<TProgramTextsOpen> texts_;
};

TEST(JointWindowPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("JointWindowPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the window did not show on the X display";
}

TEST_F(JointWindowPictureChild, EveryPageAndTheResults) {
  TfrmJoint* w = NewForm<TfrmJoint>(nullptr, &db(), joint::TJointView{1, 1, 1});
  ASSERT_TRUE(w->CollectJoints());
  Design(*w);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  for (TTabSheet* page :
       {w->tsMerevitesek, w->tsHomloklemez, w->tsCsavarok, w->tsEgyeb, w->tsIgenybevetelek, w->tsEredmenyek}) {
    w->apcJoint->SetActivePage(page);
    w->PageChanged();
    Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../joint-window-" + std::to_string(page->Tag) + ".png";
    EXPECT_TRUE(GrabToPng(w, file)) << file;
    EXPECT_GE(Grab(w).ShownPixels(), 50) << file << " shows nothing";
  }
  EXPECT_TRUE(w->ResultsValid);
  // The diagram's metafile, played into a picture of its own size.
  std::unique_ptr<TMetafile> m = w->MakeJointMetafile();
  TBitmap played(std::max(1, m->Width()), std::max(1, m->Height()));
  played.Canvas().Brush.Color = clWhite;
  played.Canvas().FillRect(TRect{0, 0, played.Width(), played.Height()});
  m->Play(played.Canvas(), TRect{0, 0, played.Width(), played.Height()});
  const std::vector<uint8_t> png = played.SaveToPngBytes();
  std::ofstream(std::string(KORVAN_BIN_DIR) + "/../joint-picture.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // The printed page of the diagram: A4 at 96 dpi as the composer lays it out.
  InstallJointDrawingSource();
  TComposer composer;
  composer.SetDevice(TComposerDevice{96, 96, 794, 1123, 0, 0});
  composer.SetSource(kDrawingSourceSteelJoint);
  TMetafile* page = composer.RenderDrawingMetafile();
  ASSERT_NE(page, nullptr);
  TBitmap printed(page->Width(), page->Height());
  printed.Canvas().Brush.Color = clWhite;
  printed.Canvas().FillRect(TRect{0, 0, printed.Width(), printed.Height()});
  page->Play(printed.Canvas(), TRect{0, 0, printed.Width(), printed.Height()});
  const std::vector<uint8_t> printedPng = printed.SaveToPngBytes();
  std::ofstream(std::string(KORVAN_BIN_DIR) + "/../joint-printed.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(printedPng.data()), std::streamsize(printedPng.size()));
  UninstallJointDrawingSource();
  // The result table of the run.
  TfrmJointTable* table = w->MakeTable();
  table->Show();
  ASSERT_TRUE(WaitUntilShown(table));
  Application->ProcessMessages();
  const std::string tableFile = std::string(KORVAN_BIN_DIR) + "/../joint-table.png";
  EXPECT_TRUE(GrabToPng(table, tableFile)) << tableFile;
  table->Hide();
  table->Free();
  // The detail viewer of the first case.
  w->frmJointOUT->SetText(w->Results[0][0].DetailText, "Node 2, line 2, LC1");
  w->frmJointOUT->Show();
  ASSERT_TRUE(WaitUntilShown(w->frmJointOUT));
  Application->ProcessMessages();
  const std::string viewer = std::string(KORVAN_BIN_DIR) + "/../joint-details.png";
  EXPECT_TRUE(GrabToPng(w->frmJointOUT, viewer)) << viewer;
  w->frmJointOUT->Hide();
  // The type dialog in open mode: the stored type fits and is bold, a
  // splice type greyed.
  w->StoreJointType("Knee M20");
  joint::TJointParams splice = w->Params;
  splice.P.JointKind = 4;
  db().Joints().AddJoint(joint::MakeJointTypeRecord(splice, "Splice M16"));
  TfrmJointOpen* types = w->MakeTypeDialog(false);
  types->Show();
  ASSERT_TRUE(WaitUntilShown(types));
  Application->ProcessMessages();
  const std::string typesFile = std::string(KORVAN_BIN_DIR) + "/../joint-types.png";
  EXPECT_TRUE(GrabToPng(types, typesFile)) << typesFile;
  types->Hide();
  types->Free();
  w->Free();
}

}  // namespace
