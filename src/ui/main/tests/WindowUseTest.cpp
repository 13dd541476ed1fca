// The main window as an engineer uses it, with the mouse and the keyboard:
// models are framed when they appear (opened, reopened from the recent list,
// in a new split view, after an undone split); the perspective window's angle
// edits take what is typed; the wheel over a view zooms at the pointer, also
// while the keyboard is elsewhere; the buttons of the views show pictures and
// every button of the icon column and the status bar its hint; the model
// information window shows the last save, its separators clear of the values;
// Copy puts the view on the clipboard also as a standard image; the grid
// shows under the model when it is switched on; in the preferences a click on
// a colour picture chooses it and Escape on an open list closes only the list;
// moving about with the mouse leaves the model unchanged, and so do resizing
// the window, the page tabs, a perspective turned by the rotate button and
// Redraw, so that File, New asks nothing; the status bar's
// hint goes when the pointer leaves its button; the sample models beside the
// program open framed and without a word.
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/main/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "graphics/devices/ProjObj.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Menus.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/IconPanel.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/frInfo.h"
#include "ui/main/frMentes.h"
#include "ui/main/frmNew.h"
#include "ui/main/frmNezet.h"
#include "ui/main/frmPref.h"
#include "ui/controls/KorvPageCtrl.h"
#include "platform/vcl/Dialogs.h"
#include "ui/main/frmPersp.h"
#include "platform/vcl/Lists.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ModelViewDesktop.h"
#include "foundation/stores/DataBaseUndo.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// What the boxes said.
std::vector<std::string>& boxes_ = ShownWindowBoxes();

std::string UsePicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../use-" + name + ".png"; }

class WindowUseTest : public ShownMainWindow {
 protected:
  // A long row of nodes, far beyond a new view's window.
  std::string SavedRow(const std::string& name, int n) const {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, n, 2);
    const std::string file = folder_.File(name);
    EXPECT_TRUE(db.Save(file, false));
    return file;
  }
};

// The part of the view's shown window that the model fills along its wider
// side, or 0 when some of the model lies outside the window.
double Framing(TViewPanel& v) {
  double x1, y1, x2, y2, w[4] = {};
  v.GetModelExtent(x1, y1, x2, y2);
  v.GetViewportWindow(w, 0);
  const double l = std::min(w[0], w[2]), r = std::max(w[0], w[2]);
  const double b = std::min(w[1], w[3]), t = std::max(w[1], w[3]);
  const double tol = 1e-6 * std::max(r - l, t - b);
  if (x1 < l - tol || x2 > r + tol || y1 < b - tol || y2 > t + tol) return 0;
  return std::max((x2 - x1) / (r - l), (y2 - y1) / (t - b));
}

void ExpectFramed(TfrmKorv& w, const std::string& when) {
  ASSERT_GE(w.Desktop->ViewCount(), 1) << when;
  for (int32_t i = 1; i <= w.Desktop->ViewCount(); ++i) {
    const double f = Framing(*w.Desktop->View(i));
    EXPECT_GT(f, 0.5) << when << ", view " << i << ": the model fills " << f << " of the view";
  }
}

// Off to one side and far too close: what a model must not be left at.
void LoseTheModel(TfrmKorv& w) {
  for (int32_t i = 1; i <= w.Desktop->ViewCount(); ++i) {
    TViewPanel& v = *w.Desktop->View(i);
    v.Projector()->SetWindow(500, 500, 501, 501);
    v.InvalidateView();
  }
  // Views travel with the model; here no save question is wanted.
  w.Desktop->Database->PendingChanges.Exclude(ckModified);
}

}  // namespace

