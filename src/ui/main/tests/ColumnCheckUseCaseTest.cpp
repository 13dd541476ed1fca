// An engineer opens a saved frame whose concrete column carries a column
// section, analyses it, selects the column and presses Column check: the
// window opens on the column's section and bars, the check page gives the
// design-force rows their verdicts, the stirrup spacing is changed in the
// parameter dialog and OK saves the section over its old place and assigns
// it. Saved and opened again, the column carries the same section and the
// check gives the same verdicts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rccolumn/ColumnResultTable.h"
#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/frVBOPar.h"
#include "design/rccolumn/ui/frVBOout.h"
#include "design/rccolumn/ui/frmVasTabla.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/EurocodeConcreteMaterials.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "foundation/text/TextProcs.h"
#include "ui/main/frKvMeN.h"
#include "ui/tasks/TaskHooks.h"

namespace {

// A frame under the Eurocode whose beams 1 and 2 are 400 x 400 columns of
// C30/37 (fcd 20 N/mm²) with B500 bars; beam 1 carries column section "C1"
// of four 25 mm bars 50 mm from the edges, stirrups at 200 mm.
std::string SaveColumnFrame(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcEurocode);
  analysed::BuildFrame(db);
  const int32_t concrete = int32_t(db.Materials().AddMaterial(EurocodeC3037()));
  const int32_t steel = int32_t(db.RebarSteels().AddRebarSteel(EurocodeB500()));
  db.Sections().AddRectangle(0, true, 0.4, 0.4);
  const int32_t section = db.Sections().Count();
  for (int32_t l : {1, 2}) {
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = section;
    attr.Material = concrete;
    db.Lines().PutAttr(l, attr);
  }
  TVBOKmtList& columns = *ModelColumnSections(db);
  TColumnSectionRec r{};
  r.Name.Set("C1");
  r.CrossSection = section;
  r.Params.Concrete = concrete;
  r.Params.RebarSteel = steel;
  r.Params.StirrupSpacing = 0.2f;
  columns.PutSection(1, r);
  TVBOEllSession probe(&db);
  probe.LoadCrossSection(section);
  const double* b = probe.Data.SectionBox;
  const float y1 = float(b[0] + 0.05), y2 = float(b[2] - 0.05), z1 = float(b[1] + 0.05), z2 = float(b[3] - 0.05);
  for (auto [y, z] : {std::pair{y1, z1}, {y2, z1}, {y2, z2}, {y1, z2}}) columns.AddBar(1, TColumnBarRec{y, z, 25});
  TLineRCParamRec lp{};
  db.Lines().RCParams().GetParams(1, lp);
  lp.ColumnSection = 1;
  std::memcpy(reinterpret_cast<uint8_t*>(&lp) + 4, &r.Params, sizeof r.Params);
  lp.Param32 = lp.Param36 = 1.0f;
  lp.Param40 = 1;
  db.Lines().RCParams().PutParams(1, lp);
  const std::string file = folder.File("ColumnFrame.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

// What the engineer read in one check.
struct TColumnReading {
  std::string Section;
  int32_t Bars = 0;
  float Stirrups = 0;
  std::vector<int32_t> Verdicts;  // per row of an element
};

class ColumnCheckUseCase : public AnalysedWindowUse {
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
  std::string SettingsFileName() const override { return "User_columncheck.ini"; }

  int Answer(TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;  // save before the run: yes
    if (auto* w = dynamic_cast<TfrmVBOEll*>(&f)) return Check(*w);
    if (auto* d = dynamic_cast<TfrmVBOPar*>(&f)) {
      d->lblmKengyelTav->SetValueExt(newStirrups_);
      d->btnOK->Click();
      return mrNone;
    }
    if (auto* d = dynamic_cast<TfrmVBOout*>(&f)) {
      ++saveDialogs_;
      d->btnOK->Click();  // the name of the edited section: over its own place
      return mrNone;
    }
    return mrCancel;
  }
  // The column window as the engineer works it.
  int Check(TfrmVBOEll& w) {
    TColumnReading r;
    r.Section = w.Session->Columns.GetName(1);
    r.Bars = w.Session->Columns.BarCount(1);
    r.Stirrups = w.Session->Params().StirrupSpacing;
    EXPECT_TRUE(w.ShowCheckPage()) << w.CheckError;
    if (w.Table) {
      const TColumnResultTable& t = *w.Table->Table;
      for (int32_t i = 1; i <= t.Rows.Count(); ++i)
        if (t.Rows.GetElement(i) > 0) r.Verdicts.push_back(t.VerdictText(t.Rows.Get(i)));
    }
    readings_.push_back(r);
    if (newStirrups_ > 0) {
      EXPECT_TRUE(w.ShowInputPage());
      EXPECT_TRUE(w.acParameterekExecute());
      responder_.MessageBoxAnswers = {IDYES};  // save the changes: yes
    }
    w.btnOK->Click();
    return mrNone;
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
  float newStirrups_ = 0;
  int saveDialogs_ = 0;
  std::vector<TColumnReading> readings_;
};

}  // namespace

TEST_F(ColumnCheckUseCase, AColumnsSectionIsCheckedChangedAssignedAndKeptOnReopening) {
  const std::string file = SaveColumnFrame(folder_);
  Open(file);
  Run("acStatikaI");
  SelectOnly({1});
  newStirrups_ = 0.15f;
  Run("acVBO");
  ASSERT_EQ(readings_.size(), 1u);
  EXPECT_EQ(readings_[0].Section, "C1");
  EXPECT_EQ(readings_[0].Bars, 4);
  EXPECT_FLOAT_EQ(readings_[0].Stirrups, 0.2f);
  // The frame's forces (10 kN loads on 3 m members) lie far inside the
  // surface of the 400 x 400 column: every row of column 1 passes.
  ASSERT_FALSE(readings_[0].Verdicts.empty());
  for (int32_t v : readings_[0].Verdicts) EXPECT_EQ(v, kDocPassed);
  EXPECT_EQ(saveDialogs_, 1);
  EXPECT_FLOAT_EQ(Params(1).Param12, 0.15f) << "the new stirrup spacing is assigned to the column";
  EXPECT_EQ(Params(1).ColumnSection, 1);
  EXPECT_EQ(ModelColumnSections(Db())->Count(), 1) << "saved over its own place";

  Run("acMent");
  Open(file);
  Run("acStatikaI");
  SelectOnly({1});
  newStirrups_ = 0;
  Run("acVBO");
  ASSERT_EQ(readings_.size(), 2u);
  EXPECT_EQ(readings_[1].Section, "C1");
  EXPECT_EQ(readings_[1].Bars, 4);
  EXPECT_FLOAT_EQ(readings_[1].Stirrups, 0.15f);
  EXPECT_EQ(readings_[1].Verdicts, readings_[0].Verdicts);
}

// Without a selected column the command first asks for the columns (Cancel
// ends it); columns of two cross-sections are one column section only when
// the engineer agrees, and then only the first one's cross-section gets it.
TEST_F(ColumnCheckUseCase, TheColumnsAreSelectedFirstAndDifferingColumnsAreAskedAbout) {
  const std::string file = SaveColumnFrame(folder_);
  Open(file);
  // Line 2 becomes a 300 x 300 column.
  Db().Sections().AddRectangle(0, true, 0.3, 0.3);
  TLineAttrRec attr{};
  Db().Lines().GetAttr(2, attr);
  attr.Section = Db().Sections().Count();
  Db().Lines().PutAttr(2, attr);
  Run("acStatikaI");
  const auto savedSelection = TaskHooks().SelectObjectsModal;
  int32_t selections = 0;
  bool chooses = false;
  TaskHooks().SelectObjectsModal = [&](int32_t prompt, const TObjKindSet& kinds) {
    ++selections;
    EXPECT_EQ(prompt, 47459);
    EXPECT_TRUE(kinds.Has(4)) << "beams";
    if (chooses) SelectOnly({1});
    return chooses;
  };
  // The questions the program's message box asked, answered with `answer`.
  std::vector<std::string> questions;
  bool answer = false;
  responder_.OnShowModal = [&](TForm& f) {
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      questions.push_back(box->laUzenet->Caption());
      return answer ? int(mrYes) : int(mrNo);
    }
    return Answer(f);
  };
  struct Case {
    const char* what;
    bool chooses;      // the modal selection ends with OK (and line 1 selected)
    size_t readings;   // windows shown so far
  } cases[] = {
      {"the selection cancelled: no window", false, 0},
      {"a column chosen: the window on it", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectOnly({});
    chooses = c.chooses;
    Run("acVBO");
    EXPECT_EQ(readings_.size(), c.readings);
  }
  EXPECT_EQ(selections, 2);
  EXPECT_TRUE(questions.empty()) << questions.front();

  // Line 2 is on a cross-section of its own: the question; No opens nothing.
  SelectOnly({1, 2});
  Run("acVBO");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], ProgramText(47460));
  EXPECT_EQ(readings_.size(), 1u);
  // Yes opens on line 1; OK gives C1 to line 1 but not to line 2 of the other cross-section.
  answer = true;
  Run("acVBO");
  EXPECT_EQ(questions.size(), 2u);
  ASSERT_EQ(readings_.size(), 2u);
  EXPECT_EQ(readings_[1].Section, "C1");
  EXPECT_EQ(selections, 2) << "columns were selected: no selection asked";
  EXPECT_EQ(Params(1).ColumnSection, 1);
  EXPECT_EQ(Params(2).ColumnSection, 0) << "C1's bars lie on another cross-section";
  TaskHooks().SelectObjectsModal = savedSelection;
}

