// The model library window keeps a model and its result file together when
// it copies, renames and deletes, as the user ticks it; refuses a target that
// is no full path and asks again; never deletes or opens over the open model;
// shows only history folders that exist; dates models without a time stamp
// by now; and shows the grey cross and no facts with the preview off. Its
// drive combos go between the system's drives and refuse one that is not
// ready; files dragged onto the other pane, or onto a folder there, are
// copied through the copy question, with a label following the mouse; the
// menu of the lists does what the buttons do; the active pane is marked; F1
// asks for the window's help; the progress bar speaks while it reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "files/ModelCommands.h"
#include "files/tests/VersionFixtures.h"
#include "foundation/text/TextProcs.h"
#include "platform/vcl/Application.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/DirCombo.h"
#include "ui/controls/DuopanList.h"
#include "ui/controls/KvComp00.h"
#include "ui/main/ModelInfo.h"
#include "ui/main/ModelLibrary.h"
#include "ui/main/frAT.h"

namespace fs = std::filesystem;

namespace {

// Keeps an environment variable and gives it back.
struct LibraryEnv {
  std::string name, old;
  bool had = false;
  LibraryEnv(const char* n, const std::string& value) : name(n) {
    if (const char* v = std::getenv(n)) had = true, old = v;
    ::setenv(n, value.c_str(), 1);
  }
  ~LibraryEnv() {
    if (had)
      ::setenv(name.c_str(), old.c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

struct ModelLibraryTest : ::testing::Test {
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void SetUp() override {
    a = scratch.Path() + "a";
    b = scratch.Path() + "b";
    fs::create_directories(a);
    fs::create_directories(b);
    Model(a + "/Slab.kvs", 3);
    Model(a + "/Plain.kvs", 2);
    // The left pane remembers a folder that is gone and folder a; the right one folder b.
    fs::create_directories(scratch.Path() + "config/korvan");
    std::ofstream(scratch.Path() + "config/korvan/korv.re1") << scratch.Path() << "gone\r\n" << a << "\r\n";
    std::ofstream(scratch.Path() + "config/korvan/korv.re2") << b << "\r\n";
  }
  void Model(const std::string& file, int n) {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, n, n);
    ASSERT_TRUE(db.Save(file, false));
    // A result file of a header alone.
    TPackedFile r;
    r.Create();
    vfix::SetHeader(r, 7, 0);
    vfix::WriteFile(file.substr(0, file.size() - 1) + "e", vfix::Bytes(r));
  }
  // The window shown over the open model; its questions answered from
  // answers in turn, its warnings kept.
  std::unique_ptr<TfrmAdattar> Show(TKorvDataBase* open = nullptr) {
    auto f = std::unique_ptr<TfrmAdattar>(NewForm<TfrmAdattar>(nullptr, open));
    f->AskFields = [this](const std::string& text, const TControlArray& fields, TInputResult& r) {
      asked.push_back(text);
      askedFields.push_back(fields);
      if (answers.empty()) {
        r.ModalResult = mrCancel;
        return;
      }
      r = answers.front();
      answers.erase(answers.begin());
    };
    f->Warn = [this](const std::string& t) { warnings.push_back(t); };
    f->AskOkCancel = [](const std::string&) { return true; };
    f->AskYesNo = [](const std::string&) { return false; };
    f->Show();
    Application->ProcessMessages();
    return f;
  }
  static void Select(TDuopanList* l, std::initializer_list<const char*> captions) {
    for (int i = 0; i < l->Items()->Count(); ++i) l->Items()->Item(i)->SetSelected(false);
    bool first = true;
    for (const char* c : captions)
      for (int i = 0; i < l->Items()->Count(); ++i)
        if (l->Items()->Item(i)->Caption() == c) {
          if (first)
            l->SetSelected(l->Items()->Item(i));
          else
            l->Items()->Item(i)->SetSelected(true);
          first = false;
        }
  }
  static TInputResult Answer(std::vector<std::string> values) { return {mrOk, std::move(values)}; }

  ScratchFolder scratch;
  LibraryEnv config{"XDG_CONFIG_HOME", scratch.Path() + "config"};
  LibraryEnv data{"XDG_DATA_HOME", scratch.Path() + "data"};
  std::string a, b;
  std::vector<TInputResult> answers;
  std::vector<std::string> asked, warnings;
  std::vector<TControlArray> askedFields;
};

bool Exists(const std::string& p) { return fs::exists(p); }

std::string LibraryPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../library-" + name + ".png";
}

}  // namespace

TEST_F(ModelLibraryTest, CopyRenameAndDeleteKeepPairsTogether) {
  auto f = Show();
  EXPECT_EQ(f->NL1->Directory(), a);
  EXPECT_EQ(f->NL2->Directory(), b);
  // The folder that is gone is neither listed nor made.
  for (int i = 0; i < f->DC1->Paths().Count(); ++i) EXPECT_NE(f->DC1->Paths().Strings(i), scratch.Path() + "gone");
  EXPECT_FALSE(Exists(scratch.Path() + "gone"));

  // One model to the other pane: its result file goes too, as ticked.
  Select(f->NL1, {"Slab"});
  answers = {Answer({b, "Slab", "1", "0"})};
  f->btnCopyClick(nullptr);
  ASSERT_EQ(askedFields.size(), 1u);
  EXPECT_EQ(askedFields[0].size(), 4u) << "folder, name, result file, move";
  EXPECT_EQ(askedFields[0][2], "c" + ProgramText(930) + "1");
  EXPECT_TRUE(Exists(b + "/Slab.kvs"));
  EXPECT_TRUE(Exists(b + "/Slab.kve"));

  // Unticked, under a new name: the model file alone.
  Select(f->NL1, {"Slab"});
  answers = {Answer({b, "Only", "0", "0"})};
  f->btnCopyClick(nullptr);
  EXPECT_TRUE(Exists(b + "/Only.kvs"));
  EXPECT_FALSE(Exists(b + "/Only.kve"));

  // A target that is no full path: warning 938 and the dialog again.
  Select(f->NL1, {"Slab"});
  answers = {Answer({"models/new", "Slab", "1", "0"})};
  f->btnCopyClick(nullptr);
  EXPECT_EQ(warnings, std::vector<std::string>{ProgramText(938)});
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_FALSE(Exists(a + "/models"));

  // Renamed in the right pane: both files.
  f->PaneEnter(1);
  f->NL2->Reload();
  Select(f->NL2, {"Slab"});
  answers = {Answer({"Renamed"})};
  f->btnRenameClick(nullptr);
  EXPECT_TRUE(Exists(b + "/Renamed.kvs"));
  EXPECT_TRUE(Exists(b + "/Renamed.kve"));
  EXPECT_FALSE(Exists(b + "/Slab.kvs") || Exists(b + "/Slab.kve"));

  // Deleted, the result-files-only box left unticked: both go.
  Select(f->NL2, {"Renamed"});
  answers = {Answer({"0"})};
  f->btnDeleteClick(nullptr);
  EXPECT_FALSE(Exists(b + "/Renamed.kvs") || Exists(b + "/Renamed.kve"));
  // The originals are as they were.
  EXPECT_TRUE(Exists(a + "/Slab.kvs") && Exists(a + "/Slab.kve"));
  EXPECT_EQ(warnings.size(), 1u);

  // The folders used are remembered when the window closes.
  f->Close();
  std::ifstream history(scratch.Path() + "config/korvan/korv.re2");
  std::string first;
  std::getline(history, first);
  EXPECT_EQ(first.substr(0, b.size()), b);
}

TEST_F(ModelLibraryTest, TheOpenModelIsNeitherDeletedNorOpenedAgain) {
  TKorvDataBase open;
  open.Create();
  ASSERT_TRUE(open.Open(a + "/Slab.kvs", false));
  auto f = Show(&open);
  Select(f->NL1, {"Slab"});
  f->btnDeleteClick(nullptr);
  EXPECT_TRUE(Exists(a + "/Slab.kvs") && Exists(a + "/Slab.kve"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], FormatTextArgs(ProgramText(943), {a + "/Slab.kvs"}));
  // Open on it keeps the window open; on another model, closes it to open that.
  f->btnOpenClick(nullptr);
  EXPECT_TRUE(f->ModelToOpen().empty());
  EXPECT_EQ(f->ModalResult(), mrNone);
  Select(f->NL1, {"Plain"});
  f->btnOpenClick(nullptr);
  EXPECT_EQ(f->ModelToOpen(), a + "/Plain.kvs");
  EXPECT_EQ(f->ModalResult(), mrOk);
  // The window opens it as it goes: through the file commands, which here
  // have no model to open it into.
  TKorvDataBase* const shellModel = ModelFileShell.DataBase;
  ModelFileShell.DataBase = nullptr;
  f.reset();
  ModelFileShell.DataBase = shellModel;
}

// A copy onto an existing pair that the user does not let overwrite, and
// one that fails on the way: both pairs stay as they were, the failure is
// shown.
TEST_F(ModelLibraryTest, RefusedOrFailedCopiesLeaveBothPairs) {
  vfix::WriteFile(b + "/Slab.kvs", "other model");
  vfix::WriteFile(b + "/Slab.kve", "other results");
  const std::string model = vfix::ReadFile(a + "/Slab.kvs"), results = vfix::ReadFile(a + "/Slab.kve");
  auto f = Show();
  Select(f->NL1, {"Slab"});
  answers = {Answer({b, "Slab", "1", "0"})};
  f->btnCopyClick(nullptr);  // the overwrite question answers no
  EXPECT_EQ(vfix::ReadFile(b + "/Slab.kvs"), "other model");
  EXPECT_EQ(vfix::ReadFile(b + "/Slab.kve"), "other results");
  // Let overwrite, the target's result file is a folder: that part fails
  // and is reported, the folder stays.
  f->AskYesNo = [](const std::string&) { return true; };
  fs::create_directories(b + "/Plain.kve");
  Select(f->NL1, {"Plain"});
  answers = {Answer({b, "Plain", "1", "0"})};
  f->btnCopyClick(nullptr);
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("Plain.kve"), std::string::npos) << warnings.back();
  EXPECT_TRUE(fs::is_directory(b + "/Plain.kve"));
  EXPECT_EQ(vfix::ReadFile(a + "/Slab.kvs"), model);
  EXPECT_EQ(vfix::ReadFile(a + "/Slab.kve"), results);
  EXPECT_TRUE(Exists(a + "/Plain.kvs") && Exists(a + "/Plain.kve"));
}

