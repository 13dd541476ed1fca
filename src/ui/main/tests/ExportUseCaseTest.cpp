// An engineer opens a steel frame (two columns and a girder of three bars),
// Shift-clicks two bars of the girder in the view and exports the selection
// as an AOF member file with joining: the girder leaves as one member from
// column to column, read back from the file. A cancelled export keeps no
// setting, the export leaves the model unchanged, and the model saved and
// opened again is the same. After a linear run the frame leaves as a
// beam-model file that reads back with its loads and internal forces.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "display/ResultPageTasks.h"
#include "exchange/export/ExportTasks.h"
#include "exchange/export/PianoStream.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ResultPages.h"
#include "platform/vcl/Bars.h"
#include "platform/system/SysFiles.h"
#include "ui/main/ExportDlg.h"
#include "ui/main/ExportModel.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// Columns 1-2 and 6-5 of 4 m, the girder 2-3-4-5 of three 2 m bars.
const TVector3 kExportUseNodes[] = {{0, 0, 0}, {0, 0, 4}, {2, 0, 4}, {4, 0, 4}, {6, 0, 4}, {6, 0, 0}};
constexpr int32_t kExportUseBars[5][2] = {{1, 2}, {6, 5}, {2, 3}, {3, 4}, {4, 5}};

// analysable: the column feet held and a case pressing node 3 down by 20 kN.
std::string SaveExportFrame(const ScratchFolder& folder, bool analysable = false) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  for (const TVector3& p : kExportUseNodes) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S 235");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  m.Density = 7850;
  m.Kind = mkSteel;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("IPE 300");
  s.Family = 100;
  s.A = 5.38e-3, s.It = 2.01e-7, s.Iy = 8.36e-5, s.Iz = 6.04e-6;
  s.Width = 0.15, s.Height = 0.3, s.WebThickness = 0.0071, s.FlangeThickness = 0.0107;
  s.CentroidLeft = 0.075, s.CentroidBottom = 0.15;
  db.Sections().AddSection(s);
  for (const auto& [a, b] : kExportUseBars) analysed::AddBar(db, a, b, lkBeam);
  if (analysable) {
    // A plane frame in x-z: no move along y, no turn about x and z.
    for (int32_t n = 1; n <= 6; ++n) db.Nodes().PutDofMask(n, 0x2A);
    for (const int32_t n : {1, 6}) analysed::AddNodalSupport(db, n);
    fixture::AddLoadCases(db, 1);
    analysed::AddNodalForce(db, 1, 3, 0, -20);
  }
  const std::string file = folder.File(analysable ? "ExportFrameLoaded.kvs" : "ExportFrame.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

std::vector<std::string> ExportUseLines(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

std::string ExportUseBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Boxes of information and questions the export asks, newest last.
std::vector<std::string>& ExportUseBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

class ExportUseCase : public ProgramUnitsWindow {
 protected:
  void SetUp() override {
    ProgramUnitsWindow::SetUp();
    ExportUseBoxes().clear();
    ShowInfoProc = [](const std::string& t, int32_t) { ExportUseBoxes().push_back(t); };
    AskYesNoProc = [](const std::string& t, int32_t) {
      ExportUseBoxes().push_back(t);
      return false;
    };
  }
  void TearDown() override {
    ShowInfoProc = nullptr;
    AskYesNoProc = nullptr;
    ProgramUnitsWindow::TearDown();
  }
  // The export dialog answered with a name, the file type picked in it.
  void ExportAs(int32_t type, std::initializer_list<std::string> names) {
    responder_.FileNames = names;
    shownDialogs_ = 0;
    responder_.OnDialog = [this, type](TCommonDialog& d) {
      if (auto* e = dynamic_cast<TExportDialog*>(&d)) {
        ++shownDialogs_;
        e->TypeChanged(type);
        selectionOffered_ = e->CheckboxExp->Enabled();
      }
    };
    Run("acExport");
    responder_.OnDialog = nullptr;
  }
  int shownDialogs_ = 0;
  bool selectionOffered_ = false;
  std::string SettingsFileName() const override { return "User_export.ini"; }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  TViewPanel* ShownView() const { return window_->Desktop->ActiveView(); }
  // A tool button of a result page, clicked.
  void ClickPageButton(int32_t kind, const char* action) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TToolBar* tools = window_->ResultPages->Page(kind).Tools;
    TToolButton* button = nullptr;
    for (int i = 0; tools && i < tools->ButtonCount() && !button; ++i)
      if (tools->Buttons(i)->Action() == window_->Action(action)) button = tools->Buttons(i);
    ASSERT_NE(button, nullptr) << action;
    ASSERT_TRUE(button->Enabled()) << action;
    button->Click();
    Application->ProcessMessages();
  }
  static TVector3 Middle(int32_t bar) {
    const TVector3 a = kExportUseNodes[kExportUseBars[bar - 1][0] - 1];
    const TVector3 b = kExportUseNodes[kExportUseBars[bar - 1][1] - 1];
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  }
  // A left click with Shift on the drawn middle of a bar; the identifier
  // searches at the bar's point as the pointer's pass would.
  void ShiftClickBar(int32_t bar) {
    TViewPanel* v = ShownView();
    auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(idle, nullptr);
    int32_t px = 0, py = 0;
    ASSERT_TRUE(idle->Cursor()->PointToPixel(Middle(bar), px, py));
    TVector3 at;
    v->ProjectPoint(Middle(bar), at);
    TModellAzonositoObj& id = *idle->Identifier();
    id.UseExplicitPoint = 1;
    id.ExplicitPoint = at;
    id.ExplicitTolerance = 0.05;
    SetCursorPos(v->ClientToScreen(Point(px, py)));
    SendMouseMove(v, px, py);
    Application->ProcessMessages();
    SendMouseDown(v, TMouseButton::mbLeft, px, py, ssShift);
    SendMouseUp(v, TMouseButton::mbLeft, px, py, ssShift);
    Application->ProcessMessages();
    id.UseExplicitPoint = 0;
  }
  TTestResponder responder_;
};

}  // namespace

