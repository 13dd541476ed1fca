#include "loads/data/DBZelKomb.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "foundation/stores/PackedFile.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/SysLocale.h"
#include "platform/system/SysFiles.h"

namespace {

// Sub-blocks of the nested store in the model file's block.
constexpr uint16_t kGroupDataSub = 4;
constexpr uint16_t kHeaderSub = 5;
constexpr uint16_t kGroupValuesASub = 6;
constexpr uint16_t kGroupValuesBSub = 7;
constexpr uint16_t kGroupValuesCSub = 8;
constexpr uint16_t kHasDataSub = 9;
constexpr uint16_t kCaseGroupsSub = 10;
constexpr uint16_t kHasGroupDataSub = 11;

struct THeaderBlock {
  int32_t Counts[5];  // code, cases, groups, third header value, combinations
  int32_t Options[7];
};
static_assert(sizeof(THeaderBlock) == 48);

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool ParseInt(std::string_view t, int32_t& v) {
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size();
}

// "." is the decimal point; the system's own separator is taken too.
bool ParseReal(std::string_view t, double& v) {
  if (t.empty()) return false;
  std::string s(t);
  const char sep = sys::DecimalSeparator();
  if (sep != '.')
    for (char& c : s)
      if (c == sep) c = '.';
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

bool IntLine(const std::vector<std::string>& lines, size_t& cursor, size_t n, std::vector<int32_t>& out) {
  if (cursor >= lines.size()) return false;
  const auto tokens = Tokens(lines[cursor++]);
  if (tokens.size() != n) return false;
  out.resize(n);
  for (size_t i = 0; i < n; ++i)
    if (!ParseInt(tokens[i], out[i])) return false;
  return true;
}

// label f*(a+b) g*(c) ...: the factors summed per case 1..caseCount.
bool ParseCombinationLine(std::string_view line, int32_t caseCount, std::vector<double>& factors) {
  factors.assign(size_t(caseCount), 0.0);
  const auto tokens = Tokens(line);
  for (size_t k = 1; k < tokens.size(); ++k) {
    const std::string_view term = tokens[k];
    const size_t star = term.find('*');
    if (star == std::string_view::npos) return false;
    double factor;
    if (!ParseReal(term.substr(0, star), factor)) return false;
    std::string_view cases = term.substr(star + 1);
    if (cases.size() < 2 || cases.front() != '(' || cases.back() != ')') return false;
    cases = cases.substr(1, cases.size() - 2);
    while (true) {
      const size_t plus = cases.find('+');
      int32_t c;
      if (!ParseInt(cases.substr(0, plus), c)) return false;
      if (c >= 1 && c <= caseCount) factors[size_t(c - 1)] += factor;
      if (plus == std::string_view::npos) break;
      cases = cases.substr(plus + 1);
    }
  }
  return true;
}

std::string IntList(const std::vector<int32_t>& values) {
  std::string s;
  for (int32_t v : values) s += " " + std::to_string(v);
  return s;
}

template <class T>
void WriteSub(TPackedFile& inner, uint16_t id, const std::vector<T>& values) {
  inner.WriteBlock(id, values.data(), int32_t(values.size() * sizeof(T)));
}

template <class T>
bool ReadSub(const TPackedFile& inner, uint16_t id, int32_t count, std::vector<T>& values) {
  if (count < 0 || inner.GetBlockRecordCount(id, int32_t(sizeof(T))) != count) return false;
  if (int64_t(inner.GetBlockSize(id)) != int64_t(count) * int64_t(sizeof(T))) return false;
  values.resize(size_t(count));
  return count == 0 || inner.ReadBlock(id, values.data(), int32_t(count * int32_t(sizeof(T))));
}

bool ReadByteSub(const TPackedFile& inner, uint16_t id, uint8_t& value) {
  return inner.GetBlockSize(id) == 1 && inner.ReadBlock(id, &value, 1);
}

}  // namespace

int32_t CombinatorCodeOf(int32_t designCodeId) {
  switch (designCodeId) {
    case 2:
    case 8: return 2;
    case 3: return 0;
    case 7: return 3;
    default: return 1;
  }
}

void TDBZelKomb::Create(TKorvDataBase* database) {
  db_ = database;
  Clear();
}

void TDBZelKomb::Clear() { static_cast<TZelKombData&>(*this) = TZelKombData{}; }

void TDBZelKomb::SetDesignCode(int32_t oldId, int32_t newId) {
  if (oldId == newId) return;
  CombinatorCode = CombinatorCodeOf(newId);
  std::memset(Options, 0, sizeof Options);
  std::fill(GroupValuesB.begin(), GroupValuesB.end(), 0);
  std::fill(GroupValuesC.begin(), GroupValuesC.end(), 0);
  HasGroupData = 0;
}

void TDBZelKomb::RemoveCase(int32_t index) {
  if (HasData != 1 || index < 1 || index > CaseCount || size_t(index) > CaseGroups.size()) return;
  if (--CaseCount == 0) {
    Clear();
    return;
  }
  const int32_t g = CaseGroups[size_t(index - 1)];
  bool shared = false;
  for (size_t i = 0; i < CaseGroups.size(); ++i)
    if (i != size_t(index - 1) && CaseGroups[i] == g) shared = true;
  // A group number the per-group lists do not hold has no entries to drop.
  if (g >= 1 && g <= GroupCount && !shared) {
    --GroupCount;
    for (int32_t& c : CaseGroups)
      if (c > g) --c;
    for (auto* list : {&GroupValuesA, &GroupValuesB, &GroupValuesC})
      if (size_t(g) <= list->size()) list->erase(list->begin() + (g - 1));
    if (size_t(g) <= GroupData.size()) GroupData.erase(GroupData.begin() + (g - 1));
  }
  CaseGroups.erase(CaseGroups.begin() + (index - 1));
}

std::string CmbFileHead(const TZelKombData& d) {
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  line(" " + std::to_string(d.CombinatorCode));
  line(" " + std::to_string(d.CaseCount) + " " + std::to_string(d.GroupCount) + " " + std::to_string(d.HeaderValue3));
  line(IntList(d.CaseGroups));
  line(IntList(d.GroupValuesA));
  line(IntList(d.GroupValuesB));
  line(IntList(d.GroupValuesC));
  line(IntList(std::vector<int32_t>(std::begin(d.Options), std::end(d.Options))));
  if (d.HasGroupData == 1) {
    for (const TZelCsopData_3A& g : d.GroupData) {
      std::string s;
      for (double v : g.Values) s += " " + FormatWithPoint("%-8g", v);
      line(s);
    }
  }
  return text;
}

bool LoadCmbFileLines(const std::string& fileName, std::vector<std::string>& lines) {
  lines.clear();
  // Only a plain file is read: opening a pipe would wait for a writer.
  if (!sys::FileExists(fileName)) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    start = end + 1;
  }
  return true;
}