TEST_F(WindowUseTest, ModelsAreFramedWhenTheyAppear) {
  const std::string row = SavedRow("Row.kvs", 40);
  const std::string other = SavedRow("Other.kvs", 12);

  LoseTheModel(*window_);
  TTestResponder r;
  r.FileNames = {row};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().NodeCount(), 80);
  ExpectFramed(*window_, "File, Open");
  EXPECT_FALSE(Db().PendingChanges.Has(ckModified)) << "framing is no change of the model";

  r.FileNames = {other};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().NodeCount(), 24);
  LoseTheModel(*window_);
  // The recent list: the row is second now.
  TMenuItem* second = window_->MenuItem("F21");
  ASSERT_TRUE(second && second->Visible());
  second->Click();
  ASSERT_EQ(Db().NodeCount(), 80);
  ExpectFramed(*window_, "a recent file");

  window_->Action("acAblFugg")->Execute();
  ASSERT_EQ(window_->Desktop->ViewCount(), 2);
  EXPECT_GT(Framing(*window_->Desktop->View(2)), 0.5) << "the new split view";
  window_->Action("acAblVizsz")->Execute();
  ASSERT_EQ(window_->Desktop->ViewCount(), 3);
  EXPECT_GT(Framing(*window_->Desktop->View(3)), 0.5) << "the second split view";

  window_->UpdateAllActions();
  ASSERT_TRUE(window_->Action("acUndo")->Enabled());
  window_->Action("acUndo")->Execute();
  ASSERT_EQ(window_->Desktop->ViewCount(), 2);
  ExpectFramed(*window_, "an undone split");
}

