#include "foundation/stores/PackedFile.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "foundation/stores/SwapMngr.h"
#include "platform/system/SharedFile.h"

namespace {

constexpr int64_t kHead = int64_t(sizeof(TPackedBlockHead));
constexpr int64_t kMaxBlock = std::numeric_limits<int32_t>::max();

}  // namespace

// --- Making the container ---

void TPackedFile::MakeScratch() {
  // Appends gather their bytes here, so that small values do not touch the
  // container byte by byte.
  scratch_.CreatePaged(1, 1024);
}

void TPackedFile::Create() {
  TSwapFile::Create(1);
  MakeScratch();
}

void TPackedFile::CreateSwapped(int32_t pageBytes, int32_t pageCount) {
  TSwapFile::CreateSwapped(1, pageBytes, pageCount, 0);
  MakeScratch();
}

void TPackedFile::CreateOpenRead(const std::string& name, int32_t pageBytes, int32_t pageCount) {
  TSwapFile::CreateOpenRead(name, 1, pageBytes, pageCount, 0);
  MakeScratch();
}

void TPackedFile::CreateOpen(const std::string& name, int32_t pageBytes, int32_t pageCount) {
  CheckNotMade();
  int64_t damaged = 0;
  {
    // Looked at read-only first: what a crash or a copy cut short left is
    // the user's to decide on, never cut away by opening the file.
    TPackedFile probe;
    if (!FollowsLinks()) probe.NeverFollowLinks();
    probe.CreateOpenRead(name, pageBytes, pageCount);
    damaged = probe.DamagedTailPosition();
  }
  if (damaged > 0) {
    TSwapFile::CreateOpenRead(name, 1, pageBytes, pageCount, 0);
    damagedAt_ = damaged;
  } else {
    TSwapFile::CreateOpen(name, 1, pageBytes, pageCount);
  }
  MakeScratch();
}

void TPackedFile::Repair() {
  if (damagedAt_ == 0) return;
  TakeForWriting();
  keepSuffix_ = kDamagedSuffix;
  // Everything from the damaged head on is unreadable; the blocks before it
  // stay. The cut lives in the working copy until the commit.
  const int64_t cut = damagedAt_;
  PrepareWrite(cut - 1);
  TruncateAt(cut);
  damagedAt_ = 0;
}

// --- Finding blocks ---

int64_t TPackedFile::DamagedTailPosition() const {
  int64_t pos = 1;
  TPackedBlockHead head;
  while (pos <= count_) {
    if (count_ - pos + 1 < kHead) return pos;
    GetRange(pos, kHead, &head);
    if (head.length < 0) return pos;
    if (head.length > count_ - (pos + kHead - 1)) return pos;
    pos += kHead + head.length;
  }
  return 0;
}

int64_t TPackedFile::FindBlock(uint16_t id, int32_t& length) const {
  // A block whose data would run past the end belongs to a damaged tail: it
  // is never found, so nobody reads what is not there.
  int64_t pos = 1;
  TPackedBlockHead head;
  while (pos <= count_) {
    if (count_ - pos + 1 < kHead) break;
    GetRange(pos, kHead, &head);
    if (head.length < 0 || head.length > count_ - (pos + kHead - 1)) break;
    if (head.id == id) {
      length = head.length;
      return pos + kHead;
    }
    pos += kHead + head.length;
  }
  length = 0;
  return 0;
}

int32_t TPackedFile::GetBlockSize(uint16_t id) const {
  int32_t len;
  FindBlock(id, len);
  return len;
}

int32_t TPackedFile::GetBlockRecordCount(uint16_t id, int32_t recordSize) const {
  if (recordSize < 1) return 0;
  return GetBlockSize(id) / recordSize;
}

bool TPackedFile::ReadBlock(uint16_t id, void* buffer, int32_t size) const {
  int32_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos == 0 || len != size) return false;
  return size == 0 || GetRange(pos, size, buffer);
}

bool TPackedFile::ReadBlockPart(uint16_t id, int32_t offset, int32_t n, void* buffer) const {
  int32_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos == 0 || offset < 1 || n < 0 || int64_t(offset) + n - 1 > len) return false;
  return n == 0 || GetRange(pos + offset - 1, n, buffer);
}

// --- Writing blocks ---

