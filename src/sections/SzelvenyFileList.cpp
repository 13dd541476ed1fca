#include "sections/SzelvenyFileList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "platform/system/AtomicFile.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"
#include "sections/SzelvenyDBFile.h"

const char* const kStandardLibraryStems[kStandardLibraryCount] = {
    "EU_LEQ", "EU_LNE", "EU_IPE", "EU_IPN", "EU_HE", "EU_HL", "EU_HD", "EU_HP", " ",
    "UB", "UC", "UAP", "UPN", "B_NEGY", "B_KOR", "MSZ_CSO", "MSZ_KOR", "MSZ_HHN", "MSZ_HHT",
    "MSZ_I", "MSZ_U", "MSZ_LEQ", "MSZ_LNE", "RO_I", "RO_U", "RO_LEQ", "RO_LNE", "DU_CSO",
    "DU_LEQ", "DU_LNE", "DU_TEGLA", "DU_NEGY", "DU_C", "DU_U", "DU_Z", "DU_S", "DU_J",
    "RHS_NZ", "RHS_TG", "AISC_S_Shapes", "AISC_M_Shapes", "AISC_HP_Shapes",
    "AISC_Square_Tubing", "AISC_Rectangular_Tubing", "AISC_Pipes", "AISC_ES_Pipes",
    "AISC_DES_Pipes", "AISC_M_Channels", "AISC_Channels", "AISC_Angles", "AISC_W_Shapes",
    "NEN_ROND", "NEN_STRIP"};

namespace {

constexpr int64_t kHeaderSize = 45;

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The library files of a folder by their upper-cased names.
std::map<std::string, std::string> LibraryFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;  // folders, devices and the like
    const std::string name = it->path().filename().string();
    const std::string upper = UpperAscii(name);
    if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".SEC") != 0) continue;
    files.emplace(upper, name);
  }
  return files;
}

bool ReadLibrary(const std::string& path, TSzelvLibHeader& header, int64_t& sections) {
  if (sys::FileSize(path) <= kHeaderSize) return false;
  TPackedFile pf;
  pf.CreateOpenRead(path, 1, 1024);
  if (pf.GetBlockSize(kLibraryHeaderBlock) != kHeaderSize) return false;
  if (!pf.ReadBlock(kLibraryHeaderBlock, &header, sizeof header)) return false;
  sections = pf.GetBlockRecordCount(kLibraryBlocks.Sections, sizeof(TSzelvenyRec));
  return true;
}

}  // namespace

void TSzelvenyFileList::Create(const std::string& folder, int32_t minSections) {
  TSwapFile::Create(sizeof(TSzelvFileRec));
  folder_ = folder;
  if (folder_.empty() || folder_.back() != '/') folder_ += '/';
  Scan(minSections);
}

void TSzelvenyFileList::Scan(int32_t minSections) {
  Clear();
  const auto files = LibraryFiles(folder_);
  for (int32_t k = 1; k <= kStandardLibraryCount; ++k) {
    const std::string stem = kStandardLibraryStems[k - 1];
    if (stem == " ") continue;
    const auto found = files.find(UpperAscii(stem + ".SEC"));
    if (found == files.end()) continue;
    TSzelvLibHeader h;
    int64_t n = 0;
    if (!ReadLibrary(folder_ + found->second, h, n)) continue;
    TSzelvFileRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.FileName.Set(found->second);
    rec.Header = h;
    rec.Header.Title.Set(ProgramText(kLibraryTitleText + k));
    rec.SecondTitle.Set(DocumentText(kLibraryDocTitleText + k));
    Append(&rec);
  }
  for (const auto& [upper, name] : files) {
    if (HasFileName(name)) continue;
    TSzelvLibHeader h;
    int64_t n = 0;
    if (!ReadLibrary(folder_ + name, h, n) || n < minSections) continue;
    TSzelvFileRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.FileName.Set(name);
    rec.Header = h;
    rec.SecondTitle = h.Title;
    Append(&rec);
  }
  SortByTitle();
}

bool TSzelvenyFileList::HasFileName(const std::string& name) const {
  const std::string key = UpperAscii(name);
  for (int32_t i = 1; i <= Count(); ++i)
    if (UpperAscii(GetName(i)) == key) return true;
  return false;
}

bool TSzelvenyFileList::GetEntry(int32_t i, TSzelvFileRec& rec) const {
  if (i < 1 || i > Count()) {
    std::memset(&rec, 0, sizeof rec);
    return false;
  }
  return Get(i, &rec);
}

std::string TSzelvenyFileList::GetFileName(int32_t i) const {
  TSzelvFileRec r;
  return GetEntry(i, r) ? folder_ + r.FileName.Get() : std::string();
}

std::string TSzelvenyFileList::GetName(int32_t i) const {
  TSzelvFileRec r;
  return GetEntry(i, r) ? r.FileName.Get() : std::string();
}