namespace {
void TypeAngles(TfrmKorv* window_, bool persp) {
  TKorvDataBase& db = *window_->Desktop->Database;
  fixture::BuildGrid(db, 3, 3);
  if (persp) window_->Action("acPersp")->Execute();
  TViewPanel* v = window_->Desktop->ActiveView();
  window_->MenuItem("mnPerspBeall")->Click();
  TfrmPerspective* p = window_->Perspective;
  if (!p || !p->Visible()) {
    ADD_FAILURE() << "the perspective window did not open";
    return;
  }
  // Inside the main window, it is no window of its own that takes the
  // place of the active one, also when the main window is activated again:
  // an edit of the palette that has the keyboard counts as focused.
  EXPECT_EQ(Screen->ActiveForm(), window_);
  window_->BringToFront();
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  EXPECT_EQ(Screen->ActiveForm(), window_);
  Application->ProcessMessages();
  const struct {
    TSpinEdit* edit;
    const char* typed;
    int angle;  // 0 H, 1 V, 2 P
    double expected;
  } cases[] = {{p->seH, "45", 0, 45}, {p->seV, "-1", 1, 359}, {p->seP, "120", 2, 120}};
  for (const auto& c : cases) {
    c.edit->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(c.edit->Focused()) << c.typed;
    EXPECT_EQ(Screen->ActiveForm(), window_);
    SendKey(c.edit, VK_END);
    for (int i = 0; i < 4; ++i) SendKey(c.edit, VK_BACK);
    SendText(c.edit, c.typed);
    // The idle refresh of the window leaves what is being typed alone.
    Application->Idle();
    Application->ProcessMessages();
    EXPECT_EQ(c.edit->Text(), c.typed);
    SendKey(c.edit, VK_RETURN);
    Application->ProcessMessages();
    const TProjector& pr = *v->Projector();
    const double shown = c.angle == 0 ? pr.Alfa : c.angle == 1 ? pr.Beta : pr.Gamma;
    EXPECT_NEAR(shown, c.expected, 1e-9) << c.typed;
  }
  // Typed and left alone, with the program idle between the keys, the angle
  // applies after its wait.
  SendClick(p->seV, 10, 8);
  SendKey(p->seV, VK_END);
  for (int i = 0; i < 4; ++i) SendKey(p->seV, VK_BACK);
  for (char ch : std::string("75")) {
    SendText(p->seV, std::string(1, ch));
    Application->ProcessMessages();
    Application->Idle();
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2600);
  while (std::chrono::steady_clock::now() < until) {
    Application->ProcessMessages();
    Application->Idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(p->seV->Text(), "75");
  EXPECT_NEAR(v->Projector()->Beta, 75, 1e-9);
}
}  // namespace

TEST_F(WindowUseTest, ThePerspectiveWindowTakesTypedAngles) { TypeAngles(window_, false); }

// The same on the X display, where the toolkit's real focus and keyboard
// handling decide, with pictures for a person to look at.
namespace {
struct WindowUseChild : PicturesChild {
  void SetUp() override {
    PicturesChild::SetUp();
    if (IsSkipped()) return;
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    boxes_.clear();
    ShowWarningProc = [](const std::string& t, int32_t) { boxes_.push_back(t); };
    ShowErrorProc = [](const std::string& t) { boxes_.push_back(t); };
    window_ = NewForm<TfrmKorv>(nullptr);
    window_->SetWindowState(TWindowState::wsNormal);
    window_->SetBounds(0, 0, 1000, 700);
    window_->Show();
    ASSERT_TRUE(WaitUntilShown(window_));
  }
  void TearDown() override {
    if (window_) window_->Free();
    Application->ProcessMessages();
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    PicturesChild::TearDown();
  }
  void Settle() {
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    Application->Idle();
  }
  ScratchFolder folder_;
  std::unique_ptr<TKorvIniFile> ini_;
  TfrmKorv* window_ = nullptr;
};
}  // namespace

TEST(WindowUsePictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("WindowUseChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the window did not do on the X display what it does headless";
}

TEST_F(WindowUseChild, ThePerspectiveWindowTakesTypedAngles) {
  TypeAngles(window_, true);
  Settle();
  EXPECT_TRUE(GrabToPng(window_, UsePicture("perspective")));
}

namespace {
// The window point under a pixel of the view.
void WindowPoint(TViewPanel& v, int x, int y, double& wx, double& wy) {
  TVector3 m;
  v.Projector()->PixelToWindow(x, y, m);
  wx = m.x;
  wy = m.z;
}

void WheelZoomsAtThePointer(TfrmKorv* window_, bool picture) {
  fixture::BuildGrid(*window_->Desktop->Database, 6, 4);
  TViewPanel* v = window_->Desktop->ActiveView();
  v->ZoomAll();
  Application->ProcessMessages();
  const int x = v->Width() / 3, y = v->Height() / 3;
  double wx0, wy0;
  WindowPoint(*v, x, y, wx0, wy0);
  const double width0 = std::abs(v->Projector()->WinRight - v->Projector()->WinLeft);
  // The keyboard is elsewhere, as after a click on the page tabs: the wheel
  // acts on the view under the pointer all the same.
  window_->PageControl1->SetFocus();
  Application->ProcessMessages();
  ASSERT_FALSE(v->Focused());
  SendMouseMove(v, x, y);
  SendMouseWheel(v, x, y, 120);
  Application->ProcessMessages();
  const double width1 = std::abs(v->Projector()->WinRight - v->Projector()->WinLeft);
  EXPECT_NEAR(width1, width0 / 1.2, width0 * 1e-6) << "a notch away from the user zooms in";
  double wx1, wy1;
  WindowPoint(*v, x, y, wx1, wy1);
  EXPECT_NEAR(wx1, wx0, width0 * 1e-6) << "the point under the pointer stays";
  EXPECT_NEAR(wy1, wy0, width0 * 1e-6);
  SendMouseWheel(v, x, y, -120);
  SendMouseWheel(v, x, y, -120);
  Application->ProcessMessages();
  const double width2 = std::abs(v->Projector()->WinRight - v->Projector()->WinLeft);
  EXPECT_NEAR(width2, width0 * 1.2, width0 * 1e-6) << "two notches back zoom out";
  if (picture) {
    SendMouseWheel(v, x, y, 120);
    SendMouseWheel(v, x, y, 120);
    SendMouseWheel(v, x, y, 120);
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(window_, UsePicture("wheel")));
  }
}
}  // namespace

TEST_F(WindowUseTest, TheWheelZoomsAtThePointer) { WheelZoomsAtThePointer(window_, false); }
TEST_F(WindowUseChild, TheWheelZoomsAtThePointer) { WheelZoomsAtThePointer(window_, true); }

// The hint a person reads when the mouse rests on a button: its short part.
std::string ShortHint(TSpeedButton* b) {
  const std::string h = b->Hint();
  return h.substr(0, h.find('|'));
}

TEST_F(WindowUseTest, EveryButtonOfTheIconColumnAndTheStatusBarHasAHint) {
  window_->UpdateAllActions();
  for (TSpeedButton* b : window_->IconPanel->Buttons) {
    if (!b->Visible()) continue;
    EXPECT_GT(ShortHint(b).size(), 2u) << b->Name() << ": \"" << b->Hint() << "\"";
  }
  // The buttons at the view's lower left: a short hint and a long one.
  TViewPanel* v = window_->Desktop->ActiveView();
  for (int32_t k = pbKind1; k <= pbRedo; ++k) {
    const std::string h = v->Buttons[k]->Hint();
    EXPECT_GT(ShortHint(v->Buttons[k]).size(), 2u) << "view button " << k << ": \"" << h << "\"";
    EXPECT_LE(std::count(h.begin(), h.end(), '|'), 1) << "view button " << k << ": \"" << h << "\"";
  }
  for (TSpeedButton* b : window_->StatusButtons->Buttons) {
    const std::string h = ShortHint(b);
    EXPECT_GT(h.size(), 2u) << b->Name() << ": \"" << b->Hint() << "\"";
    EXPECT_NE(h.substr(0, 2), " (") << b->Name() << " shows only its key: \"" << h << "\"";
  }
}

namespace {
// Pixels inside a button's frame that differ from the middle of its top
// edge row just inside the frame: what a glyph draws.
int GlyphPixels(TControl* b) {
  const TGrab g = Grab(b);
  if (g.Width < 8 || g.Height < 8) return 0;
  const TColor face = g.Pixel(2, 2);
  int n = 0;
  for (int y = 3; y < g.Height - 3; ++y)
    for (int x = 3; x < g.Width - 3; ++x) n += g.Pixel(x, y) != face;
  return n;
}
}  // namespace

TEST_F(WindowUseChild, TheViewButtonsShowPicturesAndEveryButtonItsHint) {
  fixture::BuildGrid(*window_->Desktop->Database, 4, 3);
  window_->Action("acAblFugg")->Execute();
  Settle();
  TViewPanel* v = window_->Desktop->ActiveView();
  for (int32_t b = pbClose; b <= pbRedo; ++b) {
    TSpeedButton* button = v->Buttons[b];
    ASSERT_TRUE(button->Visible()) << b;
    EXPECT_GE(GlyphPixels(button), 6) << "button " << b << " shows no picture";
  }
  EXPECT_TRUE(GrabToPng(v->ViewButtons, UsePicture("view-buttons")));
  EXPECT_TRUE(GrabToPng(v->WindowButtons, UsePicture("window-buttons")));
  // A hint where the mouse rests, in the status bar as well.
  TSpeedButton* grid = window_->StatusButtons->Button(qbMouseGrid);
  SendMouseMove(grid, 5, 5);
  SendHintRequest(grid, 5, 5);
  Settle();
  EXPECT_TRUE(GrabScreenToPng(UsePicture("quick-hint")));
  EXPECT_TRUE(Application->ShownHintWindow() != nullptr);
  Application->CancelHint();
}

namespace {
// The "Saved:" row of the model information window as it opens from the
// icon column, and a picture of the window on the X display.
std::string SavedRowShown(TfrmKorv* window_, const std::string& picture) {
  std::string row;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* info = dynamic_cast<TfrmInfo*>(&f);
    if (!info) return mrCancel;
    const std::string label = ProgramText(845) + ":";
    for (int i = 0; i < info->lbInfo->Items()->Count(); ++i)
      if (info->lbInfo->Items()->Strings(i).rfind(label, 0) == 0) row = info->lbInfo->Items()->Strings(i);
    if (!picture.empty()) {
      for (int i = 0; i < 20; ++i) Application->ProcessMessages();
      EXPECT_TRUE(GrabToPng(info, UsePicture(picture)));
      // A value, 2 pixels below its row's top, ends inside its row: the next
      // row's separator line does not cross it.
      TCanvas* c = info->lbInfo->Canvas();
      EXPECT_LE(2 + c->TextHeight("Ag"), info->lbInfo->ItemHeight());
    }
    return mrCancel;
  };
  window_->IconPanel->Buttons[12]->Click();
  return row;
}

void SavedFollowsTheSave(TfrmKorv* window_, const std::string& folder, bool pictures) {
  TKorvDataBase& db = *window_->Desktop->Database;
  fixture::BuildGrid(db, 3, 3);
  const std::string file = folder + "/Saved.kvs";
  TTestResponder r;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  ASSERT_TRUE(std::filesystem::exists(file));
  // Saved long ago, as the file and the model's own time stamps say.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(24 * 400));
  db.ChangedTime -= 400;
  const std::string before = SavedRowShown(window_, "");
  ASSERT_FALSE(before.empty());
  // A change that keeps the results (a display setting saved with the
  // model), then Save.
  db.Changed({ckModified});
  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  const std::string after = SavedRowShown(window_, pictures ? "model-info" : "");
  EXPECT_NE(after, before) << "the save is not shown";
}
}  // namespace

