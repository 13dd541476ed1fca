// The library's windows as the program gives them: the table found by name,
// boxes answered, the progress window with its clock and its cancel, and the
// project-data dialog edited and saved.
#include "libs/rtfdoc/ZelDialogs.h"
#include "libs/rtfdoc/ZelMessages.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/ZelProgress.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "libs/rtfdoc/ui/ZelProgressForm.h"
#include "libs/rtfdoc/ui/ZelProjectForm.h"
#include "libs/rtfdoc/ui/ZelUiTable.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Runs the library against the program's real table. Each test gets its own temporary folder, also
// used for the configuration, so the user's own settings stay out of it; the environment and the
// library's state are put back afterwards.
class ZelUiForms : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    root_ = sys::CreatePrivateTempFolder("zelui");
    ASSERT_FALSE(root_.empty());
    // Write joins the folder and the relative path without adding a slash.
    if (root_.back() != '/') root_ += '/';
    // Remembers whether the variable was set at all, so that TearDown can remove it again instead
    // of leaving it empty.
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = c;
    ::setenv("XDG_CONFIG_HOME", (root_ + "config").c_str(), 1);
    oldFolder_ = sys::CurrentFolder();
    zelrtf::SetUiForms(&korvan_zel_ui_forms);
    zelrtf::SetDocumentAborted(false);
    data_ = Write("Bruecke/P.kvs", "x");
    // The project file given here supplies the "P.kvs" in the captions checked below.
    zelrtf::InitParams({"/k/korvan", data_}, "/k/korvan");
  }
  void TearDown() override {
    // Ends a progress a test may have left running; without one the command does nothing. Messages
    // are then handled while the table is still set, so queued window work gets done.
    zl_lauf(0, 0, "e ");
    Application->ProcessMessages();
    zelrtf::SetUiForms(nullptr);
    zelrtf::ResetParams();
    zelrtf::SetDocumentAborted(false);
    // Leaves the temporary folder, in case a test made it current, before the tree is removed.
    sys::SetCurrentFolder(oldFolder_);
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(root_);
  }
  // Makes the folders on the way and returns the full path. The stream is a temporary, so the file
  // is closed before the path is handed back.
  std::string Write(const std::string& relative, const std::string& content) {
    const std::string path = root_ + relative;
    std::error_code ec;
    std::filesystem::create_directories(path.substr(0, path.rfind('/')), ec);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string root_, oldFolder_, oldConfig_, data_;
  bool hadConfig_ = false;
};

TEST_F(ZelUiForms, TheLibraryFindsTheTableTheProgramExports) {
  // Takes away the table from SetUp, so the check passes only if the search finds it by itself.
  zelrtf::SetUiForms(nullptr);
  zelrtf::FindProgramUiForms();
  EXPECT_EQ(zelrtf::UiForms(), &korvan_zel_ui_forms);
  EXPECT_EQ(zelrtf::ParamText("ZL-Name/"), "Korvan");
}

TEST_F(ZelUiForms, BoxesAnsweredInThePrograms_windows) {
  TTestResponder responder;
  // The answers are used in order, one for each box. Yes gives 1 and No gives 0, and neither
  // aborts; the "f" message gives -1 and aborts the document although its box was answered with
  // OK.
  responder.MessageBoxAnswers = {IDYES, IDNO, IDOK};
  EXPECT_EQ(zl_mesg("a Weiter?"), 1);
  EXPECT_EQ(zl_mesg("s Sicher?"), 0);
  EXPECT_FALSE(zelrtf::DocumentAborted());
  EXPECT_EQ(zl_mesg("f Vorlage fehlt"), -1);
  EXPECT_TRUE(zelrtf::DocumentAborted());
  const auto boxes = responder.ShownOf("MessageBox");
  ASSERT_EQ(boxes.size(), 3u);
  // The letter and blank in front choose the kind of message and are not part of the text shown.
  EXPECT_EQ(boxes[0].Text, "Weiter?");
  EXPECT_EQ(boxes[0].Caption, "Korvan - P.kvs");
  EXPECT_EQ(boxes[2].Text, "Vorlage fehlt");
}

