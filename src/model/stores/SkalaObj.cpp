#include "model/stores/SkalaObj.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/stores/PackedFile.h"
#include "model/core/ModelRecords.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Exception.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"
#include "platform/system/UserFiles.h"

namespace {

constexpr int32_t kScaleSize = int32_t(sizeof(TColorScaleRec));
constexpr int32_t kValueSize = 8;

// The file's header is the model file's: the product, then a version this
// program can read.
bool ReadableHeader(const TPackedFile& file) {
  TModelFileHeader header;
  if (!file.ReadBlock(TSkalaObj::kHeaderBlockId, &header, int32_t(sizeof header))) return false;
  const TModelFileHeader ours = CurrentFileHeader();
  if (header.Product.Get() != ours.Product.Get() || header.Year != ours.Year) return false;
  return header.Major < ours.Major || (header.Major == ours.Major && header.Minor <= ours.Minor);
}

}  // namespace

void TSkalaObj::Create() { CreatePaged(kScaleSize, 0, kValueSize, 0); }

TSkalaObj::TLoadResult TSkalaObj::LoadColorMaps() { return LoadColorMapsFrom(ProgramFolder()); }

TSkalaObj::TLoadResult TSkalaObj::LoadColorMapsFrom(const std::string& folder) {
  return ReadFile(sys::PlaceUserFile(folder, kFileName).readPath);
}

TSkalaObj::TLoadResult TSkalaObj::ReadFile(const std::string& path) {
  Clear();
  damage_.clear();
  damagedPath_.clear();
  if (!sys::FileExists(path)) return lrNoFile;

  TPackedFile file;
  file.Create();
  file.LoadFromFile(path);
  auto damaged = [&](const std::string& why) {
    damage_ = path + ": " + why;
    damagedPath_ = path;
    return lrDamaged;
  };
  if (!ReadableHeader(file)) return damaged("not a colour scale file of this program");

  const int32_t scaleBytes = file.GetBlockSize(kScaleBlockId);
  const int32_t valueBytes = file.GetBlockSize(kValueBlockId);
  std::string why;
  if (file.DamagedTailPosition() != 0) why = "the file is cut short";
  if (scaleBytes % kScaleSize != 0 || valueBytes % kValueSize != 0) why = "a block of the file is cut short";

  TSwapFile scales, values;
  scales.Create(kScaleSize);
  values.Create(kValueSize);
  scales.LoadFromPacked(file, kScaleBlockId);
  values.LoadFromPacked(file, kValueBlockId);

  // Each scale is rebuilt from its own run, so that runs a damaged file lets
  // overlap or leave gaps end up consecutive; a run that does not lie inside
  // the values is left out with its scale.
  const int64_t total = values.Count();
  int64_t dropped = 0;
  std::vector<double> run;
  for (int64_t i = 1; i <= scales.Count(); ++i) {
    TColorScaleRec r;
    scales.Get(i, &r);
    const int64_t first = r.First, count = r.Count;
    if (count < 0 || (count > 0 && (first < 1 || first - 1 > total - count))) {
      ++dropped;
      continue;
    }
    run.resize(size_t(count));
    if (count > 0) values.GetRange(first, count, run.data());
    AddScale(r, run);
  }
  if (dropped > 0) why = std::to_string(dropped) + " scale(s) name values the file does not hold";
  return why.empty() ? lrRead : damaged(why);
}

void TSkalaObj::SaveColorMaps() { SaveColorMapsTo(ProgramFolder()); }

void TSkalaObj::SaveColorMapsTo(const std::string& folder) {
  const std::string path = sys::PlaceUserFile(folder, kFileName).writePath;
  TPackedFile file;
  file.Create();
  const TModelFileHeader header = CurrentFileHeader();
  file.WriteBlock(kHeaderBlockId, &header, int32_t(sizeof header));
  index_->SaveToPacked(file, kScaleBlockId);
  data_->SaveToPacked(file, kValueBlockId);
  std::vector<uint8_t> bytes(size_t(file.Count()));
  if (!bytes.empty()) file.GetRange(1, file.Count(), bytes.data());

  // A damaged original is kept beside before anything replaces it.
  if (damagedPath_ == path && sys::FileExists(path)) {
    if (sys::KeepFileBeside(path, TPackedFile::kDamagedSuffix).empty())
      throw EFCreateError(path + ": the damaged file cannot be kept beside it");
    damagedPath_.clear();
  }
  const sys::FileWriteResult written = sys::WriteFileWhole(path, bytes.data(), int64_t(bytes.size()));
  if (!written.ok) {
    if (written.createFailed) throw EFCreateError(path + ": " + written.error);
    throw EWriteError(path + ": " + written.error);
  }
}

void TSkalaObj::AddScale(const TColorScaleRec& scale, const TSkalaAdatA& values) {
  TColorScaleRec r = scale;
  r.First = 0;
  r.Count = 0;
  const int64_t i = Add(&r);
  if (!values.empty()) AddSubItems(i, int64_t(values.size()), values.data());
}