TEST_F(WindowUseTest, ModelInformationShowsTheLastSave) { SavedFollowsTheSave(window_, folder_.Path(), false); }
TEST_F(WindowUseChild, ModelInformationShowsTheLastSave) { SavedFollowsTheSave(window_, folder_.Path(), true); }

TEST_F(WindowUseTest, CopyPutsTheViewOnTheClipboardAlsoAsAStandardImage) {
  fixture::BuildGrid(Db(), 3, 3);
  TViewPanel* v = window_->Desktop->ActiveView();
  v->ZoomAll();
  sys::EmptyClipboard();
  v->SetFocus();
  Application->ProcessMessages();
  SendKey(window_, 'C', ssCtrl);
  const uint16_t emf = sys::RegisterClipboardFormat("image/emf"), png = sys::RegisterClipboardFormat("image/png");
  EXPECT_TRUE(sys::ClipboardHasFormat(emf)) << "the program's own picture";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(sys::GetClipboardData(png, bytes)) << "no standard image";
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  // Its size is the view's (width and height, big-endian, in the header).
  auto be32 = [&](size_t at) {
    return int(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), v->Width());
  EXPECT_EQ(be32(20), v->Height());
}

namespace {
// Pixels of a view in the colour of the grid lines.
int GridPixels(TViewPanel* v) {
  const TGrab g = Grab(v);
  const TColor grid = ColorToRGB(ViewDrawColor(62));
  int n = 0;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) n += g.Pixel(x, y) == grid;
  return n;
}
}  // namespace

