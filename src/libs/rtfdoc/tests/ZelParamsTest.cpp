// The run parameters: what the keys answer after a start with a data file,
// the alternative keys of "/ortf" and "/ozel", the options, the data file,
// the call record, file-type registration, and damaged settings and calls.
#include "ZelFixture.h"

#include "libs/rtfdoc/ZelRtf.h"
#include "platform/system/SysKeyStore.h"

#include <algorithm>

namespace {

// The file need not exist; the tests use the path for its parts, such as the folder "bin" and the
// one above it.
const std::string ParamsTestProgram = "/opt/korvan/bin/korvan";

class ZelParams : public ZelFixture {
 protected:
  // Starts with the data file Bruecke/Pfeiler7.kvs in quotes and two options.
  void StartWithDataFile() {
    // Written before the start, so that the template, the lister and the start option "/log" are
    // there when the parameters are set up.
    WriteFile("config/korvan/Zel.ini",
              "[Start]\nVorlage=/v/a.rtf\nLister=oowriter -o\nOptionen=/log\n");
    data_ = WriteFile("Bruecke/Pfeiler7.kvs", "x");
    // The quotes must be stripped for the file to be found. The result 1 says that a data file was
    // taken. A failing ASSERT leaves only this helper; the test calling it goes on.
    ASSERT_EQ(zelrtf::InitParams({ParamsTestProgram, "\"" + data_ + "\"", "/pdf", "/ortf"}, ParamsTestProgram), 1);
  }
  // Counts the places where the part starts, moving one character on after each hit, to catch an
  // option entered twice.
  static size_t ParamsCount(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // Ends with a slash in any case, so that it compares directly with paths made from root_.
  static std::string ParamsCurrentFolder() {
    std::string folder = sys::CurrentFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
  }
  std::string data_;
};

TEST_F(ZelParams, KeysAfterAStartWithADataFile) {
  StartWithDataFile();
  // The options in their order, then the project (the data file's folder)
  // and the position (its name without extension).
  EXPECT_EQ(Info("Optionen"), " /pdf /ortf /auf=\"Bruecke\" /pos=\"Pfeiler7\"");
  EXPECT_EQ(ParamsCurrentFolder(), root_ + "Bruecke/");
  // The letters after the slash pick parts of the path and are answered in the order asked: "fe"
  // gives Pfeiler7.kvs, "ef" gives .kvsPfeiler7. The case of keys and letters does not count, and
  // an unknown letter gives nothing.
  const struct {
    const char* key;
    std::string text;
  } texts[] = {
      {"projekt", "Bruecke"},
      {"Position", "Pfeiler7"},
      {"Vorlage", "/v/a.rtf"},
      {"LISTER", "oowriter -o"},
      {"Common", "/opt/korvan/"},  // the folder above the program's
      {"prog/dpfe", ParamsTestProgram},
      {"Prog/P", "/opt/korvan/bin/"},
      {"prog/fe", "korvan"},
      {"file/dp", root_ + "Bruecke/"},
      {"FILE/fe", "Pfeiler7.kvs"},
      {"file/ef", ".kvsPfeiler7"},
      {"file/q", ""},
      {"ZL-Name/", "korvan"},  // no version data: the program's file name
      {"ZL-Version/", ""},
      {"Frage", ""},
  };
  for (const auto& c : texts) EXPECT_EQ(Info(c.key), c.text) << c.key;
  // A key with text answers its length: "Bruecke" has 7 bytes. Option keys answer 1 or 0, and
  // "/log" counts although the option line does not list it.
  const struct {
    const char* key;
    int32_t result;
  } results[] = {
      {"Option/pdf", 1}, {"OPTION/pdf", 1}, {"Option/PDF", 0},  // the prefix's case does not count, the name's does
      {"Option/log", 1},                                        // from the start options
      {"Option/xyz", 0}, {"Frage", 0}, {"Projekt", 7},
  };
  for (const auto& c : results) EXPECT_EQ(InfoResult(c.key), c.result) << c.key;
}

TEST_F(ZelParams, VersionDataOfTheProgram) {
  // Must exist before the start, so that the product name can become the program section and the
  // first part of the caption.
  TZelFakeForms forms;
  StartWithDataFile();
  EXPECT_EQ(Info("ZL-Name/"), "Korvan");
  // 6.105: the minor number 105 is above 99 and becomes 10.
  EXPECT_EQ(Info("ZL-Version/"), "V 6.10");
  EXPECT_EQ(Info("zl-titel/"), "Tragwerke");
  EXPECT_EQ(Info("ProductVersion/"), "6.105.2.0");
  EXPECT_EQ(Info("ZL-Name/" + data_), "");  // another file carries none
  // With version data the section is the product name "Korvan"; without it, it is the file name
  // "korvan".
  EXPECT_EQ(zelrtf::ParamSnapshot().programSection, "Korvan");
  EXPECT_EQ(zelrtf::MessageCaption(), "Korvan - Pfeiler7.kvs");
}

TEST_F(ZelParams, AlternativeKeysOfTheOptions) {
  // A key ending in "-o" is the alternative to the plain one. "Vor-o" has no plain partner on
  // purpose.
  WriteFile("config/korvan/Zel.ini",
            "[Start]\nVorlage=V\nVorlage-o=VO\nLister=L\nLister-o=LO\nVor-o=VKO\n[korvan]\nFarbe=rot\nFarbe-o=blau\n");
  // "gets" reads the section [Start], "getp" the program's own. "ortf" switches Vorlage and vor to
  // their alternatives, "ozel" switches Lister and the program's keys. With "ozel", "gets/Lister"
  // finds LO, while "gets/Vorlage" stays V. A key asked with its "-o" gets no second one.
  const struct {
    const char* option;
    const char* key;
    const char* text;
  } cases[] = {
      {"", "gets/Vorlage", "V"},        {"ortf", "gets/Vorlage", "VO"},   {"ortf", "gets/vor", "VKO"},
      {"ortf", "gets/Lister", "L"},     {"ozel", "gets/Lister", "LO"},    {"ozel", "gets/Vorlage", "V"},
      {"ozel", "gets/Lister-o", "LO"},  {"ozel", "getp/Farbe", "blau"},   {"ortf", "getp/Farbe", "rot"},
  };
  for (const auto& c : cases) {
    // A new start drops the option of the case before; otherwise "ortf" would still act in the
    // "ozel" rows.
    zelrtf::InitParams({ParamsTestProgram}, ParamsTestProgram);
    if (*c.option) InfoResult(std::string("seto/") + c.option);
    EXPECT_EQ(Info(c.key), c.text) << c.option << " " << c.key;
  }
}

TEST_F(ZelParams, OptionsAddedAndRemoved) {
  zelrtf::InitParams({ParamsTestProgram, "/pdf"}, ParamsTestProgram);
  EXPECT_EQ(InfoResult("seto/toc"), 0);
  // Adding an option again, here with the command in capitals, does not enter it twice.
  InfoResult("SETO/toc");
  EXPECT_EQ(Info("Optionen"), " /pdf /toc");
  InfoResult("delo/pdf");
  EXPECT_EQ(Info("Optionen"), " /toc");
  // Removing an option that is not set changes nothing.
  InfoResult("delo/none");
  EXPECT_EQ(Info("Optionen"), " /toc");
  // A program's start with more than 32 items takes the first 32.
  std::vector<std::string> many{ParamsTestProgram};
  // Item 0 is the program, so the items up to index 31 end with "/o31x". The closing "x" keeps
  // "/o3" from being the beginning of "/o31".
  for (int i = 1; i < 40; ++i) many.push_back("/o" + std::to_string(i) + "x");
  zelrtf::InitParams(many, ParamsTestProgram);
  EXPECT_EQ(InfoResult("Option/o31x"), 1);
  EXPECT_EQ(InfoResult("Option/o32x"), 0);
}

TEST_F(ZelParams, DataFileSetTwiceKeepsOneProjectAndPosition) {
  StartWithDataFile();
  const std::string other = WriteFile("Halle/Dach.kvs", "y");
  ASSERT_EQ(zl_setfile((data_ + " /n").c_str()), 1);
  ASSERT_EQ(zl_setfile(other.c_str()), 1);
  const std::string options = Info("Optionen");
  EXPECT_EQ(ParamsCount(options, "/auf="), 1u) << options;
  EXPECT_EQ(ParamsCount(options, "/pos="), 1u) << options;
  // The old project and position are taken out and the new ones put at the end; the other options
  // keep their order.
  EXPECT_EQ(options, " /pdf /ortf /auf=\"Halle\" /pos=\"Dach\"");
  EXPECT_EQ(Info("gets/RecentDir"), root_ + "Halle/");
  // " /n" leaves the current folder and the recent folder.
  ASSERT_EQ(zl_setfile((data_ + " /n").c_str()), 1);
  // The project follows the file even with " /n"; only the two folders stay at Halle.
  EXPECT_EQ(Info("Projekt"), "Bruecke");
  EXPECT_EQ(ParamsCurrentFolder(), root_ + "Halle/");
  EXPECT_EQ(Info("gets/RecentDir"), root_ + "Halle/");
  EXPECT_EQ(zl_setfile(""), 0);
  // A switch without a file name is refused like an empty call.
  EXPECT_EQ(zl_setfile(" /n"), 0);
}

TEST_F(ZelParams, SettingsWrittenAndReadBack) {
  zelrtf::InitParams({ParamsTestProgram}, ParamsTestProgram);
  // Writing answers something other than 0 when it worked; the value is then read back under
  // another spelling of the key.
  EXPECT_NE(InfoResult("sets/Show", "1"), 0);
  EXPECT_NE(InfoResult("setp/Farbe", "grün"), 0);
  EXPECT_EQ(Info("gets/show"), "1");
  EXPECT_EQ(Info("getp/Farbe"), "grün");
  // Without version data the program's section is named after its file, which makes it [korvan].
  EXPECT_NE(ReadFile(root_ + "config/korvan/Zel.ini").find("[korvan]"), std::string::npos);
  // A line break cannot start a line of its own in the file.
  InfoResult("sets/Lister", "a\n[Start]\nVorlage=x");
  EXPECT_EQ(Info("Vorlage"), "");
}

TEST_F(ZelParams, TheCInfoEntryKeepsToItsBuffer) {
  // The umlaut takes two bytes in UTF-8, so "Brücke" has six characters but 7 bytes.
  data_ = WriteFile("Brücke/P.kvs", "x");
  zelrtf::InitParams({ParamsTestProgram, data_}, ParamsTestProgram);
  char buffer[16];
  // Filled with "z", so that a missing closing zero would show in the comparison.
  std::memset(buffer, 'z', sizeof buffer);
  // Four bytes leave three for text: "B", "r" and the first half of the umlaut. The half is
  // dropped, which makes 2.
  EXPECT_EQ(zl_info("Projekt", buffer, 4), 2);  // "Br" and no half of the "ü"
  EXPECT_STREQ(buffer, "Br");
  EXPECT_EQ(zl_info("Projekt", buffer, 16), 7);
  EXPECT_STREQ(buffer, "Brücke");
  EXPECT_EQ(zl_info("Projekt", buffer, 0), 0);
  EXPECT_EQ(zl_info(nullptr, buffer, 16), 0);
  // Starting again without a data file clears the project, so that the next call has nothing to
  // answer.
  zelrtf::InitParams({ParamsTestProgram}, ParamsTestProgram);
  std::strcpy(buffer, "keep");
  EXPECT_EQ(zl_info("Projekt", buffer, 16), 0);  // no project: the buffer stays
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(ZelParams, FileTypeRegisteredOnceInTheKeyStore) {
  zelrtf::InitParams({ParamsTestProgram}, ParamsTestProgram);
  // Two strings in one buffer, the extension without its dot and then the description. Only
  // sizeof, which counts the inner zero, tells the call where the second one ends. It is an array
  // because the entry takes a writable buffer.
  char type[] = "kvs\0Korvan-Modell";
  EXPECT_EQ(zl_info("autofile/s", type, sizeof type), 1);
  // The extension points to a type key, and the description, icon and command hang on that key.
  EXPECT_EQ(sys::KeyStoreValue("classes", ".kvs", ""), "kvs_auto_file");
  EXPECT_EQ(sys::KeyStoreValue("classes", "kvs_auto_file", ""), "Korvan-Modell");
  EXPECT_EQ(sys::KeyStoreValue("classes", "kvs_auto_file\\DefaultIcon", ""), ParamsTestProgram + ",0");
  EXPECT_EQ(sys::KeyStoreValue("classes", "kvs_auto_file\\shell\\open\\command", ""), ParamsTestProgram + " \"%1\"");
  char other[] = "kvs\0Anders";
  EXPECT_EQ(zl_info("autofile/s", other, sizeof other), 0);  // already there: unchanged
  EXPECT_EQ(sys::KeyStoreValue("classes", "kvs_auto_file", ""), "Korvan-Modell");
  EXPECT_EQ(zl_info("autofile/d", type, sizeof type), 0);
  EXPECT_FALSE(sys::KeyStoreKeyExists("classes", ".kvs"));
  EXPECT_FALSE(sys::KeyStoreKeyExists("classes", "kvs_auto_file/shell"));
  // After the removal the same call registers again, so the 0 above came from the stored key and
  // not from having run once.
  EXPECT_EQ(zl_info("autofile/s", type, sizeof type), 1);
}

TEST_F(ZelParams, CommonOfAProgramOneLevelBelowTheRoot) {
  zelrtf::InitParams({"/korvan/prog"}, "/korvan/prog");
  EXPECT_EQ(Info("Common"), "/");
  // Written after the start and still found below: the setting is read when asked for and goes
  // before the folder worked out from the program's path.
  WriteFile("config/korvan/Zel.ini", "[Start]\nCommon=/daten/\n");
  EXPECT_EQ(Info("Common"), "/daten/");
}

// The call record: the character with code 8, then fields at fixed offsets.
std::string ParamsCallRecord(const std::string& project, const std::string& position, const std::string& kind,
                             const std::string& oldName, const std::string& newName) {
  // Nothing is padded here, so callers must pass full widths: 12 characters each for project and
  // position, 2 for the kind, 6 for each name.
  return std::string("\x08") + "xxxxxxxxxxx" + project + position + kind + oldName + newName;
}

TEST_F(ZelParams, CallRecordCopiesTheOldFilesToTheNewName) {
  // The record holds bare file names, which are looked up in the current folder.
  sys::SetCurrentFolder(root_);
  // Each file contains its own last character, so a copy under the wrong ending would be noticed.
  for (const char* last : {"1", "2", "z", "X"}) WriteFile(std::string("ALT.ab") + last, last);
  const std::string record = ParamsCallRecord("PROJEKT12345", "POSITION0001", "ab", "ALT   ", "NEU   ");
  ASSERT_EQ(zelrtf::InitParams({ParamsTestProgram, record}, ParamsTestProgram), 1);
  EXPECT_EQ(Info("Optionen"), " /alt /auf=\"PROJEKT12345\" /pos=\"POSITION0001\"");
  // The blanks that fill the name are cut off, then the kind and "1" make the ending: "NEU   " and
  // "ab" give NEU.ab1.
  EXPECT_EQ(zelrtf::ParamSnapshot().dataFile, root_ + "NEU.ab1");
  EXPECT_EQ(ReadFile(root_ + "NEU.ab1"), "1");
  EXPECT_EQ(ReadFile(root_ + "NEU.ab2"), "2");
  EXPECT_EQ(ReadFile(root_ + "NEU.abz"), "z");
  EXPECT_FALSE(sys::FileExists(root_ + "NEU.abX"));  // not a last character of the rule
}

TEST_F(ZelParams, DamagedCallRecordsAreRefused) {
  sys::SetCurrentFolder(root_);
  // The new name lacks its three filling blanks, so the record ends inside its last field.
  const std::string cut = ParamsCallRecord("PROJEKT12345", "POSITION0001", "ab", "ALT   ", "NEU");
  EXPECT_EQ(zelrtf::InitParams({ParamsTestProgram, cut}, ParamsTestProgram), 0);
  // A refused record leaves no trace: neither "/alt" nor the project and position were added.
  EXPECT_EQ(Info("Optionen"), "");
  // Full in length, but the name would lead to the folder above.
  const std::string escaping = ParamsCallRecord("PROJEKT12345", "POSITION0001", "ab", "ALT   ", "../x  ");
  EXPECT_EQ(zelrtf::InitParams({ParamsTestProgram, escaping}, ParamsTestProgram), 0);
  EXPECT_FALSE(sys::FileExists(root_ + "../x.ab1"));
  // The kind becomes part of the file name too, so a slash there is refused like one in a name.
  const std::string slashed = ParamsCallRecord("PROJEKT12345", "POSITION0001", "/b", "ALT   ", "NEU   ");
  EXPECT_EQ(zelrtf::InitParams({ParamsTestProgram, slashed}, ParamsTestProgram), 0);
}

TEST_F(ZelParams, DamagedSettingsFileIsReadAroundTheDamage) {
  // The length is given because the first byte is zero; as a plain C string the text would be
  // empty.
  std::string junk("\0\xff\xfe[Start\n=nothing\n[Start]\nVorlage\n\x01\x02=\x03\n", 37);
  // A very long line comes before the good entries, and the section's second heading is in small
  // letters; Vorlage must still be found under it.
  junk += std::string(100000, 'q') + "\n[start]\nVorlage=/ok.rtf\nLister=" + std::string(5000, 'l') + "\n";
  WriteFile("config/korvan/Zel.ini", junk);
  EXPECT_EQ(zelrtf::InitParams({ParamsTestProgram}, ParamsTestProgram), 0);
  EXPECT_EQ(Info("Vorlage"), "/ok.rtf");
  char buffer[10];
  // The value has 5000 bytes; ten bytes of buffer hold nine of them and the closing zero.
  EXPECT_EQ(zl_info("Lister", buffer, sizeof buffer), 9);
  EXPECT_STREQ(buffer, "lllllllll");
}

}  // namespace
