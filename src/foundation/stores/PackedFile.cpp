#include "foundation/stores/PackedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/stores/Fnv1a.h"
#include "foundation/stores/SwapFileError.h"
#include "foundation/stores/SwapMngr.h"
#include "platform/system/SharedFile.h"

namespace {

constexpr int64_t kHead = int64_t(sizeof(TPackedBlockHead));
constexpr int64_t kMaxBlock = TPackedFile::kMaxPlainBlock;
static_assert(kMaxBlock == std::numeric_limits<decltype(TPackedBlockHead::length)>::max());
constexpr char kLayoutMagic[8] = {'K', 'V', 'B', 'L', 'O', 'C', 'K', 'S'};
// Version 2 differs only in its directory entries (TPackedDirEntry64). A
// reader of version 1 alone finds no slot that holds in a file of version 2
// and takes it for damaged, as any version it does not know.
constexpr uint32_t kLayoutVersion = 1, kLayoutVersion64 = 2;
// Where the header's data ends (1-based, exclusive): nothing else stands
// before it.
constexpr int64_t kHeaderEnd = 1 + kHead + TPackedFile::kHeaderBytes;

// Enough to tell a slot or a directory written whole from one torn or
// overwritten.
uint64_t CheckSum(const void* data, size_t n) { return Fnv1a(data, n); }

bool SlotHolds(const TPackedHeaderSlot& s) {
  return std::memcmp(s.Magic, kLayoutMagic, sizeof s.Magic) == 0 &&
         (s.Version == kLayoutVersion || s.Version == kLayoutVersion64) &&
         s.Check == CheckSum(&s, offsetof(TPackedHeaderSlot, Check));
}

}  // namespace

TPackedFile::~TPackedFile() {
  try {
    Commit();
  } catch (...) {
    // The file keeps its last commit: nothing listed then was written over.
  }
}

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
  ReadLayout();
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
  ReadLayout();
}

void TPackedFile::CreateOpenDirect(const std::string& name, int32_t pageBytes, int32_t pageCount) {
  CreateOpen(name, pageBytes, pageCount);
  if (ReadOnly()) return;
  direct_ = true;
  // A file of the directory layout, or an empty one, is written in place;
  // one of the plain layout through a working copy until its first commit.
  inPlace_ = directory_ || count_ == 0;
}

void TPackedFile::Repair() {
  if (damagedAt_ == 0) return;
  TakeForWriting();
  keepSuffix_ = kDamagedSuffix;
  // Everything from the damaged head on is unreadable; the blocks before it
  // stay. The cut lives in the working copy until the commit.
  const int64_t cut = damagedAt_;
  inPlace_ = false;
  PrepareWrite(cut - 1);
  TruncateAt(cut);
  damagedAt_ = 0;
  ReadLayout();
}

// --- Finding blocks ---

int64_t TPackedFile::DamagedTailPosition() const {
  if (directory_) return layoutDamaged_ ? 1 : 0;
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

int64_t TPackedFile::FindBlock(uint16_t id, int64_t& length) const {
  length = 0;
  if (directory_) {
    const TEntry* e = layoutDamaged_ ? nullptr : Entry(id);
    if (!e) return 0;
    length = e->len;
    return e->pos;
  }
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
  return 0;
}

int64_t TPackedFile::GetBlockSize(uint16_t id) const {
  int64_t len;
  FindBlock(id, len);
  return len;
}

int64_t TPackedFile::GetBlockRecordCount(uint16_t id, int32_t recordSize) const {
  if (recordSize < 1) return 0;
  return GetBlockSize(id) / recordSize;
}

bool TPackedFile::ReadBlock(uint16_t id, void* buffer, int64_t size) const {
  int64_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos == 0 || len != size) return false;
  return size == 0 || GetRange(pos, size, buffer);
}

bool TPackedFile::ReadBlockPart(uint16_t id, int64_t offset, int64_t n, void* buffer) const {
  int64_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos == 0 || offset < 1 || n < 0 || n > len - offset + 1) return false;
  return n == 0 || GetRange(pos + offset - 1, n, buffer);
}

int64_t TPackedFile::ContentBytes() const {
  if (!directory_) return count_;
  int64_t bytes = 0;
  for (const TEntry& e : dir_) bytes += kHead + e.len;
  return bytes;
}

