#include "foundation/stores/IndexedFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "foundation/stores/PackedFile.h"

TIndexedFile::TIndexedFile(uint8_t headerSize)
    : headerSize_(headerSize), countFieldSize_(uint8_t(headerSize - 4)) {}

TIndexedFile::~TIndexedFile() {
  if (ownsIndex_) delete index_;
  if (ownsData_) delete data_;
}

void TIndexedFile::MakeStores(int32_t IR, int32_t IP, int32_t IN, int32_t DR, int32_t DP,
                              int32_t DN) {
  if (index_ || data_) throw std::logic_error("indexed file made twice");
  if (IR < headerSize_) throw std::invalid_argument("index record shorter than its header");
  auto index = std::make_unique<TSwapFile>();
  index->CreateSwapped(IR, IP, IN, 0);
  auto data = std::make_unique<TSwapFile>();
  data->CreateSwapped(DR, DP, DN, 0);
  index_ = index.release();
  ownsIndex_ = true;
  data_ = data.release();
  ownsData_ = true;
}

void TIndexedFile::MakeStoresInMemory(int32_t IR, int32_t IP, int32_t DR, int32_t DP) {
  if (index_ || data_) throw std::logic_error("indexed file made twice");
  if (IR < headerSize_) throw std::invalid_argument("index record shorter than its header");
  auto index = std::make_unique<TSwapFile>();
  index->CreatePaged(IR, IP);
  auto data = std::make_unique<TSwapFile>();
  data->CreatePaged(DR, DP);
  index_ = index.release();
  ownsIndex_ = true;
  data_ = data.release();
  ownsData_ = true;
}

void TIndexedFile::MakeStoresOnBlocks(TPackedFile& container, uint16_t indexBlockId, int32_t IR,
                                      int32_t IP, int32_t IN, uint16_t dataBlockId, int32_t DR,
                                      int32_t DP, int32_t DN, float IM, float DM) {
  if (index_ || data_) throw std::logic_error("indexed file made twice");
  if (IR < headerSize_) throw std::invalid_argument("index record shorter than its header");
  auto index = std::make_unique<TSwapFile>();
  index->CreateOnBlock(container, indexBlockId, IR, IP, IN, IM);
  auto data = std::make_unique<TSwapFile>();
  data->CreateOnBlock(container, dataBlockId, DR, DP, DN, DM);
  index_ = index.release();
  ownsIndex_ = true;
  data_ = data.release();
  ownsData_ = true;
}

void TIndexedFile::SetIndexStore(TSwapFile* store) {
  if (ownsIndex_) delete index_;
  index_ = store;
  ownsIndex_ = false;
}

void TIndexedFile::SetDataStore(TSwapFile* store) {
  if (ownsData_) delete data_;
  data_ = store;
  ownsData_ = false;
}

int64_t TIndexedFile::MaxRun() const {
  switch (countFieldSize_) {
    case 1: return 255;
    case 2: return 65535;
    default: return 2147483647;
  }
}

// --- Run headers ---

void TIndexedFile::SetEntry(int64_t i, int64_t first, int64_t count) {
  uint8_t head[8] = {};
  const int32_t f = int32_t(first);
  std::memcpy(head, &f, 4);
  const uint32_t c = uint32_t(count);
  std::memcpy(head + 4, &c, countFieldSize_);  // little-endian: the low bytes
  index_->PutPart(i, 0, head, headerSize_);
}

void TIndexedFile::GetEntry(int64_t i, int64_t& first, int64_t& count) const {
  const int64_t total = data_->Count();
  first = total + 1;
  count = 0;
  const uint8_t* p = index_->GetRecordPtr(i);
  if (!p) return;
  int32_t f;
  uint32_t c = 0;
  std::memcpy(&f, p, 4);
  std::memcpy(&c, p + 4, countFieldSize_);
  if (countFieldSize_ == 4) c &= 0x7FFFFFFF;
  // A run must lie inside the data store; anything else is damage and reads
  // as empty, so no write through it can reach beyond the data.
  if (c == 0 || f < 1 || int64_t(f) - 1 > total - int64_t(c)) return;
  first = f;
  count = c;
}