bool ReadCmbFileHead(const std::vector<std::string>& lines, size_t& cursor, TZelKombData& d, bool groupReals) {
  std::vector<int32_t> v;
  if (!IntLine(lines, cursor, 1, v)) return false;
  d.CombinatorCode = v[0];
  if (!IntLine(lines, cursor, 3, v) || v[0] < 0 || v[1] < 0) return false;
  d.CaseCount = v[0];
  d.GroupCount = v[1];
  d.HeaderValue3 = v[2];
  if (!IntLine(lines, cursor, size_t(d.CaseCount), d.CaseGroups)) return false;
  for (auto* list : {&d.GroupValuesA, &d.GroupValuesB, &d.GroupValuesC})
    if (!IntLine(lines, cursor, size_t(d.GroupCount), *list)) return false;
  if (!IntLine(lines, cursor, 7, v)) return false;
  std::copy(v.begin(), v.end(), d.Options);
  d.GroupData.assign(size_t(d.GroupCount), TZelCsopData_3A{});
  if (!groupReals) return true;
  for (TZelCsopData_3A& g : d.GroupData) {
    if (cursor >= lines.size()) return false;
    const auto tokens = Tokens(lines[cursor++]);
    if (tokens.size() != 7) return false;
    for (size_t k = 0; k < 7; ++k)
      if (!ParseReal(tokens[k], g.Values[k])) return false;
  }
  return true;
}

