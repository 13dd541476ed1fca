// The drawing settings: a value beyond its bounds is refused with its message and set back without touching the model's settings; grid, grid kind and load scales reach the record and the views while the dialog is open (redrawn at once only with immediate update), OK stores every field (the contour angle and its rebuild only for a real change) and Cancel gives back the record, the grid display and the polar kind; the page and the immediate-update box are kept however the dialog closes; the settings commands of the main window open the dialog on their page with the desktop busy and the settings button pressed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/stores/PackedField.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "model/AutoSaveTimer.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/DrawingSettings.h"
#include "ui/main/IconPanel.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frmSzerviz.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

class DrawingSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    SetDecimalSeparator('.');
    OpenTextTables();
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    db_.Create();
    db_.OnChangeNotify = [this](TDBChangeSet& c) {
      for (int k : {int(ckLineFlags), int(ckModified)})
        if (c.Has(k)) log_.push_back("change " + std::to_string(k));
    };
  }
  void TearDown() override {
    db_.OnChangeNotify = nullptr;
    ProgramSettings = nullptr;
    FreeQuantityObjects();
    CurrentUnits = units_;
    CloseTextTables();
    SetDecimalSeparator(separator_);
  }
  // Views that record what they are asked; the active view shows the grid
  // as gridShown_ says.
  TDrawingSettingsViews Views() {
    TDrawingSettingsViews v;
    v.GridShown = [this] { return gridShown_; };
    v.ShowGrid = [this](bool shown) {
      gridShown_ = shown;
      log_.push_back(shown ? "grid on" : "grid off");
    };
    v.RedrawAll = [this] { log_.push_back("redraw"); };
    v.CoordKind = [this] { return coordKind_; };
    v.SetCoordKind = [this](int32_t k) { coordKind_ = k; };
    return v;
  }
  // The dialog shown over the model; work answers it (the error boxes it
  // raises meanwhile are answered OK and their texts kept).
  void Show(const std::function<int(TfrmSzerviz&)>& work) {
    TTestResponder r;
    r.OnShowModal = [&](TForm& f) -> int {
      if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
        boxes_.push_back(box->Caption() + "|" + box->laUzenet->Caption());
        return mrOk;
      }
      return work(dynamic_cast<TfrmSzerviz&>(f));
    };
    std::unique_ptr<TfrmSzerviz> d(NewForm<TfrmSzerviz>(nullptr, &db_, Views()));
    d->ShowModal();
  }
  // The user types the value (internal units) into the field and the field reports it.
  static void Type(TTmrEdit* e, double value) {
    TypeText(e, e->OnValToStr ? e->OnValToStr(e, value) : FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0));
  }
  static void TypeText(TTmrEdit* e, const std::string& text) {
    e->SetText("");
    e->SetText(text);
    e->ReflectValue();
  }
  bool RecordAsSaved(const TModelSettingsRec& saved) const {
    return std::memcmp(&saved, &db_.ModelSettings, sizeof saved) == 0;
  }

  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TUnitSystem units_ = CurrentUnits;
  char separator_ = DecimalSeparator();
  TKorvDataBase db_;
  bool gridShown_ = false;
  int32_t coordKind_ = 0;
  std::vector<std::string> log_;
  std::vector<std::string> boxes_;
};

std::string Message(int32_t text, const std::string& arg = "") {
  return ProgramText(470) + "|" + (arg.empty() ? ProgramText(text) : FormatTextArgs(ProgramText(text), {arg}));
}

std::string Degrees(double v) { return GetQuantityObject(3)->FormatValue(v, true); }

TEST_F(DrawingSettingsTest, AValueBeyondItsBoundsIsRefusedWithItsMessage) {
  db_.ModelSettings.CustomAngle = 30;
  const TModelSettingsRec saved = db_.ModelSettings;
  struct Case {
    int32_t tag;
    double typed;
    std::string message;  // empty: no message, the field only keeps the focus
    double becomes;
  } const cases[] = {
      {sfGridX, 0, Message(2323), saved.GridSpacing[0]},
      {sfCursorZ, 0.000001, Message(2323), saved.CursorStep[2]},
      {sfCtrlFactor, 0.0001, Message(2324, "0.001"), saved.CtrlMultiplier},
      {sfCtrlFactor, 5000, Message(2320), saved.CtrlMultiplier},
      {sfAngleStep, 0.5, Message(2325, Degrees(1)), 1},
      {sfCustomAngle, -5, Message(2326), 30},
      {sfPrecision, 1e-8, Message(2327), saved.EditTolerance},
      {sfZoom, 11, Message(2321), 10},
      {sfZoom, 0.05, Message(2329, "0.1"), 0.1},
      {sfContour, 200, Message(2322, Degrees(180)), 180},
      {sfGridY, 500, "", 500},
      {sfForceScale, 0.001, "", 0.001},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    int rounds = 0;
    Show([&](TfrmSzerviz& d) {
      if (++rounds > 1) return int(mrCancel);  // OK was refused
      Type(d.Field(c.tag), c.typed);
      EXPECT_TRUE(RecordAsSaved(saved)) << "tag " << c.tag << ": the record is untouched while open";
      EXPECT_NEAR(d.Field(c.tag)->ValueExt(), c.becomes, 1e-9) << "tag " << c.tag;
      return int(mrOk);
    });
    const std::vector<std::string> expected = c.message.empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.message};
    EXPECT_EQ(boxes_, expected) << "tag " << c.tag;
    EXPECT_EQ(rounds, c.message.empty() ? 2 : 1) << "tag " << c.tag << ": OK closes only with valid values";
    if (c.message.empty()) {
      EXPECT_TRUE(RecordAsSaved(saved)) << "tag " << c.tag << ": nothing stored";
    }
    db_.ModelSettings = saved;
  }
}