TEST_F(ExportUseCase, SelectedGirderLeavesAsOneAOFMemberAndTheModelStaysUnchanged) {
  const std::string model = SaveExportFrame(folder_);
  Open(model);
  TViewPanel* v = ShownView();
  ASSERT_NE(v, nullptr);
  v->SetViewKind(kViewXZ);
  v->ZoomAll();
  window_->BringToFront();
  for (int i = 0; i < 50 && !v->Focused(); ++i) {
    v->FocusPanel();
    Application->ProcessMessages();
  }
  Db().SelectAll(false);
  for (int32_t bar : {3, 4}) {
    ShiftClickBar(bar);
    EXPECT_TRUE(Db().Lines().HasFlag(bar, kFlagsSelected)) << "bar " << bar << " picked";
  }
  ASSERT_EQ(Db().Lines().SelectedCount(), 2);
  // Picking changes no data: the model is not marked modified.
  ASSERT_FALSE(Db().PendingChanges.Has(ckModified));
  const bool undoModified = window_->Desktop->IsModified();
  const std::string saved = ExportUseBytes(model);

  // Cancelled: no setting is kept and nothing is written.
  ini_->SetLastExportType(0);
  const std::string folderBefore = ini_->ReadString("Export", "Folder", "none");
  responder_.FileNames = {""};
  Run("acExport");
  EXPECT_EQ(ini_->GetLastExportType(), 0);
  EXPECT_EQ(ini_->ReadString("Export", "Folder", "none"), folderBefore);

  // The AOF type chosen in the dialog, with the selection and joining.
  const std::string target = folder_.File("girder.aof");
  bool selectionOffered = false, joinOffered = false;
  responder_.FileNames = {folder_.File("girder.txt")};
  responder_.OnDialog = [&](TCommonDialog& d) {
    auto* e = dynamic_cast<TExportDialog*>(&d);
    if (!e) return;
    e->TypeChanged(etAOF);
    selectionOffered = e->CheckboxExp->Checked() && e->CheckboxExp->Enabled();
    joinOffered = e->CheckboxAut->Visible() && e->CheckboxAut->Checked();
  };
  Run("acExport");
  responder_.OnDialog = nullptr;
  EXPECT_TRUE(selectionOffered);
  EXPECT_TRUE(joinOffered);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(ini_->GetLastExportType(), etAOF);
  EXPECT_EQ(ini_->GetLastExportFolder(), folder_.Path());

  // The girder, column to column, as one member; the columns stay out.
  const std::vector<std::string> lines = ExportUseLines(target);
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "BEAM 1 IPE_300 1");
  EXPECT_EQ(lines[1], "150.000000 7.100000 300.000000 10.700000 300.000000 10.700000");
  EXPECT_EQ(lines[2], "P/0 BEAM");
  EXPECT_EQ(lines[3], "S_235");
  EXPECT_EQ(lines[5], "0.000000 0.000000 4000.000000");
  EXPECT_EQ(lines[6], "6000.000000 0.000000 4000.000000");
  EXPECT_EQ(lines[7], "0.000000 0.000000 5000.000000");
  EXPECT_EQ(lines[8], "1");
  EXPECT_EQ(lines[9], "13");
  EXPECT_EQ(lines.size(), 10u + 13u) << "one member only";

  // Exporting changed nothing of the model: it is not marked modified and
  // its file is as it was; saved under a new name and opened again it holds
  // the same frame.
  EXPECT_FALSE(Db().PendingChanges.Has(ckModified));
  EXPECT_EQ(window_->Desktop->IsModified(), undoModified);
  EXPECT_EQ(ExportUseBytes(model), saved);
  const std::string copy = folder_.File("ExportFrameCopy.kvs");
  responder_.FileNames = {copy};
  Run("acMentesNevvel");
  Open(copy);
  EXPECT_FALSE(Db().PendingChanges.Has(ckModified));
  ASSERT_EQ(Db().Lines().Count(), 5);
  for (int32_t l = 1; l <= 5; ++l) {
    const TLineNodeRec& r = Db().Lines().Line(l);
    EXPECT_EQ(+r.N1, kExportUseBars[l - 1][0]) << l;
    EXPECT_EQ(+r.N2, kExportUseBars[l - 1][1]) << l;
    EXPECT_EQ(+Db().Lines().Attr(l).Section, 1) << l;
  }
  EXPECT_EQ(Db().Sections().GetName(1), "IPE 300");
  EXPECT_EQ(Db().Materials().GetName(1), "S 235");
}