void TIndexedFile::ShiftRuns(int64_t skip, int64_t from, int64_t delta) {
  const int64_t n = Count();
  for (int64_t k = 1; k <= n; ++k) {
    if (k == skip) continue;
    int64_t f, m;
    GetEntry(k, f, m);
    if (m > 0 && f >= from) SetEntry(k, f + delta, m);
  }
}

// --- Entries ---

int64_t TIndexedFile::Add(void* record) {
  const int64_t i = index_->Append(record);
  if (i == 0) return 0;
  SetEntry(i, data_->Count() + 1, 0);
  index_->Get(i, record);
  return i;
}

void TIndexedFile::Insert(int64_t i, void* record) {
  if (i < 1 || index_->ReadOnly()) return;
  // Entries between the end and i would otherwise hold unspecified headers.
  if (i > Count() + 1) index_->ZeroRange(Count() + 1, i - Count() - 1);
  index_->Insert(i, record);
  SetEntry(i, data_->Count() + 1, 0);
  index_->Get(i, record);
}

void TIndexedFile::Delete(int64_t i) {
  if (i < 1 || i > Count() || !Writable()) return;
  int64_t f, m;
  GetEntry(i, f, m);
  if (m > 0) {
    // Headers first, while every run still lies inside the data.
    ShiftRuns(i, f + 1, -m);
    SetEntry(i, f, 0);
    data_->DeleteRange(f, m);
  }
  index_->Delete(i);
}

// --- Runs ---

void TIndexedFile::AddSubItems(int64_t i, int64_t n, const void* records) {
  if (i < 1 || i > Count() || n < 1 || !Writable()) return;
  int64_t f, m;
  GetEntry(i, f, m);
  if (m + n > MaxRun()) throw std::length_error("run longer than its count field holds");
  const int64_t b = f + m;
  if (b <= data_->Count()) {
    data_->InsertGap(b, n);
    ShiftRuns(i, b, n);
  }
  data_->PutRange(b, n, records);
  SetEntry(i, m > 0 ? f : b, m + n);
}

void TIndexedFile::SetSubItems(int64_t i, int64_t n, const void* records) {
  if (i < 1 || i > Count() || n < 0 || !Writable()) return;
  int64_t f, m;
  GetEntry(i, f, m);
  if (n > MaxRun()) throw std::length_error("run longer than its count field holds");
  if (m == n) {
    if (n > 0) data_->PutRange(f, n, records);
    return;
  }
  if (m > 0) DeleteSubItems(i, 1, m);
  if (n > 0) AddSubItems(i, n, records);
}

void TIndexedFile::DeleteSubItems(int64_t i, int64_t j, int64_t n) {
  if (i < 1 || i > Count() || n < 1 || !Writable()) return;
  int64_t f, m;
  GetEntry(i, f, m);
  if (j < 1 || j > m) return;
  const int64_t p = f + j - 1;
  const int64_t k = std::min(n, m - j + 1);
  ShiftRuns(i, p + 1, -k);
  SetEntry(i, f, m - k);
  data_->DeleteRange(p, k);
}

int64_t TIndexedFile::GetSubCount(int64_t i) const {
  int64_t f, m;
  GetEntry(i, f, m);
  return m;
}

int64_t TIndexedFile::GetSubItems(int64_t i, void* buffer) const {
  int64_t f, m;
  GetEntry(i, f, m);
  if (m > 0) data_->GetRange(f, m, buffer);
  return m;
}

bool TIndexedFile::GetSubItem(int64_t i, int64_t j, void* buffer) const {
  int64_t f, m;
  GetEntry(i, f, m);
  if (j < 1 || j > m) return false;
  return data_->Get(f + j - 1, buffer);
}

void TIndexedFile::PutSubItem(int64_t i, int64_t j, const void* record) {
  if (j < 1 || !Writable()) return;
  int64_t f, m;
  GetEntry(i, f, m);
  if (j <= m) data_->Put(f + j - 1, record);
  else AddSubItems(i, 1, record);
}

// --- Filtering ---