void TPackedFile::WriteHead(int64_t headPos, uint16_t id, int64_t length) {
  const TPackedBlockHead head{id, int32_t(length)};
  PutRange(headPos, kHead, &head);
}

int64_t TPackedFile::ResizeBlock(uint16_t id, int64_t n) {
  if (n > kMaxBlock) throw ESwapFileError(sweWrite);  // a block holds at most 2 GiB
  int32_t m;
  int64_t pos = FindBlock(id, m);
  if (pos > 0) {
    if (n > m) InsertGap(pos, n - m);
    else if (n < m) DeleteRange(pos, m - n);
    WriteHead(pos - kHead, id, n);
    return pos;
  }
  pos = count_ + 1;
  WriteHead(pos, id, n);
  // Room for the data, so the block is whole even before it is filled.
  if (n > 0) InsertGap(pos + kHead, n);
  return pos + kHead;
}

int64_t TPackedFile::GrowBlockAtEnd(uint16_t id, int64_t n) {
  int32_t m;
  const int64_t pos = FindBlock(id, m);
  if (pos == 0) return ResizeBlock(id, n);
  if (m + n > kMaxBlock) throw ESwapFileError(sweWrite);
  if (n > 0) InsertGap(pos + m, n);
  WriteHead(pos - kHead, id, m + n);
  return pos + m;
}

void TPackedFile::WriteBlock(uint16_t id, const void* buffer, int32_t n) {
  if (ReadOnly() || n < 0) return;
  const int64_t pos = ResizeBlock(id, n);
  if (n > 0) PutRange(pos, n, buffer);
}

void TPackedFile::DeleteBlock(uint16_t id) {
  if (ReadOnly()) return;
  int32_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos > 0) DeleteRange(pos - kHead, kHead + len);
}

void TPackedFile::RenameBlock(uint16_t id, uint16_t newId) {
  if (ReadOnly()) return;
  int32_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos > 0) PutRange(pos - kHead, 2, &newId);
}

void TPackedFile::DeleteBlockBytes(uint16_t id, int32_t offset, int32_t n) {
  if (ReadOnly() || offset < 1 || n < 1) return;
  int32_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos == 0 || offset > len) return;
  const int32_t k = std::min(n, len - offset + 1);
  if (k == len) {
    DeleteRange(pos - kHead, kHead + len);
    return;
  }
  DeleteRange(pos + offset - 1, k);
  WriteHead(pos - kHead, id, len - k);
}

void TPackedFile::AppendBytes(uint16_t id, const void* buffer, int32_t n) {
  if (ReadOnly() || n < 0) return;
  scratch_.Clear();
  scratch_.PutRange(1, n, buffer);
  scratch_.SaveToPackedAt(*this, id, int64_t(GetBlockRecordCount(id, 1)) + 1);
}

void TPackedFile::AppendString(uint16_t id, const std::string& text) {
  if (ReadOnly()) return;
  if (text.size() > size_t(kMaxBlock - 4)) throw ESwapFileError(sweWrite);
  const int32_t len = int32_t(text.size());
  // Length and characters in one append: the same bytes, one flush.
  std::vector<uint8_t> bytes(4 + text.size());
  std::memcpy(bytes.data(), &len, 4);
  std::memcpy(bytes.data() + 4, text.data(), text.size());
  AppendBytes(id, bytes.data(), int32_t(bytes.size()));
}

void TPackedFile::AppendSwapFile(uint16_t id, TSwapFile& store) {
  if (ReadOnly() || &store == this) return;
  // Behind the block's last byte, whatever its length: a block whose length
  // is no multiple of the record size must not lose its tail.
  const int64_t bytes = store.Count() * store.RecordSize();
  const int64_t at = GrowBlockAtEnd(id, bytes);
  if (store.Count() > 0) store.CopyRecordsToBytes(*this, at, 1, store.Count());
  Flush();
}

void TPackedFile::AppendStore(uint16_t id, TSwapFile& store) {
  if (ReadOnly() || &store == this) return;
  if (store.Count() > kMaxBlock) throw ESwapFileError(sweWrite);
  const int32_t head[2] = {int32_t(store.Count()), store.RecordSize()};
  AppendBytes(id, head, int32_t(sizeof head));
  AppendSwapFile(id, store);
}

void TPackedFile::WriteStringBlock(uint16_t id, const std::string& text) {
  if (text.empty()) return;
  if (text.size() > size_t(kMaxBlock)) throw ESwapFileError(sweWrite);
  WriteBlock(id, text.data(), int32_t(text.size()));
}