bool ParseCmbReal(std::string_view text, double& value) { return ParseReal(text, value); }

bool TDBZelKomb::WriteCmbFile(const std::string& fileName) const {
  std::string text = CmbFileHead(*this);
  if (HasGroupData == 1) text += " 0\r\n";
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return bool(out);
}

int32_t TDBZelKomb::ReadCmbFile(const std::string& fileName) {
  std::vector<std::string> lines;
  if (!LoadCmbFileLines(fileName, lines)) return kReadFailed;

  // Everything is read into a copy first: a file that breaks off halfway
  // leaves the data and the critical lists as they were.
  TZelKombData d = *this;
  size_t cursor = 0;
  if (!ReadCmbFileHead(lines, cursor, d, true)) return kReadFailed;
  std::vector<int32_t> v;
  if (!IntLine(lines, cursor, 1, v)) return kReadFailed;
  d.CombinationCount = v[0];
  std::vector<std::vector<double>> combinations;
  for (int32_t k = 0; k < d.CombinationCount; ++k) {
    if (cursor >= lines.size()) return kReadFailed;
    std::vector<double> factors;
    if (!ParseCombinationLine(lines[cursor++], d.CaseCount, factors)) return kReadFailed;
    combinations.push_back(std::move(factors));
  }

  d.HasData = 1;
  d.HasGroupData = 1;
  static_cast<TZelKombData&>(*this) = std::move(d);
  if (!db_) return 0;
  TDBMertKombListObj& lists = db_->CriticalCombinations();
  lists.Clear();
  for (const std::vector<double>& factors : combinations) {
    TTeherKombRec r{};
    for (size_t c = 0; c < factors.size() && c < size_t(kMaxCombinationCases); ++c) r.Factors[c] = factors[c];
    TAutoKombA pairs;
    db_->Combinations().FactorsToPairs(r, pairs);
    lists.AddList(1, 0, false, pairs);
  }
  return 0;
}

void TDBZelKomb::ReadFromModelFile(TPackedFile& file) {
  Clear();
  hadBlock_ = false;
  readBytes_.clear();
  int64_t length = 0;
  if (file.FindBlock(kCombinationExchangeBlock, length) > 0) {
    hadBlock_ = true;
    readBytes_.resize(size_t(std::max<int64_t>(length, 0)));
    if (length > 0 && !file.ReadBlock(kCombinationExchangeBlock, readBytes_.data(), length)) readBytes_.clear();
    TPackedFile inner;
    inner.Create();
    if (!readBytes_.empty()) inner.PutRange(1, int64_t(readBytes_.size()), readBytes_.data());
    TZelKombData d;
    bool valid = true;
    int64_t len = 0;
    if (inner.FindBlock(kHasDataSub, len) > 0 && !ReadByteSub(inner, kHasDataSub, d.HasData)) valid = false;
    if (valid && d.HasData == 1) {
      THeaderBlock h{};
      valid = inner.GetBlockSize(kHeaderSub) == int32_t(sizeof h) && inner.ReadBlock(kHeaderSub, &h, sizeof h);
      if (valid) {
        d.CombinatorCode = h.Counts[0];
        d.CaseCount = h.Counts[1];
        d.GroupCount = h.Counts[2];
        d.HeaderValue3 = h.Counts[3];
        d.CombinationCount = h.Counts[4];
        std::copy(std::begin(h.Options), std::end(h.Options), d.Options);
        valid = d.CaseCount >= 0 && d.GroupCount >= 0;
      }
      if (valid && d.GroupCount > 0) {
        valid = ReadSub(inner, kCaseGroupsSub, d.CaseCount, d.CaseGroups) &&
                ReadSub(inner, kGroupValuesASub, d.GroupCount, d.GroupValuesA) &&
                ReadSub(inner, kGroupValuesBSub, d.GroupCount, d.GroupValuesB) &&
                ReadSub(inner, kGroupValuesCSub, d.GroupCount, d.GroupValuesC);
      } else if (valid) {
        d.CaseGroups.assign(size_t(d.CaseCount), 0);
      }
      valid = valid && ReadByteSub(inner, kHasGroupDataSub, d.HasGroupData);
      if (valid && d.HasGroupData == 1) valid = ReadSub(inner, kGroupDataSub, d.GroupCount, d.GroupData);
      else if (valid) d.GroupData.assign(size_t(d.GroupCount), TZelCsopData_3A{});
    }
    // Data that do not hold together are dropped as a whole.
    if (valid) static_cast<TZelKombData&>(*this) = std::move(d);
  }
  readData_ = *this;
}