template <class KeepEntry, class KeepRecord>
void TIndexedFile::Rebuild(KeepEntry keepEntry, KeepRecord keepRecord) {
  const int32_t IR = index_->RecordSize(), DR = data_->RecordSize();
  TSwapFile newIndex, newData;
  newIndex.Create(IR);
  newData.Create(DR);
  std::vector<std::pair<int64_t, int64_t>> runs;  // new (first, length) per kept entry
  std::vector<uint8_t> rec(static_cast<size_t>(IR)), item(static_cast<size_t>(DR));
  const int64_t n = Count();
  for (int64_t i = 1; i <= n; ++i) {
    index_->Get(i, rec.data());
    if (!keepEntry(i, rec.data())) continue;
    int64_t f, m;
    GetEntry(i, f, m);
    newIndex.Append(rec.data());
    const int64_t start = newData.Count() + 1;
    for (int64_t j = 1; j <= m; ++j) {
      data_->Get(f + j - 1, item.data());
      if (keepRecord(i, j, item.data())) newData.Append(item.data());
    }
    runs.emplace_back(start, newData.Count() - start + 1);
  }
  index_->Clear();
  data_->Clear();
  if (newIndex.Count() > 0) index_->CopyFrom(newIndex, 1, 1, newIndex.Count());
  if (newData.Count() > 0) data_->CopyFrom(newData, 1, 1, newData.Count());
  for (size_t k = 0; k < runs.size(); ++k) SetEntry(int64_t(k + 1), runs[k].first, runs[k].second);
}

int64_t TIndexedFile::DeleteWhere(void* param, const TEntryPredicate& predicate) {
  if (Count() == 0 || !Writable()) return 0;
  const int64_t before = Count();
  Rebuild([&](int64_t i, void* rec) { return !predicate(i, rec, param); },
          [](int64_t, int64_t, void*) { return true; });
  return before - Count();
}

void TIndexedFile::DeleteSubItemsWhere(void* param, const TSubItemPredicate& predicate) {
  if (Count() == 0 || !Writable()) return;
  Rebuild([](int64_t, void*) { return true; },
          [&](int64_t i, int64_t j, void* rec) { return !predicate(i, j, param, rec); });
}

void TIndexedFile::Assign(TIndexedFile& other) {
  if (&other == this) return;
  index_->Assign(*other.index_);
  data_->Assign(*other.data_);
}

void TIndexedFile::Clear() {
  index_->Clear();
  data_->Clear();
}

void TIndexedFile::SaveToPacked(TPackedFile& container, uint16_t indexBlockId,
                                uint16_t dataBlockId) {
  index_->SaveToPacked(container, indexBlockId);
  data_->SaveToPacked(container, dataBlockId);
}

void TIndexedFile::LoadFromPacked(TPackedFile& container, uint16_t indexBlockId,
                                  uint16_t dataBlockId) {
  index_->LoadFromPacked(container, indexBlockId);
  data_->LoadFromPacked(container, dataBlockId);
}

void TIndexedFile::LoadFromFiles(const std::string& indexFileName,
                                 const std::string& dataFileName) {
  index_->LoadFromFile(indexFileName);
  data_->LoadFromFile(dataFileName);
}

// --- Blobs ---

int64_t TVariableRecFile::AddBlob(int64_t n, const void* bytes) {
  std::vector<uint8_t> rec(size_t(index_->RecordSize()), 0);
  const int64_t i = Add(rec.data());
  if (i > 0 && n > 0) AddSubItems(i, n, bytes);
  return i;
}

namespace {

std::vector<char> ReadWhole(std::istream& stream) {
  stream.clear();
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.tellg();
  stream.seekg(0, std::ios::beg);
  std::vector<char> bytes;
  if (size > 0) {
    bytes.resize(size_t(size));
    stream.read(bytes.data(), size);
    bytes.resize(size_t(std::max<std::streamsize>(stream.gcount(), 0)));
  }
  return bytes;
}

}  // namespace

int64_t TVariableRecFile::AddStream(std::istream& stream) {
  const std::vector<char> bytes = ReadWhole(stream);
  return AddBlob(int64_t(bytes.size()), bytes.data());
}

void TVariableRecFile::SetStream(int64_t i, std::istream& stream) {
  if (i < 1 || i > Count() || !Writable()) return;
  DeleteSubItems(i, 1, GetSubCount(i));
  const std::vector<char> bytes = ReadWhole(stream);
  if (!bytes.empty()) AddSubItems(i, int64_t(bytes.size()), bytes.data());
}

