// The dialogs' data: the project file and its name, the project data shown
// and saved, taken from and saved to other files, the template chosen, and
// the file dialog's starting folder.
#include "ZelFixture.h"

#include "libs/rtfdoc/ZelDialogs.h"
#include "libs/rtfdoc/ZelRtf.h"

namespace {

class ZelDialogs : public ZelFixture {
 protected:
  // Makes Bruecke the project folder and Pfeiler7.kvs the data file. Tests call it when they need
  // a project, so that what holds without a data file can be checked before it.
  void StartInProject() {
    data_ = WriteFile("Bruecke/Pfeiler7.kvs", "x");
    zelrtf::InitParams({"/k/korvan", data_}, "/k/korvan");
  }
  std::string data_;
};

TEST_F(ZelDialogs, ProjectFileStaysInTheDataFolder) {
  // Must come before StartInProject, as the current folder decides only while no data file is set.
  // The fixture restores the folder afterwards.
  sys::SetCurrentFolder(root_);
  EXPECT_EQ(zelrtf::ProjectFileFor("Haus"), root_ + "Haus.prj");  // no data file: the current folder
  StartInProject();
  // An empty name takes the name of the data folder, Bruecke. A name with a slash or backslash, or
  // "..", gives an empty path, so no name leads out of the folder.
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"Haus", root_ + "Bruecke/Haus.prj"}, {"", root_ + "Bruecke/Bruecke.prj"}, {"../Haus", ""},
      {"a/b", ""},                          {"a\\b", ""},                        {"..", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(zelrtf::ProjectFileFor(c.name), c.file) << c.name;
}

TEST_F(ZelDialogs, ProjectDataShownEditedAndSaved) {
  StartInProject();
  // The file has no "b", one line without an equals sign and one of control characters, to show
  // what a save adds and what it leaves alone.
  const std::string prj = WriteFile("Bruecke/Bruecke.prj", "[zelrtfx]\na=Alpha\nc=Gamma\nkaputt\n\x01\x02\n");
  // Field labels and dialog titles live in Zel.ini, the values in the project file; both use the
  // same section name and the same letters. The key "2" holds the title for the call with -2
  // below.
  WriteFile("config/korvan/Zel.ini", "[zelrtfx]\na=Bauherr\n2=Titel zwei\n");
  TZelFakeForms forms;
  forms.projectData = [](ZelProjectDialog* d) {
    EXPECT_STREQ(d->caption, "Projektdaten für Bruecke.prj");
    EXPECT_STREQ(d->values[0], "Alpha");
    EXPECT_STREQ(d->values[1], "");
    EXPECT_STREQ(d->values[2], "Gamma");
    EXPECT_STREQ(d->labels[0], "Bauherr");
    EXPECT_STREQ(d->title, "Titel zwei");
    EXPECT_EQ(d->hideOpenTemplate, 1);
    std::strcpy(d->values[0], "");  // emptied: the file keeps its value
    std::strcpy(d->values[1], "Beta");
    std::strcpy(d->labels[1], "Planer");
    std::strcpy(d->title, "Neuer Titel");
    return 1;
  };
  // The null name stands for the current project. The minus hides the button for opening the
  // template, while the digit still picks the title.
  EXPECT_EQ(zl_vorl_data(nullptr, -2, nullptr), 1);
  EXPECT_EQ(Info("gets/x"), "");
  const std::string saved = ReadFile(prj);
  EXPECT_NE(saved.find("a=Alpha"), std::string::npos) << saved;
  EXPECT_NE(saved.find("b=Beta"), std::string::npos) << saved;
  EXPECT_NE(saved.find("c=Gamma"), std::string::npos) << saved;
  EXPECT_NE(saved.find("kaputt"), std::string::npos) << saved;  // lines it does not know survive
  // Edited labels and the title go back to Zel.ini, not to the project file.
  EXPECT_EQ(zelrtf::ZelIniRead("zelrtfx", "b"), "Planer");
  EXPECT_EQ(zelrtf::ZelIniRead("zelrtfx", "a"), "Bauherr");
  EXPECT_EQ(zelrtf::ZelIniRead("zelrtfx", "2"), "Neuer Titel");

  // Cancelled: nothing written.
  forms.projectData = [](ZelProjectDialog* d) {
    // A positive number leaves the template button visible.
    EXPECT_EQ(d->hideOpenTemplate, 0);
    std::strcpy(d->values[1], "Anders");
    return 0;
  };
  EXPECT_EQ(zl_vorl_data(nullptr, 3, "Bruecke"), 0);
  // The whole file is compared, so even a rewrite with other line order would show.
  EXPECT_EQ(ReadFile(prj), saved);
}

TEST_F(ZelDialogs, ProjectDataRefusedOrWithoutWindows) {
  StartInProject();
  EXPECT_EQ(zl_vorl_data(nullptr, 1, "Bruecke"), 0);  // no windows: as cancelled
  TZelFakeForms forms;
  int shown = 0;
  // The comma expression counts the call and answers 1, so a dialog opened by mistake would also
  // change the result.
  forms.projectData = [&shown](ZelProjectDialog*) { return ++shown, 1; };
  EXPECT_EQ(zl_vorl_data(nullptr, 1, "../../evil"), -1);
  EXPECT_EQ(shown, 0);
  // The refusal is told in one message box, before a dialog is built.
  ASSERT_EQ(forms.boxes.size(), 1u);
  EXPECT_FALSE(sys::FileExists(root_ + "evil.prj"));
}

TEST_F(ZelDialogs, ProjectDataTakenFromAndSavedToOtherFiles) {
  StartInProject();
  const std::string other = WriteFile("Andere.prj", "[zelrtfx]\na=Fremd\nb=\n");
  TZelFakeForms forms;
  // The fake gives this answer to whichever file dialog comes next; the callback changes it
  // between import and export.
  forms.chosenFile = other;
  forms.projectData = [this, &forms](ZelProjectDialog* d) {
    std::strcpy(d->values[1], "Eigen");
    // Import and export are function pointers in the dialog's own record, called here as its
    // buttons would call them, while the dialog is still open.
    d->ImportValues(d, nullptr);
    EXPECT_STREQ(d->values[0], "Fremd");
    EXPECT_STREQ(d->values[1], "Eigen");  // an empty value there replaces nothing
    forms.chosenFile = root_ + "Kopie.prj";
    d->ExportValues(d, nullptr);
    // Cancelling does not undo the export: Kopie.prj was written when ExportValues ran.
    return 0;
  };
  EXPECT_EQ(zl_vorl_data(nullptr, 0, nullptr), 0);
  const std::string copy = ReadFile(root_ + "Kopie.prj");
  EXPECT_NE(copy.find("a=Fremd"), std::string::npos) << copy;
  EXPECT_NE(copy.find("b=Eigen"), std::string::npos) << copy;
  ASSERT_EQ(forms.fileDialogs.size(), 2u);
  EXPECT_EQ(forms.fileDialogs[0], "Projektdaten übernehmen aus...|" + root_ + "Bruecke/|0");
  EXPECT_EQ(forms.fileDialogs[1], "Projektdaten sichern unter...|" + root_ + "Bruecke/|1");
}

TEST_F(ZelDialogs, FileDialogStartsInTheRecentOrTheGivenFolder) {
  char buffer[64] = "";
  // The filter is a list of strings ended by zero characters; the literal's own zero ends the
  // list.
  EXPECT_EQ(zl_load(nullptr, "Laden", "Alle\0*.*\0", "rtf", buffer, sizeof buffer), 0);  // no windows
  TZelFakeForms forms;
  WriteFile("config/korvan/Zel.ini", "[Start]\nRecentDir=/zuletzt/\n");
  forms.chosenFile = "/x/gewaehlt.rtf";
  // The result is the length of the chosen path, 15 bytes, not a plain yes.
  EXPECT_EQ(zl_load(nullptr, "Laden", "Alle\0*.*\0", "rtf", buffer, sizeof buffer), 15);
  EXPECT_STREQ(buffer, "/x/gewaehlt.rtf");
  // The buffer still holds the path from the call before, so its folder /x/ wins over the recent
  // one. Clearing the buffer here would change the second expected start folder.
  EXPECT_EQ(zl_load(nullptr, "Laden", "Alle\0*.*\0", "rtf", buffer, sizeof buffer), 15);
  // A buffer without room is refused before the dialog opens, which is why only two dialogs are
  // recorded.
  EXPECT_EQ(zl_load(nullptr, "Laden", "Alle\0*.*\0", "rtf", buffer, 0), 0);
  ASSERT_EQ(forms.fileDialogs.size(), 2u);
  EXPECT_EQ(forms.fileDialogs[0], "Laden|/zuletzt/|0");
  EXPECT_EQ(forms.fileDialogs[1], "Laden|/x/|0");
}

TEST_F(ZelDialogs, TemplateChosenOnlyWhenAFileWasChosen) {
  WriteFile("config/korvan/Zel.ini", "[Start]\nVorlage=/v/alt.rtf\nLister=\"/opt/mein writer/w\" --norestore\n");
  TZelFakeForms forms;
  EXPECT_EQ(zl_vorl_select(nullptr), 0);  // cancelled
  EXPECT_EQ(Info("Vorlage"), "/v/alt.rtf");
  forms.chosenFile = "/v/neu.rtf";
  // The result is 0 after a choice as well as after a cancel, so the setting itself has to be read
  // to see the difference.
  EXPECT_EQ(zl_vorl_select(nullptr), 0);
  EXPECT_EQ(Info("Vorlage"), "/v/neu.rtf");
  ASSERT_EQ(forms.fileDialogs.size(), 2u);
  EXPECT_EQ(forms.fileDialogs[0], "Neue Formatvorlage wählen|/v/|0");
  // Quotes hold a path with a blank together and are removed; the template becomes the last
  // argument.
  const std::vector<std::string> command{"/opt/mein writer/w", "--norestore", "/v/neu.rtf"};
  EXPECT_EQ(zelrtf::TemplateEditorCommand(), command);
}

}  // namespace
