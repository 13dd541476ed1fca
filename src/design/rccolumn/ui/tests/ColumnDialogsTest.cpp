// The column window's parameter, load, save and progress dialogs driven
// through their controls, and the check run under its progress window: the
// parameter dialog hands back only on OK, keeps OK from closing on a value
// not above 0 (also hidden Romanian ones) and adds a grade to the model only
// on OK; the load dialog offers concrete cross-sections and the column
// sections of the chosen one; the save dialog trims, asks before
// overwriting a name of any case and stays open on an empty name or No; the
// progress window exists only while the driver runs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "design/rccolumn/ColumnCheckRun.h"
#include "design/rccolumn/VBOEllSession.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "design/rccolumn/ui/ColumnCheckWindow.h"
#include "design/rccolumn/ui/frVBOPar.h"
#include "design/rccolumn/ui/frVBOabr.h"
#include "design/rccolumn/ui/frVBOin.h"
#include "design/rccolumn/ui/frVBOout.h"
#include "design/rccolumn/ui/frVBOpr2.h"
#include "design/rccolumn/ui/frVBOpro.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/tests/FakeCodeModel.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBErrorList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyList.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

namespace column_dialogs_test {

std::vector<std::string>& Errors() {
  static std::vector<std::string> shown;
  return shown;
}
std::vector<std::string>& Questions() {
  static std::vector<std::string> asked;
  return asked;
}
bool& Answer() {
  static bool yes = false;
  return yes;
}

// Texts, units, a library folder of the test's own and the message boxes
// caught.
struct ColumnDialogs : ::testing::Test {
  TProgramTextsOpen texts;
  TErrorBoxProc savedError = ShowErrorProc;
  TAskYesNoProc savedAsk = AskYesNoProc;
  bool ownUnits = false;
  std::string folder;
  void SetUp() override {
    ownUnits = !GetQuantityObject(2);
    if (ownUnits) {
      CreateQuantityObjects();
      // The units the program shows after start-up.
      savedUnits = CurrentUnits;
      LoadDefaultUnits(CurrentUnits);
      ApplyUnitSystem();
    }
    folder = testing::TempDir() + "column_dialog_libraries/";
    std::filesystem::create_directories(folder);
    SetProgramFolders(folder);
    Errors().clear();
    Questions().clear();
    Answer() = false;
    ShowErrorProc = [](const std::string& text) { Errors().push_back(text); };
    AskYesNoProc = [](const std::string& text, int32_t) {
      Questions().push_back(text);
      return Answer();
    };
  }
  void TearDown() override {
    ShowErrorProc = savedError;
    AskYesNoProc = savedAsk;
    ClearProgramFolders();
    if (!ownUnits) return;
    FreeQuantityObjects();
    CurrentUnits = savedUnits;
  }
  TUnitSystem savedUnits{};
};

// ---- Parameter dialog ---------------------------------------------------------

struct ParameterDialog : ColumnDialogs {
  TFakeCodeModel model;
  std::unique_ptr<TDBSzabvanyObj> code;
  TColumnSectionRec section{};
  TLineRCParamRec line{};
  double length = 3;

