// The column check window on an analysed frame whose first two beams are
// 400 x 400 concrete columns: what it takes from the member, the check page
// with the rows' verdicts, and what closing writes into the model (OK
// assigns; Esc, the close box, No and a cancelled save write nothing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rccolumn/ColumnForceRow.h"
#include "design/rccolumn/ColumnResultTable.h"
#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "design/rccolumn/ui/VBOKoord.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/frVBOin.h"
#include "design/rccolumn/ui/frmVasTabla.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/frKoord.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/KorvPageCtrl.h"

namespace {

// Puts the model's column section list in place for the test's models.
struct TColumnListInstalled {
  TColumnListInstalled() : saved(owners::ColumnSectionFactory) { InstallColumnSectionList(); }
  ~TColumnListInstalled() { owners::ColumnSectionFactory = saved; }
  owners::TColumnSectionFactory saved;
};

class VBOEllWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    TKorvDataBase& db = m.db;
    db.SetDesignCode(2);
    analysed::BuildFrame(db);
    // Beams 1 and 2 become 400 x 400 columns of C30/37 (cross-section 2).
    concrete = AddConcrete(db);
    steel = AddSteel(db);
    db.Sections().AddRectangle(0, true, 0.4, 0.4);
    section = db.Sections().Count();
    for (int32_t l : {1, 2}) {
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = int32_t(section);
      attr.Material = concrete;
      db.Lines().PutAttr(l, attr);
    }
    // Column section 1 "C1": 4 bars of 25 mm, 50 mm from the edges, on line 1.
    TColumnSectionRec r{};
    r.Name.Set("C1");
    r.CrossSection = int32_t(section);
    r.Params.Concrete = concrete;
    r.Params.RebarSteel = steel;
    r.Params.StirrupSpacing = 0.2f;
    Stored().PutSection(1, r);
    TVBOEllSession probe(&db);
    probe.LoadCrossSection(int32_t(section));
    const double* b = probe.Data.SectionBox;
    const float y1 = float(b[0] + 0.05), y2 = float(b[2] - 0.05), z1 = float(b[1] + 0.05), z2 = float(b[3] - 0.05);
    for (auto [y, z] : {std::pair{y1, z1}, {y2, z1}, {y2, z2}, {y1, z2}}) Stored().AddBar(1, TColumnBarRec{y, z, 25});
    TLineRCParamRec lp{};
    db.Lines().RCParams().GetParams(1, lp);
    lp.ColumnSection = 1;
    std::memcpy(reinterpret_cast<uint8_t*>(&lp) + 4, &r.Params, sizeof r.Params);
    lp.Param32 = lp.Param36 = 1.0f;
    lp.Param40 = 1;
    db.Lines().RCParams().PutParams(1, lp);
    // The column section keeps its rebar steel in use when the model is saved.
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    for (int32_t l : {1, 2}) db.Lines().SetFlag(l, kFlagsSelected, true);
    errors.clear();
    ShowErrorProc = [](const std::string& text) { errors.push_back(text); };
  }
  void TearDown() override {
    if (window) window->Free();
    ShowErrorProc = nullptr;
  }

  static int32_t AddConcrete(TKorvDataBase& db) {
    const colfix::TConcreteValues v = colfix::EurocodeConcrete();
    TMaterialRec mat{};
    mat.Standard = v.standard;
    mat.Kind = kMaterialConcrete;
    mat.Name.Set("C30/37");
    mat.Ex = 3e7;
    SetMaterialValue(mat, 173, v.alphaFcd);
    SetMaterialValue(mat, 189, v.firstStrain);
    SetMaterialValue(mat, 205, v.secondStrain);
    SetMaterialValue(mat, 213, v.ultimate);
    SetMaterialValue(mat, 221, v.fck);
    SetMaterialValue(mat, 229, v.gammaC);
    SetMaterialValue(mat, 237, v.alpha);
    return int32_t(db.Materials().AddMaterial(mat));
  }
  static int32_t AddSteel(TKorvDataBase& db) {
    const colfix::TSteelValues v = colfix::EurocodeSteel();
    TRebarSteelRec s{};
    s.Standard = v.standard;
    s.Name.Set("B500");
    s.E = v.E;
    s.Strength = v.fyd;
    s.Strain1 = v.yieldStrain;
    s.Strain2 = v.ultimateStrain;
    return int32_t(db.RebarSteels().AddRebarSteel(s));
  }

  TVBOKmtList& Stored() { return *ModelColumnSections(m.db); }
  TLineRCParamRec Params(int32_t line) {
    TLineRCParamRec r{};
    m.db.Lines().RCParams().GetParams(line, r);
    return r;
  }
  // The window on line 1, shown (not modal).
  TfrmVBOEll& Open(int32_t line = 1) {
    window = NewForm<TfrmVBOEll>(nullptr, &m.db);
    window->Line = line;
    window->Show();
    return *window;
  }
  // The window's close query as its modal loop runs it, with the result.
  bool CloseWith(int result) {
    window->SetModalResult(result);
    return window->CloseQuery();
  }
  // The stirrup spacing typed into the parameters.
  void ChangeStirrups(float spacing) {
    window->Dialogs.Parameters = [spacing](TColumnParamBlock& p, TLineRCParamRec&, double&) {
      p.StirrupSpacing = spacing;
      return true;
    };
    ASSERT_TRUE(window->acParameterekExecute());
  }

  static inline std::vector<std::string> errors;
  TVboProgramSettings settings;
  TColumnListInstalled installed;
  analysed::TAnalysedModel m;
  TTestResponder responder;
  int32_t concrete = 0, steel = 0;
  int64_t section = 0;
  TfrmVBOEll* window = nullptr;
};