TEST_F(ExportUseCase, TheDialogTakesTheTypesExtensionAsksBeforeReplacingAndSaysWhatItCannotDo) {
  // A model without bars: the BoCAD list says there is nothing to export.
  const std::string emptyFile = folder_.File("NoBars.kvs");
  {
    // Closed before the window opens it.
    TKorvDataBase empty;
    empty.Create();
    LoadDefaultUnits(empty.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
    empty.Nodes().AddNode({0, 0, 0}, 0, false, 0);
    empty.Nodes().AddNode({1, 0, 0}, 0, false, 0);
    fixture::AddLine(empty, 1, 2, lkPlain);
    ASSERT_TRUE(empty.Save(emptyFile, false));
  }
  Open(emptyFile);
  ExportAs(etBoCAD, {folder_.File("nobars.sc1")});
  EXPECT_FALSE(sys::FileExists(folder_.File("nobars.sc1")));
  ASSERT_EQ(ExportUseBoxes().size(), 1u);
  EXPECT_NE(ExportUseBoxes()[0].find(ProgramText(kTextNothingToExport)), std::string::npos);
  // Nor is there anything for a beam-model file.
  ExportUseBoxes().clear();
  ExportAs(etBeamModel, {folder_.File("nobars.pia")});
  EXPECT_FALSE(sys::FileExists(folder_.File("nobars.pia")));
  ASSERT_EQ(ExportUseBoxes().size(), 1u);
  EXPECT_NE(ExportUseBoxes()[0].find(ProgramText(kTextNothingToExport)), std::string::npos);

  ExportUseBoxes().clear();
  Open(SaveExportFrame(folder_));
  Db().SelectAll(false);
  Application->ProcessMessages();

  // Without a selection the whole model goes; the type's extension replaces
  // the one typed.
  ExportAs(etXSteelASCII, {folder_.File("frame.stp")});
  EXPECT_FALSE(selectionOffered_);
  EXPECT_FALSE(sys::FileExists(folder_.File("frame.stp")));
  const std::vector<std::string> asc = ExportUseLines(folder_.File("frame.asc"));
  EXPECT_EQ(asc.size(), 3u * 8u) << "the girder joined, and the two columns";
  EXPECT_EQ(ini_->GetLastExportType(), etXSteelASCII);

  // The file is there: No to replacing it brings the dialog back, and a
  // cancel then keeps the file and the settings as they were.
  const std::string before = ExportUseBytes(folder_.File("frame.asc"));
  ini_->SetLastExportType(0);
  ExportAs(etXSteelASCII, {folder_.File("frame.asc"), ""});
  EXPECT_EQ(shownDialogs_, 1) << "the cancelled dialog chose no type";
  ASSERT_EQ(ExportUseBoxes().size(), 1u);
  EXPECT_NE(ExportUseBoxes()[0].find(folder_.File("frame.asc")), std::string::npos) << ExportUseBoxes()[0];
  EXPECT_EQ(ExportUseBytes(folder_.File("frame.asc")), before);
  EXPECT_EQ(ini_->GetLastExportType(), 0);

  // The STEP file of the frame is written whole, with no question asked.
  ExportUseBoxes().clear();
  ExportAs(etSTEP, {folder_.File("frame.stp")});
  const std::string step = ExportUseBytes(folder_.File("frame.stp"));
  EXPECT_EQ(step.rfind("ISO-10303-21;", 0), 0u) << step.substr(0, 80);
  EXPECT_NE(step.find("END-ISO-10303-21;"), std::string::npos);
  EXPECT_TRUE(ExportUseBoxes().empty());

  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}

TEST_F(ExportUseCase, AfterALinearRunTheFrameLeavesAsABeamModelFileThatReadsBack) {
  const std::string model = SaveExportFrame(folder_, true);
  Open(model);
  ShowPage(kFirstResultPage);
  ClickPageButton(ptStatic, "acStatikaI");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  Db().SelectAll(false);
  // Saved with its results, so that a change the export made would show.
  Run("acMent");
  ASSERT_FALSE(Db().PendingChanges.Has(ckModified));
  const bool undoModified = window_->Desktop->IsModified();
  const std::string saved = ExportUseBytes(model);

  ExportUseBoxes().clear();
  ExportAs(etBeamModel, {folder_.File("frame.txt")});
  EXPECT_TRUE(ExportUseBoxes().empty());
  EXPECT_EQ(ini_->GetLastExportType(), etBeamModel);
  const std::string bytes = ExportUseBytes(folder_.File("frame.pia"));
  TPianoFile file;
  ASSERT_EQ(ReadPianoFile(bytes.data(), int64_t(bytes.size()), file), plOk) << bytes.size() << " bytes";
  for (int k = 3; k < 7; ++k) ASSERT_TRUE(file.Blocks[k]) << "block " << k + 1;
  const auto& nodes = static_cast<const TSCDCsp&>(*file.Blocks[2]);
  ASSERT_EQ(nodes.Count(), 6) << "every node of the bars";
  // Held along y and about x and z; the supported feet held by springs.
  EXPECT_EQ(nodes.Record(2).Lock.Get(), "010101");
  EXPECT_EQ(nodes.Record(1).Lock.Get(), "333101");
  EXPECT_EQ(file.Blocks[3]->Count(), 5) << "two columns and the girder's three bars";
  // The girder is one continuous beam of its three bars, in order.
  const auto& chains = static_cast<const TSCDSzerkElem&>(*file.Blocks[4]);
  std::vector<int32_t> girder;
  for (int64_t i = 1; i <= chains.Count(); ++i) {
    const TSCDSzerkElemRec r = chains.Record(i);
    if (r.Beam >= 3) girder.push_back(+r.Chain);
  }
  ASSERT_EQ(girder.size(), 3u);
  EXPECT_TRUE(girder[0] == girder[1] && girder[1] == girder[2]);
  // The 20 kN at node 3 in daN.
  const auto& loads = static_cast<const TSCDTeher&>(*file.Blocks[5]);
  ASSERT_EQ(loads.Count(), 1);
  EXPECT_EQ(+loads.Record(1).Type, 'N');
  EXPECT_DOUBLE_EQ(+loads.Record(1).Value[0], -2000);
  EXPECT_EQ(+loads.Record(1).Element, 3);
  // Vertical equilibrium: the columns' normal forces at their feet add up
  // to the 2000 daN. The girder, 6 m with the load 2 m from its end, never
  // bends more than the fixed-end moment P a b² / L² = 20 x 2 x 16 / 36 kNm
  // (177778 daN·cm), the larger of that and the simply supported P a b / L.
  const auto& forces = static_cast<const TSCDIge&>(*file.Blocks[6]);
  double footForces = 0;
  for (int64_t i = 1; i <= forces.Count(); ++i) {
    const TSCDIgeRec r = forces.Record(i);
    EXPECT_EQ(+r.Case, 1);
    if (r.Beam <= 2 && r.Position == 0) footForces += r.Force[0];
    if (r.Beam >= 3) {
      EXPECT_LT(std::fabs(r.Moment[1]), 177778.0) << r.Beam << " at " << r.Position;
    }
  }
  EXPECT_NEAR(std::fabs(footForces), 2000, 1);

  // The export changed nothing of the model.
  EXPECT_FALSE(Db().PendingChanges.Has(ckModified));
  EXPECT_EQ(window_->Desktop->IsModified(), undoModified);
  EXPECT_EQ(ExportUseBytes(model), saved);
  EXPECT_EQ(Db().Lines().SelectedCount(), 0);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}