TEST_F(ModelLibraryTest, DatesOfModelFiles) {
  struct {
    double dateTime;
    const char* shown;  // yy.mm.dd hh:nn; empty: 0
  } const dates[] = {
      {29220.5, ""},                   // 1979-12-31
      {29221.0, "80.01.01 00:00"},     // 1980-01-01
      {45000.75, "23.03.15 18:00"},    // 2023-03-15 18:00
      {73050.9, "99.12.31 21:36"},     // 2099-12-31
      {73051.0, ""},                   // 2100-01-01
  };
  for (const auto& d : dates) {
    const uint32_t packed = DateTimeToPackedTime(d.dateTime);
    if (!*d.shown)
      EXPECT_EQ(packed, 0u) << d.dateTime;
    else
      EXPECT_EQ(TDuopanList::FormatPackedTime(packed, "yy.mm.dd hh:nn"), d.shown) << d.dateTime;
  }
  // The saved stamp of a model file, and now for a file without one.
  TKorvDataBase db;
  db.Create();
  TPackedFile f;
  vfix::WriteModel(db, f);  // stamped 45000.5
  vfix::WriteFile(a + "/Stamped.kvs", vfix::Bytes(f));
  f.DeleteBlock(kTimeStampBlock);
  vfix::WriteFile(a + "/Unstamped.kvs", vfix::Bytes(f));
  const double now = double(UndoTimeNow());
  // In the window's fourth column: the stamp, or today.
  {
    auto w = Show();
    const std::string today = TDuopanList::FormatPackedTime(DateTimeToPackedTime(now), w->NL1->DateFormatString);
    std::map<std::string, std::string> saved;
    for (int i = 0; i < w->NL1->Items()->Count(); ++i) {
      TListItem* it = w->NL1->Items()->Item(i);
      if (it->SubItems()->Count() >= 3) saved[it->Caption()] = it->SubItems()->Strings(2);
    }
    EXPECT_EQ(saved["Stamped"], TDuopanList::FormatPackedTime(DateTimeToPackedTime(45000.5), w->NL1->DateFormatString));
    EXPECT_EQ(saved["Unstamped"], today);
  }
  EXPECT_EQ(ModelSavedPackedTime(a + "/Stamped.kvs", now), DateTimeToPackedTime(45000.5));
  EXPECT_EQ(ModelSavedPackedTime(a + "/Unstamped.kvs", now), DateTimeToPackedTime(now));
  EXPECT_EQ(ModelSavedPackedTime(a + "/Missing.kvs", now), DateTimeToPackedTime(now));
  vfix::WriteFile(a + "/Text.kvs", "not a model");
  EXPECT_EQ(ModelSavedPackedTime(a + "/Text.kvs", now), DateTimeToPackedTime(now));
}