std::vector<uint16_t> TPackedFile::BlockIds() const {
  std::vector<uint16_t> ids;
  if (directory_) {
    if (!layoutDamaged_)
      for (const TEntry& e : dir_) ids.push_back(e.id);
    return ids;
  }
  int64_t pos = 1;
  TPackedBlockHead head;
  while (pos <= count_ && count_ - pos + 1 >= kHead) {
    GetRange(pos, kHead, &head);
    if (head.length < 0 || head.length > count_ - (pos + kHead - 1)) break;
    ids.push_back(head.id);
    pos += kHead + head.length;
  }
  return ids;
}

// --- The directory layout ---

TPackedFile::TEntry* TPackedFile::Entry(uint16_t id) {
  for (TEntry& e : dir_)
    if (e.id == id) return &e;
  return nullptr;
}

const TPackedFile::TEntry* TPackedFile::Entry(uint16_t id) const {
  return const_cast<TPackedFile*>(this)->Entry(id);
}

void TPackedFile::ReadLayout() {
  directory_ = false;
  layoutDamaged_ = false;
  changed_ = false;
  generation_ = 0;
  dir_.clear();
  retired_.clear();
  rewritten_ = 0;
  if (count_ < kHeaderEnd - 1) return;
  TPackedBlockHead head{};
  GetRange(1, kHead, &head);
  if (head.id != kHeaderBlockId || head.length != kHeaderBytes) return;
  directory_ = true;
  layoutDamaged_ = true;
  TPackedHeaderSlot slots[2];
  GetRange(1 + kHead, kHeaderBytes, slots);
  const TPackedHeaderSlot* slot = nullptr;
  for (const TPackedHeaderSlot& s : slots)
    if (SlotHolds(s) && (!slot || s.Generation > slot->Generation)) slot = &s;
  if (!slot) return;
  // Everything read below is outside data: each number is checked before
  // anything is sized or placed by it.
  std::vector<TEntry> entries;
  std::vector<TRange> used{{1, kHeaderEnd}};
  if (slot->DirectoryPos != 0) {
    const int64_t pos = slot->DirectoryPos, bytes = slot->DirectoryBytes;
    if (pos < kHeaderEnd + kHead || bytes < 12 || bytes > count_ || pos > count_ - bytes + 1) return;
    TPackedBlockHead dh{};
    GetRange(pos - kHead, kHead, &dh);
    if (dh.id != kDirectoryBlockId || dh.length != bytes) return;
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    GetRange(pos, bytes, data.data());
    const bool wide = slot->Version == kLayoutVersion64;
    const int64_t entryBytes = wide ? int64_t(sizeof(TPackedDirEntry64)) : int64_t(sizeof(TPackedDirEntry));
    int32_t n = 0;
    std::memcpy(&n, data.data(), 4);
    if (n < 0 || int64_t(n) * entryBytes + 12 != bytes) return;
    uint64_t check = 0;
    std::memcpy(&check, data.data() + bytes - 8, 8);
    if (check != CheckSum(data.data(), size_t(bytes - 8))) return;
    used.push_back({pos - kHead, pos + bytes});
    for (int32_t k = 0; k < n; ++k) {
      TPackedDirEntry64 d;
      const uint8_t* at = data.data() + 4 + int64_t(k) * entryBytes;
      if (wide) {
        std::memcpy(&d, at, sizeof d);
      } else {
        TPackedDirEntry d32;
        std::memcpy(&d32, at, sizeof d32);
        d = {d32.Id, d32.Pos, d32.Length, d32.Room};
      }
      if (d.Length < 0 || d.Room < d.Length || d.Pos < kHeaderEnd + kHead || d.Room > count_ ||
          d.Pos > count_ - d.Room + 1)
        return;
      entries.push_back({d.Id, d.Pos, d.Length, d.Room, d.Length});
      used.push_back({d.Pos - kHead, d.Pos + d.Room});
    }
    // Regions that overlap would write into each other.
    std::sort(used.begin(), used.end(), [](const TRange& a, const TRange& b) { return a.first < b.first; });
    for (size_t k = 1; k < used.size(); ++k)
      if (used[k].first < used[k - 1].end) return;
    retired_.push_back({pos - kHead, pos + bytes});
  }
  dir_ = std::move(entries);
  generation_ = slot->Generation;
  layoutDamaged_ = false;
}