TEST_F(VBOEllWindowTest, TheMembersSectionAndBarsComeInAndTheCheckPageGivesVerdicts) {
  TfrmVBOEll& w = Open();
  TVBOEllSession& s = *w.Session;
  EXPECT_EQ(s.Data.CrossSectionIndex, section);
  EXPECT_EQ(s.Data.ColumnSectionIndex, 1);
  EXPECT_EQ(s.Columns.BarCount(1), 4);
  EXPECT_DOUBLE_EQ(s.Length, 3.0);
  EXPECT_FALSE(s.CanUndo()) << "opening is no change";
  EXPECT_EQ(w.Caption(), ProgramText(47301) + " - " + CodeLongName(2));
  EXPECT_TRUE(w.acExport->Enabled());
  EXPECT_FALSE(w.acTablazat->Enabled());
  // The bar actions of a section with bars work on the input page (the
  // layouts and the move tools once their tools are registered), and so do
  // the pictures; the information lists wait for a named cross-section and
  // for results.
  for (const char* name : {"acKoordEsBetonfedes", "acSelectAll", "acDeleteSelected", "acKijeloles", "acCopy",
                           "acDokFoto", "acNyomtat"})
    EXPECT_TRUE(w.LaterAction(name)->Enabled()) << name;
  for (const char* name : {"acVBOKmtInfo", "acVBOInfo"}) EXPECT_FALSE(w.LaterAction(name)->Enabled()) << name;

  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(w.CheckPageActive());
  TEUCinoutdrw* d = w.CheckDriver();
  ASSERT_TRUE(d && d->OutputRead());
  EXPECT_GT(d->LevelCount(), 10);
  // Pure compression of 400 x 400 with 4 Φ25 (Eurocode, fcd 20 N/mm², the
  // steel at 2 per mille): As = 4 · π · 0.0125² = 1.9635e-3 m²;
  // 20 000 kN/m² · (0.16 − 0.0019635) m² + 1.9635e-3 m² · 2e8 kN/m² · 0.002
  // = 3160.7 + 785.4 = 3946 kN. The window hands the section with its bars
  // inside the outline, so the surface reaches it within 2 %.
  EXPECT_NEAR(std::abs(d->Nmin()), 3946, 3946 * 0.02);
  ASSERT_NE(w.Table, nullptr);
  const TColumnResultTable& t = *w.Table->Table;
  EXPECT_TRUE(t.ResultsValid);
  int32_t checked = 0;
  for (int32_t i = 1; i <= t.Rows.Count(); ++i)
    if (t.Rows.GetElement(i) > 0) ++checked;
  EXPECT_GE(checked, 2) << "rows of both selected columns";
  // The frame's forces (N and V of 10 kN at most, M of 30 kNm at most) lie
  // well inside: the pure bending capacity alone is about
  // 2 · 490.9e-6 m² · 434 783 kN/m² · 0.9 · 0.35 m = 134 kNm.
  for (int32_t i = 1; i <= t.Rows.Count(); ++i) {
    if (t.Rows.GetElement(i) > 0) {
      EXPECT_EQ(t.VerdictText(t.Rows.Get(i)), kDocPassed) << "row " << i;
    }
  }
  // A typed row beyond the pure compression (-5000 kN against 3946 kN) is
  // checked as it comes and fails.
  TColumnResultTable& table = *w.Table->Table;
  table.SetNewRowForces(-5000, 0, 0, 0, 0);
  const int32_t typed = table.AppendNewRow();
  EXPECT_EQ(table.VerdictText(table.Rows.Get(typed)), kDocFailed);
  table.SetNewRowForces(-100, 5, 5, 5, 5);
  const int32_t small = table.AppendNewRow();
  EXPECT_EQ(table.VerdictText(table.Rows.Get(small)), kDocPassed);
  EXPECT_TRUE(w.acTablazat->Enabled());
  EXPECT_FALSE(w.acExport->Enabled()) << "the section's tools rest on the check page";
  // The display dialog of the active panel opens from the check page; its
  // Cancel leaves the panel as it was.
  ASSERT_TRUE(w.acAbrazolasDialogus->Enabled());
  const uint8_t modeBefore = w.ResultDesktop->ActiveResultPanel()->GetMode();
  int dialogs = 0;
  responder.OnShowModal = [&dialogs](TForm&) {
    ++dialogs;
    return mrCancel;
  };
  EXPECT_FALSE(w.acAbrazolasDialogusExecute());
  responder.OnShowModal = nullptr;
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(w.ResultDesktop->ActiveResultPanel()->GetMode(), modeBefore);

  // The level box lists the surface's levels; in the My-Mz mode it picks
  // the active panel's level.
  EXPECT_EQ(w.tmrcmbN->Items()->Count(), d->LevelCount());
  TVBOEllMultiTaskPanel* panel = w.ResultDesktop->ActiveResultPanel();
  ASSERT_NE(panel, nullptr);
  panel->SetMode(kVBOModeMyMz);
  panel->SyncControls();
  EXPECT_TRUE(w.tmrcmbN->Enabled());
  w.tmrcmbN->SetItemIndex(3);
  w.tmrcmbN->OnChange(w.tmrcmbN);
  EXPECT_EQ(d->GetCurrentLevel(panel->ViewId()), 4);
  panel->SetMode(kVBOModeNMy);
  panel->SyncControls();
  EXPECT_FALSE(w.tmrcmbN->Enabled());

  ASSERT_TRUE(w.ShowInputPage());
  EXPECT_TRUE(s.Data.ResultsValid) << "coming back keeps the results until something changes";
  ChangeStirrups(0.15f);
  EXPECT_FALSE(s.Data.ResultsValid);
  EXPECT_TRUE(w.acUndo->Enabled());
  // Hidden and shown again (as a dialog over it may do): the work stays.
  w.Hide();
  w.Show();
  EXPECT_FLOAT_EQ(s.Params().StirrupSpacing, 0.15f);
  EXPECT_TRUE(s.CanUndo());
  // Unsaved changes: the check page asks to save them first; No or Cancel
  // keeps the input page and the model's section as it was.
  for (int answer : {IDNO, IDCANCEL}) {
    responder.MessageBoxAnswers = {answer};
    EXPECT_FALSE(w.ShowCheckPage());
    EXPECT_FALSE(w.CheckPageActive());
  }
  TColumnParamBlock stored{};
  Stored().GetParams(1, stored);
  EXPECT_FLOAT_EQ(stored.StirrupSpacing, 0.2f);
  // Yes saves them and checks the saved section.
  w.Dialogs.SaveAs = [](int32_t& target, std::string& name) {
    target = 1;
    name = "C1";
    return true;
  };
  responder.MessageBoxAnswers = {IDYES};
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  Stored().GetParams(1, stored);
  EXPECT_FLOAT_EQ(stored.StirrupSpacing, 0.15f);
  // The result panels split and close as the page's buttons ask.
  w.UpdateActionStates();
  ASSERT_TRUE(w.acFuggolegesFelosztas->Enabled());
  w.acFuggolegesFelosztas->Execute();
  EXPECT_EQ(w.ResultDesktop->PanelCount(), 2);
  w.acAblakMegszuntetes->Execute();
  EXPECT_EQ(w.ResultDesktop->PanelCount(), 1);
}