  // A model with a concrete of the code and no rebar steel; the library
  // holds one steel of the code.
  void Open(uint8_t codeId) {
    TRebarSteelRec steel{};
    steel.Standard = MaterialCodeNumber(codeId);
    steel.Name.Set("TESTSTEEL");
    steel.E = 200000;
    steel.Strength = 350;
    std::ofstream(RebarLibraryPath(codeId), std::ios::binary)
        .write(reinterpret_cast<const char*>(&steel), sizeof steel);
    TMaterialRec concrete{};
    concrete.Standard = MaterialCodeNumber(codeId);
    concrete.Kind = mkConcrete;
    concrete.Name.Set("TESTCONCRETE");
    model.materials = {concrete};
    model.steels.clear();
    code = CreateDesignCode(&model, codeId);
    std::memset(&section, 0, sizeof section);
    section.FirstBar = 3;
    section.BarCount = 4;
    section.Name.Set("C1");
    section.CrossSection = 2;
    section.Params.Concrete = 1;
    section.Params.RebarSteel = 0;
    section.Params.StirrupSpacing = 0.15f;
    section.Params.ConcreteFactor = 0.85f;
    section.Params.SecondFactor = 0.5f;
    std::memset(section.Params.Reserved, 0x5A, sizeof section.Params.Reserved);
    std::memset(&line, 0, sizeof line);
    line.ColumnSection = 7;
    line.Param32 = 1;
    line.Param36 = 2;
    line.Param40 = 1;
    std::memset(line.Param44, 0x33, sizeof line.Param44);
  }
  bool Run(const std::function<int(TfrmVBOPar&, int round)>& work) {
    auto* d = NewForm<TfrmVBOPar>(nullptr, code.get());
    int round = 0;
    TTestResponder r;
    r.OnShowModal = [&](TForm& f) { return work(dynamic_cast<TfrmVBOPar&>(f), round++); };
    const bool ok = d->Execute(section, line, length);
    d->Free();
    return ok;
  }
};

TEST_F(ParameterDialog, ShowsTheValuesAndHandsTheEditedOnesBackOnOK) {
  Open(0);
  const TColumnSectionRec before = section;
  ASSERT_TRUE(Run([&](TfrmVBOPar& d, int) {
    EXPECT_EQ(d.HelpContext, TfrmVBOPar::kHelpContext);
    EXPECT_TRUE(d.gbKihajl->Visible());
    EXPECT_FALSE(d.cbFelkem->Visible());
    EXPECT_FALSE(d.lmncol->Visible());
    EXPECT_NEAR(d.lblmKengyelTav->ValueExt(), 0.15, 1e-6);
    EXPECT_NEAR(d.lmNuKy->ValueExt(), 1, 1e-9);
    EXPECT_NEAR(d.lmNuKz->ValueExt(), 2, 1e-9);
    EXPECT_NEAR(d.lmL->ValueExt(), 3, 1e-9);
    EXPECT_EQ(d.coBetonMSz->Text(), "TESTCONCRETE");
    // No steel in the model: the first of the list, the library's.
    EXPECT_EQ(d.coBetonacelMSz->Text(), "TESTSTEEL");
    d.lblmKengyelTav->SetValueExt(0.25);
    d.lmNuKy->SetValueExt(0.7);
    d.lmL->SetValueExt(4.5);
    d.btnOK->Click();
    return mrOk;
  }));
  EXPECT_FLOAT_EQ(section.Params.StirrupSpacing, 0.25f);
  EXPECT_FLOAT_EQ(line.Param32, 0.7f);
  EXPECT_FLOAT_EQ(line.Param36, 2.0f);
  EXPECT_EQ(line.Param40, 1);
  EXPECT_DOUBLE_EQ(length, 4.5);
  EXPECT_EQ(section.Params.Concrete, 1);
  EXPECT_EQ(section.Params.RebarSteel, 1);  // the library's steel, now the model's
  EXPECT_EQ(model.RebarSteelCount(), 1);
  // What the dialog does not edit comes back as it went in.
  EXPECT_EQ(section.FirstBar, before.FirstBar);
  EXPECT_EQ(section.BarCount, before.BarCount);
  EXPECT_EQ(section.Name.Get(), "C1");
  EXPECT_EQ(section.CrossSection, 2);
  EXPECT_EQ(std::memcmp(section.Params.Reserved, before.Params.Reserved, sizeof before.Params.Reserved), 0);
  EXPECT_FLOAT_EQ(section.Params.SecondFactor, 0.5f) << "only the Romanian code sets it";
  EXPECT_EQ(line.ColumnSection, 7);
  EXPECT_EQ(line.Param44[11], 0x33);
}

// Cancel hands nothing back and adds no grade of the library to the model.
TEST_F(ParameterDialog, CancelChangesNothing) {
  Open(0);
  const TColumnSectionRec before = section;
  EXPECT_FALSE(Run([&](TfrmVBOPar& d, int) {
    EXPECT_EQ(d.coBetonacelMSz->Text(), "TESTSTEEL");
    d.lblmKengyelTav->SetValueExt(0.3);
    return mrCancel;
  }));
  EXPECT_EQ(model.RebarSteelCount(), 0);
  EXPECT_EQ(std::memcmp(&section, &before, sizeof section), 0);
  EXPECT_FLOAT_EQ(line.Param32, 1.0f);
}

// A value not above 0 keeps the dialog open with the message and its box
// focused; with the Romanian code the hidden buckling values count too, and
// the second factor comes back as 1.
TEST_F(ParameterDialog, ValuesNotAboveZeroKeepItOpen) {
  struct TCase {
    const char* name;
    uint8_t code;
    int field;  // 0 stirrups, 1 nu Ky, 2 nu Kz, 3 L, 4 m_bc
  };
  const TCase cases[] = {{"stirrups", 0, 0}, {"nu Ky", 0, 1}, {"L", 2, 3},
                         {"Romanian nu Kz, hidden", 1, 2}, {"Romanian m_bc", 1, 4}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.code);
    Errors().clear();
    int rounds = 0;
    ASSERT_TRUE(Run([&](TfrmVBOPar& d, int round) {
      rounds = round + 1;
      TLabelMertek* fields[5] = {d.lblmKengyelTav, d.lmNuKy, d.lmNuKz, d.lmL, d.lmmbc};
      if (c.code == 1) {
        EXPECT_FALSE(d.gbKihajl->Visible());
        EXPECT_TRUE(d.cbFelkem->Visible());
        EXPECT_FALSE(d.lmmbt->Visible());
      }
      if (round == 0) {
        fields[c.field]->SetValueExt(0);
        return mrOk;
      }
      EXPECT_EQ(Errors().size(), 1u);
      fields[c.field]->SetValueExt(0.9);
      if (c.code == 1) d.cbFelkem->SetChecked(true);
      return mrOk;
    }));
    EXPECT_EQ(rounds, 2);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(ProgramText(4606)), std::string::npos);
    if (c.code == 1) {
      EXPECT_FLOAT_EQ(section.Params.SecondFactor, 1.0f);
      EXPECT_EQ(section.Params.HardeningSteel, 1);
    }
  }
}