TEST_F(ZelUiForms, ProgressWindowShowsItsLinesAndIsCancelledByEscape) {
  ASSERT_EQ(zl_lauf(0, 0, "a "), 1);
  const int32_t window = zelrtf::ProgressSnapshot().window;
  // Fetches the real form by the library's number, so its controls can be read directly.
  TZelProgressForm* form = zelui::ProgressForm(window);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Korvan - P.kvs");
  EXPECT_EQ(zl_lauf(0, 0, "1 Tabelle lesen"), 1);
  EXPECT_EQ(zl_lauf(0, 0, "2 Bericht"), 1);
  EXPECT_EQ(zl_lauf(1, 3, "p "), 1);
  EXPECT_EQ(form->lbLine1->Caption(), "Tabelle lesen");
  EXPECT_EQ(form->lbLine2->Caption(), "Bericht");
  EXPECT_EQ(form->pbProgress->Position(), 33);
  // The clock's thread hands over its time from another thread.
  std::thread clock([window]() { zelui::ProgressTick(window, "Tabelle lesen", "Bericht", "00:00:05"); });
  // The tick from the other thread is only queued. Joining makes sure it is in the queue, and
  // handling the messages then runs it; before that the label would not have the new time.
  clock.join();
  Application->ProcessMessages();
  EXPECT_EQ(form->lbTime->Caption(), "00:00:05");
  // The key reaches the form's own handler, which hides the window and notes the cancel. The next
  // command answers 0 and aborts the document, and the one after it answers 1.
  SendKey(form, VK_ESCAPE);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(zl_lauf(0, 0, "1 weiter"), 0);
  EXPECT_TRUE(zelrtf::DocumentAborted());
  EXPECT_EQ(zl_lauf(0, 0, "1 weiter"), 1);
  EXPECT_EQ(zl_lauf(0, 0, "e "), 1);
  // The form is freed by now, so it is looked up by number and the old pointer is not used.
  EXPECT_EQ(zelui::ProgressForm(window), nullptr);
}

TEST_F(ZelUiForms, ProjectDataEditedInTheDialogAndSaved) {
  // Only the value of @a exists beforehand; the value of @b must be added on saving and @a kept.
  const std::string prj = Write("Bruecke/Bruecke.prj", "[zelrtfx]\na=Alpha\n");
  TTestResponder responder;
  // Plays the user: it is called with the form when the dialog would be shown, and what it returns
  // becomes the modal result.
  responder.OnShowModal = [](TForm& f) {
    auto& form = dynamic_cast<TZelProjectForm&>(f);
    EXPECT_EQ(form.Caption(), "Projektdaten für Bruecke.prj");
    EXPECT_FALSE(form.btnOpenTemplate->Visible());
    EXPECT_EQ(form.edValues[0]->Caption(), "Alpha");
    EXPECT_FALSE(form.edLabels[1]->Enabled());
    // Ticking the box from code runs its click handler too, which the next two checks rely on.
    form.cbChangeLabels->SetChecked(true);
    EXPECT_TRUE(form.edLabels[1]->Enabled());
    EXPECT_FALSE(form.edValues[1]->Enabled());
    form.edLabels[1]->SetCaption("Planer");
    form.edTitle->SetCaption("Statik");
    // Back to the values. The label and title typed before must survive the switch, since both
    // groups are stored.
    form.cbChangeLabels->SetChecked(false);
    form.edValues[1]->SetCaption("Beta");
    return mrOk;
  };
  EXPECT_EQ(zl_vorl_data(nullptr, -2, nullptr), 1);
  const std::string saved = Read(prj);
  EXPECT_NE(saved.find("a=Alpha"), std::string::npos) << saved;
  EXPECT_NE(saved.find("b=Beta"), std::string::npos) << saved;
  // The values are saved in the project file, while the label of @b and the title are read back
  // from the library's own settings, under "b" and "2".
  EXPECT_EQ(zelrtf::ZelIniRead("zelrtfx", "b"), "Planer");
  EXPECT_EQ(zelrtf::ZelIniRead("zelrtfx", "2"), "Statik");
  // Cancelled: nothing changes.
  responder.OnShowModal = [](TForm& f) {
    // The edit changes in the form only; a cancelled dialog does not store it into the record.
    dynamic_cast<TZelProjectForm&>(f).edValues[0]->SetCaption("Anders");
    return mrCancel;
  };
  EXPECT_EQ(zl_vorl_data(nullptr, 1, nullptr), 0);
  // The whole content is compared, so even a rewrite with other formatting would show.
  EXPECT_EQ(Read(prj), saved);
}

TEST_F(ZelUiForms, FileDialogAnsweredWithTheChosenPath) {
  TTestResponder responder;
  responder.FileNames = {"/v/neu.rtf"};
  char buffer[64] = "";
  // The filter needs two zeros at its end: one is written out, the literal adds the other. The
  // answer 10 is the length of "/v/neu.rtf".
  EXPECT_EQ(zl_load(nullptr, "Laden", "Formatvorlage (*.rtf)\0*.rtf\0", "rtf", buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "/v/neu.rtf");
  const auto dialogs = responder.ShownOf("OpenDialog");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].Caption, "Laden");
}

}  // namespace