// "Show the grid" on: the grid lies under the model in the axis views.
TEST_F(WindowUseChild, TheGridShowsUnderTheModel) {
  fixture::BuildGrid(*window_->Desktop->Database, 4, 3);
  TViewPanel* v = window_->Desktop->ActiveView();
  window_->Action("acNezetXY")->Execute();
  v->ZoomAll();
  // Zoomed out, so that grid lines lie beside the model too.
  for (int i = 0; i < 4; ++i) SendMouseWheel(v, v->Width() / 2, v->Height() / 2, -120);
  ASSERT_TRUE(v->GetSwitch(swGrid));
  Settle();
  EXPECT_TRUE(GrabToPng(window_, UsePicture("grid")));
  const int shown = GridPixels(v);
  EXPECT_GT(shown, v->Height() * 4) << "no grid lines";
  v->SetSwitch(swGrid, false);
  v->Invalidate({0});
  Settle();
  EXPECT_LT(GridPixels(v), shown / 10) << "the grid stays when it is switched off";
}

namespace {
// The preferences dialog as the Settings menu opens it on its colours page:
// a click on a scheme's picture chooses it as its radio button does; Escape
// on the open language list closes the list and leaves the dialog open.
void PreferencesByMouseAndKeys(TfrmKorv* window_, bool picture) {
  bool seen = false;
  TTestResponder r;
  r.OnShowModal = [&](TForm& f) {
    auto* pref = dynamic_cast<TfrmPref*>(&f);
    if (!pref) return mrCancel;
    seen = true;
    pref->pcBeall->SetActivePage(pref->tsSzinek);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    for (int k : {2, 0, 3}) {
      TShape* p = pref->Pictures[size_t(k)];
      SendClick(p, p->Width() / 2, p->Height() / 2);
      Application->ProcessMessages();
      for (int j = 0; j < 4; ++j)
        EXPECT_EQ(pref->SchemeButtons[size_t(j)]->Checked(), j == k) << "clicked picture " << k << ", button " << j;
    }
    if (picture) {
      EXPECT_TRUE(GrabToPng(pref, UsePicture("preferences-colours")));
    }
    pref->pcBeall->SetActivePage(pref->tsDok);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    pref->coNyelv->SetFocus();
    pref->coNyelv->SetDroppedDown(true);
    Application->ProcessMessages();
    EXPECT_TRUE(pref->coNyelv->DroppedDown());
    SendKeyToFocus(VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_FALSE(pref->coNyelv->DroppedDown());
    EXPECT_EQ(pref->ModalResult(), mrNone) << "Escape on the list closed the dialog";
    return mrCancel;
  };
  window_->Action("acSzinek")->Execute();
  EXPECT_TRUE(seen) << "the preferences dialog did not open";
}
}  // namespace

TEST_F(WindowUseTest, PreferencesTakeTheMouseAndTheKeysWhereTheyAreMeant) { PreferencesByMouseAndKeys(window_, false); }
TEST_F(WindowUseChild, PreferencesTakeTheMouseAndTheKeysWhereTheyAreMeant) { PreferencesByMouseAndKeys(window_, true); }

TEST_F(WindowUseTest, MovingAboutWithTheMouseLeavesTheModelUnchanged) {
  const std::string row = SavedRow("Row.kvs", 8);
  TTestResponder r;
  r.FileNames = {row};
  window_->Action("acBetolt")->Execute();
  ASSERT_FALSE(Db().PendingChanges.Has(ckModified));
  TViewPanel* v = window_->Desktop->ActiveView();
  // Shown once, as before any use.
  v->Repaint();
  Application->ProcessMessages();
  ASSERT_FALSE(Db().PendingChanges.Has(ckModified));
  double x0, y0;
  WindowPoint(*v, 100, 100, x0, y0);
  // A drag with the middle button pans the view.
  SendMouseDown(v, TMouseButton::mbMiddle, 200, 200);
  SendMouseMove(v, 260, 220, ssMiddle);
  SendMouseUp(v, TMouseButton::mbMiddle, 260, 220);
  Application->ProcessMessages();
  double x1, y1;
  WindowPoint(*v, 100, 100, x1, y1);
  EXPECT_NE(x1, x0) << "the view did not move";
  // The wheel zooms.
  SendMouseWheel(v, 200, 200, 120);
  Application->ProcessMessages();
  EXPECT_FALSE(Db().PendingChanges.Has(ckModified)) << "the model counts as changed";
  // Closing asks nothing.
  window_->UpdateAllActions();
  EXPECT_FALSE(window_->Action("acMent")->Enabled());
}

// Only a change of the model asks for a save: what an engineer does first
// with a new model (the window made larger, a look at every page, the view
// turned in perspective, Redraw) changes nothing, and the next File, New
// asks nothing.
TEST_F(WindowUseTest, LookingAroundANewModelAsksNoSave) {
  TTestResponder r;
  int asked = 0;
  r.OnShowModal = [&asked](TForm& f) {
    if (dynamic_cast<TfrmUjModell*>(&f)) return int(mrOk);
    if (dynamic_cast<TfrmMentes*>(&f)) ++asked;
    return int(mrCancel);
  };
  window_->Action("acUj")->Execute();
  auto untouched = [this](const char* after) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    EXPECT_FALSE(Db().PendingChanges.Has(ckModified)) << after;
    EXPECT_FALSE(window_->Action("acMent")->Enabled()) << after;
  };
  untouched("a new model");
  window_->SetBounds(0, 0, 1280, 800);
  untouched("the window resized");
  for (int32_t page = 0; page < window_->PageControl1->PageCount(); ++page) ShowPage(page);
  ShowPage(0);
  untouched("the tabs");
  // The view palette's perspective, then the view turned by the mouse.
  window_->UpdateAllActions();
  window_->FrmNezet->acPersp->Execute();
  untouched("perspective");
  TViewPanel* v = window_->Desktop->ActiveView();
  const TMatrix3 facing = v->Projector()->Rotation;
  v->Buttons[pbKind5]->Click();
  for (const auto& [x, y, shift] : {std::tuple{200, 150, TShiftState(0)}, std::tuple{260, 180, TShiftState(ssLeft)}}) {
    const TPoint screen = v->ClientToScreen(Point(x, y));
    SetCursorPos(screen);
    SetLastMessageCursorPos(screen);
    TaskManager->MouseMove(v, shift, x, y);
    if (shift == 0) TaskManager->MouseDown(v, TMouseButton::mbLeft, ssLeft, x, y);
  }
  TaskManager->MouseUp(v, TMouseButton::mbLeft, 0, 260, 180);
  TaskManager->CancelCurrent();
  EXPECT_NE(v->Projector()->Rotation, facing) << "the view did not turn";
  untouched("the view turned");
  window_->Action("acRedraw")->Execute();
  untouched("redraw");
  window_->Action("acUj")->Execute();
  EXPECT_EQ(asked, 0) << "File, New asked to save";
  EXPECT_TRUE(r.ShownOf("MessageBox").empty());
}