std::string TSzelvenyFileList::GetTitle(int32_t i) const {
  TSzelvFileRec r;
  return GetEntry(i, r) ? r.Header.Title.Get() : std::string();
}

std::string TSzelvenyFileList::GetCaption(int32_t i) const {
  TSzelvFileRec r;
  return GetEntry(i, r) ? r.SecondTitle.Get() : std::string();
}

bool TSzelvenyFileList::GetHeader(int32_t i, TSzelvLibHeader& header) const {
  TSzelvFileRec r;
  if (!GetEntry(i, r)) return false;
  header = r.Header;
  return true;
}

void TSzelvenyFileList::SetEntryHeader(int32_t i, const TSzelvLibHeader& header) {
  TSzelvFileRec r;
  if (!GetEntry(i, r) || r.Header.ReadOnly != 0) return;
  r.Header = header;
  Put(i, &r);
}

bool TSzelvenyFileList::DeleteLibrary(int32_t i, std::string* reason) {
  if (i < 1 || i > Count()) return false;
  std::error_code ec;
  if (!std::filesystem::remove(GetFileName(i), ec)) {
    // Nothing there counts as a failure too: the entry named a file.
    if (reason) *reason = ec ? ec.message() : std::make_error_code(std::errc::no_such_file_or_directory).message();
    return false;
  }
  Delete(i);
  return true;
}

namespace {

// The bytes of a library file with a header and no sections.
bool EmptyLibraryImage(const TSzelvLibHeader& header, std::vector<uint8_t>& bytes) {
  const std::string temp = sys::CreateUniqueTempFile(sys::OwnTempFolder(), "LIB");
  if (temp.empty()) return false;
  bool ok = true;
  try {
    {
      TSzelvenyDBFile file;
      file.CreateNew(temp, header);
      file.Save();
    }
    ok = ReadWholeFile(temp, bytes);
  } catch (...) {
    ok = false;
  }
  sys::RemoveFile(temp);
  return ok;
}

}  // namespace

int32_t TSzelvenyFileList::AddLibrary(const std::string& path, const TSzelvLibHeader& header, std::string* reason) {
  auto fail = [reason](std::errc e) {
    if (reason) *reason = std::make_error_code(e).message();
    return 0;
  };
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? folder_ : path.substr(0, slash + 1);
  const std::string full = folder + name;
  if (name.empty() || name.size() > 50) return fail(std::errc::invalid_argument);
  // Another file of that name in any letter case would hide one of the two
  // from the list; someone's file is never written over.
  const std::string upper = UpperAscii(name);
  for (const sys::FolderEntry& e : sys::ListFolder(folder))
    if (UpperAscii(e.name) == upper) return fail(std::errc::file_exists);
  std::vector<uint8_t> bytes;
  if (!EmptyLibraryImage(header, bytes)) return fail(std::errc::io_error);
  // Taken exclusively first, so that a file made meanwhile stays untouched;
  // then the content replaces the empty file whole.
  std::FILE* f = std::fopen(full.c_str(), "wbx");
  if (!f) {
    if (reason) *reason = std::error_code(errno, std::generic_category()).message();
    return 0;
  }
  std::fclose(f);
  const sys::FileWriteResult w = sys::WriteFileWhole(full, bytes.data(), int64_t(bytes.size()));
  if (!w.ok) {
    std::error_code ec;
    std::filesystem::remove(full, ec);
    if (reason) *reason = w.error;
    return 0;
  }
  TSzelvFileRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.FileName.Set(name);
  rec.Header = header;
  rec.SecondTitle = header.Title;
  Append(&rec);
  SortByTitle();
  const std::string title = header.Title.Get();
  for (int32_t i = 1; i <= Count(); ++i)
    if (GetTitle(i) == title) return i;
  return 0;
}

void TSzelvenyFileList::SortByTitle() {
  for (int32_t i = 1; i < Count(); ++i) {
    int32_t best = i;
    std::string bestTitle = GetTitle(i);
    for (int32_t j = i + 1; j <= Count(); ++j) {
      const std::string t = GetTitle(j);
      if (t < bestTitle) {
        best = j;
        bestTitle = t;
      }
    }
    if (best != i) Exchange(i, best);
  }
}

void TSzelvenyFileList::FillFamilyList(std::vector<std::pair<std::string, int32_t>>& list) const {
  int32_t running[13] = {};
  for (int32_t i = 1; i <= Count(); ++i) {
    TSzelvFileRec r;
    GetEntry(i, r);
    const int f = r.Header.Family;
    if (f != 0 && (f < 100 || f > 111)) continue;
    const int d = f == 0 ? 12 : f - 100;
    ++running[d];
    list.emplace_back(r.FileName.Get(), 100 * (d + 1) + running[d]);
  }
}
