// A form with one control of every kind really shows on an X display: each control's place on the picture differs from the form's background.
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// One test starts this same program again under xvfb-run, filtered down to the other test, which
// builds a form there, shows it and looks at its pixels. An environment variable tells the two
// processes apart, so each test skips itself on the wrong side. The child saves its picture at a
// path both sides compute, then counts in each recorded control's rectangle the pixels that differ
// from a bare spot of the form. The parent judges by the exit status that comes back through
// xvfb-run and by a readable picture file.
extern char** environ;

namespace {
// Only the presence of the variable is tested, so any value, even an empty one, marks the child.
const char* kChildFlag = "KORVAN_SCREENSHOT_CHILD";

// Parent and child are the same binary, so both get the same path from the build constant and none
// has to be passed along.
std::string PicturePath() { return std::string(KORVAN_BIN_DIR) + "/../controls-screenshot.png"; }

// Tries each folder of PATH for an executable entry of that name. Empty pieces are skipped, not
// taken as the current folder: "/a::/b" tries /a and /b only.
bool ProgramOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // A trailing colon leaves start equal to the size; that last piece is empty, and the next start
  // is past the size, which ends the loop.
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
}  // namespace

// Runs the picture-taking half of this test in a child process on a
// virtual X display, since this process already uses the offscreen platform.
TEST(Screenshot, EveryControlKindShowsOnAnXDisplay) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "running as the child";
  // xvfb-run is a script that needs the other two programs, so a machine lacking one of the three
  // skips the test instead of failing it.
  if (!ProgramOnPath("Xvfb") || !ProgramOnPath("xvfb-run") || !ProgramOnPath("xauth"))
    GTEST_SKIP() << "Xvfb, xvfb-run or xauth is not installed: no X display for the screenshot";
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  // readlink writes no terminating zero; the byte held back from its buffer size leaves room for
  // this one.
  self[n] = 0;
  const std::string authFile = MakeXvfbAuthFile();
  ASSERT_FALSE(authFile.empty());
  std::vector<std::string> args = XvfbRunArgs("-screen 0 1024x768x24", authFile);
  args.insert(args.end(), {self, "--gtest_filter=ScreenshotChild.*", "--gtest_brief=1"});
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must stay unchanged until the spawn. The
  // same holds for env and envp.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child's environment: its own display platform and the child flag.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    // The inherited platform would compete with the xcb one added below, and xvfb-run sets DISPLAY
    // itself. The "=" in the prefix keeps longer names such as QT_QPA_PLATFORMTHEME.
    if (s.rfind("QT_QPA_PLATFORM=", 0) == 0 || s.rfind("DISPLAY=", 0) == 0) continue;
    env.push_back(s);
  }
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back(std::string(kChildFlag) + "=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // A picture left by an earlier run would otherwise satisfy the check at the end.
  std::remove(PicturePath().c_str());
  pid_t pid;
  posix_spawn_file_actions_t streamsOnly;
  posix_spawn_file_actions_init(&streamsOnly);
  // Closes descriptors 3 and up in the child only, so a display server left behind cannot hold the
  // test runner's pipes open.
  posix_spawn_file_actions_addclosefrom_np(&streamsOnly, 3);
  const int spawned = posix_spawnp(&pid, "xvfb-run", &streamsOnly, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&streamsOnly);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  const pid_t waited = waitpid(pid, &status, 0);
  // Removed once the run has ended but before the checks on it, so a failed wait or status leaves
  // no file behind.
  std::remove(authFile.c_str());
  ASSERT_EQ(waited, pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the controls did not all show on the X display";
  // The exit status alone is not enough: a child that skipped its test, or whose filter matched
  // none, also exits with 0.
  EXPECT_EQ(access(PicturePath().c_str(), R_OK), 0) << "no picture was written";
}

TEST(ScreenshotChild, FormWithEveryControlKind) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "only in the child on an X display";
  EnsureApplication();
  ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");

  TForm form(nullptr);
  form.SetCaption("Every control");
  form.SetBounds(20, 20, 960, 720);
  auto* menu = new TMainMenu(&form);
  for (const char* c : {"&File", "&Edit", "&View"}) {
    auto* m = new TMenuItem(&form);
    m->SetCaption(c);
    menu->Items()->Add(m);
  }
  form.SetMenu(menu);
  std::vector<std::pair<std::string, TControl*>> placed;
  int slot = 0;
  // Controls go in cells of 160 by 120 pixels, six to a row.
  auto place = [&](const std::string& kind, TControl* c, int w = 150, int h = 100) {
    // The eighth control has slot 7, so column 1 and row 1, and lands at x 5 + 158 = 163, y 34 +
    // 112 = 146.
    int col = slot % 6, row = slot / 6;
    ++slot;
    c->SetParent(&form);
    c->SetBounds(5 + col * 158, 34 + row * 112, w, h);
    placed.push_back({kind, c});
    return c;
  };
  auto* tb = new TToolBar(&form);
  tb->SetParent(&form);
  tb->SetShowCaptions(true);
  for (const char* c : {"New", "Open", "Save"}) {
    auto* b = new TToolButton(&form);
    b->SetCaption(c);
    b->SetParent(tb);
  }
  // The bars are recorded directly, not through place, so they use up no cell and get no bounds
  // here.
  placed.push_back({"ToolBar", tb});
  auto* sb = new TStatusBar(&form);
  sb->SetParent(&form);
  sb->AddPanel()->SetText("Ready");
  sb->AddPanel()->SetText("Node 12");
  placed.push_back({"StatusBar", sb});

  auto* label = new TLabel(&form);
  label->SetCaption("Label with text");
  place("Label", label, 150, 20);
  label->SetAutoSize(false);
  auto* edit = new TEdit(&form);
  edit->SetText("Edit");
  place("Edit", edit, 150, 24);
  auto* spin = new TSpinEdit(&form);
  spin->SetValue(42);
  place("SpinEdit", spin, 150, 24);
  auto* memo = new TMemo(&form);
  memo->Lines()->SetText("Memo line 1\nline 2");
  place("Memo", memo);
  auto* button = new TButton(&form);
  button->SetCaption("Button");
  place("Button", button, 100, 28);
  auto* bit = new TBitBtn(&form);
  bit->SetKind(TBitBtnKind::bkOK);
  place("BitBtn", bit, 100, 28);
  auto* speed = new TSpeedButton(&form);
  speed->SetCaption("Sp");
  place("SpeedButton", speed, 40, 28);
  auto* check = new TCheckBox(&form);
  check->SetCaption("Check box");
  check->SetState(TCheckBoxState::cbGrayed);
  place("CheckBox", check, 150, 24);
  auto* radio = new TRadioButton(&form);
  radio->SetCaption("Radio button");
  radio->SetChecked(true);
  place("RadioButton", radio, 150, 24);
  auto* rg = new TRadioGroup(&form);
  rg->SetCaption("Radio group");
  rg->Items()->SetCommaText("One,Two");
  rg->SetItemIndex(0);
  place("RadioGroup", rg);
  auto* gb = new TGroupBox(&form);
  gb->SetCaption("Group box");
  place("GroupBox", gb);
  auto* panel = new TPanel(&form);
  panel->SetCaption("Panel");
  place("Panel", panel);
  auto* bevel = new TBevel(&form);
  place("Bevel", bevel);
  auto* shape = new TShape(&form);
  shape->SetShape(TShapeType::stEllipse);
  shape->Brush().Color = clYellow;
  place("Shape", shape);
  auto* image = new TImage(&form);
  {
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    std::string file = sys::TempFolder() + "korvan-screenshot-image.png";
    img.save(QString::fromStdString(file));
    image->LoadFromFile(file);
    // The file is gone before the form is first shown, so the picture must come from what the
    // image has already loaded.
    std::remove(file.c_str());
  }
  place("Image", image);
  auto* paint = new TPaintBox(&form);
  paint->SetColor(clAqua);
  place("PaintBox", paint);
  auto* lb = new TListBox(&form);
  lb->Items()->SetCommaText("Alpha,Beta,Gamma");
  lb->SetItemIndex(1);
  place("ListBox", lb);
  auto* clb = new TCheckListBox(&form);
  clb->Items()->SetCommaText("Dead,Live,Wind");
  clb->SetChecked(1, true);
  place("CheckListBox", clb);
  auto* combo = new TComboBox(&form);
  combo->Items()->SetCommaText("Steel,Concrete");
  combo->SetItemIndex(0);
  place("ComboBox", combo, 150, 24);
  auto* pc = new TPageControl(&form);
  place("PageControl", pc);
  for (const char* c : {"Page 1", "Page 2"}) {
    auto* s = new TTabSheet(&form);
    s->SetCaption(c);
    s->SetPageControl(pc);
  }
  auto* tc = new TTabControl(&form);
  tc->Tabs()->SetCommaText("X,Y");
  place("TabControl", tc);
  auto* nb = new TNotebook(&form);
  nb->SetColor(clSilver);
  place("Notebook", nb);
  auto* nbLabel = new TLabel(&form);
  nbLabel->SetCaption("Notebook page");
  // No page is added first: this relies on a new notebook already having page 0.
  nbLabel->SetParent(nb->Page(0));
  auto* tv = new TTreeView(&form);
  TTreeNode* root = tv->Items()->Add(nullptr, "Model");
  tv->Items()->AddChild(root, "Nodes");
  tv->Items()->AddChild(root, "Beams");
  root->Expand(false);
  place("TreeView", tv);
  auto* lv = new TListView(&form);
  lv->SetViewStyle(TViewStyle::vsReport);
  lv->AddColumn()->SetCaption("Case");
  lv->AddColumn()->SetCaption("Factor");
  TListItem* it = lv->Items()->Add();
  it->SetCaption("Dead");
  it->SubItems()->Add("1.35");
  place("ListView", lv);
  auto* dg = new TDrawGrid(&form);
  place("DrawGrid", dg);
  auto* sg = new TStringGrid(&form);
  sg->SetCells(1, 1, "12.5");
  sg->SetCells(0, 1, "N1");
  place("StringGrid", sg);
  auto* scroll = new TScrollBar(&form);
  place("ScrollBar", scroll, 150, 18);
  auto* track = new TTrackBar(&form);
  place("TrackBar", track, 150, 40);
  auto* progress = new TProgressBar(&form);
  progress->SetPosition(60);
  place("ProgressBar", progress, 150, 18);
  auto* date = new TDateTimePicker(&form);
  place("DateTimePicker", date, 150, 24);
  auto* box = new TScrollBox(&form);
  place("ScrollBox", box);
  auto* inBox = new TButton(&form);
  inBox->SetCaption("In box");
  // This button is not recorded itself; its pixels count towards the scroll box that holds it.
  inBox->SetParent(box);

  form.Show();
  // Wait until the window is mapped and drawn.
  QWidget* w = form.Widget();
  // The window handle may still be null, and the expose event arrives only while messages are
  // processed. The loop gives up after 100 rounds of 20 ms, about two seconds.
  for (int i = 0; i < 100 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Exposed does not yet mean painted, so some 200 ms more go to pending paint events.
  for (int i = 0; i < 10; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The first loop also ends when its rounds run out, so the state is checked again here.
  ASSERT_TRUE(w->windowHandle() && w->windowHandle()->isExposed());
  // Saved before the pixel checks, so a picture exists to look at even when a control fails them.
  ASSERT_TRUE(GrabToPng(&form, PicturePath()));
  TGrab g = Grab(&form);
  // Equal widths mean one picture pixel per form pixel, which the mapped coordinates below depend
  // on.
  ASSERT_EQ(g.Width, form.Width());
  // The background: a spot of the form no control covers.
  QPoint bgSpot = form.ContainerWidget()->mapTo(w, QPoint(952, 660));
  // The last column of cells ends at 5 + 5 * 158 + 150 = 945, so x 952 lies to the right of them.
  TColor background = g.Pixel(bgSpot.x(), bgSpot.y());
  for (auto& [kind, c] : placed) {
    // Mapped to the form's own widget, since that is what the picture shows and the controls sit
    // in a container inside it.
    QPoint o = c->Widget()->mapTo(w, QPoint(0, 0));
    int differing = 0;
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x)
        if (g.Pixel(o.x() + x, o.y() + y) != background) ++differing;
    // Twenty pixels are few even for the smallest cell, 40 by 28 = 1120. A failure does not stop
    // the loop, so one run names each control that is missing.
    EXPECT_GE(differing, 20) << kind << " does not show at " << o.x() << "," << o.y();
  }
}
