/*
 * Keeps the run parameters of the process and answers string keys about them. zl_init first finds
 * the program's window table, then InitParams builds a set from the command line and Zel.ini and
 * stores it in one step; SetDataFile and the keys "seto/" and "delo/" change the stored set
 * afterwards. ParamCall splits a key at its first slash and answers from the set, from Zel.ini or
 * from the program's version data. The lock is not recursive, so code that holds it must not call
 * ParamSnapshot, HasOption or ParamText. zl_info moves text between the caller's buffer and
 * ParamCall.
 */
#include "libs/rtfdoc/ZelParams.h"

#include "libs/rtfdoc/ZelMessages.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "libs/rtfdoc/ZelUiForms.h"
#include "platform/system/MemIniFile.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysKeyStore.h"
#include "platform/system/UserFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace zelrtf {

namespace {

// One set per process; every access holds the lock, since the progress
// window's thread reads the caption.
struct TZelParamState {
  std::mutex lock;
  TZelParamSnapshot values;
};

TZelParamState& ParamState() {
  static TZelParamState state;
  return state;
}

constexpr size_t ParamSectionChars = 32;
// The program's own name counts as one of these, so up to 31 arguments behind it are read.
constexpr size_t ParamMaxItems = 32;
const char* const ParamStartSection = "Start";

bool ParamSameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool ParamContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ParamFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ParamNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Name without extension, and the extension with its dot.
std::string ParamStemOf(const std::string& path) {
  const std::string name = ParamNameOf(path);
  // The last dot counts: "Plan.alt.zel" gives "Plan.alt". A name whose only dot is its first
  // character, such as ".zel", stays whole and has no extension.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ParamExtensionOf(const std::string& path) {
  const std::string name = ParamNameOf(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// The name of the folder that holds a file.
std::string ParamFolderName(const std::string& path) {
  // "/data/Haus/Plan.zel" gives "/data/Haus/", then "/data/Haus", then "Haus". With the slash
  // still at the end, ParamNameOf would return an empty text.
  std::string folder = ParamFolderOf(path);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? std::string() : ParamNameOf(folder);
}

// The value of an entry such as "/auf=": in double quotes, or up to the next blank.
bool ParamEntryValue(const std::string& options, const std::string& entry, std::string& value) {
  const size_t at = options.find(entry);
  if (at == std::string::npos) return false;
  size_t from = at + entry.size();
  size_t end;
  if (from < options.size() && options[from] == '"') {
    ++from;
    end = options.find('"', from);
  } else {
    end = options.find(' ', from);
  }
  // Without a closing quote or a further blank the value runs to the end of the options. From the
  // options /auf="Haus 7" /pos=A1 the entry "/auf=" yields Haus 7 and "/pos=" yields A1.
  if (end == std::string::npos) end = options.size();
  value = options.substr(from, end - from);
  return true;
}

// Removes an entry such as "/auf=" up to and including its closing double
// quote (or its end) and the character after it.
void ParamRemoveEntry(std::string& options, const std::string& entry) {
  size_t at;
  // Repeats until no occurrence is left. The blank before the entry stays and the one behind it
  // goes, so the neighbours remain separated by one blank; blanks left at the end are dropped
  // after the loop.
  while ((at = options.find(entry)) != std::string::npos) {
    size_t from = at + entry.size();
    size_t end;
    if (from < options.size() && options[from] == '"') {
      end = options.find('"', from + 1);
      end = end == std::string::npos ? options.size() : end + 1;
    } else {
      end = options.find(' ', from);
      if (end == std::string::npos) end = options.size();
    }
    if (end < options.size()) ++end;  // the character after it
    options.erase(at, end - at);
  }
  while (!options.empty() && options.back() == ' ') options.pop_back();
}

// Derives project and position from the data file: "/data/Haus/Plan.zel" adds /auf="Haus" and
// /pos="Plan". With replace the old entries must go first, since an entry that is present is left
// as it is; without it, entries given on the command line or by a call record win.
void ParamAddProjectEntries(TZelParamSnapshot& v, bool replace) {
  if (v.dataFile.empty()) return;
  if (replace) {
    ParamRemoveEntry(v.options, "/auf=");
    ParamRemoveEntry(v.options, "/pos=");
  }
  if (!ParamContains(v.options, "/auf=")) v.options += " /auf=\"" + ParamFolderName(v.dataFile) + "\"";
  if (!ParamContains(v.options, "/pos=")) v.options += " /pos=\"" + ParamStemOf(v.dataFile) + "\"";
}

std::string ParamFullPath(const std::string& path) { return sys::ExpandFileName(path); }

std::string ParamUnquote(std::string item) {
  if (item.size() >= 2 && item.front() == '"' && item.back() == '"') return item.substr(1, item.size() - 2);
  // Quotes that do not form a pair around the whole text are dropped wherever they stand.
  item.erase(std::remove(item.begin(), item.end(), '"'), item.end());
  return item;
}

// An argument that starts with "/" is an option ("/call", "/auf=...") unless
// it is a path: it names a file, or a further "/" comes before any "=".
bool ParamIsOption(const std::string& item) {
  if (item.empty() || item[0] != '/') return false;
  if (sys::FileExists(item)) return false;
  // "/call" has no further slash and "/auf=a/b" has its "=" before one, so both are options.
  // "/data/Plan.zel" is a path even when no such file exists yet.
  const size_t eq = item.find('=');
  const size_t slash = item.find('/', 1);
  return slash == std::string::npos || (eq != std::string::npos && eq < slash);
}

// The program's version data by name; empty when there is none.
std::string ParamVersionValue(const std::string& name, const std::string& programPath) {
  if (const ZelUiForms* ui = UiForms(); ui && ui->VersionValue) {
    std::vector<char> buffer(1024, '\0');
    const int32_t n = ui->VersionValue(name.c_str(), buffer.data(), int32_t(buffer.size()));
    // Takes the shorter of the reported count and the text up to its first zero, so a count beyond
    // that zero adds nothing.
    if (n > 0) return std::string(buffer.data(), std::min<size_t>(size_t(n), std::strlen(buffer.data())));
  }
  // A program without version data is named after its file.
  if (ParamSameText(name, "ProductName") && !programPath.empty()) return ParamStemOf(programPath);
  return std::string();
}

// Version data of a file: only the program itself carries it here.
std::string ParamFileVersionValue(const std::string& name, const std::string& file, const std::string& programPath) {
  // A file text of fewer than two characters means the program itself, so "ZL-Name/" with nothing
  // behind the slash asks for the program's own name.
  if (file.size() >= 2 && !sys::SameFile(file, programPath)) return std::string();
  return ParamVersionValue(name, programPath);
}

// "V %.2f" of major + minor / 100; the minor number divided by 10 while it
// is greater than 99.
std::string ParamVersionText(const std::string& version) {
  if (version.empty()) return std::string();
  std::string text = version;
  // The scan expects a comma, so dots are turned into commas and both spellings are read alike.
  // "7.250.1" gives major 7 and minor 250, which becomes 25, and the text is "V 7.25"; "7.5" gives
  // "V 7.05". A version without a minor number keeps minor 0.
  std::replace(text.begin(), text.end(), '.', ',');
  int major = 0, minor = 0;
  if (std::sscanf(text.c_str(), "%d,%d", &major, &minor) < 1) return std::string();
  while (minor > 99) minor /= 10;
  char out[64];
  std::snprintf(out, sizeof out, "V %.2f", double(major) + double(minor) / 100.0);
  return out;
}

// Path parts by letters: D drive (none here), P folder, F name, E extension.
std::string ParamPathParts(const std::string& path, const std::string& letters) {
  std::string out;
  // The parts are joined in the order of the letters: for "/data/Plan.zel", "fe" gives "Plan.zel"
  // and "pfe" the whole path.
  for (char c : letters) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'p': out += ParamFolderOf(path); break;
      case 'f': out += ParamStemOf(path); break;
      case 'e': out += ParamExtensionOf(path); break;
      default: break;  // 'd': paths here have no drive
    }
  }
  return out;
}

// The folder above the program's folder, with a trailing '/'.
std::string ParamCommonDefault(const std::string& programPath) {
  // "/opt/zel/bin/prog" gives "/opt/zel/bin/", then "/opt/zel/bin", then "/opt/zel/". For a
  // program in the root the folder stays "/", and an empty program path ends at "/" as well.
  std::string folder = ParamFolderOf(programPath);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string above = ParamFolderOf(folder);
  return above.empty() ? std::string("/") : above;
}

// The "-o" rule of "gets/" and "getp/".
std::string ParamAlternativeKey(const std::string& key, const std::string& options) {
  if (key.find("-o") != std::string::npos) return key;
  const std::string vorlage = "Vorlage";
  // A key counts as "Vorlage" when it is a beginning of that word in any case, so "vor" does too.
  // Such keys get "-o" under "/ortf", the others under "/ozel": with "/ortf" set, "Vorlage" is
  // read from "Vorlage-o".
  const bool isVorlage = key.size() <= vorlage.size() && ParamSameText(key, vorlage.substr(0, key.size()));
  if ((isVorlage && ParamContains(options, "/ortf")) || (!isVorlage && ParamContains(options, "/ozel")))
    return key + "-o";
  return key;
}

int32_t ParamRegisterFileType(const std::string& input, const std::string& programPath) {
  // The input is the extension without its dot, a zero and the description; without a zero the
  // description is empty.
  const size_t zero = input.find('\0');
  const std::string extension = input.substr(0, zero);
  const std::string description = zero == std::string::npos ? std::string() : input.substr(zero + 1);
  if (extension.empty()) return 0;
  const std::string root = "classes";
  // An extension that is already registered keeps its entry, and the answer is 0.
  if (sys::KeyStoreKeyExists(root, "." + extension)) return 0;
  const std::string kind = extension + "_auto_file";
  bool ok = sys::KeyStoreSetValue(root, "." + extension, "", kind);
  // Through ok the first write that fails keeps the later ones from running.
  ok = ok && sys::KeyStoreSetValue(root, kind, "", description);
  ok = ok && sys::KeyStoreSetValue(root, kind + "/DefaultIcon", "", programPath + ",0");
  ok = ok && sys::KeyStoreSetValue(root, kind + "/shell/open/command", "", programPath + " \"%1\"");
  return ok ? 1 : 0;
}

void ParamUnregisterFileType(const std::string& input) {
  const std::string extension = input.substr(0, input.find('\0'));
  if (extension.empty()) return;
  sys::KeyStoreDeleteKey("classes", "." + extension);
  sys::KeyStoreDeleteKey("classes", extension + "_auto_file");
}


void ParamShowCall(const std::string& text) {
  if (const ZelUiForms* ui = UiForms(); ui && ui->Box)
    ui->Box(text.c_str(), "Zel Programmaufruf", ZelIconQuestion, ZelButtonsOk);
  else
    std::fprintf(stderr, "Zel Programmaufruf: %s\n", text.c_str());
}

}  // namespace