// The captions of the buckling values follow the design code.
TEST_F(ParameterDialog, BucklingCaptionsByCode) {
  const struct {
    uint8_t code;
    int32_t y, z, l;
  } cases[] = {{0, 4609, 4610, 4612}, {2, 4609, 4610, 4612}, {1, 4609, 4610, 4612}, {3, 4614, 4616, 4617}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    Open(c.code);
    Run([&](TfrmVBOPar& d, int) {
      EXPECT_EQ(d.lmNuKy->Caption().rfind(ProgramText(c.y), 0), 0u) << d.lmNuKy->Caption();
      EXPECT_EQ(d.lmNuKz->Caption().rfind(ProgramText(c.z), 0), 0u) << d.lmNuKz->Caption();
      EXPECT_EQ(d.lmL->Caption().rfind(ProgramText(c.l), 0), 0u) << d.lmL->Caption();
      EXPECT_EQ(d.pgSTAS->TabVisible(), c.code == 1);
      return mrCancel;
    });
  }
}

// ---- Load dialog --------------------------------------------------------------

TColumnSectionRec Named(const std::string& name, int32_t crossSection) {
  TColumnSectionRec r{};
  r.Name.Set(name);
  r.CrossSection = crossSection;
  return r;
}

struct LoadDialog : ColumnDialogs {
  TSzelvenyList sections;
  TVBOKmtList columns{nullptr};
  void SetUp() override {
    ColumnDialogs::SetUp();
    sections.CreatePlain();
    sections.AddRectangle(0, true, 0.4, 0.4);  // 1
    TSzelvenyRec plain{};
    plain.Name.Set("NO GEOMETRY");
    plain.A = 0.01;
    sections.PutSection(2, plain);             // 2: not offered
    sections.AddRectangle(0, true, 0.3, 0.5);  // 3
    columns.PutSection(1, Named("free", 0));
    columns.PutSection(2, Named("on 1", 1));
    columns.PutSection(3, Named("on 3", 3));
    columns.PutSection(4, Named("on 3 too", 3));
  }
  static std::vector<std::string> ItemsOf(TComboBox* c) {
    std::vector<std::string> v;
    for (int i = 0; i < c->Items()->Count(); ++i) v.push_back(c->Items()->Strings(i));
    return v;
  }
};