void TDBZelKomb::WriteToModelFile(TPackedFile& file) const {
  const TZelKombData& now = *this;
  if (hadBlock_ && now == readData_) {
    file.WriteBlock(kCombinationExchangeBlock, readBytes_.data(), int32_t(readBytes_.size()));
    return;
  }
  if (!hadBlock_ && now == TZelKombData{}) {
    file.DeleteBlock(kCombinationExchangeBlock);
    return;
  }
  TPackedFile inner;
  inner.Create();
  inner.WriteBlock(kHasDataSub, &HasData, 1);
  if (HasData == 1) {
    THeaderBlock h{{CombinatorCode, CaseCount, GroupCount, HeaderValue3, CombinationCount}, {}};
    std::copy(std::begin(Options), std::end(Options), h.Options);
    inner.WriteBlock(kHeaderSub, &h, sizeof h);
    if (GroupCount > 0) {
      WriteSub(inner, kCaseGroupsSub, CaseGroups);
      WriteSub(inner, kGroupValuesASub, GroupValuesA);
      WriteSub(inner, kGroupValuesBSub, GroupValuesB);
      WriteSub(inner, kGroupValuesCSub, GroupValuesC);
    }
    inner.WriteBlock(kHasGroupDataSub, &HasGroupData, 1);
    if (HasGroupData == 1 && GroupCount > 0) WriteSub(inner, kGroupDataSub, GroupData);
  }
  std::vector<uint8_t> data(size_t(inner.Count()));
  if (!data.empty()) inner.GetRange(1, inner.Count(), data.data());
  file.WriteBlock(kCombinationExchangeBlock, data.data(), int32_t(data.size()));
}

TZel_Combinator::TZel_Combinator()
    : library_(std::make_unique<sys::CombinationLibrary>(kLibraryName, kEntryName)) {
  if (!library_->Loaded()) error_ = kLibraryMissing;
  else if (!library_->HasEntry()) error_ = kEntryMissing;
}

TZel_Combinator::~TZel_Combinator() = default;

int32_t TZel_Combinator::Call(int32_t caseCount, int32_t designCodeId, const std::string& fileName) {
  if (error_ != 0) return -1;
  return library_->Call(caseCount, CombinatorCodeOf(designCodeId), fileName);
}

int32_t RunCombinator(int32_t caseCount, int32_t designCodeId, const std::string& fileName) {
  TZel_Combinator binding;
  if (binding.Error() != 0) return binding.Error();
  return binding.Call(caseCount, designCodeId, fileName) != 0 ? 0 : TDBZelKomb::kReadFailed;
}