TEST_F(DrawingSettingsTest, LiveGridChangesRedrawByTheImmediateUpdateAndCancelPutsThemBack) {
  const TModelSettingsRec saved = db_.ModelSettings;
  struct Case {
    bool atOnce;
    std::vector<std::string> whileOpen, afterCancel;
  } const cases[] = {
      {true, {"grid on", "redraw", "redraw"}, {"grid off", "redraw"}},
      {false, {"grid on"}, {"grid off"}},
  };
  for (const Case& c : cases) {
    ini_->SetRefreshView(c.atOnce);
    gridShown_ = false;
    log_.clear();
    Show([&](TfrmSzerviz& d) {
      Type(d.teGdX, 2.5);
      EXPECT_EQ(log_, c.whileOpen) << "typing a step shows the grid";
      EXPECT_EQ(db_.ModelSettings.GridSpacing[0], 2.5) << "the grid takes the step at once";
      log_.clear();
      return int(mrCancel);
    });
    EXPECT_EQ(log_, c.afterCancel) << "at once " << c.atOnce;
    EXPECT_TRUE(RecordAsSaved(saved));
    EXPECT_FALSE(gridShown_);
  }

  // A grid kind chosen while the grid is hidden shows it; a load scale
  // reaches the record at once.
  ini_->SetRefreshView(true);
  log_.clear();
  Show([&](TfrmSzerviz& d) {
    d.cbGridTipus->SetItemIndex(0);
    d.cbGridTipusChange(d.cbGridTipus);
    EXPECT_TRUE(gridShown_);
    EXPECT_TRUE(d.cbGrid->Checked());
    EXPECT_EQ(db_.ModelSettings.GridType, 0);
    Type(d.teThVonal, 3.5);
    EXPECT_EQ(Val(db_.ModelSettings.LineLoadFactor), 3.5f);
    return int(mrCancel);
  });
  EXPECT_TRUE(RecordAsSaved(saved));
}

TEST_F(DrawingSettingsTest, OkStoresEveryFieldAndRebuildsContoursOnlyForARealChange) {
  ini_->SetRefreshView(false);
  ASSERT_EQ(Val(db_.ModelSettings.ContourAngle), 9.0f);
  struct Case {
    const char* contour;  // in degrees
    std::vector<std::string> log;
  } const cases[] = {
      {"9.000001", {"change 19", "grid off", "redraw"}},
      {"30", {"change 2", "redraw", "change 19", "grid off", "redraw"}},
  };
  for (const Case& c : cases) {
    const float contour = db_.ModelSettings.ContourAngle;
    log_.clear();
    Show([&](TfrmSzerviz& d) {
      Type(d.teKdY, 0.25);
      Type(d.teCtrl, 5);
      Type(d.teKdA, 45);
      Type(d.teSzp, 0.0002);
      Type(d.teZoom, 2);
      Type(d.teThFel, 7);  // live: waits for a redraw at OK
      TypeText(d.teKontur, c.contour);
      d.seAura->SetValue(9);
      d.cbAutoResz->SetChecked(false);
      log_.clear();
      return int(mrOk);
    });
    EXPECT_EQ(log_, c.log) << c.contour;
    const TModelSettingsRec& r = db_.ModelSettings;
    EXPECT_EQ(Val(r.CursorStep[1]), 0.25);
    EXPECT_EQ(Val(r.CtrlMultiplier), 5);
    EXPECT_EQ(Val(r.AngleStep), 45);
    EXPECT_DOUBLE_EQ(r.EditTolerance, 0.0002);
    EXPECT_EQ(Val(r.ZoomFactor), 2.0f);
    EXPECT_EQ(Val(r.SurfaceLoadFactor), 7.0f);
    EXPECT_EQ(Val(r.SnapRadius), 9);
    EXPECT_EQ(r.AutoParts, 0);
    EXPECT_EQ(Val(r.ContourAngle), std::string(c.contour) == "30" ? 30.0f : contour)
        << "a change below 0.00001 is none";
    EXPECT_TRUE(db_.PendingChanges.Has(ckModified));
  }
}