TEST_F(LoadDialog, OffersConcreteSectionsAndTheColumnSectionsOfTheChosenOne) {
  TColumnLoadChoice choice;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOin&>(f);
    EXPECT_EQ(ItemsOf(d.cmbKmt), (std::vector<std::string>{sections.GetName(1), sections.GetName(3)}));
    EXPECT_EQ(d.cmbKmt->ItemIndex(), 1);  // the preset cross-section 3
    EXPECT_EQ(ItemsOf(d.cmbVasalas), (std::vector<std::string>{"free", "on 3", "on 3 too"}));
    // The preset column section belongs to cross-section 1: the first is selected.
    EXPECT_EQ(d.cmbVasalas->ItemIndex(), 0);
    d.cmbKmt->SetItemIndex(0);
    d.cmbKmt->OnChange(d.cmbKmt);
    EXPECT_EQ(ItemsOf(d.cmbVasalas), (std::vector<std::string>{"free", "on 1"}));
    d.cmbVasalas->SetItemIndex(1);
    d.btnOK->Click();
    return mrOk;
  };
  ASSERT_TRUE(RunColumnLoadDialog(sections, columns, 3, 2, choice));
  EXPECT_EQ(choice.CrossSection, 1);
  EXPECT_EQ(choice.ColumnSection, 2);
  EXPECT_TRUE(choice.LoadCrossSection);
  EXPECT_TRUE(choice.LoadColumnSection);
}

// A list left out answers the window's current index; its box disables the
// list (and the cross-section's buttons).
TEST_F(LoadDialog, ListsLeftOutAnswerTheCurrentIndices) {
  TColumnLoadChoice choice;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOin&>(f);
    EXPECT_TRUE(d.cmbKmt->Enabled());
    d.cbKmt->SetChecked(false);
    EXPECT_FALSE(d.cmbKmt->Enabled());
    EXPECT_FALSE(d.btnSzelvenytar->Enabled());
    EXPECT_FALSE(d.btnUjSzelv->Enabled());
    // The column sections follow the window's cross-section now.
    EXPECT_EQ(ItemsOf(d.cmbVasalas), (std::vector<std::string>{"free", "on 1"}));
    d.cbVasalas->SetChecked(false);
    EXPECT_FALSE(d.cmbVasalas->Enabled());
    d.btnOK->Click();
    return mrOk;
  };
  ASSERT_TRUE(RunColumnLoadDialog(sections, columns, 1, 2, choice));
  EXPECT_EQ(choice.CrossSection, 1);
  EXPECT_EQ(choice.ColumnSection, 2);
  EXPECT_FALSE(choice.LoadCrossSection);
  EXPECT_FALSE(choice.LoadColumnSection);
}

// A section added through the library button is selected with its column sections.
TEST_F(LoadDialog, ASectionAddedByTheLibraryButtonIsSelected) {
  TColumnLoadChoice choice;
  TTestResponder r;
  int32_t added = 0;
  r.OnShowModal = [&](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOin&>(f);
    d.btnSzelvenytar->Click();
    EXPECT_EQ(d.cmbKmt->Items()->Count(), 3);
    EXPECT_EQ(d.cmbKmt->ItemIndex(), 2);
    EXPECT_EQ(ItemsOf(d.cmbVasalas), (std::vector<std::string>{"free"}));
    d.btnOK->Click();
    return mrOk;
  };
  ASSERT_TRUE(RunColumnLoadDialog(sections, columns, 1, 2, choice, nullptr, [&] {
    sections.AddRectangle(0, true, 0.25, 0.25);
    return added = sections.Count();
  }));
  EXPECT_EQ(choice.CrossSection, added);
  EXPECT_EQ(choice.ColumnSection, 1);
}

// ---- Save dialog --------------------------------------------------------------

struct SaveDialog : ColumnDialogs {
  TVBOKmtList columns{nullptr};
  void SetUp() override {
    ColumnDialogs::SetUp();
    columns.PutSection(1, Named("Corner", 1));
    columns.PutSection(2, Named("Edge", 1));
  }
};

TEST_F(SaveDialog, ListsTheSectionsAndCopiesTheChosenName) {
  int32_t target = 2;
  std::string name;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOout&>(f);
    EXPECT_EQ(d.lbVasalasok->Items()->Count(), 2);
    EXPECT_EQ(d.lbVasalasok->ItemIndex(), 1);
    EXPECT_EQ(d.edNev->Text(), "Edge");
    d.lbVasalasok->SetItemIndex(0);
    d.lbVasalasok->OnClick(d.lbVasalasok);
    EXPECT_EQ(d.edNev->Text(), "Corner");
    // A key that moves the selection copies the name too.
    SendKey(d.lbVasalasok, VK_DOWN);
    EXPECT_EQ(d.lbVasalasok->ItemIndex(), 1);
    EXPECT_EQ(d.edNev->Text(), "Edge");
    d.edNev->SetText("  Middle ");
    d.btnOK->Click();
    return mrNone;
  };
  ASSERT_TRUE(RunColumnSaveDialog(columns, target, name));
  EXPECT_EQ(target, 3) << "a new name is appended";
  EXPECT_EQ(name, "Middle");
  EXPECT_TRUE(Questions().empty());
}

