/*
 * Helpers the version steps share: narrowing numbers, rewriting or filtering tables record by
 * record, moving whole blocks and packing a drawing. The table helpers read a block, build the new
 * content aside and write it back only when it is complete, so a source and target id may be the
 * same. An absent block mostly means there is nothing to do, while data that is present but cannot
 * be read raises EKorvError. ConversionSource is the one piece of shared state.
 */
#include "files/VersionSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/stores/UndoProgress.h"
#include "foundation/text/KorvError.h"
#include "platform/system/SysFiles.h"

namespace vsteps {

// An empty member means the real screen or clock is asked; a set one replaces it for every
// conversion that goes through the two functions below.
TConversionSource ConversionSource;

void ConversionScreenSize(int32_t& width, int32_t& height) {
  if (ConversionSource.ScreenSize) ConversionSource.ScreenSize(width, height);
  else ScreenSize(width, height);
}

double ConversionNow() { return ConversionSource.Now ? ConversionSource.Now() : UndoTimeNow(); }

// Both fields are a length byte followed by the text, so the target needs toMax + 1 bytes. A
// length byte of 200 with limits 40 and 20 copies 20 bytes and stores 20. Target bytes behind the
// text are not cleared.
void CopyShortString(const uint8_t* from, int32_t fromMax, uint8_t* to, int32_t toMax) {
  // A length byte beyond its field is damage: the field holds no more.
  const int32_t n = std::min<int32_t>({from[0], fromMax, toMax});
  to[0] = uint8_t(n);
  std::memcpy(to + 1, from + 1, size_t(n));
}

// The result is always finite: 1e40 and NaN both become 3e37, and -1e40 becomes -3e37.
float NarrowToSingle(double value) {
  constexpr double kLimit = 3.0e37;
  if (std::isnan(value) || value > kLimit) return float(kLimit);
  if (value < -kLimit) return float(-kLimit);
  return float(value);
}

// Unlike NarrowToSingle, a value beyond the float range becomes an infinity of its sign, and NaN
// stays NaN because the comparison is false for it. The test comes first since C++ leaves casting
// such a value undefined.
float RoundToSingle(double value) {
  if (std::fabs(value) > double(std::numeric_limits<float>::max()))
    return std::copysign(std::numeric_limits<float>::infinity(), float(value > 0 ? 1 : -1));
  return float(value);
}

// Halves round up, so 2.5 gives 3. NaN and negative values give 0, and anything from 65535 upwards
// gives 65535, which keeps the cast in range.
uint16_t RoundToWord(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= double(UINT16_MAX)) return UINT16_MAX;
  return uint16_t(std::lround(value));
}

bool HasBlock(const TPackedFile& file, uint16_t id) {
  int64_t length = 0;
  return file.FindBlock(id, length) > 0;
}

// A block of any other size counts as not there, and the record is then left untouched.
bool ReadSingle(const TPackedFile& file, uint16_t id, uint8_t* record, int32_t size) {
  return file.GetBlockSize(id) == size && file.ReadBlock(id, record, size);
}

// False means no records were found and nothing was changed, so the old block, if there is one,
// keeps its id. Otherwise build sees each record with its number from 1, and the old id is deleted
// unless it is also the new one.
bool RewriteTable(TPackedFile& file, uint16_t oldId, int32_t oldSize, uint16_t newId, int32_t newSize,
                  const TRecordBuilder& build, bool reuseBuffer) {
  TPackedFileBlock old(file, oldSize, oldId);
  const int32_t count = old.GetCount();
  if (count < 1) return false;
  TSwapFile table;
  table.Create(newSize);
  std::vector<uint8_t> in(static_cast<size_t>(oldSize)), out(size_t(newSize), 0);
  for (int32_t i = 1; i <= count; ++i) {
    if (!old.GetRecord(i, in.data())) throw EKorvError("record " + std::to_string(i) + " of block " +
                                                           std::to_string(oldId) + " cannot be read");
    // With reuseBuffer, bytes that build does not set keep their value from the record before;
    // without it they are zero.
    if (!reuseBuffer) std::fill(out.begin(), out.end(), uint8_t(0));
    build(i, in.data(), out.data());
    table.Append(out.data());
  }
  table.SaveToPacked(file, newId);
  if (newId != oldId) file.DeleteBlock(oldId);
  return true;
}

bool RewriteSingle(TPackedFile& file, uint16_t oldId, int32_t oldSize, uint16_t newId, int32_t newSize,
                   const TRecordBuilder& build) {
  std::vector<uint8_t> in(static_cast<size_t>(oldSize)), out(size_t(newSize), 0);
  if (!ReadSingle(file, oldId, in.data(), oldSize)) return false;
  build(1, in.data(), out.data());
  file.WriteBlock(newId, out.data(), newSize);
  if (newId != oldId) file.DeleteBlock(oldId);
  return true;
}