void TVariableRecFile::GetStream(int64_t i, std::ostream& stream) const {
  int64_t f, m;
  GetEntry(i, f, m);
  if (m == 0) return;
  std::vector<char> bytes(static_cast<size_t>(m));
  data_->GetRange(f, m, bytes.data());
  stream.seekp(0);
  stream.write(bytes.data(), std::streamsize(m));
}

// --- Strings ---

int64_t TSwapString::Add(const std::string& text) {
  return AddBlob(int64_t(text.size()), text.data());
}

void TSwapString::GetString(int64_t i, std::string& text) const {
  int64_t f, m;
  GetEntry(i, f, m);
  text.assign(size_t(m), '\0');
  if (m > 0) data_->GetRange(f, m, text.data());
}

void TSwapString::SetString(int64_t i, const std::string& text) {
  if (i < 1 || !Writable()) return;
  if (i > Count()) index_->ZeroRange(Count() + 1, i - Count());
  int64_t f, m;
  GetEntry(i, f, m);
  const int64_t n = int64_t(text.size());
  if (m >= n && m > 0) {
    // The rest of the old run stays in the data store, unreferenced.
    if (n > 0) data_->PutRange(f, n, text.data());
    SetEntry(i, f, n);
    return;
  }
  SetEntry(i, data_->Count() + 1, 0);
  if (n > 0) AddSubItems(i, n, text.data());
}

// --- Sets of integers ---

void TBoolIndex::RemoveValue(int32_t v) {
  DeleteSubItemsWhere(nullptr, [v](int64_t, int64_t, void*, void* record) {
    int32_t x;
    std::memcpy(&x, record, 4);
    if (x == v) return true;
    if (x > v) {
      --x;
      std::memcpy(record, &x, 4);
    }
    return false;
  });
}

void TBoolIndex::Renumber(const TSwapLong& mapping) {
  DeleteSubItemsWhere(nullptr, [&mapping](int64_t, int64_t, void*, void* record) {
    int32_t x;
    std::memcpy(&x, record, 4);
    const int32_t y = mapping.GetValue(x);
    if (y == 0) return true;
    std::memcpy(record, &y, 4);
    return false;
  });
}

// --- Repeated runs of a word index ---

bool RepeatWordIndexedBlocks(TPackedFile& file, uint16_t indexId, uint16_t dataId, int32_t dataBytes,
                             int64_t times) {
  constexpr int64_t kIndexRecord = 6;
  const int64_t indexLength = std::max<int64_t>(file.GetBlockSize(indexId), 0);
  const int64_t dataLength = std::max<int64_t>(file.GetBlockSize(dataId), 0);
  if (times < 1 || dataBytes < 1 || indexLength % kIndexRecord != 0 || dataLength % dataBytes != 0) return false;
  if (times == 1) return true;
  const int64_t records = dataLength / dataBytes;
  if (indexLength > file.BlockLimit() / times || dataLength > file.BlockLimit() / times ||
      records > std::numeric_limits<int32_t>::max() / times)
    return false;
  std::vector<uint8_t> index(static_cast<size_t>(indexLength)), data(static_cast<size_t>(dataLength));
  if ((indexLength > 0 && !file.ReadBlock(indexId, index.data(), indexLength)) ||
      (dataLength > 0 && !file.ReadBlock(dataId, data.data(), dataLength)))
    return false;
  // The room of every repeat at once: each block moves at most once.
  file.ReserveBlock(indexId, indexLength * times);
  file.ReserveBlock(dataId, dataLength * times);
  std::vector<uint8_t> shifted(index.size());
  for (int64_t m = 2; m <= times; ++m) {
    const int32_t shift = int32_t((m - 1) * records);
    for (size_t at = 0; at < index.size(); at += size_t(kIndexRecord)) {
      int32_t first;
      std::memcpy(&first, &index[at], 4);
      first += shift;
      std::memcpy(&shifted[at], &first, 4);
      std::memcpy(&shifted[at + 4], &index[at + 4], 2);
    }
    if (indexLength > 0) file.WriteBlockPart(indexId, indexLength * (m - 1) + 1, indexLength, shifted.data());
    if (dataLength > 0) file.WriteBlockPart(dataId, dataLength * (m - 1) + 1, dataLength, data.data());
  }
  return true;
}