// An empty name and No to the overwrite question keep the dialog open; Yes
// overwrites the section whose name differs only in case.
TEST_F(SaveDialog, EmptyNameAndNoKeepItOpen) {
  int32_t target = -1;
  std::string name;
  TTestResponder r;
  int round = 0;
  r.OnShowModal = [&](TForm& f) {
    auto& d = dynamic_cast<TfrmVBOout&>(f);
    ++round;
    EXPECT_EQ(d.lbVasalasok->ItemIndex(), 0) << "no preset: the first";
    d.edNev->SetText("   ");
    d.btnOK->Click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(Errors().size(), 1u);
    d.edNev->SetText(" edge");
    Answer() = false;
    d.btnOK->Click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(Questions().size(), 1u);
    Answer() = true;
    d.btnOK->Click();
    EXPECT_EQ(d.ModalResult(), mrOk);
    return mrNone;
  };
  ASSERT_TRUE(RunColumnSaveDialog(columns, target, name));
  EXPECT_EQ(round, 1);
  EXPECT_EQ(target, 2);
  EXPECT_EQ(name, "edge");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(ProgramText(4417)), std::string::npos);
  EXPECT_NE(Questions()[0].find(ProgramText(4418)), std::string::npos);
}

TEST_F(SaveDialog, CancelHandsNothingBack) {
  int32_t target = 1;
  std::string name = "kept";
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    dynamic_cast<TfrmVBOout&>(f).edNev->SetText("Other");
    return mrCancel;
  };
  EXPECT_FALSE(RunColumnSaveDialog(columns, target, name));
  EXPECT_EQ(target, 1);
  EXPECT_EQ(name, "kept");
}

// ---- Progress window and the check run ---------------------------------------