TEST_F(VBOEllWindowTest, ClosingWritesOnlyWhatTheUserAskedFor) {
  struct Case {
    const char* what;
    int result;       // how the window is closed
    float stirrups;   // 0: unchanged
    std::vector<int> answers;  // the save question
    const char* saveAs;        // the save dialog's name (nullptr: cancelled)
    bool closes;
    int32_t line2Section;     // what line 2 refers to afterwards
    float storedStirrups;     // of column section 1 afterwards
  } cases[] = {
      {"OK unchanged assigns to every selected column", mrOk, 0, {}, nullptr, true, 1, 0.2f},
      {"Esc unchanged writes nothing", mrCancel, 0, {}, nullptr, true, 0, 0.2f},
      {"OK, changed, No: nothing written", mrOk, 0.15f, {IDNO}, nullptr, true, 0, 0.2f},
      {"OK, changed, Yes, saved over C1: saved and assigned", mrOk, 0.15f, {IDYES}, "C1", true, 1, 0.15f},
      {"OK, changed, Yes, save cancelled: stays open", mrOk, 0.15f, {IDYES}, nullptr, false, 0, 0.2f},
      {"OK, changed, Cancel: stays open", mrOk, 0.15f, {IDCANCEL}, nullptr, false, 0, 0.2f},
      {"Esc, changed, Yes: saved, nothing assigned", mrCancel, 0.15f, {IDYES}, "C1", true, 0, 0.15f},
      {"Esc, changed, No: nothing written", mrCancel, 0.15f, {IDNO}, nullptr, true, 0, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.db.Lines().SetRCColumnSection(2, 0);
    TColumnParamBlock p{};
    Stored().GetParams(1, p);
    p.StirrupSpacing = 0.2f;
    Stored().SetParams(1, p);
    if (window) window->Free();
    Open();
    if (c.stirrups > 0) ChangeStirrups(c.stirrups);
    responder.MessageBoxAnswers.assign(c.answers.begin(), c.answers.end());
    int32_t saves = 0;
    window->Dialogs.SaveAs = [&c, &saves](int32_t& target, std::string& name) {
      ++saves;
      if (!c.saveAs) return false;
      target = 1;
      name = c.saveAs;
      return true;
    };
    EXPECT_EQ(CloseWith(c.result), c.closes);
    EXPECT_EQ(Params(2).ColumnSection, c.line2Section);
    Stored().GetParams(1, p);
    EXPECT_FLOAT_EQ(p.StirrupSpacing, c.storedStirrups);
    EXPECT_EQ(Stored().Count(), 1) << "no section appended";
    EXPECT_TRUE(responder.MessageBoxAnswers.empty());
    EXPECT_EQ(saves, !c.answers.empty() && c.answers[0] == IDYES ? 1 : 0);
  }
}

TEST_F(VBOEllWindowTest, EscInTheModalWindowAssignsNothingAndOkAssigns) {
  responder.OnShowModal = [](TForm& f) {
    auto& w = dynamic_cast<TfrmVBOEll&>(f);
    WORD key = VK_ESCAPE;
    w.FormKeyDown(&w, key, TShiftState{});
    return mrNone;
  };
  EXPECT_EQ(ShowColumnCheckWindow(&m.db, 1), mrCancel);
  EXPECT_EQ(Params(2).ColumnSection, 0) << "Esc writes nothing";
  responder.OnShowModal = [](TForm& f) {
    dynamic_cast<TfrmVBOEll&>(f).btnOK->Click();
    return mrNone;
  };
  EXPECT_EQ(ShowColumnCheckWindow(&m.db, 1), mrOk);
  EXPECT_EQ(Params(2).ColumnSection, 1) << "OK assigns to the other selected column";
}

// A cross-section without a column section starts a new reinforcement once
// the window is shown, and so do members of different column sections; the
// command asks before it drops changes and leaves the model's list alone.
TEST_F(VBOEllWindowTest, ANewReinforcementStartsWhereNoColumnSectionIsShared) {
  int asked = 0;
  const auto open = [&](int32_t line, int32_t shared) {
    if (window) window->Free();
    window = NewForm<TfrmVBOEll>(nullptr, &m.db);
    window->Line = line;
    window->SelectionColumnSection = shared;
    window->Dialogs.Parameters = [&asked](TColumnParamBlock& p, TLineRCParamRec&, double&) {
      ++asked;
      p.StirrupSpacing = 0.15f;
      return true;
    };
    window->Show();
    Application->ProcessMessages();
    return window->Session.get();
  };
  struct Case {
    int32_t line, shared;
    int32_t columnSection, bars, asked;
    const char* what;
  } cases[] = {
      {2, -1, 0, 0, 1, "the member carries none"},
      {1, 0, 0, 0, 1, "the selected members carry different ones"},
      {2, 1, 1, 4, 0, "the others' column section stands for the member without one"},
      {1, -1, 1, 4, 0, "the member's own"},
  };
  for (const Case& c : cases) {
    asked = 0;
    TVBOEllSession* s = open(c.line, c.shared);
    EXPECT_EQ(s->Data.ColumnSectionIndex, c.columnSection) << c.what;
    EXPECT_EQ(s->Columns.BarCount(1), c.bars) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
    EXPECT_FALSE(s->CanUndo()) << c.what;
    if (c.asked) {
      EXPECT_FLOAT_EQ(s->Params().StirrupSpacing, 0.15f) << c.what;
    }
    // Showing again after a dialog keeps the work.
    window->Hide();
    window->Show();
    Application->ProcessMessages();
    EXPECT_EQ(asked, c.asked) << c.what;
  }
  // The command on "C1" with a change asks first: Cancel keeps all, No
  // drops the window's bars and nothing of the model.
  TfrmVBOEll& w = *window;
  EXPECT_TRUE(w.acNewVas->Enabled());
  ChangeStirrups(0.3f);
  responder.MessageBoxAnswers = {IDCANCEL};
  EXPECT_FALSE(w.acNewVasExecute());
  EXPECT_EQ(w.Session->Columns.BarCount(1), 4);
  responder.MessageBoxAnswers = {IDNO};
  int newAsked = 0;
  w.Dialogs.Parameters = [&newAsked](TColumnParamBlock&, TLineRCParamRec&, double&) { return ++newAsked > 0; };
  EXPECT_TRUE(w.acNewVasExecute());
  EXPECT_EQ(newAsked, 1);
  EXPECT_EQ(w.Session->Columns.BarCount(1), 0);
  EXPECT_EQ(w.Session->Data.ColumnSectionIndex, 0);
  EXPECT_EQ(Stored().BarCount(1), 4) << "the stored column section keeps its bars";
  EXPECT_TRUE(responder.MessageBoxAnswers.empty());
}

TEST_F(VBOEllWindowTest, LoadingTakesWhatWasChosenAndAsksBeforeDroppingChanges) {
  // A second column section "C2" of two bars on the same cross-section.
  TColumnSectionRec r{};
  Stored().GetSection(1, r);
  r.Name.Set("C2");
  r.FirstBar = r.BarCount = 0;
  Stored().PutSection(2, r);
  Stored().AddBar(2, TColumnBarRec{0.1f, 0.1f, 20});
  Stored().AddBar(2, TColumnBarRec{0.3f, 0.3f, 20});
  TfrmVBOEll& w = Open(0);
  TVBOEllSession& s = *w.Session;
  TColumnLoadChoice next;
  w.Dialogs.Load = [&next](TColumnLoadChoice& c) {
    c = next;
    return true;
  };

  // The cross-section alone: a new reinforcement on it.
  next = {int32_t(section), 0, true, false};
  ASSERT_TRUE(w.acBetoltExecute());
  EXPECT_EQ(s.Data.CrossSectionIndex, section);
  EXPECT_EQ(s.Data.ColumnSectionIndex, 0);
  EXPECT_EQ(s.Columns.BarCount(1), 0);
  EXPECT_GT(s.Params().StirrupSpacing, 0) << "a new reinforcement gets the default parameters";

  // Then column section 2 with its bars.
  next = {int32_t(section), 2, false, true};
  ASSERT_TRUE(w.acBetoltExecute());
  EXPECT_EQ(s.Data.ColumnSectionIndex, 2);
  EXPECT_EQ(s.Columns.BarCount(1), 2);
  EXPECT_FALSE(s.CanUndo());

  // With unsaved changes the load asks first: Cancel loads nothing.
  ChangeStirrups(0.1f);
  next = {int32_t(section), 1, false, true};
  responder.MessageBoxAnswers = {IDCANCEL};
  EXPECT_FALSE(w.acBetoltExecute());
  EXPECT_EQ(s.Data.ColumnSectionIndex, 2);
  EXPECT_FLOAT_EQ(s.Params().StirrupSpacing, 0.1f);
  // No drops them and loads section 1.
  responder.MessageBoxAnswers = {IDNO};
  ASSERT_TRUE(w.acBetoltExecute());
  EXPECT_EQ(s.Data.ColumnSectionIndex, 1);
  EXPECT_EQ(s.Columns.BarCount(1), 4);
  TColumnParamBlock stored{};
  Stored().GetParams(2, stored);
  EXPECT_FLOAT_EQ(stored.StirrupSpacing, 0.2f) << "the dropped changes never reached the model";
}

TEST_F(VBOEllWindowTest, TheCoordinateWindowShowsWhereTheSectionIsShown) {
  // The program's coordinate window, shown: it steps aside for the window's own.
  TfrmKoord* program = NewForm<TfrmKoord>(nullptr);
  program->Show();
  TKenyszerObj* programConstraint = ProgramConstraint;
  ASSERT_NE(CoordWindow, nullptr);
  ASSERT_EQ(CoordWindow->Sender, static_cast<TObject*>(program));
  TfrmVBOEll& w = Open();
  ASSERT_NE(w.CoordWindow(), nullptr);
  ASSERT_NE(CoordWindow, nullptr);
  EXPECT_EQ(CoordWindow->Sender, static_cast<TObject*>(w.Koord));
  EXPECT_FALSE(program->Visible());
  EXPECT_FALSE(w.Koord->Visible());
  ASSERT_TRUE(w.acKoordinata->Enabled()) << "the input page shows the section";
  w.acKoordinata->Execute();
  EXPECT_TRUE(w.acKoordinata->Checked());
  EXPECT_TRUE(w.Koord->Visible());
  // A diagram on the check page: the coordinates of the section plane mean
  // nothing there.
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  w.ResultDesktop->ActiveResultPanel()->SetMode(kVBOModeNMy);
  w.UpdateActionStates();
  EXPECT_FALSE(w.acKoordinata->Enabled());
  EXPECT_FALSE(w.Koord->Visible());
  w.ResultDesktop->ActiveResultPanel()->SetMode(kVBOModeEccentricity);
  w.UpdateActionStates();
  EXPECT_TRUE(w.acKoordinata->Enabled());
  // Closed: the program's coordinate window is current and shown again.
  window->Free();
  window = nullptr;
  ASSERT_NE(CoordWindow, nullptr);
  EXPECT_EQ(CoordWindow->Sender, static_cast<TObject*>(program));
  EXPECT_EQ(ProgramConstraint, programConstraint);
  EXPECT_TRUE(program->Visible());
  program->Free();
}

// The check page opens on a panel that draws (the N-My curves); the H and V
// boxes carry the active panel's scales of its mode, through the spin
// buttons and typed values, and a value that is no scale is refused.
TEST_F(VBOEllWindowTest, TheCheckPageStartsOnTheNMyCurvesAndTheScaleBoxesScaleTheActivePanel) {
  TfrmVBOEll& w = Open();
  EXPECT_FALSE(w.tseH->Enabled()) << "nothing to scale on the input page";
  EXPECT_FALSE(w.tseV->Enabled());
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  TVBOEllMultiTaskPanel* p = w.ResultDesktop->ActiveResultPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetMode(), kVBOModeNMy);
  EXPECT_EQ(w.tcmbAbrMod->ItemIndex(), kVBOModeNMy);
  ASSERT_TRUE(w.tseH->Enabled());
  ASSERT_TRUE(w.tseV->Enabled());
  EXPECT_DOUBLE_EQ(w.tseH->Value(), 1);
  EXPECT_DOUBLE_EQ(w.tseV->Value(), 1);

  // A spin button steps by 0.5 and takes effect at once.
  w.tseH->Step(true);
  EXPECT_DOUBLE_EQ(p->GetScaleH(kVBOModeNMy), 1.5);
  // Typed values are taken when the box reports them (after the pause, or Enter).
  struct Typed {
    const char* text;
    bool horizontal;
    double scale;  // the panel's scale afterwards
    double box;    // what the box shows afterwards
  } typed[] = {
      {"2.5", false, 2.5, 2.5},  // a scale
      {"0", false, 2.5, 2.5},    // no scale: the panel's value comes back
      {"80", true, 50, 50},      // above the limit: the limit
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    TTmrSpinEdit* box = t.horizontal ? w.tseH : w.tseV;
    box->SetText(t.text);
    box->ReflectTimer = true;
    box->ReflectValue();
    EXPECT_DOUBLE_EQ(t.horizontal ? p->GetScaleH(kVBOModeNMy) : p->GetScaleV(kVBOModeNMy), t.scale);
    EXPECT_DOUBLE_EQ(box->Value(), t.box);
  }
  EXPECT_DOUBLE_EQ(p->GetScaleH(kVBOModeNMz), 1) << "other modes keep their scales";

  // Another mode shows its own scales; back again, the N-My ones.
  w.tcmbAbrMod->SetItemIndex(kVBOModeNMz);
  w.tcmbAbrMod->OnChange(w.tcmbAbrMod);
  EXPECT_EQ(p->GetMode(), kVBOModeNMz);
  EXPECT_DOUBLE_EQ(w.tseH->Value(), 1);
  w.tcmbAbrMod->SetItemIndex(kVBOModeNMy);
  w.tcmbAbrMod->OnChange(w.tcmbAbrMod);
  EXPECT_DOUBLE_EQ(w.tseH->Value(), 50);
  EXPECT_DOUBLE_EQ(w.tseV->Value(), 2.5);
  // The section modes have no scales: the boxes rest.
  w.tcmbAbrMod->SetItemIndex(kVBOModeEccentricity);
  w.tcmbAbrMod->OnChange(w.tcmbAbrMod);
  EXPECT_FALSE(w.tseH->Enabled());
  EXPECT_FALSE(w.tseV->Enabled());
  // The surface is still there to choose.
  w.tcmbAbrMod->SetItemIndex(kVBOModeSurface);
  w.tcmbAbrMod->OnChange(w.tcmbAbrMod);
  EXPECT_EQ(p->GetMode(), kVBOModeSurface);
  EXPECT_TRUE(w.tseH->Enabled());
  ASSERT_TRUE(w.ShowInputPage());
  EXPECT_FALSE(w.tseH->Enabled());
}