void TPackedFile::BeginDirectory() {
  if (directory_ || !direct_ || ReadOnly()) return;
  if (count_ == 0) {
    // A new file: a header whose first slot holds an empty directory, on
    // disk before anything else, so the file is whole from its first byte.
    WriteHead(1, kHeaderBlockId, kHeaderBytes);
    // Generation g lives in slot g mod 2: each commit writes the slot the
    // file does not stand on.
    TPackedHeaderSlot slots[2] = {};
    TPackedHeaderSlot& first = slots[1];
    std::memcpy(first.Magic, kLayoutMagic, sizeof first.Magic);
    first.Version = kLayoutVersion;
    first.Generation = 1;
    first.Check = CheckSum(&first, offsetof(TPackedHeaderSlot, Check));
    PutRange(1 + kHead, kHeaderBytes, slots);
    FlushPages();
    if (inPlace_ && !File().Sync()) throw ESwapFileError(sweWrite);
    generation_ = 1;
    directory_ = true;
    return;
  }
  // A file of the plain layout (being written through its working copy):
  // its blocks move behind a header once, and stay where they are after.
  std::vector<TEntry> entries;
  int64_t pos = 1;
  TPackedBlockHead head;
  while (pos <= count_ && count_ - pos + 1 >= kHead) {
    GetRange(pos, kHead, &head);
    if (head.length < 0 || head.length > count_ - (pos + kHead - 1)) break;
    entries.push_back({head.id, pos + kHead + (kHeaderEnd - 1), head.length, head.length, 0});
    pos += kHead + head.length;
  }
  InsertGap(1, kHeaderEnd - 1);
  WriteHead(1, kHeaderBlockId, kHeaderBytes);
  const std::vector<uint8_t> zeros(size_t(kHeaderBytes), 0);
  PutRange(1 + kHead, kHeaderBytes, zeros.data());
  dir_ = std::move(entries);
  retired_.clear();
  generation_ = 0;
  directory_ = true;
  changed_ = true;
}

int64_t TPackedFile::Allocate(int64_t room) {
  std::vector<TRange> used{{1, kHeaderEnd}};
  for (const TEntry& e : dir_) used.push_back({e.pos - kHead, e.pos + e.room});
  used.insert(used.end(), retired_.begin(), retired_.end());
  std::sort(used.begin(), used.end(), [](const TRange& a, const TRange& b) { return a.first < b.first; });
  const int64_t need = kHead + room;
  int64_t at = 1;
  for (const TRange& r : used) {
    if (r.first - at >= need) break;
    at = std::max(at, r.end);
  }
  // Past the end the file grows; the bytes there are the caller's to fill.
  if (at + need - 1 > count_) InsertGap(count_ + 1, at + need - 1 - count_);
  return at + kHead;
}

void TPackedFile::WriteEntryHead(const TEntry& e) {
  // The head of a region the last commit lists stays as it was.
  if (e.kept == 0) WriteHead(e.pos - kHead, e.id, e.len);
}

void TPackedFile::Retire(const TEntry& e) {
  if (e.kept > 0) retired_.push_back({e.pos - kHead, e.pos + e.kept});
}

void TPackedFile::CopyBytes(int64_t from, int64_t to, int64_t n) {
  // Downwards or into another region: ascending chunks never overwrite what
  // is still to be read.
  const int64_t c = std::min<int64_t>(std::max<int64_t>(n, 1), kTransferBytes);
  auto buf = std::make_unique<uint8_t[]>(size_t(c));
  for (int64_t done = 0; done < n; done += c) {
    const int64_t k = std::min(c, n - done);
    GetRange(from + done, k, buf.get());
    PutRange(to + done, k, buf.get());
  }
}

void TPackedFile::Relocate(TEntry& e, int64_t room, int64_t keep) {
  const int64_t to = Allocate(room);
  if (keep > 0) CopyBytes(e.pos, to, keep);
  rewritten_ += e.kept;
  Retire(e);
  e.pos = to;
  e.room = room;
  e.kept = 0;
  changed_ = true;
}