// Returns how many records were left out. The index is the position in the old table and does not
// shift as records go. keep may also change the record, so the table is saved even when none is
// dropped.
int64_t FilterTable(TPackedFile& file, uint16_t id, int32_t size,
                    const std::function<bool(int64_t index, uint8_t* record)>& keep) {
  TPackedFileBlock old(file, size, id);
  const int32_t count = old.GetCount();
  if (count < 1) return 0;
  TSwapFile table;
  table.Create(size);
  std::vector<uint8_t> record(static_cast<size_t>(size));
  int64_t gone = 0;
  for (int32_t i = 1; i <= count; ++i) {
    if (!old.GetRecord(i, record.data())) throw EKorvError("record " + std::to_string(i) + " of block " +
                                                               std::to_string(id) + " cannot be read");
    if (keep(i, record.data())) table.Append(record.data());
    else ++gone;
  }
  table.SaveToPacked(file, id);
  return gone;
}

void CopyBlock(TPackedFile& file, uint16_t from, uint16_t to) {
  int64_t length = 0;
  if (file.FindBlock(from, length) == 0) return;
  std::vector<uint8_t> data(static_cast<size_t>(length));
  if (length > 0 && !file.ReadBlock(from, data.data(), length))
    throw EKorvError("block " + std::to_string(from) + " cannot be read");
  file.WriteBlock(to, data.data(), length);
}

void DeleteBlocks(TPackedFile& file, std::initializer_list<uint16_t> ids) {
  for (uint16_t id : ids) file.DeleteBlock(id);
}

// The pairs run in list order, and a later one meets the ids the earlier ones left, so the order
// matters when an id is both a source and a target.
void RenameBlocks(TPackedFile& file, std::initializer_list<std::pair<uint16_t, uint16_t>> ids) {
  for (const auto& [from, to] : ids) file.RenameBlock(from, to);
}

// Holds a copy; changes reach the file only through Save. Only whole records are taken: 250 bytes
// with size 100 give two records, and the last 50 bytes are ignored.
TRecordTable::TRecordTable(const TPackedFile& file, uint16_t id, int32_t size) : size_(size), id_(id) {
  const int32_t length = file.GetBlockSize(id);
  if (length <= 0) return;
  data_.resize(size_t(length / size) * size_t(size));
  if (!data_.empty() && !file.ReadBlockPart(id, 1, int32_t(data_.size()), data_.data()))
    throw EKorvError("block " + std::to_string(id) + " cannot be read");
}

// Records count from 1. The pointer leads into the table's own bytes and must not be kept across
// an Append, which may move them.
const uint8_t* TRecordTable::At(int64_t i, const char* what) const {
  if (i < 1 || i > Count())
    throw EKorvError(std::string(what) + " " + std::to_string(i) + " is not in the file (block " +
                     std::to_string(id_) + " holds " + std::to_string(Count()) + ")");
  return data_.data() + size_t(i - 1) * size_t(size_);
}

int64_t TRecordTable::Append(const uint8_t* record) {
  data_.insert(data_.end(), record, record + size_);
  return Count();
}

void TRecordTable::Save(TPackedFile& file, uint16_t id) const {
  file.WriteBlock(id, data_.data(), int32_t(data_.size()));
}

// When the constructor raises, the destructor does not run, so RemoveFolderTree is never given the
// empty name.
TStepScratch::TStepScratch() : folder_(sys::CreatePrivateTempFolder("korvan-step-")) {
  if (folder_.empty()) throw EKorvError("no scratch folder for the version step");
}

TStepScratch::~TStepScratch() { sys::RemoveFolderTree(folder_); }

namespace {

// The size on disk is compared because it shows a write that fell short. An absent block is
// expected to give an empty file.
void Export(TPackedFile& file, uint16_t id, const std::string& name) {
  file.ExportBlock(id, name);
  if (sys::FileSize(name) != std::max<int64_t>(file.GetBlockSize(id), 0))
    throw EKorvError("block " + std::to_string(id) + " cannot be written to " + name);
}

void Import(TPackedFile& file, uint16_t id, const std::string& name) {
  file.ImportBlock(id, name);
  if (file.GetBlockSize(id) != sys::FileSize(name))
    throw EKorvError(name + " cannot be read as block " + std::to_string(id));
}

}  // namespace

// Index and data are copied as a pair, and only a missing index ends the call early. Both are
// exported before the first import, so a target may reuse a source id.
void CopyIndexedTable(TPackedFile& file, uint16_t index, uint16_t data,
                      std::initializer_list<std::pair<uint16_t, uint16_t>> to) {
  if (!HasBlock(file, index)) return;
  TStepScratch scratch;
  const std::string indexName = scratch.File("SEXTIND.$$$"), dataName = scratch.File("SEXTDAT.$$$");
  Export(file, index, indexName);
  Export(file, data, dataName);
  for (const auto& [newIndex, newData] : to) {
    Import(file, newIndex, indexName);
    Import(file, newData, dataName);
  }
}

// The drawing is a packed file inside one block: layers under id 1000, then every kind from points
// to regions, all copied out as one run of bytes.
void WriteDrawing60(TGeomList& list, TPackedFile& model, uint16_t block) {
  TPackedFile inner;
  inner.Create();
  list.Layers().SaveToPacked(inner, 1000);
  for (int32_t k = kGeomPoints; k <= kGeomRegions; ++k) list.GetKind(k)->SaveToPacked(inner);
  std::vector<uint8_t> data(size_t(inner.Count()));
  if (!data.empty()) inner.GetRange(1, inner.Count(), data.data());
  model.WriteBlock(block, data.data(), int32_t(data.size()));
}

}  // namespace vsteps