TEST_F(ModelLibraryTest, PreviewOffShowsTheCrossAndNoFacts) {
  const std::string slab = vfix::ReadFile(a + "/Slab.kvs");
  auto f = Show();
  Select(f->NL1, {"Slab"});
  EXPECT_EQ(f->SelectedModel(), a + "/Slab");
  EXPECT_FALSE(f->Panel2->Visible());
  const TGrab off = Grab(f->pbPreview);
  ASSERT_GT(off.Width, 0);
  EXPECT_EQ(off.Pixel(off.Width / 2, off.Height / 2), clGray);  // where the two lines cross
  EXPECT_TRUE(f->lbInfo2->Items()->Count() == 0);

  f->cbMegj->SetChecked(true);
  EXPECT_TRUE(f->Panel2->Visible());
  Grab(f->pbPreview);  // paints the picture
  ASSERT_GT(f->lbInfo2->Items()->Count(), 0);
  EXPECT_EQ(f->lbInfo2->Items()->Strings(0), ProgramText(485) + ":@9");
  EXPECT_EQ(f->laName->Caption(), "Slab.kvs");
  // Previewed, never written.
  EXPECT_EQ(vfix::ReadFile(a + "/Slab.kvs"), slab);
}

TEST_F(ModelLibraryTest, DrivesAndFolderCombosMoveThePanes) {
  const std::string home = scratch.Path() + "home";
  fs::create_directories(home);
  Model(home + "/House.kvs", 2);
  LibraryEnv homeEnv("HOME", home);
  auto f = Show();
  for (TComboBox* dr : {f->dr1, f->dr2}) {
    ASSERT_GE(dr->Items()->Count(), 2);
    EXPECT_EQ(dr->Items()->Strings(0), "/");
    EXPECT_GE(dr->Items()->IndexOf(home), 0);
  }
  EXPECT_EQ(f->ComboDrive(0), TDuopanList::DriveOf(a));
  EXPECT_EQ(f->ComboDrive(1), TDuopanList::DriveOf(b));

  // The home drive in the right pane: the pane, its folder combo and the
  // left pane's target go there.
  f->dr2->SetItemIndex(f->dr2->Items()->IndexOf(home));
  f->DriveChange(1);
  EXPECT_EQ(f->NL2->Directory(), home);
  EXPECT_EQ(f->NL2->FileCount(), 1);
  EXPECT_EQ(f->DC2->CurrentDir(), home);
  EXPECT_EQ(f->NL1->TargetDirectory, home);
  // Leaving the drive by the list's folders: the drive combo follows.
  f->NL2->SetDirectory(b);
  EXPECT_EQ(f->ComboDrive(1), TDuopanList::DriveOf(b));
  f->NL2->SetDirectory(home + "/");
  EXPECT_EQ(f->ComboDrive(1), home);

  // A drive that is not ready: warning 939, nothing moves, the combo shows
  // the pane's drive again.
  const std::string gone = scratch.Path() + "unmounted";
  f->dr1->Items()->Add(gone);
  f->dr1->SetItemIndex(f->dr1->Items()->Count() - 1);
  f->DriveChange(0);
  EXPECT_EQ(warnings, std::vector<std::string>{FormatTextArgs(ProgramText(939), {gone})});
  EXPECT_EQ(f->NL1->InvalidDrive, gone);
  EXPECT_EQ(f->NL1->Directory(), a);
  EXPECT_EQ(f->ComboDrive(0), TDuopanList::DriveOf(a));

  // A folder from the right pane's history: the list goes there and the
  // drive combo follows.
  f->DC2->AddDirectory(b, false);
  f->DirComboChange(1);
  EXPECT_EQ(f->NL2->Directory(), b);
  EXPECT_EQ(f->ComboDrive(1), TDuopanList::DriveOf(b));
  EXPECT_FALSE(Exists(gone));
}