// The real pointer on the X display: the status bar shows the hint of the
// button under it, and nothing of it once the pointer has left.
TEST_F(WindowUseChild, StatusBarHintsGoWhenTheMouseLeaves) {
  // The display answers a moved pointer with its own events, a little later.
  auto Wait = [] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  TSpeedButton* grid = window_->StatusButtons->Button(qbMouseGrid);
  SetCursorPos(grid->ClientToScreen(Point(grid->Width() / 2, grid->Height() / 2)));
  Wait();
  EXPECT_EQ(Application->Hint(), GetLongHint(grid->Hint()));
  // Out of the window altogether.
  SetCursorPos(window_->ClientToScreen(Point(window_->Width() + 10, window_->Height() + 10)));
  Wait();
  EXPECT_EQ(Application->Hint(), "") << "the hint stays after the mouse left";
  // Back over a button, then onto the bare status bar beside it.
  SetCursorPos(grid->ClientToScreen(Point(grid->Width() / 2, grid->Height() / 2)));
  Wait();
  ASSERT_EQ(Application->Hint(), GetLongHint(grid->Hint()));
  SetCursorPos(window_->sb1->ClientToScreen(Point(20, window_->sb1->Height() / 2)));
  Wait();
  EXPECT_EQ(Application->Hint(), "");
}