void TPackedFile::Commit() {
  if (!directory_ || ReadOnly() || !made_ || layoutDamaged_) return;
  if (!changed_ && !uncommitted_) return;
  if (dir_.empty()) {
    // Nothing left: the file becomes empty, a file of no block.
    retired_.clear();
    rewritten_ = 0;
    directory_ = false;
    changed_ = false;
    TSwapFile::Clear();
    if (inPlace_) FlushPages();
    uncommitted_ = !inPlace_;
    return;
  }
  // The second version only where a block needs it: other files stay as
  // readers of the first one know them.
  bool wide = false;
  for (const TEntry& e : dir_) wide = wide || e.len > kMaxBlock;
  const int64_t entryBytes = wide ? int64_t(sizeof(TPackedDirEntry64)) : int64_t(sizeof(TPackedDirEntry));
  const int32_t n = int32_t(dir_.size());
  const int64_t bytes = 12 + int64_t(n) * entryBytes;
  std::vector<uint8_t> data(static_cast<size_t>(bytes));
  std::memcpy(data.data(), &n, 4);
  for (int32_t k = 0; k < n; ++k) {
    const TEntry& e = dir_[size_t(k)];
    uint8_t* at = data.data() + 4 + int64_t(k) * entryBytes;
    if (wide) {
      const TPackedDirEntry64 d{e.id, e.pos, e.len, e.room};
      std::memcpy(at, &d, sizeof d);
    } else {
      const TPackedDirEntry d{e.id, e.pos, int32_t(e.len), e.room};
      std::memcpy(at, &d, sizeof d);
    }
  }
  const uint64_t check = CheckSum(data.data(), size_t(bytes - 8));
  std::memcpy(data.data() + bytes - 8, &check, 8);
  for (TEntry& e : dir_)
    if (e.headStale) {
      WriteEntryHead(e);
      e.headStale = false;
    }
  const int64_t pos = Allocate(bytes);
  WriteHead(pos - kHead, kDirectoryBlockId, bytes);
  PutRange(pos, bytes, data.data());
  // The blocks and the directory on disk before the header names them.
  FlushPages();
  if (inPlace_ && !File().Sync()) throw ESwapFileError(sweWrite);
  TPackedHeaderSlot slot{};
  std::memcpy(slot.Magic, kLayoutMagic, sizeof slot.Magic);
  slot.Version = wide ? kLayoutVersion64 : kLayoutVersion;
  slot.Generation = generation_ + 1;
  slot.DirectoryPos = pos;
  slot.DirectoryBytes = int32_t(bytes);
  slot.Check = CheckSum(&slot, offsetof(TPackedHeaderSlot, Check));
  PutRange(1 + kHead + int64_t(slot.Generation % 2) * int64_t(sizeof slot), int64_t(sizeof slot), &slot);
  FlushPages();
  if (inPlace_ && !File().Sync()) throw ESwapFileError(sweWrite);
  if (wide) {
    // The other slot still holds the last commit in the first version, which
    // a reader of the first version alone would take for the file's state,
    // though its blocks may be written over from now on. Once the new slot
    // is on disk, the other one becomes its copy: both readers then agree on
    // the state, and the older one refuses the file whole.
    PutRange(1 + kHead + int64_t((slot.Generation + 1) % 2) * int64_t(sizeof slot), int64_t(sizeof slot), &slot);
    FlushPages();
    if (inPlace_ && !File().Sync()) throw ESwapFileError(sweWrite);
  }
  generation_ = slot.Generation;
  retired_.assign(1, {pos - kHead, pos + bytes});
  for (TEntry& e : dir_) e.kept = e.len;
  changed_ = false;
  // Free space at the end goes, but for what the blocks rewritten since the
  // last commit left: the next rewrite of them takes it again, where a file
  // cut and grown anew would make all its pages afresh.
  int64_t end = pos + bytes;
  for (const TEntry& e : dir_) end = std::max(end, e.pos + e.room);
  const int64_t keptFree = rewritten_;
  rewritten_ = 0;
  if (end <= count_ - keptFree) TruncateAt(end + keptFree);
  if (inPlace_) uncommitted_ = false;
}