void TPackedFile::ReadStringBlock(uint16_t id, std::string& text) const {
  int32_t len;
  const int64_t pos = FindBlock(id, len);
  text.clear();
  if (pos == 0 || len == 0) return;
  text.resize(size_t(len));
  GetRange(pos, len, text.data());
}

void TPackedFile::ExportBlock(uint16_t id, const std::string& fileName) {
  int32_t len;
  const int64_t pos = FindBlock(id, len);
  SaveRangeToFile(fileName, pos, pos > 0 ? len : 0);
}

void TPackedFile::ImportBlock(uint16_t id, const std::string& fileName) {
  if (ReadOnly()) return;
  sys::SharedFile f;
  int64_t size = 0;
  if (f.Open(fileName, sys::FileAccess::Read, sys::FileShare::DenyNone))
    size = std::max<int64_t>(f.Size(), 0);
  const int64_t pos = ResizeBlock(id, size);
  int64_t done = 0;
  while (done < size) {
    uint8_t* p = Locate(pos + done);
    const int64_t want = std::min<int64_t>(size - done, LocatedEnd() - (pos + done) + 1);
    int64_t got = f.ReadAt(p, want, done);
    if (got < 0) got = 0;
    if (got < want) std::memset(p + got, 0, size_t(want - got));  // the file shrank meanwhile
    MarkDirty();
    done += want;
  }
}

// --- Sequential reading ---

bool TPackedFile::BeginRead(uint16_t id) {
  int32_t len;
  const int64_t pos = FindBlock(id, len);
  readerOffset_ = 0;
  if (pos == 0) {
    readerPos_ = 0;
    readerLen_ = 0;
    return false;
  }
  readerId_ = id;
  readerPos_ = pos;
  readerLen_ = len;
  return true;
}

bool TPackedFile::ReadBytes(void* buffer, int32_t n) {
  if (readerPos_ == 0 || n < 0 || n > readerLen_ - readerOffset_) return false;
  if (n > 0 && !GetRange(readerPos_ + readerOffset_, n, buffer)) return false;
  readerOffset_ += n;
  return true;
}

bool TPackedFile::ReadString(std::string& text) {
  int32_t len;
  if (!ReadBytes(&len, 4)) return false;
  // The length is outside data: check it against what the block holds
  // before making room for it.
  if (len < 0 || len > readerLen_ - readerOffset_) return false;
  std::string s(size_t(len), '\0');
  if (!ReadBytes(s.data(), len)) return false;
  text = std::move(s);
  return true;
}

bool TPackedFile::ReadStore(TSwapFile& store) {
  int32_t head[2];
  if (!ReadBytes(&head[0], 4) || !ReadBytes(&head[1], 4)) return false;
  const int64_t count = head[0];
  if (head[1] != store.RecordSize() || count < 0 || store.ReadOnly() || &store == this)
    return false;
  // A count the block cannot hold is damage, not a reason to make records.
  if (count * store.RecordSize() > readerLen_ - readerOffset_) return false;
  store.Clear();
  if (count > 0) store.CopyRecordsFromBytes(*this, readerPos_ + readerOffset_, 1, count);
  readerOffset_ += count * store.RecordSize();
  return true;
}

// --- The record store's side of the container ---

void TSwapFile::CopyRecordsToBytes(TSwapFile& bytes, int64_t bytePos, int64_t i, int64_t n) {
  if (n < 1) return;
  if (inMemory_ && curSlot_ == 1) {
    bytes.PutRange(bytePos, n * recSize_, pages_ + (i - 1) * recSize_);
    return;
  }
  const int64_t c = TransferRecords();
  auto buf = std::make_unique<uint8_t[]>(size_t(c * recSize_));
  for (int64_t done = 0; done < n;) {
    const int64_t k = std::min(c, n - done);
    GetRange(i + done, k, buf.get());
    bytes.PutRange(bytePos + done * recSize_, k * recSize_, buf.get());
    done += k;
  }
}