namespace {
// The sample models beside the program open through File, Open without a
// word, framed, each as an untitled copy; pictures of each on the X display.
void SamplesOpen(TfrmKorv* window_, bool pictures) {
  for (const char* name : {"PlaneFrame", "Slab", "SpaceFrame"}) {
    const std::string file = std::string(KORVAN_BIN_DIR) + "/samples/" + name + ".kvs";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    boxes_.clear();
    TTestResponder r;
    r.FileNames = {file};
    r.MessageBoxAnswers = {IDNO, IDNO};
    window_->Action("acBetolt")->Execute();
    TKorvDataBase& db = *window_->Desktop->Database;
    EXPECT_FALSE(db.HasModelFile()) << name;
    EXPECT_GT(db.NodeCount(), 0) << name;
    EXPECT_GE(db.LoadCases().Count(), 2) << name;
    EXPECT_TRUE(boxes_.empty()) << name << ": " << (boxes_.empty() ? "" : boxes_[0]);
    EXPECT_TRUE(r.ShownOf("MessageBox").empty()) << name;
    if (std::string(name) == "SpaceFrame") window_->Action("acPersp")->Execute();
    if (std::string(name) == "Slab") window_->Action("acNezetXY")->Execute();
    ExpectFramed(*window_, name);
    if (pictures) {
      for (int i = 0; i < 20; ++i) Application->ProcessMessages();
      Application->Idle();
      EXPECT_TRUE(GrabToPng(window_, UsePicture(std::string("sample-") + name)));
    }
  }
}
}  // namespace

TEST_F(WindowUseTest, TheSampleModelsOpenFramedAndWithoutAWord) { SamplesOpen(window_, false); }
TEST_F(WindowUseChild, TheSampleModelsOpenFramedAndWithoutAWord) { SamplesOpen(window_, true); }

// The undo button names its step but keeps its width, so that Redraw after
// it stays where the pointer found it.
TEST_F(WindowUseTest, RedrawKeepsItsPlaceWhateverStepUndoNames) {
  TToolButton* undo = nullptr;
  TToolButton* redraw = nullptr;
  for (int i = 0; i < window_->ToolFile->ButtonCount(); ++i) {
    TToolButton* b = window_->ToolFile->Buttons(i);
    if (b->Action() == window_->Action("acUndo")) undo = b;
    if (b->Action() == window_->Action("acRedraw")) redraw = b;
  }
  ASSERT_TRUE(undo && redraw);
  window_->UpdateAllActions();
  const int32_t undoWidth = undo->Width(), redrawLeft = redraw->Left();
  window_->Desktop->SaveUndoStep("a node placed where the engineer typed it", TDataBaseUndo::kAllGroups);
  Db().Nodes().AddNode({1, 2, 0}, 0, false, 0);
  Db().Changed({ckModified});
  window_->UpdateAllActions();
  Application->ProcessMessages();
  ASSERT_NE(window_->Action("acUndo")->Caption().find("a node placed"), std::string::npos);
  EXPECT_EQ(undo->Width(), undoWidth);
  EXPECT_EQ(redraw->Left(), redrawLeft) << "Redraw moved from under the pointer";
}