// The main menu and the panels' pop-up menu list the window's actions; the
// View items run the active panel's view actions.
TEST_F(VBOEllWindowTest, TheMenusListTheWindowsActions) {
  TfrmVBOEll& w = Open();
  const auto actionsOf = [](const TMenuItem* level) {
    std::vector<std::string> names;
    for (int i = 0; i < level->Count(); ++i) {
      const TMenuItem* m = level->Items(i);
      names.push_back(m->IsLine() ? "-" : m->Action() ? m->Action()->Name() : m->Caption());
    }
    return names;
  };
  const TMenuItem* bar = w.MainMenu->Items();
  ASSERT_EQ(bar->Count(), 4);
  using V = std::vector<std::string>;
  EXPECT_EQ(actionsOf(bar->Items(0)), (V{"acNewVas", "acBetolt", "acExport", "acNyomtat", "acDokFoto"}));
  EXPECT_EQ(actionsOf(bar->Items(1)), (V{"acUndo", "acRedo", "-", "acSelectAll", "acCopy", "-", "acKoordEsBetonfedes",
                                         "acKiosztas", "acKorKiosztas", "-", "acDeleteSelected"}));
  EXPECT_EQ(actionsOf(bar->Items(3)), (V{"acVBOKmtInfo", "acVBOInfo", "acKoordinata", "-", "acVizszintesFelosztas",
                                         "acFuggolegesFelosztas", "acAblakMegszuntetes"}));
  const TMenuItem* popup = w.EllPopup->Items();
  ASSERT_EQ(popup->Count(), 16);
  EXPECT_EQ(popup->Items(0)->Action(), w.acMegsem);
  EXPECT_EQ(popup->Items(15)->Action(), w.acAbrazolasDialogus);
  EXPECT_EQ(popup->Items(15)->Caption(), ProgramText(3895));
  for (const TMenuItem* level : std::initializer_list<const TMenuItem*>{bar->Items(0), bar->Items(1), bar->Items(3), popup})
    for (int i = 0; i < level->Count(); ++i) {
      if (!level->Items(i)->IsLine()) {
        EXPECT_FALSE(level->Items(i)->Caption().empty()) << level->Caption() << " item " << i;
      }
    }
  // The later tools stay disabled in the menus too.
  EXPECT_EQ(bar->Items(0)->Items(0)->Action(), w.acNewVas);
  EXPECT_TRUE(w.acNewVas->Enabled());
  EXPECT_TRUE(w.LaterAction("acNyomtat")->Enabled()) << "the print command is built";
  EXPECT_EQ(bar->Items(0)->Items(1)->Action(), w.acBetolt);
  EXPECT_TRUE(w.acBetolt->Enabled());
  EXPECT_EQ(w.SectionPanel->PopupMenu(), w.EllPopup);
  // On the input page they act on the section panel.
  const TMenuItem* view = bar->Items(2);
  ASSERT_EQ(view->Count(), 6);
  EXPECT_EQ(view->Items(2)->Action(), w.SectionPanel->ButtonActions[pbFit]);

  // On the check page the View items (main menu and pop-up) run the
  // active result panel's fit, undo and so on.
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  TVBOEllMultiTaskPanel* p = w.ResultDesktop->ActiveResultPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PopupMenu(), w.EllPopup);
  EXPECT_EQ(view->Items(2)->Action(), p->ButtonActions[pbFit]);
  EXPECT_EQ(popup->Items(8)->Action(), p->ButtonActions[pbFit]);
  EXPECT_EQ(view->Items(4)->Action(), p->ButtonActions[pbUndo]);
  EXPECT_EQ(view->Items(2)->Caption(), "Fit");
  // Back on the input page, not the hidden result panel's.
  ASSERT_TRUE(w.ShowInputPage());
  EXPECT_EQ(view->Items(2)->Action(), w.SectionPanel->ButtonActions[pbFit]);
  EXPECT_EQ(popup->Items(10)->Action(), w.SectionPanel->ButtonActions[pbUndo]);
}