void TPackedFile::Flush() {
  if (directory_ && !Updating()) Commit();
  TSwapFile::Flush();
}

void TPackedFile::Clear() {
  if (ReadOnly()) return;
  if (direct_ && !directory_ && count_ > 0) BeginDirectory();
  if (directory_) {
    for (const TEntry& e : dir_) Retire(e);
    dir_.clear();
    changed_ = true;
    return;
  }
  TSwapFile::Clear();
}

void TPackedFile::Assign(TPackedFile& source) {
  if (ReadOnly() || &source == this) return;
  if (!source.directory_) {
    TSwapFile::Assign(source);
    ReadLayout();
    return;
  }
  // A block the plain layout cannot hold is refused before anything goes.
  if (!direct_)
    for (const TEntry& e : source.dir_)
      if (e.len > kMaxBlock) throw ESwapFileError(sweBlockLimit, 0, GetFileName());
  if (direct_) {
    Clear();
  } else {
    TSwapFile::Clear();
    ReadLayout();
  }
  for (const TEntry& e : source.dir_) {
    const int64_t pos = ResizeBlock(e.id, e.len);
    constexpr int64_t kChunk = kTransferBytes;
    std::vector<uint8_t> buf(size_t(std::min<int64_t>(std::max<int64_t>(e.len, 1), kChunk)));
    for (int64_t done = 0; done < e.len; done += kChunk) {
      const int64_t k = std::min(kChunk, e.len - done);
      source.GetRange(e.pos + done, k, buf.data());
      PutRange(pos + done, k, buf.data());
    }
  }
}

void TPackedFile::LoadFromFile(const std::string& fileName) {
  TSwapFile::LoadFromFile(fileName);
  ReadLayout();
}

// --- Writing blocks ---

int64_t TPackedFile::BlockLimit() const {
  return directory_ || (direct_ && !ReadOnly()) ? kMaxDirectoryBlock : kMaxBlock;
}

void TPackedFile::CheckBlockEnd(int64_t end) const {
  if (end <= BlockLimit()) return;
  // A block's length is a signed 32-bit number in its head: more cannot be
  // described, and a length cut short would lose data silently. Nothing was
  // changed yet.
  if (BlockLimit() == kMaxBlock) throw ESwapFileError(sweBlockLimit, 0, GetFileName());
  throw ESwapFileError(sweWrite, EFBIG, GetFileName());
}

void TPackedFile::WriteHead(int64_t headPos, uint16_t id, int64_t length) {
  // A block past the plain limit lives in the directory layout only, whose
  // directory holds its length; its head says -1, a length no reader of the
  // plain layout takes for a block.
  const TPackedBlockHead head{id, length > kMaxBlock ? -1 : int32_t(length)};
  PutRange(headPos, kHead, &head);
}