TEST_F(ColumnDialogs, ProgressWindowShowsThePercentage) {
  auto* f = NewForm<TfrmVBOpro>(nullptr);
  EXPECT_EQ(f->Label1->Caption(), ProgramText(4399));
  const struct {
    double x;
    int position;
    const char* text;
  } cases[] = {{0, 0, "0%"}, {0.254, 25, "25%"}, {0.255, 26, "26%"}, {1, 100, "100%"}, {1.7, 100, "100%"},
               {-0.2, 0, "0%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    f->SetFraction(c.x);
    EXPECT_EQ(f->ProgressBar1->Position(), c.position);
    EXPECT_EQ(f->Label2->Caption(), c.text);
  }
  // No caption bar: a press on the window drags it.
  f->Show();
  f->SetBounds(100, 100, f->Width(), f->Height());
  SendMouseDown(f->Label1, TMouseButton::mbLeft, 10, 5);
  SendMouseMove(f->Label1, 40, 25, ssLeft);
  SendMouseUp(f->Label1, TMouseButton::mbLeft, 40, 25);
  EXPECT_EQ(f->Left(), 130);
  EXPECT_EQ(f->Top(), 120);
  SendMouseMove(f->Label1, 60, 60, 0);
  EXPECT_EQ(f->Left(), 130) << "released: no more dragging";
  f->Free();
}

// Cancel of the cover progress dialog raises the flag and leaves it open.
TEST_F(ColumnDialogs, CoverProgressCancelOnlyRaisesTheFlag) {
  auto* f = NewForm<TfrmVBOProgress2>(nullptr);
  EXPECT_FALSE(f->Cancelled);
  EXPECT_FALSE(f->btnOK->Visible());
  EXPECT_EQ(f->ProgressBar1->Max(), 1000);
  f->Show();
  f->btnCancel->Click();
  EXPECT_TRUE(f->Cancelled);
  EXPECT_EQ(f->ModalResult(), mrNone);
  EXPECT_TRUE(f->Visible());
  f->Free();
}

struct CheckRun : ColumnDialogs {
  colfix::TColumnModel m{0};
  TColumnCheckSubject subject;
  void SetUp() override {
    ColumnDialogs::SetUp();
    m.sections.AddRectangle(0, true, 0.4, 0.4);
    subject.Model = &m.db;
    subject.Sections = &m.sections;
    subject.Columns = &m.columns;
    subject.Length = 3;
  }
};

// The progress window exists while the driver computes and is gone after;
// the level combo lists the driver's levels.
TEST_F(CheckRun, ProgressWindowLivesWhileTheDriverRuns) {
  m.Column(m.AddConcrete(colfix::HungarianConcrete()), m.AddSteel(colfix::HungarianSteel()),
           colfix::CornerBars(0.15f, 25));
  int calls = 0, withWindow = 0;
  TEUCinoutdrw drv([&](double x) {
    ++calls;
    if (frmVBOpro && frmVBOpro->Visible() && !frmVBOpro->Modal()) ++withWindow;
    VBOCheckProgress(x);
  });
  auto* host = NewForm<TForm>(nullptr);
  auto* label = new TLabelMertek(host);
  label->SetParent(host);
  auto* combo = new TComboBox(host);
  combo->SetParent(host);
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  label->SetMertek(GetQuantityObject(30));
  label->MoveSisterRunTime = false;
  label->SetSister(combo);
  const int32_t panel = drv.AddPanel();
  const TColumnCheckOutcome out = ExecuteColumnCheck(drv, nullptr, nullptr, subject, label, combo);
  ASSERT_TRUE(out.Valid) << out.Error;
  EXPECT_GT(calls, 0);
  EXPECT_EQ(withWindow, calls);
  EXPECT_EQ(frmVBOpro, nullptr);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(combo->Items()->Count(), drv.LevelCount());
  EXPECT_EQ(combo->ItemIndex(), drv.GetCurrentLevel(panel) - 1);
  host->Free();
}

// A check stopped by the model's error list shows it, is not valid and
// frees the progress window.
TEST_F(CheckRun, AStoppedCheckShowsWhyAndStaysInvalid) {
  m.Column(m.AddConcrete(colfix::HungarianConcrete()), m.AddSteel(colfix::HungarianSteel()), {});
  TEUCinoutdrw drv(VBOCheckProgress);
  const TColumnCheckOutcome out = ExecuteColumnCheck(drv, nullptr, nullptr, subject, nullptr, nullptr);
  EXPECT_FALSE(out.Valid);
  EXPECT_EQ(frmVBOpro, nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(ProgramText(47101).substr(0, 20)), std::string::npos) << Errors()[0];
  EXPECT_EQ(m.db.Errors().Count(), 0) << "the list was shown";

  // A model shown in the program gets its error list window, under the
  // column check's list code.
  std::vector<int32_t> lists;
  std::vector<int64_t> entries;
  m.db.OnShowErrors = [&](TKorvDataBase* db, int32_t code) {
    lists.push_back(code);
    entries.push_back(db->Errors().Count());
  };
  EXPECT_FALSE(ExecuteColumnCheck(drv, nullptr, nullptr, subject, nullptr, nullptr).Valid);
  EXPECT_EQ(lists, std::vector<int32_t>{kColumnCheckErrorList});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_GE(entries[0], 1);
  EXPECT_EQ(Errors().size(), 1u) << "no second message box";
}


// ---- Saving and loading by name, end to end ----------------------------------

// The window's working section is saved into the model's column section list
// under the name the save dialog returns, found again by the load dialog and
// loaded back with its bars.
struct SaveAndLoad : ColumnDialogs {
  owners::TColumnSectionFactory savedFactory = nullptr;
  std::unique_ptr<colfix::TColumnModel> m;
  void SetUp() override {
    ColumnDialogs::SetUp();
    savedFactory = owners::ColumnSectionFactory;
    InstallColumnSectionList();
    m = std::make_unique<colfix::TColumnModel>(2);
    m->AddConcrete(colfix::EurocodeConcrete());
    m->AddSteel(colfix::EurocodeSteel());
    m->db.Sections().AddRectangle(0, true, 0.4, 0.4);
    TColumnSectionRec corner = Named("Corner", 1);
    corner.Params.StirrupSpacing = 0.2f;
    Stored().PutSection(1, corner);
    Stored().AddBar(1, {0, 0, 12});
  }
  void TearDown() override {
    m.reset();
    owners::ColumnSectionFactory = savedFactory;
    ColumnDialogs::TearDown();
  }
  TVBOKmtList& Stored() { return *ModelColumnSections(m->db); }
};

TEST_F(SaveAndLoad, ASectionSavedByNameIsLoadedBackByName) {
  ASSERT_NE(ModelColumnSections(m->db), nullptr);
  TVBOEllSession s(&m->db);
  s.LoadCrossSection(1);
  s.LoadColumnSection(0);
  for (const TColumnBarRec& b : colfix::CornerBars(0.15f, 25)) s.Columns.AddBar(1, b);

  // Typed in another case with blanks: overwrites "Corner" after the question.
  Answer() = true;
  int32_t target = s.Data.ColumnSectionIndex;
  std::string name;
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = dynamic_cast<TfrmVBOout&>(f);
      d.edNev->SetText("  corner ");
      d.btnOK->Click();
      return mrNone;
    };
    ASSERT_TRUE(RunColumnSaveDialog(Stored(), target, name));
  }
  EXPECT_EQ(Questions().size(), 1u);
  ASSERT_TRUE(s.SaveInto(target, name));
  EXPECT_EQ(Stored().Count(), 1);
  EXPECT_EQ(Stored().GetName(1), "corner");
  EXPECT_EQ(Stored().BarCount(1), 4);

  // A new name appends.
  s.Columns.AddBar(1, {0, 0, 16});
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = dynamic_cast<TfrmVBOout&>(f);
      d.edNev->SetText("Middle");
      d.btnOK->Click();
      return mrNone;
    };
    ASSERT_TRUE(RunColumnSaveDialog(Stored(), target, name));
  }
  ASSERT_TRUE(s.SaveInto(target, name));
  ASSERT_EQ(Stored().Count(), 2);
  EXPECT_EQ(Stored().GetName(2), "Middle");
  EXPECT_EQ(Stored().BarCount(2), 5);

  // The load dialog lists both by name; "corner" is loaded back.
  TColumnLoadChoice choice;
  {
    TTestResponder r;
    r.OnShowModal = [](TForm& f) {
      auto& d = dynamic_cast<TfrmVBOin&>(f);
      EXPECT_EQ(LoadDialog::ItemsOf(d.cmbVasalas), (std::vector<std::string>{"corner", "Middle"}));
      d.cmbVasalas->SetItemIndex(0);
      d.btnOK->Click();
      return mrOk;
    };
    ASSERT_TRUE(RunColumnLoadDialog(m->db.Sections(), Stored(), 1, 2, choice));
  }
  ASSERT_EQ(choice.ColumnSection, 1);
  s.LoadColumnSection(choice.ColumnSection);
  EXPECT_EQ(s.Columns.GetName(1), "corner");
  EXPECT_EQ(s.Columns.BarCount(1), 4);
}