TEST_F(ModelLibraryTest, ActivePaneMenuHelpAndProgress) {
  struct RecordingBar : TProcessBar {
    using TProcessBar::TProcessBar;
    std::vector<std::string> captions;
    void SetCaption(const std::string& c) override {
      captions.push_back(c);
      TProcessBar::SetCaption(c);
    }
  };
  TForm host(nullptr);
  RecordingBar bar(&host);
  TProcessBar* const oldBar = ProcessBar;
  ProcessBar = &bar;
  auto f = Show();
  ProcessBar = oldBar;
  ASSERT_FALSE(bar.captions.empty());
  EXPECT_EQ(bar.captions.front(), ProgramText(912));
  EXPECT_EQ(bar.Depth(), 0);

  // The active pane: its combos in the window colour, its marker in the
  // highlight colour, the copy button's picture pointing at the other pane.
  struct {
    int32_t pane;
    const char* glyph;
  } const panes[] = {{1, "LIB_COPYLEFT.bmp"}, {0, "LIB_COPYRIGHT.bmp"}};
  for (const auto& p : panes) {
    f->PaneEnter(p.pane);
    EXPECT_EQ(f->ActivePane(), p.pane);
    const std::string glyph = f->btnCopy->GlyphFile();
    EXPECT_EQ(glyph.substr(glyph.rfind('/') + 1), p.glyph);
    EXPECT_EQ((p.pane == 0 ? f->laD1 : f->laD2)->Color(), clHighlight);
    EXPECT_EQ((p.pane == 0 ? f->laD2 : f->laD1)->Color(), clBtnFace);
    EXPECT_EQ((p.pane == 0 ? f->DC1 : f->DC2)->Color(), clWindow);
    EXPECT_EQ((p.pane == 0 ? f->dr2 : f->dr1)->Color(), clBtnFace);
  }

  // The menu of both lists: the buttons' hints, enabled by the selection.
  EXPECT_EQ(f->NL1->PopupMenu(), f->pmFiles);
  EXPECT_EQ(f->NL2->PopupMenu(), f->pmFiles);
  EXPECT_EQ(f->pmiCopy->Caption(), ProgramText(920));
  EXPECT_EQ(f->pmiRename->Caption(), ProgramText(919));
  EXPECT_EQ(f->pmiDelete->Caption(), ProgramText(222));
  EXPECT_EQ(f->pmiOpen->Caption(), ProgramText(921));
  struct {
    std::initializer_list<const char*> selected;
    bool copy, rename, open;
  } const selections[] = {{{}, false, false, false}, {{"Slab"}, true, true, true}, {{"Slab", "Plain"}, true, false, false}};
  for (const auto& s : selections) {
    Select(f->NL1, s.selected);
    f->NL1->OnSelecting(f->NL1);
    const size_t n = s.selected.size();
    EXPECT_EQ(f->pmiCopy->Enabled(), s.copy) << n;
    EXPECT_EQ(f->pmiDelete->Enabled(), s.copy) << n;
    EXPECT_EQ(f->btnCopy->Enabled(), s.copy) << n;
    EXPECT_EQ(f->pmiRename->Enabled(), s.rename) << n;
    EXPECT_EQ(f->btnRename->Enabled(), s.rename) << n;
    EXPECT_EQ(f->pmiOpen->Enabled(), s.open) << n;
  }
  // Shown over the right pane with one model selected, for a picture.
  f->PaneEnter(1);
  Select(f->NL2, {});
  Select(f->NL1, {"Slab"});
  f->NL1->OnSelecting(f->NL1);
  f->cbMegj->SetChecked(true);
  EXPECT_TRUE(GrabToPng(f.get(), LibraryPicture("right-pane")));
  const TPoint at = f->NL1->ClientToScreen(Point(60, 60));
  // The menu of the left list makes that pane the active one.
  f->pmFiles->PopupComponent = f->NL1;
  EXPECT_TRUE(GrabMenuToPng(f->pmFiles, at.x, at.y, LibraryPicture("menu")));
  EXPECT_EQ(f->ActivePane(), 0);
  EXPECT_TRUE(f->pmiRename->Enabled());
  // The menu's copy asks and copies as the button does.
  Select(f->NL1, {"Plain"});
  answers = {Answer({b, "Plain", "1", "0"})};
  f->pmiCopy->Click();
  EXPECT_TRUE(Exists(b + "/Plain.kvs") && Exists(b + "/Plain.kve"));
  Select(f->NL1, {"Plain"});
  f->pmiOpen->Click();
  EXPECT_EQ(f->ModelToOpen(), a + "/Plain.kvs");
  TKorvDataBase* const shellModel = ModelFileShell.DataBase;
  ModelFileShell.DataBase = nullptr;

  // F1 asks for the window's help topic.
  const size_t asked = Application->HelpRequests.size();
  SendKey(f->NL1, VK_F1);
  ASSERT_EQ(Application->HelpRequests.size(), asked + 1);
  const std::string request = Application->HelpRequests.back();
  Application->HelpRequests.pop_back();
  EXPECT_EQ(request.substr(request.find('#')), "#1:144");
  f.reset();
  ModelFileShell.DataBase = shellModel;
}