int64_t TPackedFile::ResizeBlock(uint16_t id, int64_t n) {
  CheckBlockEnd(n);
  BeginDirectory();
  if (directory_) {
    TEntry* e = Entry(id);
    if (!e) {
      const int64_t pos = Allocate(n);
      dir_.push_back({id, pos, n, n, 0});
      WriteEntryHead(dir_.back());
      changed_ = true;
      return pos;
    }
    // The old data goes: a region the last commit lists is not written
    // over, and a block too long for its room moves; the new place keeps
    // room for the length the block had at the last commit, which a block
    // rewritten and then appended to takes again.
    if (e->kept > 0 || n > e->room) Relocate(*e, std::max(n, e->kept), 0);
    e->len = n;
    WriteEntryHead(*e);
    changed_ = true;
    return e->pos;
  }
  int64_t m;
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

int64_t TPackedFile::WritableAt(uint16_t id, int64_t offset, int64_t n) {
  const int64_t end = offset + n;
  if (offset < 0 || n < 0) throw ESwapFileError(sweWrite);
  CheckBlockEnd(offset);
  CheckBlockEnd(n);
  CheckBlockEnd(end);
  BeginDirectory();
  if (directory_) {
    TEntry* e = Entry(id);
    if (!e) return ResizeBlock(id, end) + offset;
    if (end > e->room) {
      // Grown past its room: the block alone moves, with a quarter more
      // room so that a block appended to again and again moves seldom.
      Relocate(*e, end + end / 4, e->len);
    } else if (offset < e->kept) {
      // Bytes the last commit lists would be written over: a copy first.
      Relocate(*e, e->room, e->len);
    }
    if (offset > e->len) ZeroRange(e->pos + e->len, offset - e->len);
    if (end > e->len) {
      e->len = end;
      e->headStale = true;
      changed_ = true;
    }
    return e->pos + offset;
  }
  int64_t m;
  const int64_t pos = FindBlock(id, m);
  if (pos == 0) return ResizeBlock(id, end) + offset;
  if (end > m) {
    InsertGap(pos + m, end - m);
    WriteHead(pos - kHead, id, end);
  }
  return pos + offset;
}

int64_t TPackedFile::GrowBlockAtEnd(uint16_t id, int64_t n) {
  return WritableAt(id, GetBlockSize(id), n);
}

void TPackedFile::WriteBlock(uint16_t id, const void* buffer, int64_t n) {
  if (ReadOnly() || n < 0) return;
  const int64_t pos = ResizeBlock(id, n);
  if (n > 0) PutRange(pos, n, buffer);
}

void TPackedFile::WriteBlockPart(uint16_t id, int64_t offset, int64_t n, const void* buffer) {
  if (ReadOnly() || offset < 1 || n < 1 || offset > std::max<int64_t>(GetBlockSize(id), 0) + 1) return;
  const int64_t pos = WritableAt(id, offset - 1, n);
  PutRange(pos, n, buffer);
}

void TPackedFile::ReserveBlock(uint16_t id, int64_t bytes) {
  if (ReadOnly() || bytes < 0) return;
  CheckBlockEnd(bytes);
  BeginDirectory();
  if (!directory_) return;
  TEntry* e = Entry(id);
  if (e && bytes > e->room) Relocate(*e, bytes, e->len);
}

void TPackedFile::DeleteBlock(uint16_t id) {
  if (ReadOnly()) return;
  BeginDirectory();
  if (directory_) {
    for (auto it = dir_.begin(); it != dir_.end(); ++it)
      if (it->id == id) {
        Retire(*it);
        dir_.erase(it);
        changed_ = true;
        return;
      }
    return;
  }
  int64_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos > 0) DeleteRange(pos - kHead, kHead + len);
}

void TPackedFile::RenameBlock(uint16_t id, uint16_t newId) {
  if (ReadOnly()) return;
  BeginDirectory();
  if (directory_) {
    if (TEntry* e = Entry(id)) {
      e->id = newId;
      WriteEntryHead(*e);
      changed_ = true;
    }
    return;
  }
  int64_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos > 0) PutRange(pos - kHead, 2, &newId);
}

void TPackedFile::DeleteBlockBytes(uint16_t id, int64_t offset, int64_t n) {
  if (ReadOnly() || offset < 1 || n < 1) return;
  BeginDirectory();
  int64_t len;
  const int64_t pos = FindBlock(id, len);
  if (pos == 0 || offset > len) return;
  const int64_t k = std::min(n, len - offset + 1);
  if (k == len) {
    DeleteBlock(id);
    return;
  }
  if (directory_) {
    TEntry& e = *Entry(id);
    const int64_t tail = offset - 1 + k, rest = len - tail;
    if (rest > 0) {
      // The bytes after the cut move down inside the block; where that
      // would write over what the last commit lists, the block moves first.
      const int64_t from = e.pos;
      if (offset - 1 < e.kept) Relocate(e, e.room, offset - 1);
      CopyBytes(from + tail, e.pos + offset - 1, rest);
    }
    e.len -= k;
    WriteEntryHead(e);
    changed_ = true;
    return;
  }
  DeleteRange(pos + offset - 1, k);
  WriteHead(pos - kHead, id, len - k);
}

void TPackedFile::AppendBytes(uint16_t id, const void* buffer, int32_t n) {
  if (ReadOnly() || n < 0) return;
  scratch_.Clear();
  scratch_.PutRange(1, n, buffer);
  scratch_.SaveToPackedAt(*this, id, GetBlockSize(id) + 1);
}