// ---- Pictures on a virtual display -------------------------------------------

std::string DialogPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../rccolumn-dialog-" + name + ".png";
}

struct ColumnDialogPictureChild : ParameterDialog {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ParameterDialog::SetUp();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) ParameterDialog::TearDown();
    ProgramFonts = fonts;
  }
  // Shows the form, writes its picture and checks that something shows.
  static void Picture(TForm* f, const std::string& name) {
    f->Show();
    ASSERT_TRUE(WaitUntilShown(f));
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(f, DialogPicture(name))) << DialogPicture(name);
    EXPECT_GE(Grab(f).ShownPixels(), 50) << name << " shows nothing";
  }
  TFontSettings fonts = ProgramFonts;
};

TEST_F(ColumnDialogPictureChild, TheFourDialogs) {
  // The parameter dialog as Execute shows it, with the column's values.
  for (uint8_t c : {uint8_t(2), uint8_t(1)}) {
    Open(c);
    Run([&](TfrmVBOPar& d, int) {
      Picture(&d, c == 1 ? "parameters-romanian" : "parameters");
      return mrCancel;
    });
  }

  TSzelvenyList sections;
  sections.CreatePlain();
  sections.AddRectangle(0, true, 0.4, 0.4);
  TSzelvenyRec rect{};
  sections.GetSection(1, rect);
  rect.Name.Set("R 400x400");
  sections.PutSection(1, rect);
  TVBOKmtList columns(nullptr);
  columns.PutSection(1, Named("Corner", 1));
  columns.PutSection(2, Named("Edge", 0));
  auto* in = NewForm<TfrmVBOin>(nullptr);
  in->Sections = &sections;
  in->Columns = &columns;
  in->CurrentCrossSection = in->CrossSectionIndex = 1;
  Picture(in, "load");
  in->Free();

  auto* out = NewForm<TfrmVBOout>(nullptr);
  out->Columns = &columns;
  out->Target = 2;
  Picture(out, "save");
  out->Free();

  auto* pro = NewForm<TfrmVBOpro>(nullptr);
  pro->SetFraction(0.42);
  Picture(pro, "progress");
  pro->Free();
}