// Finds the first row of a list at a column whose item passes a test.
template <class Test>
int RowOf(TDuopanList* l, int x, Test test) {
  for (int y = 0; y < l->Height(); ++y)
    if (test(l->GetItemAt(x, y))) return y;
  return -1;
}

TEST_F(ModelLibraryTest, FilesDraggedOntoTheOtherPaneAreCopiedThere) {
  fs::create_directories(b + "/sub");
  auto f = Show();
  f->SetBounds(40, 40, f->Width(), f->Height());
  Application->ProcessMessages();
  Select(f->NL1, {"Slab"});
  const int y = RowOf(f->NL1, 60, [&](TListItem* i) { return i && i->Caption() == "Slab"; });
  ASSERT_GE(y, 0);
  // Over the other pane: the label follows the mouse with the model and its size.
  const int over = f->NL2->Left() - f->NL1->Left() + 60;
  SendMouseDown(f->NL1, TMouseButton::mbLeft, 60, y);
  SendMouseMove(f->NL1, over, y + 30, ssLeft);
  EXPECT_TRUE(f->DraggingFiles());
  EXPECT_TRUE(f->stDragText->Visible());
  EXPECT_EQ(f->stDragText->Caption(), " Slab, " + LibrarySizeText(int64_t(fs::file_size(a + "/Slab.kvs"))));
  EXPECT_EQ(f->stDragText->Top() + f->stDragText->Height(), f->NL1->Top() + y + 30);
  EXPECT_TRUE(GrabToPng(f.get(), LibraryPicture("drag")));
  answers = {Answer({b, "Slab", "1", "0"})};
  SendMouseUp(f->NL1, TMouseButton::mbLeft, over, y + 30);
  ASSERT_EQ(askedFields.size(), 1u);
  EXPECT_EQ(askedFields[0][0], "e" + ProgramText(923) + "|" + b);
  EXPECT_TRUE(Exists(b + "/Slab.kvs") && Exists(b + "/Slab.kve"));
  EXPECT_FALSE(f->stDragText->Visible());
  EXPECT_FALSE(f->DraggingFiles());
  EXPECT_EQ(f->NL2->FileCount(), 1);

  // Two models dropped on a folder of the other pane go into that folder.
  f->NL2->Reload();
  Select(f->NL1, {"Slab", "Plain"});
  const int sub = RowOf(f->NL2, 60, [&](TListItem* i) { return i && i->Caption() == "sub"; });
  ASSERT_GE(sub, 0);
  SendMouseDown(f->NL1, TMouseButton::mbLeft, 60, y);
  SendMouseMove(f->NL1, over, sub, ssLeft);
  EXPECT_EQ(f->stDragText->Caption().substr(0, 1 + FormatTextArgs(ProgramText(915), {"2"}).size()),
            " " + FormatTextArgs(ProgramText(915), {"2"}));
  answers = {Answer({b + "/sub", "1", "0"})};
  SendMouseUp(f->NL1, TMouseButton::mbLeft, over, sub);
  ASSERT_EQ(askedFields.size(), 2u);
  EXPECT_EQ(askedFields[1][0], "e" + ProgramText(923) + "|" + b + "/sub");
  EXPECT_TRUE(Exists(b + "/sub/Slab.kvs") && Exists(b + "/sub/Plain.kvs") && Exists(b + "/sub/Plain.kve"));
  EXPECT_EQ(f->NL1->TargetDirectory, b);

  // Dropped back on its own pane: nothing is asked or copied.
  SendMouseDown(f->NL1, TMouseButton::mbLeft, 60, y);
  SendMouseMove(f->NL1, 60, y + 40, ssLeft);
  EXPECT_FALSE(f->stDragText->Visible());
  SendMouseUp(f->NL1, TMouseButton::mbLeft, 60, y + 40);
  EXPECT_EQ(askedFields.size(), 2u);
  EXPECT_TRUE(warnings.empty());
}

TEST(ModelLibraryRows, SizesAsTheWindowShowsThem) {
  struct {
    int64_t bytes;
    const char* shown;
  } const sizes[] = {
      {-1, ""},
      {0, "---"},
      {1, "1 k"},
      {1048575, "1024 k"},
      {1048576, "1 M"},
      {1572864, "1.5 M"},
      {int64_t(123.456 * 1048576), "123 M"},
      {1024000LL * 1024, "1000 M"},
      {1073741823LL, "1024 M"},
      {1073741824LL, "1 G"},
      {69688092672LL, "64.9 G"},
  };
  for (const auto& s : sizes) EXPECT_EQ(LibrarySizeText(s.bytes), s.shown) << s.bytes;
}

TEST(ModelLibraryRows, MaterialsAndAlwaysShownCounts) {
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  TModelInfoFacts f;
  f.Nodes = 4;
  f.Materials = {"S235", "A very long material name"};
  const std::vector<std::string> rows = LibraryCountRows(f);
  const std::vector<std::string> expected = {
      ProgramText(485) + ":@4", "x" + ProgramText(505) + ":@2", "   S235", "   A very long materi",
      "x" + ProgramText(502) + ":@---"};
  EXPECT_EQ(rows, expected);
}