TEST_F(VBOEllWindowTest, WithoutAMemberNothingCanBeChecked) {
  TfrmVBOEll& w = Open(0);
  EXPECT_EQ(w.Session->Data.CrossSectionIndex, 0);
  EXPECT_FALSE(w.ShowCheckPage());
  EXPECT_FALSE(w.CheckPageActive());
  EXPECT_FALSE(w.acExport->Enabled());
}

TEST_F(VBOEllWindowTest, UndoBringsTheStirrupsBackAndTheSettingsGoBackToTheModel) {
  TfrmVBOEll& w = Open();
  ChangeStirrups(0.1f);
  ChangeStirrups(0.12f);
  w.acUndoExecute();
  EXPECT_FLOAT_EQ(w.Session->Params().StirrupSpacing, 0.1f);
  w.acUndoExecute();
  EXPECT_FLOAT_EQ(w.Session->Params().StirrupSpacing, 0.2f);
  EXPECT_FALSE(w.acUndo->Enabled());
  w.acRedoExecute();
  EXPECT_FLOAT_EQ(w.Session->Params().StirrupSpacing, 0.1f);

  // Undo names its step; a name of 36 characters or more shows its first
  // 35 followed by "...".
  const std::string longName(40, 'x');
  TColumnParamBlock p = w.Session->Params();
  p.StirrupSpacing = 0.3f;
  w.Session->SetParams(p, longName);
  w.UpdateActionStates();
  EXPECT_EQ(w.acUndo->Caption(), FormatTextArgs(ProgramText(1359), {std::string(35, 'x') + "..."}));
  EXPECT_EQ(w.acUndo->Hint(), longName);
  w.Session->SetParams(p, std::string(35, 'y'));
  w.UpdateActionStates();
  EXPECT_EQ(w.acUndo->Caption(), FormatTextArgs(ProgramText(1359), {std::string(35, 'y')}));

  w.Session->Data.Settings.Switches[3] = 7;
  responder.MessageBoxAnswers = {IDNO};
  ASSERT_TRUE(CloseWith(mrCancel));
  w.FormClose();
  EXPECT_EQ(m.db.ViewSettingsB.Switches[3], 7);
}

}  // namespace