std::string CutUtf8(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  // text[n] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx) the
  // cut would split a character, so it moves back to that character's lead byte. "aä" has three
  // bytes; cut to 2, n goes from 2 to 1 and "a" is left.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

std::string ZelIniFile() { return sys::UserConfigFolder() + "Zel.ini"; }

std::string ZelIniRead(const std::string& section, const std::string& key, const std::string& defaultValue) {
  // Nothing is kept between calls: each read makes its own object for the file.
  TMemIniFile ini(ZelIniFile());
  return ini.ReadString(section, key, defaultValue);
}

bool ZelIniWrite(const std::string& section, const std::string& key, const std::string& value) {
  if (section.empty() || key.empty()) return false;
  std::error_code ec;
  // An existing folder is no error here, and other failures end in ec instead of an exception.
  std::filesystem::create_directories(sys::UserConfigFolder(), ec);
  // Exceptions become false here, so that they do not reach the callers of the C entries.
  try {
    TMemIniFile ini(ZelIniFile());
    // One line per value: a line break would start a line of its own.
    std::string kept = value;
    std::replace(kept.begin(), kept.end(), '\n', ' ');
    std::replace(kept.begin(), kept.end(), '\r', ' ');
    ini.WriteString(section, key, kept);
    ini.UpdateFile();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TZelParamSnapshot ParamSnapshot() {
  TZelParamState& s = ParamState();
  // The copy lets callers work on the values, ask the windows or read files without holding the
  // lock.
  std::lock_guard<std::mutex> hold(s.lock);
  return s.values;
}

void ResetParams() {
  TZelParamState& s = ParamState();
  std::lock_guard<std::mutex> hold(s.lock);
  s.values = TZelParamSnapshot{};
}

bool HasOption(const std::string& name) {
  const TZelParamSnapshot v = ParamSnapshot();
  const std::string wanted = "/" + name;
  // This is a substring test: an option "/pdfa" also answers to the name "pdf".
  return ParamContains(v.options, wanted) || ParamContains(v.startOptions, wanted);
}

int32_t ParamCall(const std::string& key, std::string& buffer, bool& hasText) {
  hasText = false;
  // Marks the call as answered, even with an empty text. Paths that do not come through here leave
  // hasText false, and for them zl_info does not write to the caller's buffer.
  const auto answer = [&](const std::string& text) {
    buffer = text;
    hasText = true;
    return int32_t(std::min<size_t>(text.size(), INT32_MAX));
  };
  const size_t slash = key.find('/');
  TZelParamState& state = ParamState();
  if (slash == std::string::npos) {
    const TZelParamSnapshot v = ParamSnapshot();
    if (ParamSameText(key, "Vorlage") || ParamSameText(key, "Lister"))
      return answer(ZelIniRead(ParamStartSection, key));
    if (ParamSameText(key, "Common")) {
      const std::string common = ZelIniRead(ParamStartSection, "Common");
      return answer(common.empty() ? ParamCommonDefault(v.programPath) : common);
    }
    if (ParamSameText(key, "Optionen")) return answer(v.options);
    std::string value;
    if (ParamSameText(key, "Projekt")) return ParamEntryValue(v.options, "/auf=", value) ? answer(value) : 0;
    if (ParamSameText(key, "Position")) return ParamEntryValue(v.options, "/pos=", value) ? answer(value) : 0;
    return 0;
  }
  // The slash stays with the prefix: "gets/Vorlage" becomes "gets/" and "Vorlage". Prefixes are
  // compared without regard to case.
  const std::string prefix = key.substr(0, slash + 1);
  const std::string rest = key.substr(slash + 1);
  const auto is = [&prefix](const char* p) { return ParamSameText(prefix, p); };
  if (is("Option/")) return HasOption(rest) ? 1 : 0;
  if (is("seto/")) {
    std::lock_guard<std::mutex> hold(state.lock);
    // Test and append happen under one lock, so two threads cannot both add the same option.
    if (!ParamContains(state.values.options, "/" + rest)) state.values.options += " /" + rest;
    return 0;
  }
  if (is("delo/")) {
    std::lock_guard<std::mutex> hold(state.lock);
    std::string& options = state.values.options;
    const size_t at = options.find("/" + rest);
    if (at != std::string::npos) {
      // The blank before the option goes with it. In " /alt /pdf" the option pdf is found at 6, so
      // five characters from 5 on are erased and " /alt" remains. At position 0 there is no
      // character before it to take.
      const size_t from = at > 0 ? at - 1 : at;
      options.erase(from, at + 1 + rest.size() - from);
    }
    return 0;
  }
  // From here on the work is done on a copy, so no lock is held while Zel.ini is read or written
  // or the program is asked for version data.
  const TZelParamSnapshot v = ParamSnapshot();
  if (is("gets/") || is("getp/")) {
    const std::string section = is("gets/") ? std::string(ParamStartSection) : v.programSection;
    // The section is the product name, so a program without one has no settings of its own to
    // read.
    if (section.empty()) return 0;
    return answer(ZelIniRead(section, ParamAlternativeKey(rest, v.options)));
  }
  if (is("sets/") || is("setp/")) {
    const std::string section = is("sets/") ? std::string(ParamStartSection) : v.programSection;
    // The value ends at the first zero, because zl_info may have appended further buffer content
    // behind it. The key is written as given; the "-o" rule is applied in reading.
    return ZelIniWrite(section, rest, buffer.substr(0, buffer.find('\0'))) ? 1 : 0;
  }
  if (is("autofile/")) {
    if (ParamSameText(rest, "s")) return ParamRegisterFileType(buffer, v.programPath);
    if (ParamSameText(rest, "d")) ParamUnregisterFileType(buffer);
    return 0;
  }
  if (is("Prog/")) return answer(ParamPathParts(v.programPath, rest));
  if (is("File/")) return answer(ParamPathParts(v.dataFile, rest));
  // What is left asks for version data. An unlisted prefix such as "CompanyName/" is passed on
  // without its slash as the name of the value. An empty text counts as no answer here, unlike in
  // the branches above.
  std::string text;
  if (is("ZL-Name/")) text = ParamFileVersionValue("ProductName", rest, v.programPath);
  else if (is("ZL-Titel/")) text = ParamFileVersionValue("FileDescription", rest, v.programPath);
  else if (is("ZL-Version/")) text = ParamVersionText(ParamFileVersionValue("ProductVersion", rest, v.programPath));
  else text = ParamFileVersionValue(prefix.substr(0, prefix.size() - 1), rest, v.programPath);
  return text.empty() ? 0 : answer(text);
}

std::string ParamText(const std::string& key) {
  std::string buffer;
  bool hasText = false;
  ParamCall(key, buffer, hasText);
  return hasText ? buffer : std::string();
}

namespace {

// The fixed-layout call record: the place of the character with code 8 in
// the command line; every field lies at a fixed offset behind it.
constexpr size_t CallProjectAt = 12, CallPositionAt = 24, CallKindAt = 36, CallOldNameAt = 38, CallNewNameAt = 44;
// The last field starts at 44 and has six characters. Checking the line against this end first
// guarantees that every field is complete, and that substr does not throw for a start behind the
// end.
constexpr size_t CallRecordEnd = 50;

std::string CallField(const std::string& line, size_t at, size_t count) { return line.substr(at, count); }

std::string CallWord(const std::string& line, size_t at, size_t count) {
  const std::string field = CallField(line, at, count);
  // Fields are padded with blanks, so the word ends at the first one; a field without a blank is
  // taken whole.
  return field.substr(0, field.find(' '));
}

// A name the call record gives is used to create files: only a plain name
// in the current folder is taken.
bool CallPlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

// Reads the call record; false when it is cut short or names no plain file.
bool ReadCallRecord(const std::string& line, size_t p, TZelParamSnapshot& v) {
  if (line.size() < p + CallRecordEnd) {
    std::fprintf(stderr, "zelrtfx: call record cut short (%zu characters)\n", line.size() - p);
    return false;
  }
  // Project and position keep their padding, which the quotes allow. These options are set before
  // the names are checked, so the refusal below has to clear them again.
  v.options = " /alt /auf=\"" + CallField(line, p + CallProjectAt, 12) + "\" /pos=\"" +
              CallField(line, p + CallPositionAt, 12) + "\"";
  const std::string kind = CallWord(line, p + CallKindAt, 2);
  const std::string oldStem = CallWord(line, p + CallOldNameAt, 6) + "." + kind;
  const std::string newStem = CallWord(line, p + CallNewNameAt, 6) + "." + kind;
  // The "x" lets an empty kind pass the test for an empty name, while slashes and ".." in it are
  // still refused.
  if (!CallPlainName(CallWord(line, p + CallNewNameAt, 6)) || !CallPlainName(kind + "x")) {
    std::fprintf(stderr, "zelrtfx: call record names no plain file\n");
    v.options.clear();
    return false;
  }
  // With the new name "AB0002" and the kind "ze" the data file is "AB0002.ze1" in the current
  // folder.
  v.dataFile = ParamFullPath(newStem + "1");
  const std::string oldField = CallField(line, p + CallOldNameAt, 6);
  const bool oldBlank = oldField.find_first_not_of(' ') == std::string::npos;
  // A new name that differs from a filled old one asks for a copy of the old document under the
  // new name.
  if (oldField != CallField(line, p + CallNewNameAt, 6) && !oldBlank && CallPlainName(CallWord(line, p + CallOldNameAt, 6))) {
    const auto copyOne = [](const std::string& from, const std::string& to) {
      std::error_code ec;
      std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    };
    // The files of a document differ in their last character, 1 to 9 or a to z; the characters
    // between '9' and 'a' are skipped. "AB0001.ze1" goes to "AB0002.ze1" and so on. A copy that
    // fails does not stop the rest.
    for (char last = '1'; last <= 'z'; ++last) {
      if (!((last >= '1' && last <= '9') || (last >= 'a' && last <= 'z'))) continue;
      const std::string from = ParamFullPath(oldStem + last);
      if (sys::FileExists(from)) copyOne(from, ParamFullPath(newStem + last));
    }
  }
  // Must follow the copying, which may already have supplied this file. Otherwise a template from
  // the common folder is tried; if that fails too, the path is kept although the file does not
  // exist.
  if (!sys::FileExists(v.dataFile)) {
    std::string common = ZelIniRead(ParamStartSection, "Common");
    if (common.empty()) common = ParamCommonDefault(v.programPath);
    if (!common.empty() && common.back() != '/') common += '/';
    const std::string product = ParamVersionValue("ProductName", v.programPath);
    // The first three characters of the product name are left out: "XY Haus" leads to "Hausw.zel".
    // A shorter name has nothing left to build the file name from.
    if (product.size() > 3) {
      std::error_code ec;
      std::filesystem::copy_file(common + product.substr(3) + "w.zel", v.dataFile, ec);
    }
  }
  return true;
}

}  // namespace

int32_t InitParams(const std::vector<std::string>& args, const std::string& programPath) {
  // Filled locally and stored at the end, so that other threads see either the former set or the
  // complete new one.
  TZelParamSnapshot v;
  v.programPath = programPath;
  v.startOptions = ZelIniRead(ParamStartSection, "Optionen");
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) line += (i ? " " : "") + args[i];
  if (ParamContains(v.startOptions, "/call")) ParamShowCall(line);

  const size_t p = line.find('\x08');
  if (p != std::string::npos) {
    // The result is not needed: a refused record leaves the data file empty, and the function then
    // returns 0.
    ReadCallRecord(line, p, v);
  } else {
    const size_t items = std::min(args.size(), ParamMaxItems);
    for (size_t i = 1; i < items; ++i) {
      const std::string& item = args[i];
      if (item.empty()) continue;
      // Options are collected in their order. Of several file names the last one wins, and it is
      // made a full path before the current folder changes below.
      if (ParamIsOption(item)) v.options += " " + item;
      else v.dataFile = ParamFullPath(ParamUnquote(item));
    }
  }
  ParamAddProjectEntries(v, false);
  v.programSection = CutUtf8(ParamVersionValue("ProductName", programPath), ParamSectionChars);
  if (ParamContains(v.startOptions, "/call") && !ParamContains(v.options, "/call")) v.options += " /call";
  {
    // Stored before the display below, because ParamText reads the shared set; the block ends so
    // that the lock is free by then.
    TZelParamState& s = ParamState();
    std::lock_guard<std::mutex> hold(s.lock);
    s.values = v;
  }
  if (ParamContains(v.options, "/call")) {
    std::string common = ZelIniRead(ParamStartSection, "Common");
    if (common.empty()) common = ParamCommonDefault(programPath);
    std::string project, position;
    ParamEntryValue(v.options, "/auf=", project);
    ParamEntryValue(v.options, "/pos=", position);
    ParamShowCall("\nProgramm:\t" + ParamText("ZL-Name/") + "\nVersion:\t\t" + ParamText("ZL-Version/") +
                  "\nTitel:\t\t" + ParamText("ZL-Titel/") + "\nSuchpfad:\t" + programPath +
                  "\n\nProjekt:\t\t" + project + "\nPosition:\t\t" + position + "\nCommon:\t\t" + common +
                  "\nDateien:\t\t" + v.dataFile + "\nOptionen:\t\t" + v.options);
  }
  if (v.dataFile.empty()) return 0;
  sys::SetCurrentFolder(ParamFolderOf(v.dataFile));
  return 1;
}

int32_t SetDataFile(const std::string& pathArg) {
  std::string path = pathArg;
  // "/data/Plan.zel /n" sets the data file but leaves the current folder and "RecentDir" as they
  // are. Everything from " /n" on is cut off.
  const size_t keep = path.find(" /n");
  const bool stay = keep != std::string::npos;
  if (stay) path.erase(keep);
  if (path.empty()) return 0;
  std::string folder;
  {
    TZelParamState& s = ParamState();
    std::lock_guard<std::mutex> hold(s.lock);
    s.values.dataFile = ParamFullPath(path);
    // The former entries belong to the previous data file, so they are replaced.
    ParamAddProjectEntries(s.values, true);
    // Copied out so that the folder change and the writing of Zel.ini happen after the lock is
    // released.
    folder = ParamFolderOf(s.values.dataFile);
  }
  if (!stay) {
    sys::SetCurrentFolder(folder);
    ZelIniWrite(ParamStartSection, "RecentDir", folder);
  }
  return 1;
}

}  // namespace zelrtf

// The C entries.

extern "C" ZELRTF_EXPORT int32_t zl_init(void) {
  // Must come first: InitParams gets the version data and shows its boxes through this table.
  zelrtf::FindProgramUiForms();
  return zelrtf::InitParams(sys::CommandLineArguments(), sys::ExecutablePath());
}

extern "C" ZELRTF_EXPORT int32_t zl_info(const char* key, char* buffer, int32_t size) {
  if (!key) return 0;
  std::string io;
  if (buffer && size > 0) {
    // The input may hold a zero (extension, zero, description): read within the buffer.
    const size_t first = strnlen(buffer, size_t(size));
    io.assign(buffer, first);
    // Puts the second text back behind the zero: "zel", zero, "Zel-Datei" has first = 3 and
    // continues at byte 4. Keys that take a single text cut at that zero themselves.
    if (first + 1 < size_t(size)) io += '\0' + std::string(buffer + first + 1, strnlen(buffer + first + 1, size_t(size) - first - 1));
  }
  bool hasText = false;
  const int32_t result = zelrtf::ParamCall(key, io, hasText);
  if (!hasText) return result;
  if (!buffer || size <= 0) return 0;
  // One byte is reserved for the closing zero: with size 4, "Haus" becomes "Hau" and the result is
  // 3.
  const std::string text = zelrtf::CutUtf8(io, size_t(size) - 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return int32_t(text.size());
}

extern "C" ZELRTF_EXPORT int32_t zl_setfile(const char* path) { return path ? zelrtf::SetDataFile(path) : 0; }