void TPackedFile::AppendString(uint16_t id, const std::string& text) {
  if (ReadOnly()) return;
  // The length before the characters is a 32-bit number.
  if (text.size() > size_t(kMaxBlock - 4)) throw ESwapFileError(sweBlockLimit, 0, GetFileName());
  CheckBlockEnd(GetBlockSize(id) + 4 + int64_t(text.size()));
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
  if (store.Count() > BlockLimit() / store.RecordSize()) CheckBlockEnd(BlockLimit() + 1);
  const int64_t bytes = store.Count() * store.RecordSize();
  const int64_t at = GrowBlockAtEnd(id, bytes);
  if (store.Count() > 0) store.CopyRecordsToBytes(*this, at, 1, store.Count());
  Flush();
}

void TPackedFile::AppendStore(uint16_t id, TSwapFile& store) {
  if (ReadOnly() || &store == this) return;
  // Checked whole before the head goes in: a head without its records
  // would be a block cut short.
  // The count in the head is a 32-bit number.
  if (store.Count() > kMaxBlock) throw ESwapFileError(sweBlockLimit, 0, GetFileName());
  CheckBlockEnd(GetBlockSize(id) + 8 + store.Count() * store.RecordSize());
  const int32_t head[2] = {int32_t(store.Count()), store.RecordSize()};
  AppendBytes(id, head, int32_t(sizeof head));
  AppendSwapFile(id, store);
}

void TPackedFile::WriteStringBlock(uint16_t id, const std::string& text) {
  if (text.empty()) return;
  CheckBlockEnd(int64_t(text.size()));
  WriteBlock(id, text.data(), int64_t(text.size()));
}

void TPackedFile::ReadStringBlock(uint16_t id, std::string& text) const {
  int64_t len;
  const int64_t pos = FindBlock(id, len);
  text.clear();
  if (pos == 0 || len == 0) return;
  text.resize(size_t(len));
  GetRange(pos, len, text.data());
}

void TPackedFile::ExportBlock(uint16_t id, const std::string& fileName) {
  int64_t len;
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
  int64_t len;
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
  int64_t len;
  const int64_t pos = container.FindBlock(blockId, len);
  if (pos == 0) return;
  const int64_t k = len / recSize_;
  if (k > 0) CopyRecordsFromBytes(container, pos, 1, k);
}

void TSwapFile::SaveToPackedAt(TPackedFile& container, uint16_t blockId, int64_t j) {
  if (static_cast<TSwapFile*>(&container) == this || container.ReadOnly() || j < 1) return;
  // Refused before (j - 1) x the record size could overflow.
  if (j - 1 > container.BlockLimit() / recSize_) container.CheckBlockEnd(container.BlockLimit() + 1);
  int64_t m;
  if (container.FindBlock(blockId, m) == 0) {
    SaveToPacked(container, blockId);
  } else {
    const int64_t at = container.WritableAt(blockId, (j - 1) * recSize_, count_ * recSize_);
    if (count_ > 0) CopyRecordsToBytes(container, at, 1, count_);
  }
  container.Flush();
}

void TSwapFile::CreateOnBlock(TPackedFile& container, uint16_t blockId, int32_t recordSize,
                              int32_t pageRecords, int32_t pageCount, float memoryPercent) {
  CheckNotMade();
  if (recordSize < 1) throw std::invalid_argument("record size must be at least 1");
  int64_t len;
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
  int64_t len;
  dataPos_ = container_->FindBlock(id_, len);
  count_ = dataPos_ > 0 ? len / recSize_ : 0;
}

bool TPackedFileBlock::GetRecord(int64_t i, void* buffer) const {
  if (i < 1 || i > count_) return false;
  return container_->GetRange(dataPos_ + (i - 1) * recSize_, recSize_, buffer);
}

bool TPackedFileBlock::PutRecord(int64_t i, const void* buffer) {
  if (i < 1 || i > count_ || container_->ReadOnly()) return false;
  // A block of the directory layout may move to be written.
  const int64_t offset = (i - 1) * recSize_;
  const int64_t at = container_->WritableAt(id_, offset, recSize_);
  dataPos_ = at - offset;
  container_->PutRange(at, recSize_, buffer);
  return true;
}