// Pictures of the window on an X display: the input page with the column's
// section and bars, and the check page split into an N-My, a My-Mz and an
// eccentricity panel with rows inside (circles) and outside (crosses).
namespace {

std::string VboEllPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../rccolumn-window-" + name + ".png";
}

class VBOEllWindowPicturesChild : public VBOEllWindowTest {
 protected:
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    VBOEllWindowTest::SetUp();
  }
};

}  // namespace

TEST(VBOEllWindowPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VBOEllWindowPicturesChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the column window did not show on the X display";
}

TEST_F(VBOEllWindowPicturesChild, TheInputPageAndASplitCheckPage) {
  TfrmVBOEll& w = Open();
  w.SetBounds(10, 10, 1000, 660);
  ASSERT_TRUE(WaitUntilShown(&w));
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  w.SectionPanel->ZoomAll();
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(&w, VboEllPicture("input"))) << VboEllPicture("input");
  EXPECT_GT(Grab(w.SectionPanel).ShownPixels(), 2000) << "the section and its bars show";

  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  // Rows outside the surface beside the frame's rows inside it.
  TColumnResultTable& table = *w.Table->Table;
  for (double n : {-3000.0, -1500.0, -500.0}) {
    table.SetNewRowForces(n, 260, 0, 260, 0);
    table.AppendNewRow();
    table.SetNewRowForces(n, 0, 200, 0, 200);
    table.AppendNewRow();
    table.SetNewRowForces(n, 40, 30, 40, 30);
    table.AppendNewRow();
  }
  TVBOMultiTaskDesktop& desk = *w.ResultDesktop;
  desk.Activate(1);
  desk.ResultPanel(1)->SetMode(kVBOModeNMy);
  ASSERT_TRUE(desk.SplitActive(true));
  desk.Activate(2);
  desk.ResultPanel(2)->SetMode(kVBOModeMyMz);
  ASSERT_TRUE(desk.SplitActive(false));
  desk.Activate(3);
  desk.ResultPanel(3)->SetMode(kVBOModeEccentricity);
  for (int32_t i = 1; i <= desk.PanelCount(); ++i) {
    desk.ResultPanel(i)->ZoomAll();
    desk.ResultPanel(i)->Invalidate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  }
  for (int i = 0; i < 8; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(&w, VboEllPicture("check"))) << VboEllPicture("check");
  for (int32_t i = 1; i <= desk.PanelCount(); ++i)
    EXPECT_GT(Grab(desk.ResultPanel(i)).ShownPixels(), 300) << "panel " << i;
}