TEST(ColumnDialogPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("*ColumnDialogPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the dialogs did not show on the X display";
}


// ---- The display dialog of the check page --------------------------------------

// Two result panels over a small surface of four levels.
struct DisplayDialogRun : ::testing::Test {
  TVboProgramSettings settings;
  TVboTestHost host;
  std::unique_ptr<TVboTestForm> ui;
  TComboBox* combo = nullptr;
  void SetUp() override {
    ui = std::make_unique<TVboTestForm>(host);
    ui->Form->Show();
    Application->ProcessMessages();
    ASSERT_TRUE(ui->Results->Driver->ReadOutputText(VboSmallSurface())) << ui->Results->Driver->Error();
    ui->Results->Activate(1);
    ASSERT_TRUE(ui->Results->SplitActive(false));
    ui->Results->Activate(1);
    combo = new TComboBox(ui->Form);
    combo->SetParent(ui->Form);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* t : {"-20", "-10", "0", "5"}) combo->Items()->Add(t);
  }
  void TearDown() override {
    ui.reset();
    Application->ProcessMessages();
  }
  TVBOEllMultiTaskPanel* Panel(int32_t i) const { return ui->Results->ResultPanel(i); }
};

TEST_F(DisplayDialogRun, ChecksFirstWhenNeededAndGivesTheModeToThePanels) {
  struct TCase {
    const char* name;
    bool valid, canCheck, applyToAll;
    int answer;
    int checks;
    uint8_t first, second;  // the panels' modes after
  };
  const TCase cases[] = {
      {"not valid: the check first, OK for every panel", false, true, true, mrOk, 1, 4, 4},
      {"valid: no check, OK for the active panel", true, true, false, mrOk, 0, 2, 4},
      {"nothing to check: the dialog opens all the same", false, false, false, mrOk, 0, 5, 4},
      {"Cancel changes no mode", true, true, true, mrCancel, 0, 5, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    int checks = 0;
    TTestResponder r;
    r.OnShowModal = [&](TForm& f) {
      auto& d = dynamic_cast<TfrmVBOabr&>(f);
      EXPECT_EQ(d.ViewId, Panel(1)->ViewId());
      d.SetMode(c.first);
      d.cbOsszesAblakban->SetChecked(c.applyToAll);
      if (c.first == 4) d.tmrcmbN->SetItemIndex(1);
      return c.answer;
    };
    const bool ok = ExecuteColumnDisplayDialog(*ui->Results, c.valid, c.canCheck, [&] {
      ++checks;
      return true;
    }, combo);
    EXPECT_EQ(ok, c.answer == mrOk);
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(Panel(1)->GetMode(), c.first);
    EXPECT_EQ(Panel(2)->GetMode(), c.second);
    if (c.first == 4 && ok) {
      EXPECT_EQ(ui->Results->Driver->GetCurrentLevel(Panel(1)->ViewId()), 2);
      EXPECT_EQ(combo->ItemIndex(), 1);
    }
  }
}

TEST_F(DisplayDialogRun, TheLevelComboSetsTheActivePanelsLevel) {
  TEUCinoutdrw& d = *ui->Results->Driver;
  const int32_t a = Panel(1)->ViewId(), b = Panel(2)->ViewId();
  d.SetCurrentLevel(a, 3);
  d.SetCurrentLevel(b, 3);
  EXPECT_FALSE(ChooseColumnLevel(*ui->Results, 2)) << "the same level";
  EXPECT_FALSE(ChooseColumnLevel(*ui->Results, -1)) << "no selection";
  EXPECT_EQ(d.GetCurrentLevel(a), 3);
  Panel(1)->Validate(VBOChanges({kVBOChangeRedraw, kVBOChangeRepaint}));
  ASSERT_FALSE(Panel(1)->Pending.test(kVBOChangeRedraw));
  EXPECT_TRUE(ChooseColumnLevel(*ui->Results, 0));
  EXPECT_EQ(d.GetCurrentLevel(a), 1);
  EXPECT_EQ(d.GetCurrentLevel(b), 3) << "only the active panel";
  EXPECT_TRUE(Panel(1)->Pending.test(kVBOChangeRedraw));
}

}  // namespace column_dialogs_test