void TSkalaObj::Assign(TSkalaObj& other) { TIndexedFile::Assign(other); }

void TSkalaObj::PutScale(int64_t i, const TColorScaleRec& scale) {
  if (i < 1 || i > Count()) return;
  TColorScaleRec r = scale;
  TColorScaleRec old;
  GetItem(i, &old);
  r.First = old.First;
  r.Count = old.Count;
  PutItem(i, &r);
}

double TSkalaObj::GetValue(int64_t j) const {
  double v = 0;
  data_->Get(j, &v);
  return v;
}

void TSkalaObj::GetValues(int64_t i, TSkalaAdatA& values) const {
  if (i < 1 || i > Count()) return;
  values.resize(size_t(GetSubCount(i)));
  if (!values.empty()) GetSubItems(i, values.data());
}

int64_t TSkalaObj::IndexOfName(const std::string& name) const {
  const std::string key = sys::UpperCase(name);
  TColorScaleRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetItem(i, &r);
    if (sys::UpperCase(r.Name.Get()) == key) return i;
  }
  return 0;
}

void TSkalaObj::SetScaleName(int64_t i, const std::string& name) {
  if (i < 1 || i > Count()) return;
  TColorScaleRec r;
  GetItem(i, &r);
  r.Name.Set(name);
  PutItem(i, &r);
}

int64_t TSkalaObj::FindScale(int32_t component, const TSkalaAdatA& values) const {
  const int64_t n = int64_t(values.size());
  int64_t result = -1;
  for (int64_t i = 1; i <= Count(); ++i) {
    int64_t first, count;
    GetEntry(i, first, count);
    if (count != n) continue;
    TColorScaleRec r;
    GetItem(i, &r);
    if (r.Component != component && result != -1) continue;
    bool same = true;
    for (int64_t j = 0; j < n && same; ++j) {
      const double s = GetValue(first + j), v = values[size_t(j)];
      same = s == 0 ? v == 0 : std::fabs(v - s) <= std::fabs(s * 0.000001);
    }
    if (!same) continue;
    if (r.Component == component) return i;
    result = i;
  }
  return result;
}

namespace {

// One named set as a dialog compares it.
struct TNamedSet {
  TColorScaleRec rec{};
  TSkalaAdatA values;
  bool operator==(const TNamedSet& o) const {
    return rec.Name.Get() == o.rec.Name.Get() && rec.Component == o.rec.Component &&
           rec.ComponentName.Get() == o.rec.ComponentName.Get() && values == o.values;
  }
};

// The sets by upper-case name, the first of a name only (as IndexOfName
// finds them); the names in list order.
struct TSetsByName {
  std::map<std::string, TNamedSet> sets;
  std::vector<std::string> order;
  explicit TSetsByName(const TSkalaObj& list) {
    for (int64_t i = 1; i <= list.Count(); ++i) {
      TNamedSet s;
      if (!list.GetScale(i, s.rec)) continue;
      list.GetValues(i, s.values);
      const std::string key = sys::UpperCase(s.rec.Name.Get());
      if (sets.emplace(key, std::move(s)).second) order.push_back(key);
    }
  }
  const TNamedSet* Find(const std::string& key) const {
    const auto it = sets.find(key);
    return it == sets.end() ? nullptr : &it->second;
  }
};

}  // namespace

void MergeScaleSets(const TSkalaObj& base, const TSkalaObj& mine, const TSkalaObj& theirs, TSkalaObj& out,
                    const std::function<bool(const std::string& name, bool deleted)>& keepMine) {
  const TSetsByName b(base), m(mine), t(theirs);
  out.Clear();
  auto add = [&out](const TNamedSet& s) { out.AddScale(s.rec, s.values); };
  for (const std::string& key : t.order) {
    const TNamedSet& other = *t.Find(key);
    const TNamedSet* before = b.Find(key);
    const TNamedSet* own = m.Find(key);
    const bool otherChanged = !before || !(*before == other);
    const bool ownChanged = !own || !before || !(*own == *before);
    if (!otherChanged) {
      // Only the dialog may have changed it: its form wins, deleted or not.
      if (own) add(*own);
    } else if (!ownChanged || (own && *own == other) || (!own && !before)) {
      add(other);
    } else if (keepMine && keepMine(other.rec.Name.Get(), own == nullptr)) {
      if (own) add(*own);
    } else {
      add(other);
    }
  }
  for (const std::string& key : m.order) {
    if (t.Find(key)) continue;
    const TNamedSet& own = *m.Find(key);
    const TNamedSet* before = b.Find(key);
    // Gone from the file: the dialog's new sets and its changes stay; what
    // it left as it was goes with the other copy's deletion.
    if (!before || !(own == *before)) add(own);
  }
}