void TSwapFile::CopyRecordsFromBytes(TSwapFile& bytes, int64_t bytePos, int64_t j, int64_t n) {
  if (n < 1 || readOnly_) return;
  if (inMemory_) {
    Locate(j + n - 1);  // grow once, then read straight into the page
    bytes.GetRange(bytePos, n * recSize_, pages_ + (j - 1) * recSize_);
    MarkDirty();
    if (j + n - 1 > count_) SetCount(j + n - 1);
    return;
  }
  const int64_t c = TransferRecords();
  auto buf = std::make_unique<uint8_t[]>(size_t(c * recSize_));
  for (int64_t done = 0; done < n;) {
    const int64_t k = std::min(c, n - done);
    bytes.GetRange(bytePos + done * recSize_, k * recSize_, buf.get());
    PutRange(j + done, k, buf.get());
    done += k;
  }
}

void TSwapFile::SaveToPacked(TPackedFile& container, uint16_t blockId) {
  if (static_cast<TSwapFile*>(&container) == this) return;
  const int64_t n = count_ * recSize_;
  const int64_t pos = container.ResizeBlock(blockId, n);
  if (count_ > 0) CopyRecordsToBytes(container, pos, 1, count_);
}

void TSwapFile::LoadFromPacked(TPackedFile& container, uint16_t blockId) {
  if (readOnly_ || static_cast<TSwapFile*>(&container) == this) return;
  Clear();
  int32_t len;
  const int64_t pos = container.FindBlock(blockId, len);
  if (pos == 0) return;
  const int64_t k = len / recSize_;
  if (k > 0) CopyRecordsFromBytes(container, pos, 1, k);
}

void TSwapFile::SaveToPackedAt(TPackedFile& container, uint16_t blockId, int64_t j) {
  if (static_cast<TSwapFile*>(&container) == this || container.ReadOnly() || j < 1) return;
  int32_t m;
  const int64_t pos = container.FindBlock(blockId, m);
  if (pos == 0) {
    SaveToPacked(container, blockId);
  } else {
    const int64_t end = (j - 1 + count_) * recSize_;
    if (end > m) {
      if (end > kMaxBlock) throw ESwapFileError(sweWrite);
      container.InsertGap(pos + m, end - m);
      container.WriteHead(pos - kHead, blockId, end);
    }
    if (count_ > 0) CopyRecordsToBytes(container, pos + (j - 1) * recSize_, 1, count_);
  }
  container.Flush();
}

void TSwapFile::CreateOnBlock(TPackedFile& container, uint16_t blockId, int32_t recordSize,
                              int32_t pageRecords, int32_t pageCount, float memoryPercent) {
  CheckNotMade();
  if (recordSize < 1) throw std::invalid_argument("record size must be at least 1");
  int32_t len;
  const int64_t pos = container.FindBlock(blockId, len);
  const int64_t expected = pos > 0 ? len / recordSize : 0;
  container_ = &container;
  std::string name;
  if (pos > 0) {
    // The view reads the container's page file (a named file's working
    // copy), so it must hold the blocks; the named file is not committed
    // for it.
    container.FlushPages();
    name = container.PageFileName();
  }
  Init(sfmBlockView, recordSize, 1, pageRecords, pageCount, memoryPercent, expected);
  if (pos > 0) {
    if (name.empty()) throw ESwapFileError(sweBlockView);
    fileName_ = name;
    fileNamed_ = true;
    baseOffset_ = pos - 1;
    mngr_->MakeRoom();
    OpenNamed(sys::FileCreate::OpenExisting);
    SetCount(expected);
  }
  Locate(1);
}

// --- Block cursor ---

TPackedFileBlock::TPackedFileBlock(TPackedFile& container, int32_t recordSize, uint16_t id)
    : id_(id), recSize_(recordSize), container_(&container) {
  if (recordSize < 1) throw std::invalid_argument("record size must be at least 1");
  Refresh();
}

void TPackedFileBlock::Refresh() {
  int32_t len;
  dataPos_ = container_->FindBlock(id_, len);
  count_ = dataPos_ > 0 ? len / recSize_ : 0;
}

bool TPackedFileBlock::GetRecord(int32_t i, void* buffer) const {
  if (i < 1 || i > count_) return false;
  return container_->GetRange(dataPos_ + int64_t(i - 1) * recSize_, recSize_, buffer);
}

bool TPackedFileBlock::PutRecord(int32_t i, const void* buffer) {
  if (i < 1 || i > count_ || container_->ReadOnly()) return false;
  container_->PutRange(dataPos_ + int64_t(i - 1) * recSize_, recSize_, buffer);
  return true;
}