// Columns of one cross-section but different column sections share none:
// the window starts a new reinforcement and asks its parameters; leaving
// with Esc keeps each column's own.
TEST_F(ColumnCheckUseCase, ColumnsOfDifferentColumnSectionsStartANewOne) {
  const std::string file = SaveColumnFrame(folder_);
  Open(file);
  TVBOKmtList& stored = *ModelColumnSections(Db());
  TColumnSectionRec c2{};
  stored.GetSection(1, c2);
  c2.Name.Set("C2");
  stored.PutSection(2, c2);
  stored.AddBar(2, TColumnBarRec{0, 0, 32});
  TLineAttrRec first{}, second{};
  Db().Lines().GetAttr(1, first);
  Db().Lines().GetAttr(2, second);
  second.Section = first.Section;
  Db().Lines().PutAttr(2, second);
  Db().Lines().SetRCColumnSection(2, 2);
  Run("acStatikaI");
  SelectOnly({1, 2});
  newStirrups_ = 0.25f;
  int parameterDialogs = 0;
  TColumnReading opened;
  responder_.OnShowModal = [&](TForm& f) {
    if (auto* w = dynamic_cast<TfrmVBOEll*>(&f)) {
      Application->ProcessMessages();  // the window's step after showing
      opened.Section = w->Session->Columns.GetName(1);
      opened.Bars = w->Session->Columns.BarCount(1);
      opened.Stirrups = w->Session->Params().StirrupSpacing;
      WORD key = VK_ESCAPE;
      w->FormKeyDown(w, key, TShiftState{});
      return int(mrNone);
    }
    if (dynamic_cast<TfrmVBOPar*>(&f)) ++parameterDialogs;
    return Answer(f);
  };
  Run("acVBO");
  EXPECT_EQ(parameterDialogs, 1) << "the new reinforcement asks its parameters";
  EXPECT_EQ(opened.Section, "");
  EXPECT_EQ(opened.Bars, 0);
  EXPECT_FLOAT_EQ(opened.Stirrups, 0.25f);
  EXPECT_EQ(Params(1).ColumnSection, 1);
  EXPECT_EQ(Params(2).ColumnSection, 2);
}