TEST_F(DrawingSettingsTest, MarksOfChangeAndTheCancelledPolarKind) {
  // A box ticked and unticked again after another change leaves the dialog changed.
  TDrawingSettingsEdit edit(db_, Views());
  TDrawingSettingsValues v = edit.Begin();
  edit.MarkReady();
  edit.MarkChanged();
  edit.BoxClicked(true);
  edit.BoxClicked(false);
  EXPECT_TRUE(edit.Changed());
  v.Field[sfZoom] = 4;
  edit.Close(true, v);
  EXPECT_EQ(Val(db_.ModelSettings.ZoomFactor), 4.0f);

  // Nothing changed: OK stores nothing and the model stays unmodified.
  db_.ClearChanges({ckModified});
  log_.clear();
  v = edit.Begin();
  edit.MarkReady();
  v.Field[sfZoom] = 6;
  edit.Close(true, v);
  EXPECT_EQ(Val(db_.ModelSettings.ZoomFactor), 4.0f);
  EXPECT_TRUE(log_.empty());

  // A scale an old model brought beyond its bounds, left untouched, neither
  // keeps the dialog open nor changes.
  db_.ModelSettings.ForceFactor = 0;
  int rounds = 0;
  Show([&](TfrmSzerviz& d) {
    ++rounds;
    Type(d.teZoom, 3);
    return int(mrOk);
  });
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(Val(db_.ModelSettings.ForceFactor), 0.0f);
  EXPECT_EQ(Val(db_.ModelSettings.ZoomFactor), 3.0f);

  // Another polar kind, then Cancel: the coordinate window has its own back.
  coordKind_ = 1;
  ini_->SetPreferencesPage(2);
  ini_->SetRefreshView(true);
  Show([&](TfrmSzerviz& d) {
    EXPECT_EQ(d.pcSzerviz->ActivePageIndex(), 2) << "the page left in the settings";
    EXPECT_EQ(d.HelpContext, 121);
    EXPECT_EQ(d.rgPol->ItemIndex(), 1);
    d.rgPol->SetItemIndex(0);
    d.rgPolClick(d.rgPol);
    EXPECT_EQ(coordKind_, 0) << "the coordinate window takes the kind at once";
    d.pcSzerviz->SelectPage(d.tsSzerk);
    d.cbFrissites->SetChecked(false);
    return int(mrCancel);
  });
  EXPECT_EQ(coordKind_, 1);
  EXPECT_EQ(ini_->GetPreferencesPage(), 1) << "Cancel keeps the page shown";
  EXPECT_FALSE(ini_->GetRefreshView());
  ini_->SetPreferencesPage(3);  // the preferences' language page: not one of these
  Show([&](TfrmSzerviz& d) {
    EXPECT_EQ(d.pcSzerviz->ActivePageIndex(), 0);
    EXPECT_EQ(d.HelpContext, 118);
    return int(mrCancel);
  });
}

TEST_F(DrawingSettingsTest, TheSettingsCommandsOpenTheDialogOnTheirPage) {
  TfrmKorv* w = NewForm<TfrmKorv>(nullptr);
  w->UpdateAllActions();
  TSpeedButton* button = w->IconPanel->Button("btnszerviz");
  int page = -1;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) -> int {
    auto& d = dynamic_cast<TfrmSzerviz&>(f);
    page = d.pcSzerviz->ActivePageIndex();
    EXPECT_TRUE(w->Desktop->Busy);
    EXPECT_TRUE(button->Down());
    EXPECT_TRUE(w->AutoSave().Suspended());
    Type(d.teZoom, 2.5);
    return mrOk;
  };
  const struct {
    const char* action;
    int32_t page;
  } commands[] = {{"acGridKurzor", 0}, {"acSzerkesztes", 1}, {"acRajz", 2}, {"acSzervGridKurzor", 0}};
  for (const auto& c : commands) {
    page = -1;
    ASSERT_TRUE(w->Action(c.action)->Enabled()) << c.action;
    w->Action(c.action)->Execute();
    EXPECT_EQ(page, c.page) << c.action;
    EXPECT_FALSE(w->Desktop->Busy) << c.action;
    EXPECT_FALSE(button->Down()) << c.action;
    EXPECT_FALSE(w->AutoSave().Suspended()) << c.action;
  }
  EXPECT_EQ(Val(w->Desktop->Database->ModelSettings.ZoomFactor), 2.5f);
  EXPECT_TRUE(button->Enabled());
  // While the desktop is busy the icon column's command waits.
  w->Desktop->Busy = true;
  w->UpdateAllActions();
  EXPECT_FALSE(w->Action("acSzerviz")->Enabled());
  page = -1;
  w->Action("acRajz")->Execute();
  EXPECT_EQ(page, -1);
  w->Desktop->Busy = false;
  w->Free();
  Application->ProcessMessages();
}

}  // namespace
