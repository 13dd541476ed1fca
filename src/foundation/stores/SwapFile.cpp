#include "foundation/stores/SwapFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "foundation/stores/SwapFileError.h"
#include "foundation/stores/SwapMngr.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SharedFile.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysLocale.h"
#include "platform/system/SysMemory.h"

TSwapErrorWords SwapErrorWords = nullptr;

std::string SwapErrorWhat(uint8_t code, int error, const std::string& path) {
  static thread_local bool busy = false;
  if (!SwapErrorWords || busy) return "SWAPERROR";
  busy = true;
  std::string text;
  try {
    text = SwapErrorWords(code, error, path);
  } catch (...) {
    text.clear();
  }
  busy = false;
  return text.empty() ? std::string("SWAPERROR") : text;
}

namespace {

[[noreturn]] void Fail(uint8_t code) { throw ESwapFileError(code); }
// A failure of a file: the system's reason (errno as the failing call left
// it) and the file, so that the message can say what happened and where.
[[noreturn]] void Fail(uint8_t code, int error, const std::string& path) { throw ESwapFileError(code, error, path); }

std::unique_ptr<uint8_t[]> NewBuffer(int64_t bytes) {
  auto* p = new (std::nothrow) uint8_t[size_t(bytes)];
  if (!p) Fail(sweMemory);
  return std::unique_ptr<uint8_t[]>(p);
}

}  // namespace

struct TSwapFile::TFiles {
  sys::SharedFile page;
  sys::SharedFile target;
};

TSwapFile::TSwapFile() { curDirty_ = &noDirty_; }

TSwapFile::~TSwapFile() { Release(true); }

// --- Making the store ---

void TSwapFile::CheckNotMade() const {
  if (made_) throw std::logic_error("record store made twice");
}

namespace {

// Stores from this size on take large blocks: kept mapped when given back,
// so that a store made again at its size touches no fresh memory, and grown
// by moving their pages.
constexpr int64_t kLargeStoreBytes = int64_t(8) << 20;

}  // namespace

uint8_t* TSwapFile::AllocatePages(int64_t bytes, size_t& large, int64_t written) {
  large = 0;
  if (bytes >= kLargeStoreBytes) {
    if (void* p = written > 0 ? sys::AllocateLargeBlockToWrite(size_t(bytes), size_t(written))
                              : sys::AllocateLargeBlock(size_t(bytes))) {
      large = size_t(bytes);
      return static_cast<uint8_t*>(p);
    }
  }
  return static_cast<uint8_t*>(std::malloc(size_t(bytes)));
}

void TSwapFile::FreePages(uint8_t* p, size_t large) {
  if (large > 0) sys::FreeLargeBlock(p, large);
  else std::free(p);
}

void TSwapFile::Init(TSwapFileMode mode, int32_t recordSize, int32_t ioRecLen,
                     int32_t pageRecords, int32_t pageCount, float memoryPercent,
                     int64_t expected) {
  CheckNotMade();
  if (recordSize < 1) throw std::invalid_argument("record size must be at least 1");
  if (!mngr_) mngr_ = &SwapMngr();
  mode_ = mode;
  readOnly_ = mode == sfmReadOnly || mode == sfmBlockView;
  recSize_ = recordSize;
  ioRecLen_ = ioRecLen;
  const int64_t R = recordSize;
  const int64_t P = std::max<int32_t>(pageRecords, 0);
  const int64_t N = std::max<int32_t>(pageCount, 0);

  int64_t slots = 1, pageRecs = 1;
  if (N == 0 || P == 0 || (memoryPercent > 0 && expected == 0)) {
    inMemory_ = true;
    if (readOnly_ && expected == 0) pageRecs = 1;
    else if (P != 0) pageRecs = P;
    else pageRecs = std::max<int64_t>(1, 2048 / R);
  } else if (memoryPercent > 0) {
    const int64_t share = std::llround(double(memoryPercent) / 100.0 * double(mngr_->Budget()));
    if (expected * R > share) {  // 64-bit: the product may pass 2 GiB
      inMemory_ = false;
      slots = std::max<int64_t>(1, (share / R) / P);
      pageRecs = P;
    } else {
      inMemory_ = true;
      pageRecs = std::max<int64_t>(expected, 1);
    }
  } else {
    inMemory_ = false;
    slots = N;
    pageRecs = P;
  }
  slots = std::min<int64_t>(slots, 65535);
  if (pageRecs > std::numeric_limits<int32_t>::max()) Fail(sweMemory);

  growStep_ = ioRecLen <= 102 ? 2048 / ioRecLen : std::max(1, 8192 / ioRecLen);
  shrinkSlack_ = growStep_;
  basePageRecs_ = int32_t(pageRecs);
  pageRecs_ = int32_t(pageRecs);
  pageBytes_ = pageRecs * R;
  slotCount_ = uint16_t(slots);

  const int64_t total = slots * pageBytes_;
  if (total / slots != pageBytes_) Fail(sweMemory);
  try {
    slots_.assign(size_t(slots), Slot{});
  } catch (const std::bad_alloc&) {
    Fail(sweMemory);
  }
  buf1_ = NewBuffer(R);
  buf2_ = NewBuffer(R);
  buf3_ = NewBuffer(R);
  pages_ = AllocatePages(total, largePages_);
  if (!pages_) {
    buf1_.reset();
    buf2_.reset();
    buf3_.reset();
    slots_.clear();
    Fail(sweMemory);
  }
  for (int64_t k = 0; k < slots; ++k) slots_[size_t(k)].mem = pages_ + k * pageBytes_;
  made_ = true;
  SetCount(0);
  baseOffset_ = 0;
  RowLength = 1;
  ResetSlots();
  mngr_->Register(this);
  MemoryMoved();
}

void TSwapFile::Create(int32_t recordSize) {
  Init(sfmTemp, recordSize, recordSize, 0, 0, 0, 0);
  Locate(1);
}

void TSwapFile::CreatePaged(int32_t recordSize, int32_t pageRecords) {
  Init(sfmTemp, recordSize, recordSize, pageRecords, 0, 0, 0);
  Locate(1);
}

void TSwapFile::CreateSwapped(int32_t recordSize, int32_t pageRecords, int32_t pageCount,
                              float memoryPercent) {
  CheckNotMade();
  std::string name;
  if (pageRecords > 0 && pageCount > 0) {
    name = MakeSwapName();
    if (name.empty()) Fail(sweOpen, errno, SwapFolder());
  }
  try {
    CreateTemp(name, recordSize, pageRecords, pageCount, memoryPercent);
  } catch (...) {
    // The swap file is ours alone: it must not outlive a failed start.
    if (!name.empty() && !fileNamed_) sys::RemoveFile(name);
    throw;
  }
  if (!name.empty()) fileNamed_ = true;
}

void TSwapFile::CreateTemp(const std::string& name, int32_t recordSize, int32_t pageRecords,
                           int32_t pageCount, float memoryPercent) {
  Init(sfmTemp, recordSize, recordSize, pageRecords, pageCount, memoryPercent,
       int64_t(std::max(pageRecords, 0)) * std::max(pageCount, 0));
  fileName_ = name;
  if (!inMemory_) {
    mngr_->MakeRoom();
    if (!name.empty()) {
      OpenNamed(sys::FileCreate::CreateAlways);
      fileNamed_ = true;  // only once it is ours: erasing it is then ours too
    } else {
      EnsureOpen();
    }
  } else if (!name.empty()) {
    fileNamed_ = true;
  }
  Locate(1);
}

void TSwapFile::CreateOpen(const std::string& name, int32_t recordSize, int32_t pageRecords,
                           int32_t pageCount) {
  Init(sfmFile, recordSize, recordSize, pageRecords, pageCount, 0, 0);
  fileName_ = name;
  mngr_->MakeRoom();
  OpenNamed(sys::FileCreate::OpenOrCreate);
  // Named only once open: a store that could not open a file held by
  // another must not erase it when it goes.
  fileNamed_ = true;
  SetCount(std::max<int64_t>(File().Size(), 0) / recSize_);
  Locate(1);
}

void TSwapFile::CreateOpenRead(const std::string& name, int32_t recordSize, int32_t pageRecords,
                               int32_t pageCount, float memoryPercent) {
  CheckNotMade();
  if (recordSize < 1) throw std::invalid_argument("record size must be at least 1");
  if (!mngr_) mngr_ = &SwapMngr();
  mngr_->MakeRoom();
  int64_t expected = 0;
  mode_ = sfmReadOnly;
  if (File().Open(name, Access(), Share(), sys::FileCreate::OpenExisting, followLinks_)) {
    fileName_ = name;
    fileNamed_ = true;
    fileOpen_ = true;
    mngr_->AddOpen(this);
    expected = std::max<int64_t>(File().Size(), 0) / recordSize;
  }
  Init(sfmReadOnly, recordSize, recordSize, pageRecords, pageCount, memoryPercent, expected);
  SetCount(expected);
  Locate(1);
}

void TQSortVerem::Create(int64_t n) {
  TSwapFile::Create(int32_t(sizeof(Pair)));
  Push({1, n});
}

// --- Pages ---

void TSwapFile::ResetSlots() {
  slotsInUse_ = 0;
  nextVictim_ = 1;
  curSlot_ = 0;
  curFirst_ = 1;
  curLast_ = 0;
  curMem_ = nullptr;
  curDirty_ = &noDirty_;
  curReadSpan_ = 0;
  curBase_ = 0;
  for (auto& s : slots_) {
    s.first = 0;
    s.dirty = false;
  }
}

void TSwapFile::SetCurrent(uint16_t slot) {
  Slot& s = slots_[slot - 1];
  curSlot_ = slot;
  curFirst_ = s.first;
  curLast_ = s.first + pageRecs_ - 1;
  curMem_ = s.mem;
  curDirty_ = &s.dirty;
  curBase_ = reinterpret_cast<uintptr_t>(curMem_) - uintptr_t(curFirst_) * uintptr_t(recSize_);
  SetCount(count_);
}

bool TSwapFile::PageInSlot(int64_t i) const {
  const int64_t s = i - ((i - 1) % pageRecs_);
  for (uint16_t k = 1; k <= slotsInUse_; ++k)
    if (slots_[k - 1].first == s) return true;
  return false;
}

uint8_t* TSwapFile::LocateSlow(int64_t i) {
  if (!made_) throw std::logic_error("record store used before it was made");
  const int64_t s = i - ((i - 1) % pageRecs_);
  for (uint16_t k = 1; k <= slotsInUse_; ++k) {
    if (slots_[k - 1].first == s) {
      SetCurrent(k);
      return curMem_ + (i - curFirst_) * recSize_;
    }
  }
  if (inMemory_ && (pageRecs_ < count_ || pageRecs_ < i)) {
    const int64_t prevLast = curLast_;
    // At least the growth step, and at least the page again, so that a
    // store filled record by record is copied a bounded number of times.
    int64_t d = std::max({count_ - pageRecs_, i - pageRecs_, int64_t(growStep_),
                          int64_t(pageRecs_)});
    // Near the largest page, only what is needed rather than a refusal.
    constexpr int64_t kMaxPage = std::numeric_limits<int32_t>::max();
    if (pageRecs_ + d > kMaxPage) d = std::max(std::max(count_, i), kMaxPage) - pageRecs_;
    GrowPage(d);
    if (prevLast < count_) LoadPage(1);
  } else {
    LoadPage(inMemory_ ? 1 : s);
  }
  return curMem_ + (i - curFirst_) * recSize_;
}

void TSwapFile::LoadPage(int64_t s, bool read) {
  uint16_t k;
  if (inMemory_) k = 1;
  else if (slotsInUse_ < slotCount_) k = uint16_t(slotsInUse_ + 1);
  else {
    k = nextVictim_;
    WriteBack(k);
  }
  Slot& slot = slots_[k - 1];
  if (fileNamed_ && read) {
    EnsureOpen();
    int64_t want = pageBytes_;
    if (mode_ == sfmBlockView)
      want = std::min<int64_t>(pageRecs_, std::max<int64_t>(count_ - s + 1, 0)) * recSize_;
    int64_t got = File().ReadAt(slot.mem, want, baseOffset_ + (s - 1) * recSize_);
    ++pageReads_;
    if (got < 0) got = 0;
    // Records past the end of the file read as zeros, never as an old page.
    if (got < pageBytes_) std::memset(slot.mem + got, 0, size_t(pageBytes_ - got));
  }
  if (inMemory_) slotsInUse_ = 1;
  else if (slotsInUse_ < slotCount_) ++slotsInUse_;
  else nextVictim_ = uint16_t(nextVictim_ % slotCount_ + 1);
  slot.first = s;
  slot.dirty = false;
  SetCurrent(k);
}

void TSwapFile::WriteBack(uint16_t k) {
  if (readOnly_) return;
  Slot& slot = slots_[k - 1];
  // An in-memory page counts as dirty whenever anything changed it, so a
  // clean one already matches its file.
  if (!slot.dirty) return;
  if (!inMemory_ && slot.first > count_) return;
  PrepareWrite();
  EnsureOpen();
  const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count_ - slot.first + 1, pageRecs_));
  const int64_t bytes = n * recSize_;
  if (File().WriteAt(slot.mem, bytes, baseOffset_ + (slot.first - 1) * recSize_) < bytes)
    Fail(sweWrite, errno, File().Path());
  ++pageWrites_;
  slot.dirty = false;
}

void TSwapFile::WriteAllBack() {
  for (uint16_t k = 1; k <= slotsInUse_; ++k) WriteBack(k);
}

void TSwapFile::ResizePage(int64_t records, int64_t written) {
  if (records > std::numeric_limits<int32_t>::max() || records < 1) Fail(sweMemory);
  const int64_t bytes = records * recSize_;
  // A large block grows by moving its pages to a range on a large page
  // boundary, which neither copies them nor touches fresh memory for the
  // records already there (on virtual machines the first touch costs a
  // hundred times the write). Otherwise a fresh block and one copy of the
  // records that exist, rather than realloc, which would take the store out
  // of the kept large blocks.
  size_t large = 0;
  uint8_t* p = nullptr;
  if (largePages_ > 0 && bytes > pageBytes_)
    p = static_cast<uint8_t*>(sys::GrowLargeBlock(pages_, largePages_, size_t(bytes)));
  if (p) {
    large = size_t(bytes);
  } else {
    p = AllocatePages(bytes, large, written);
    if (!p) Fail(sweMemory);
    const int64_t keep = std::min(std::min(count_, records) * recSize_, pageBytes_);
    if (keep > 0) std::memcpy(p, pages_, size_t(keep));
    FreePages(pages_, largePages_);
  }
  SetPage(p, large, records);
  if (curSlot_ == 1) SetCurrent(1);
  MemoryMoved();
}

void TSwapFile::SetPage(uint8_t* p, size_t large, int64_t records) {
  pages_ = p;
  largePages_ = large;
  pageRecs_ = int32_t(records);
  pageBytes_ = records * recSize_;
  slots_[0].mem = pages_;
}

void TSwapFile::GrowPage(int64_t d) {
  ResizePage(pageRecs_ + d);
  slots_[0].first = 1;
  slotsInUse_ = 1;
  SetCurrent(1);
}

void TSwapFile::Reserve(int64_t records) {
  if (!made_ || !inMemory_ || readOnly_ || records <= pageRecs_) return;
  GrowPage(records - pageRecs_);
}

TSwapFile::TRoom TSwapFile::PrepareRoom(int64_t records) const {
  TRoom room;
  if (!made_ || !inMemory_ || readOnly_ || records <= pageRecs_ || records > std::numeric_limits<int32_t>::max())
    return room;
  const int64_t bytes = records * recSize_, kept = std::min(count_ * recSize_, pageBytes_);
  room.pages = AllocatePages(bytes, room.large, kept);
  if (!room.pages) return room;
  int64_t fresh = kept;
  if (largePages_ > 0 && room.large > 0) {
    // The page's room past the records, which no one reads, moves too.
    room.moves = true;
    fresh = std::max(kept, int64_t(sys::LargeBlockFront(pages_, largePages_)));
    sys::TouchPages(pages_ + kept, size_t(fresh - kept));
  } else if (kept > 0) {
    // The records are copied as the room is taken: the store's holder may
    // write them until then. Their pages in the room are mapped in now.
    sys::TouchPages(room.pages, size_t(kept));
  }
  if (fresh < bytes) sys::TouchPages(room.pages + fresh, size_t(bytes - fresh));
  room.records = records;
  room.count = count_;
  room.from = pages_;
  return room;
}

bool TSwapFile::RoomFits(const TRoom& room) const {
  return room.pages && made_ && inMemory_ && !readOnly_ && room.from == pages_ && room.count == count_ &&
         room.records > pageRecs_;
}

TSwapFile::TRoomCopy TSwapFile::RoomCopy(const TRoom& room) const {
  if (room.moves || !RoomFits(room) || count_ <= 0) return {};
  return {room.pages, pages_, size_t(std::min(count_ * recSize_, pageBytes_))};
}

bool TSwapFile::TakeRoom(TRoom& room) {
  if (!RoomFits(room)) {
    FreeRoom(room);
    return false;
  }
  if (!room.moves || !sys::MoveLargeBlockInto(pages_, largePages_, room.pages, room.large)) {
    if (count_ > 0 && !room.copied) std::memcpy(room.pages, pages_, size_t(std::min(count_ * recSize_, pageBytes_)));
    FreePages(pages_, largePages_);
  }
  SetPage(room.pages, room.large, room.records);
  room = TRoom{};
  slots_[0].first = 1;
  slotsInUse_ = 1;
  SetCurrent(1);
  MemoryMoved();
  return true;
}

void TSwapFile::FreeRoom(TRoom& room) {
  if (room.pages) FreePages(room.pages, room.large);
  room = TRoom{};
}

void TSwapFile::ReserveToWrite(int64_t records) {
  // A large page moves without being touched, and a store that holds
  // records keeps them: those reserve as ever.
  if (count_ > 0 || largePages_ > 0) {
    Reserve(records);
    return;
  }
  if (!made_ || !inMemory_ || readOnly_ || records <= pageRecs_) return;
  ResizePage(records, records * recSize_);
  slots_[0].first = 1;
  slotsInUse_ = 1;
  SetCurrent(1);
}

void TSwapFile::Trim() {
  if (!inMemory_ || !made_) return;
  // Only once three quarters of the page are spare: a store that shrinks by
  // a record and grows by one again must not copy itself each time.
  const int64_t spare = pageRecs_ - count_;
  if (pageRecs_ > basePageRecs_ && spare > shrinkSlack_ && spare > pageRecs_ / 4 * 3)
    ResizePage(std::max<int64_t>(count_, basePageRecs_));
}

// --- The file ---

sys::FileAccess TSwapFile::Access() const {
  return (mode_ == sfmReadOnly || mode_ == sfmBlockView) ? sys::FileAccess::Read
                                                         : sys::FileAccess::ReadWrite;
}

sys::FileShare TSwapFile::Share() const {
  return mode_ == sfmBlockView ? sys::FileShare::DenyNone : sys::FileShare::DenyWrite;
}

std::string TSwapFile::SwapFolder() {
  if (!mngr_) mngr_ = &SwapMngr();
  return mngr_->SwapInCurrentFolder ? sys::CurrentFolder() : sys::TempFolder();
}

std::string TSwapFile::MakeSwapName() { return sys::CreateUniqueTempFile(SwapFolder(), SwapFilePrefix()); }

void TSwapFile::OpenNamed(sys::FileCreate create) {
  // A working copy that went missing must not come back empty.
  const bool working = !workName_.empty();
  const std::string& name = working ? workName_ : fileName_;
  if (!File().Open(name, Access(), Share(), working ? sys::FileCreate::OpenExisting : create, followLinks_))
    Fail(mode_ == sfmBlockView ? sweBlockView : sweOpen, File().LastError(), name);
  fileOpen_ = true;
  mngr_->AddOpen(this);
}

std::string TSwapFile::PageFileName() const {
  if (!fileNamed_) return std::string();
  return workName_.empty() ? fileName_ : workName_;
}

bool TSwapFile::UsesFile(const std::string& path) const {
  return (fileNamed_ && fileName_ == path) || (!workName_.empty() && workName_ == path);
}

void TSwapFile::PrepareWrite(int64_t keepBytes) {
  if (mode_ != sfmFile) return;
  uncommitted_ = true;
  if (inPlace_ || !workName_.empty()) return;
  EnsureOpen();
  const std::string name = MakeSwapName();
  if (name.empty()) Fail(sweOpen, errno, SwapFolder());
  sys::SharedFile work;
  if (!work.Open(name, sys::FileAccess::ReadWrite, Share(), sys::FileCreate::CreateAlways)) {
    const int error = work.LastError();
    sys::RemoveFile(name);
    Fail(sweOpen, error, name);
  }
  const int64_t size = std::max<int64_t>(File().Size(), 0);
  const int64_t n = keepBytes < 0 ? size : std::min(size, keepBytes);
  auto buf = NewBuffer(std::min<int64_t>(std::max<int64_t>(n, 1), kTransferBytes));
  for (int64_t done = 0; done < n;) {
    const int64_t k = std::min<int64_t>(n - done, kTransferBytes);
    if (File().ReadAt(buf.get(), k, done) != k || work.WriteAt(buf.get(), k, done) != k) {
      const int error = errno;
      work.Close();
      sys::RemoveFile(name);
      Fail(sweWrite, error, name);
    }
    done += k;
  }
  // The named file stays held, so that its share rule keeps holding.
  if (!Target().IsOpen()) Target() = std::move(File());
  File() = std::move(work);
  workName_ = name;
}

void TSwapFile::TakeForWriting() {
  if (!fileNamed_) Fail(sweOpen);
  // Our own reading handle keeps writers out too; the page file is opened
  // again on the next access.
  CloseFile();
  mngr_->MakeRoom();
  sys::SharedFile held;
  if (!held.Open(fileName_, sys::FileAccess::ReadWrite, sys::FileShare::DenyWrite, sys::FileCreate::OpenExisting,
                 followLinks_))
    Fail(sweOpen, held.LastError(), fileName_);
  // As CreateOpen would have left it: the file is the page file until the
  // first change makes the working copy.
  File() = std::move(held);
  fileOpen_ = true;
  mngr_->AddOpen(this);
  mode_ = sfmFile;
  readOnly_ = false;
}

void TSwapFile::Commit() {
  EnsureOpen();
  sys::AtomicFile out;
  // A derived file: a link at its name is replaced, never written through.
  if (!(followLinks_ ? out.Open(fileName_) : out.OpenDerived(fileName_, std::string())))
    Fail(sweOpen, out.Error(), fileName_);
  const int64_t bytes = count_ * recSize_;
  auto buf = NewBuffer(kTransferBytes);
  for (int64_t done = 0; done < bytes;) {
    const int64_t k = std::min<int64_t>(bytes - done, kTransferBytes);
    int64_t got = File().ReadAt(buf.get(), k, done);
    if (got < 0) Fail(sweWrite, errno, File().Path());
    // Records never written (a gap beyond the old count) are zeros.
    if (got < k) std::memset(buf.get() + got, 0, size_t(k - got));
    if (!out.Write(buf.get(), k)) Fail(sweWrite, out.Error(), fileName_);
    done += k;
  }
  if (!keepSuffix_.empty()) {
    keptAs_ = sys::KeepFileBeside(out.Target(), keepSuffix_);
    if (keptAs_.empty()) Fail(sweWrite, errno, out.Target() + keepSuffix_);
    keepSuffix_.clear();
  }
  if (!out.Commit()) Fail(sweWrite, out.Error(), fileName_);
  uncommitted_ = false;
  // The new file is held as the old one was.
  sys::SharedFile held;
  if (held.Open(fileName_, Access(), Share(), sys::FileCreate::OpenExisting, followLinks_)) Target() = std::move(held);
}

void TSwapFile::EnsureOpen() {
  if (fileOpen_) return;
  mngr_->MakeRoom();
  if (!fileNamed_) {
    std::string name = MakeSwapName();
    if (name.empty()) Fail(sweOpen, errno, SwapFolder());
    fileName_ = name;
    fileNamed_ = true;
  }
  OpenNamed(readOnly_ ? sys::FileCreate::OpenExisting : sys::FileCreate::OpenOrCreate);
}

sys::SharedFile& TSwapFile::File() {
  if (!files_) files_ = std::make_unique<TFiles>();
  return files_->page;
}

sys::SharedFile& TSwapFile::Target() {
  if (!files_) files_ = std::make_unique<TFiles>();
  return files_->target;
}

void TSwapFile::CloseFile() {
  if (!fileOpen_) return;
  if (files_) files_->page.Close();
  fileOpen_ = false;
  if (mngr_) mngr_->RemoveOpen(this);
}

void TSwapFile::Abandon() {
  if (!made_ || mode_ != sfmFile) return;
  abandoned_ = true;
  readOnly_ = true;
  uncommitted_ = false;
}

void TSwapFile::Release(bool destroying) noexcept {
  if (made_ && mode_ == sfmFile && fileNamed_ && !abandoned_) {
    try {
      Flush();
    } catch (...) {
      // Nothing more can be saved while the store goes away.
    }
  }
  buf1_.reset();
  buf2_.reset();
  buf3_.reset();
  FreePages(pages_, largePages_);
  pages_ = nullptr;
  largePages_ = 0;
  if (fileNamed_) {
    CloseFile();
    // An empty named file goes, but not one whose last commit failed: it
    // still holds what the user had.
    if (mode_ == sfmTemp || (mode_ == sfmFile && count_ == 0 && !uncommitted_ && !abandoned_))
      sys::RemoveFile(fileName_);
  }
  CloseFile();
  if (files_) files_->target.Close();
  if (!workName_.empty()) sys::RemoveFile(workName_);
  workName_.clear();
  uncommitted_ = false;
  if (mngr_) mngr_->Unregister(this);
  mngr_ = nullptr;
  slots_.clear();
  slotCount_ = 0;
  ResetSlots();
  SetCount(0);
  fileNamed_ = false;
  readOnly_ = true;  // what remains of a released store accepts nothing
  made_ = false;
  abandoned_ = false;
  // A live store tells its users that its memory is gone; a dying one may
  // no longer reach them.
  if (!destroying) MemoryMoved();
}

// --- Single records ---

bool TSwapFile::GetSlow(int64_t i, void* buffer) {
  if (i < 1 || i > count_) {
    if (recSize_ > 0) std::memset(buffer, 0, size_t(recSize_));
    return false;
  }
  std::memcpy(buffer, LocateSlow(i), size_t(recSize_));
  return true;
}

void TSwapFile::PutSlow(int64_t i, const void* buffer) {
  if (readOnly_ || i < 1) return;
  std::memcpy(Locate(i), buffer, size_t(recSize_));
  MarkDirty();
  if (i > count_) SetCount(i);
}

void TSwapFile::PutZeroGap(int64_t i, const void* buffer) {
  if (readOnly_ || i < 1) return;
  const int64_t old = count_;
  if (i > old + 1) ZeroRange(old + 1, i - old - 1);
  Put(i, buffer);
}

bool TSwapFile::GetPart(int64_t i, int32_t offset, void* buffer, int32_t n) const {
  if (n <= 0) return false;
  // A part reaching outside the record would read a neighbour or beyond.
  if (i < 1 || i > count_ || offset < 0 || offset > recSize_ - n) {
    std::memset(buffer, 0, size_t(n));
    return false;
  }
  std::memcpy(buffer, const_cast<TSwapFile*>(this)->Locate(i) + offset, size_t(n));
  return true;
}

void TSwapFile::PutPart(int64_t i, int32_t offset, const void* buffer, int32_t n) {
  if (readOnly_ || i < 1 || n <= 0 || offset < 0 || offset > recSize_ - n) return;
  std::memcpy(Locate(i) + offset, buffer, size_t(n));
  MarkDirty();
  if (i > count_) SetCount(i);
}

// --- Ranges ---

void TSwapFile::CopyOut(int64_t i, int64_t n, uint8_t* buffer) {
  while (n > 0) {
    uint8_t* p = Locate(i);
    const int64_t k = std::min(n, curLast_ - i + 1);
    std::memcpy(buffer, p, size_t(k * recSize_));
    buffer += k * recSize_;
    i += k;
    n -= k;
  }
}

void TSwapFile::CopyIn(int64_t i, int64_t n, const uint8_t* buffer) {
  if (inMemory_) Locate(i + n - 1);  // grow once, not page by page
  while (n > 0) {
    // A page written whole is not read from the file first.
    if (!inMemory_ && (i - 1) % pageRecs_ == 0 && n >= pageRecs_ && !(i >= curFirst_ && i <= curLast_) &&
        !PageInSlot(i))
      LoadPage(i, false);
    uint8_t* p = Locate(i);
    const int64_t k = std::min(n, curLast_ - i + 1);
    std::memcpy(p, buffer, size_t(k * recSize_));
    MarkDirty();
    buffer += k * recSize_;
    i += k;
    n -= k;
    // Raised chunk by chunk: a page written back later takes the count.
    if (i - 1 > count_) SetCount(i - 1);
  }
}

int64_t TSwapFile::TransferRecords() const {
  return recSize_ <= kTransferBytes ? kTransferBytes / recSize_ : 1;
}

bool TSwapFile::GetRange(int64_t i, int64_t n, void* buffer) const {
  if (i < 1 || i > count_ || n < 1) return false;
  const int64_t m = std::min(n, count_ - i + 1);
  const_cast<TSwapFile*>(this)->CopyOut(i, m, static_cast<uint8_t*>(buffer));
  return m == n;
}

bool TSwapFile::GetRangeStreamed(int64_t i, int64_t n, void* buffer) const {
  if (i < 1 || i > count_ || n < 1) return false;
  const int64_t m = std::min(n, count_ - i + 1);
  auto* self = const_cast<TSwapFile*>(this);
  auto* out = static_cast<uint8_t*>(buffer);
  // A read-only store's file holds every record its slots hold.
  if (inMemory_ || !readOnly_ || !fileNamed_) {
    self->CopyOut(i, m, out);
    return m == n;
  }
  int64_t at = i, left = m;
  while (left > 0) {
    const int64_t pageEnd = at - (at - 1) % pageRecs_ + pageRecs_;  // first record of the next page
    if (PageInSlot(at)) {
      const int64_t k = std::min(left, pageEnd - at);
      std::memcpy(out, self->Locate(at), size_t(k * recSize_));
      out += k * recSize_, at += k, left -= k;
      continue;
    }
    // The pages in no slot that follow, in one read.
    int64_t k = std::min(left, pageEnd - at);
    while (k < left && !PageInSlot(at + k)) k = std::min(left, k + pageRecs_);
    self->EnsureOpen();
    const int64_t bytes = k * recSize_;
    int64_t got = self->File().ReadAt(out, bytes, baseOffset_ + (at - 1) * recSize_);
    if (got < 0) got = 0;
    // Past the end of the file, zeros, as a page read there gives.
    if (got < bytes) std::memset(out + got, 0, size_t(bytes - got));
    out += bytes, at += k, left -= k;
  }
  return m == n;
}

bool TSwapFile::ReadRunInPlace(int64_t i, int64_t n, void* buffer) const {
  // An in-memory store read from a file holds its records once its page is loaded.
  const bool loaded = inMemory_ && slotsInUse_ == 1 && slots_[0].first == 1 && slots_[0].mem == pages_;
  if (!made_ || !loaded || i < 1 || n < 1 || n > count_ - i + 1 || count_ > pageRecs_) return false;
  std::memcpy(buffer, pages_ + (i - 1) * recSize_, size_t(n) * size_t(recSize_));
  return true;
}

void TSwapFile::PutRange(int64_t i, int64_t n, const void* buffer) {
  if (readOnly_ || i < 1 || n < 1) return;
  CopyIn(i, n, static_cast<const uint8_t*>(buffer));
}

void TSwapFile::ZeroRange(int64_t i, int64_t n) {
  if (readOnly_ || i < 1 || n < 1) return;
  if (inMemory_) Locate(i + n - 1);
  while (n > 0) {
    uint8_t* p = Locate(i);
    const int64_t k = std::min(n, curLast_ - i + 1);
    std::memset(p, 0, size_t(k * recSize_));
    MarkDirty();
    i += k;
    n -= k;
    if (i - 1 > count_) SetCount(i - 1);
  }
}

void TSwapFile::FillRange(int64_t i, int64_t n, const void* record) {
  if (readOnly_ || i < 1 || n < 1) return;
  std::memcpy(buf1_.get(), record, size_t(recSize_));  // the record may lie in this store
  if (inMemory_) Locate(i + n - 1);
  while (n > 0) {
    uint8_t* p = Locate(i);
    const int64_t k = std::min(n, curLast_ - i + 1);
    for (int64_t r = 0; r < k; ++r) std::memcpy(p + r * recSize_, buf1_.get(), size_t(recSize_));
    MarkDirty();
    i += k;
    n -= k;
    if (i - 1 > count_) SetCount(i - 1);
  }
}

void TSwapFile::CopyFrom(TSwapFile& source, int64_t i, int64_t j, int64_t n) {
  if (readOnly_ || source.recSize_ != recSize_ || n < 1 || i < 1 || i > source.count_ || j < 1)
    return;
  n = std::min(n, source.count_ - i + 1);
  if (inMemory_ && source.inMemory_) {
    Locate(j + n - 1);  // may move this page, and the source's when it is this store
    std::memmove(pages_ + (j - 1) * recSize_, source.pages_ + (i - 1) * recSize_,
                 size_t(n * recSize_));
    MarkDirty();
    if (j + n - 1 > count_) SetCount(j + n - 1);
    return;
  }
  const int64_t c = TransferRecords();
  auto buf = NewBuffer(c * recSize_);
  if (&source == this && j > i) {
    // Overlapping copy upwards within one store: from the end down.
    int64_t end = i + n - 1;
    while (end >= i) {
      const int64_t start = std::max(end - c + 1, i);
      source.GetRange(start, end - start + 1, buf.get());
      PutRange(j + (start - i), end - start + 1, buf.get());
      end = start - 1;
    }
    return;
  }
  for (int64_t done = 0; done < n;) {
    const int64_t k = std::min(c, n - done);
    source.GetRange(i + done, k, buf.get());
    PutRange(j + done, k, buf.get());
    done += k;
  }
}

void TSwapFile::Assign(TSwapFile& source) {
  if (readOnly_ || &source == this) return;
  if (count_ > 0) Clear();
  CopyFrom(source, 1, 1, source.count_);
}

bool TSwapFile::SameAs(const TSwapFile& other) const {
  if (&other == this) return true;
  if (count_ != other.count_ || recSize_ != other.recSize_) return false;
  if (count_ == 0) return true;
  if (inMemory_ && other.inMemory_ && curSlot_ == 1 && other.curSlot_ == 1)
    return std::memcmp(pages_, other.pages_, size_t(count_ * recSize_)) == 0;
  const int64_t c = TransferRecords();
  auto a = NewBuffer(c * recSize_);
  auto b = NewBuffer(c * recSize_);
  for (int64_t i = 1; i <= count_; i += c) {
    const int64_t k = std::min(c, count_ - i + 1);
    GetRange(i, k, a.get());
    other.GetRange(i, k, b.get());
    if (std::memcmp(a.get(), b.get(), size_t(k * recSize_)) != 0) return false;
  }
  return true;
}

// --- Moves ---

void TSwapFile::MoveTail(int64_t src, int64_t dst) {
  if (count_ == 0 || readOnly_ || src == dst || src > count_) return;
  const int64_t n = count_ - src + 1;
  if (inMemory_) {
    if (dst > src) {
      Locate(count_ + dst - src);
      SetCount(count_ + dst - src);
    }
    std::memmove(pages_ + (dst - 1) * recSize_, pages_ + (src - 1) * recSize_,
                 size_t(n * recSize_));
    MarkDirty();
    return;
  }
  if (n > 4 * int64_t(pageRecs_)) {
    MoveTailInFile(src, dst);
    return;
  }
  const int64_t c = TransferRecords();
  auto buf = NewBuffer(c * recSize_);
  if (dst < src) {
    const int64_t last = count_;
    for (int64_t i = src; i <= last;) {
      const int64_t k = std::min(c, last - i + 1);
      GetRange(i, k, buf.get());
      PutRange(dst + (i - src), k, buf.get());
      i += k;
    }
  } else {
    // From the end downwards, so no record is overwritten before it is read.
    int64_t end = count_;
    while (end >= src) {
      const int64_t start = std::max(end - c + 1, src);
      GetRange(start, end - start + 1, buf.get());
      PutRange(dst + (start - src), end - start + 1, buf.get());
      end = start - 1;
    }
  }
}

void TSwapFile::MoveTailInFile(int64_t src, int64_t dst) {
  // A tail of many pages moves inside the page file in 256 KiB chunks rather
  // than page by page through the slots: small pages (a library file paged
  // byte by byte) would otherwise take a read and a write per page.
  WriteAllBack();
  PrepareWrite();
  EnsureOpen();
  const int64_t bytes = (count_ - src + 1) * recSize_;
  const int64_t from = baseOffset_ + (src - 1) * recSize_;
  const int64_t to = baseOffset_ + (dst - 1) * recSize_;
  const int64_t c = std::min<int64_t>(bytes, kTransferBytes);
  auto buf = NewBuffer(c);
  auto move = [&](int64_t offset, int64_t k) {
    int64_t got = File().ReadAt(buf.get(), k, from + offset);
    if (got < 0) got = 0;
    // Records never written read as zeros, as a page load gives them.
    if (got < k) std::memset(buf.get() + got, 0, size_t(k - got));
    if (File().WriteAt(buf.get(), k, to + offset) != k) Fail(sweWrite, errno, File().Path());
  };
  if (dst < src) {
    for (int64_t done = 0; done < bytes; done += c) move(done, std::min(c, bytes - done));
  } else {
    // From the end downwards, so no byte is overwritten before it is read.
    for (int64_t end = bytes; end > 0; end -= c) {
      const int64_t start = std::max<int64_t>(end - c, 0);
      move(start, end - start);
    }
  }
  // Every page now reads from the file again.
  ResetSlots();
  if (dst > src) SetCount(count_ + dst - src);
}

void TSwapFile::Insert(int64_t i, const void* buffer) {
  if (readOnly_ || i < 1) return;
  if (i <= count_) {
    std::memcpy(buf2_.get(), buffer, size_t(recSize_));  // the record may lie in this store
    MoveTail(i, i + 1);
    Put(i, buf2_.get());
    return;
  }
  Put(i, buffer);
}

void TSwapFile::InsertGap(int64_t i, int64_t n) {
  if (readOnly_ || i < 1 || n < 1) return;
  if (i <= count_) {
    MoveTail(i, i + n);
  } else {
    Locate(i + n - 1);
    SetCount(i + n - 1);
    MarkDirty();
  }
}

void TSwapFile::Delete(int64_t i) {
  if (readOnly_ || i < 1 || i > count_) return;
  if (i < count_) MoveTail(i + 1, i);
  SetCount(count_ - 1);
  Trim();
}

void TSwapFile::DeleteRange(int64_t i, int64_t n) {
  if (readOnly_ || i < 1 || i > count_ || n < 1) return;
  if (n <= count_ - i) {  // i + n <= count, without overflow
    MoveTail(i + n, i);
    SetCount(count_ - n);
  } else if (inMemory_) {
    SetCount(i - 1);
  } else {
    TruncateAt(i);
  }
  Trim();
}

void TSwapFile::TruncateAt(int64_t i) {
  if (readOnly_ || i <= 0) return;
  if (!inMemory_) {
    FlushPages();
    const int64_t keep = baseOffset_ + (i - 1) * recSize_;
    if (File().Size() > keep) {
      PrepareWrite(keep);
      File().Truncate(keep);
    }
  }
  SetCount(std::min(count_, i - 1));
  Trim();
}

void TSwapFile::Exchange(int64_t i, int64_t j) {
  if (readOnly_ || i == j || i < 1 || j < 1 || i > count_ || j > count_) return;
  if (inMemory_ && curSlot_ == 1) {
    uint8_t* a = pages_ + (i - 1) * recSize_;
    uint8_t* b = pages_ + (j - 1) * recSize_;
    std::memcpy(buf1_.get(), a, size_t(recSize_));
    std::memcpy(a, b, size_t(recSize_));
    std::memcpy(b, buf1_.get(), size_t(recSize_));
    MarkDirty();
    return;
  }
  Get(i, buf1_.get());
  Get(j, buf2_.get());
  Put(i, buf2_.get());
  Put(j, buf1_.get());
}

void TSwapFile::Clear() {
  if (readOnly_ || !made_) return;
  // Already cleared and not read since: every model change clears the
  // derived stores, most of them empty.
  if (count_ == 0 && slotsInUse_ == 0 && inMemory_) return;
  SetCount(0);
  ResetSlots();
  if (!inMemory_ && fileNamed_) {
    PrepareWrite(0);
    EnsureOpen();
    File().Truncate(baseOffset_);
  }
  if (!keepRoom_) Trim();
}

void TSwapFile::FlushPages() {
  if (readOnly_ || !made_) return;
  EnsureOpen();
  WriteAllBack();
  const int64_t want = baseOffset_ + count_ * recSize_;
  if (File().Size() > want) {
    PrepareWrite(want);
    File().Truncate(want);
  }
  Trim();
}

void TSwapFile::Flush() {
  FlushPages();
  if (made_ && mode_ == sfmFile && uncommitted_ && updating_ == 0 && !inPlace_) Commit();
}

void TSwapFile::EndUpdate(bool commit) {
  if (updating_ > 0 && --updating_ == 0 && commit) Flush();
}

TSwapFileUpdate::TSwapFileUpdate(TSwapFile& store) : store_(store), exceptions_(std::uncaught_exceptions()) {
  store_.BeginUpdate();
}

TSwapFileUpdate::~TSwapFileUpdate() noexcept(false) {
  store_.EndUpdate(std::uncaught_exceptions() == exceptions_);
}

// --- Whole-store work ---

void TSwapFile::RecordRemoved(int64_t, void*, void*) {}

bool TSwapFile::TellsRemovals() const { return typeid(*this) != typeid(TSwapFile); }

void TSwapFile::MemoryMoved() {
  if (onMoved_) onMoved_(onMovedData_, this, pages_);
}

void TSwapFile::SetMemoryCallback(TMemoryMovedEvent code, void* data) {
  onMoved_ = code;
  onMovedData_ = data;
  MemoryMoved();
}

int64_t TSwapFile::DeleteWhere(void* param, const TRecordPredicate& predicate) {
  return DeleteWhereAsked(param, predicate, nullptr, nullptr);
}

int64_t TSwapFile::DeleteWhereAsked(void* param, const TRecordPredicate& predicate, TRecordAsks asks,
                                    const void* asksContext, const std::vector<uint8_t>* onlyMarked) {
  if (count_ == 0 || readOnly_) return 0;
  // The store stays as it was while the predicate asks (it may read it);
  // its rewrites and the removals are applied after, in place: no second
  // copy of the store, and nothing written when nothing changed.
  const int64_t n = count_;
  const size_t size = size_t(recSize_);
  std::vector<uint8_t> gone(size_t(n) + 1, 0);
  std::vector<int64_t> rewritten;
  std::vector<uint8_t> rewrites;
  int64_t removed = 0;
  const int64_t marks = onlyMarked ? std::min<int64_t>(n, int64_t(onlyMarked->size()) - 1) : n;
  for (int64_t i = 1; i <= n; ++i) {
    if (onlyMarked && (i > marks || (*onlyMarked)[size_t(i)] == 0)) continue;
    if (asks && !asks(asksContext, GetRecordPtr(i))) continue;
    Get(i, buf1_.get());
    // A record kept is compared with the stored one, which stays as it was
    // until the pass ends, rather than with a copy taken before the ask.
    if (predicate(i, buf1_.get(), param)) {
      RecordRemoved(i, buf1_.get(), param);
      gone[size_t(i)] = 1;
      ++removed;
    } else if (const uint8_t* stored = GetRecordPtr(i); !stored || std::memcmp(stored, buf1_.get(), size) != 0) {
      rewritten.push_back(i);
      rewrites.insert(rewrites.end(), buf1_.get(), buf1_.get() + size);
    }
  }
  for (size_t k = 0; k < rewritten.size(); ++k) Put(rewritten[k], rewrites.data() + k * size);
  if (removed == 0) return 0;
  // The records kept between two that go move down together.
  int64_t kept = 0, run = 0;  // run: the first kept record not moved yet
  for (int64_t i = 1; i <= n + 1; ++i) {
    if (i <= n && !gone[size_t(i)]) {
      if (run == 0) run = i;
      continue;
    }
    if (run == 0) continue;
    if (kept + 1 != run) CopyFrom(*this, run, kept + 1, i - run);
    kept += i - run;
    run = 0;
  }
  if (kept == 0) Clear();
  else TruncateAt(kept + 1);
  return removed;
}

int64_t TSwapFile::DeleteMarked(const std::vector<uint8_t>& gone) {
  if (count_ == 0 || readOnly_) return 0;
  const int64_t n = std::min<int64_t>(count_, int64_t(gone.size()) - 1);
  int64_t removed = 0, kept = 0, run = 0;  // run: the first kept record not moved yet
  const bool tells = TellsRemovals();
  auto moveRun = [&](int64_t end) {        // the kept records run .. end - 1
    if (run == 0) return;
    const int64_t length = end - run;
    if (kept + 1 != run) CopyFrom(*this, run, kept + 1, length);
    kept += length;
    run = 0;
  };
  for (int64_t i = 1; i <= n; ++i) {
    if (!gone[size_t(i)]) {
      if (run == 0) run = i;
      continue;
    }
    moveRun(i);
    // Record i is still in its place: the runs move only to lower places.
    if (tells) {
      Get(i, buf1_.get());
      RecordRemoved(i, buf1_.get(), nullptr);
    }
    ++removed;
  }
  if (removed == 0) return 0;
  if (run == 0 && n < count_) run = n + 1;
  moveRun(count_ + 1);
  if (kept == 0) Clear();
  else TruncateAt(kept + 1);
  return removed;
}

void TSwapFile::Sort(TRecordLess less, void* context) {
  if (readOnly_) return;
  auto f = [less, context](const void* a, const void* b) { return less(context, a, b); };
  QuickSort(f);
}

namespace {

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (unsigned char)s[b] <= ' ') ++b;
  while (e > b && (unsigned char)s[e - 1] <= ' ') --e;
  return s.substr(b, e - b);
}

// Names compared without regard to case go through the one upper-casing of
// the program, which knows letters beyond ASCII.
std::string UpperName(const std::string& s) { return sys::UpperCase(s); }

}  // namespace

void TSwapFile::MakeUniqueName(const std::string& name, int64_t skipIndex,
                               const TGetRecordName& getName, int32_t maxLength,
                               bool ignoreCase, std::string& result) const {
  std::string taken;
  auto exists = [&](const std::string& candidate) {
    const std::string key = ignoreCase ? UpperName(candidate) : candidate;
    for (int64_t i = 1; i <= count_; ++i) {
      if (i == skipIndex) continue;
      taken.clear();
      getName(i, taken);
      if ((ignoreCase ? UpperName(taken) : taken) == key) return true;
    }
    return false;
  };
  const std::string trimmed = Trimmed(name);
  result = trimmed;
  if (trimmed.empty() || !exists(trimmed)) return;
  for (int64_t number = 1;; ++number) {
    const std::string suffix = "_" + std::to_string(number);
    const int64_t length = int64_t(trimmed.size() + suffix.size());
    std::string candidate;
    if (length > maxLength) {
      const int64_t excess = length - maxLength;
      int64_t keep = std::max<int64_t>(0, int64_t(name.size()) - excess);
      // Never end the stem inside a UTF-8 character.
      while (keep > 0 && keep < int64_t(name.size()) && ((unsigned char)name[keep] & 0xC0) == 0x80)
        --keep;
      candidate = name.substr(0, size_t(keep)) + suffix;
    } else {
      candidate = name + suffix;
    }
    if (!exists(candidate)) {
      result = candidate;
      return;
    }
  }
}

// --- Plain files of records ---

void TSwapFile::LoadFromFileAt(const std::string& fileName, int64_t i) {
  if (readOnly_ || i < 1 || !made_) return;
  sys::SharedFile f;
  if (!f.Open(fileName, sys::FileAccess::Read, sys::FileShare::DenyNone, sys::FileCreate::OpenExisting, followLinks_))
    return;
  const int64_t records = std::max<int64_t>(f.Size(), 0) / recSize_;
  if (records == 0) return;
  if (inMemory_) Locate(i + records - 1);  // one growth for the whole file
  int64_t pos = i, offset = 0;
  while (true) {
    uint8_t* p = Locate(pos);
    const int64_t want = (curLast_ - pos + 1) * recSize_;
    int64_t got = f.ReadAt(p, want, offset);
    if (got < 0) got = 0;
    const int64_t r = got / recSize_;
    if (r > 0) {
      MarkDirty();
      if (pos + r - 1 > count_) SetCount(pos + r - 1);
    }
    pos += r;
    offset += r * recSize_;
    if (got < want) break;
  }
}

void TSwapFile::SaveRangeToFile(const std::string& fileName, int64_t i, int64_t n) {
  if (!made_) return;
  // An empty range (a missing block starts at 0) ends before it starts.
  const int64_t last = (i >= 1 && n >= 1) ? std::min(count_, i + std::min(n, count_) - 1) : i - 1;
  const int64_t records = std::max<int64_t>(0, last - i + 1);
  const std::string full = sys::ExpandFileName(fileName);
  const int64_t freeBytes = sys::FreeDiskBytes(full);
  if (freeBytes >= 0 && std::llround(double(records) * recSize_ / 1024.0) > freeBytes / 1024)
    Fail(sweWrite, ENOSPC, full);
  // An existing file is held under the share rule while its new content is
  // written beside it: a file another opener keeps from writers is refused.
  sys::SharedFile held;
  if (sys::FileExists(full) &&
      !held.Open(full, sys::FileAccess::Write, sys::FileShare::DenyWrite, sys::FileCreate::OpenExisting))
    Fail(sweOpen, held.LastError(), full);
  sys::AtomicFile out;
  if (!out.Open(full)) Fail(sweOpen, out.Error(), full);
  int64_t pos = i;
  while (pos <= last) {
    uint8_t* p = Locate(pos);
    const int64_t k = std::min(last - pos + 1, curLast_ - pos + 1);
    if (!out.Write(p, k * recSize_)) Fail(sweWrite, out.Error(), full);
    pos += k;
  }
  if (!out.Commit()) Fail(sweWrite, out.Error(), full);
}

// --- Clipboard ---

bool TSwapFile::CopyToClipboard(uint16_t format, int64_t i, int64_t n) {
  if (i < 1 || i > count_ || n < 1) return false;
  n = std::min(n, count_ - i + 1);
  if (n * recSize_ > kClipboardLimit) Fail(sweClipboard);
  std::vector<uint8_t> data;
  try {
    data.resize(size_t(n * recSize_));
  } catch (const std::bad_alloc&) {
    Fail(sweMemory);
  }
  CopyOut(i, n, data.data());
  return sys::SetClipboardData(format, std::move(data));
}

bool TSwapFile::PasteFromClipboard(uint16_t format, int64_t i) {
  if (i < 1 || readOnly_) return false;
  std::vector<uint8_t> data;
  if (!sys::GetClipboardData(format, data)) return false;
  const int64_t n = int64_t(data.size()) / recSize_;
  if (n <= 0) return false;
  PutRange(i, n, data.data());
  return true;
}

// --- Typed stores ---

bool TSwapByte::ReadNext(void* buffer, int64_t n) {
  if (cursor_ == 0) cursor_ = 1;
  const bool ok = GetRange(cursor_, n, buffer);
  if (n > 0) cursor_ += n;
  return ok;
}

int64_t TSwapLong::IndexOf(int32_t value) const {
  if (inMemory_ && typed_) {
    for (int64_t i = 0; i < count_; ++i)
      if (typed_[i] == value) return i + 1;
    return 0;
  }
  for (int64_t i = 1; i <= count_; ++i)
    if (Read(i) == value) return i;
  return 0;
}

void TSwapLong::SortAscending() {
  TSwapFile::Sort([](const void* a, const void* b) {
    int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x < y;
  });
}

void TSwapLong::NumberZeros() {
  if (ReadOnly()) return;
  for (int64_t i = 1; i <= count_; ++i) {
    if (inMemory_ && typed_) {
      if (typed_[i - 1] == 0) {
        typed_[i - 1] = int32_t(i);
        MarkDirty();  // an in-memory store with records has its one page current
      }
    } else if (Read(i) == 0) {
      SetValue(i, int32_t(i));
    }
  }
}

int64_t TSwapSingle::IndexOf(float tolerance, float value) const {
  for (int64_t i = 1; i <= count_; ++i)
    if (std::fabs(Read(i) - value) <= tolerance) return i;
  return 0;
}

int64_t TSwapSingle::IndexOfRelative(float tolerance, float value) const {
  for (int64_t i = 1; i <= count_; ++i) {
    const float v = Read(i);
    if (value == 0) {
      if (v == 0) return i;
    } else if (std::fabs(v - value) / std::fabs(v) <= tolerance) {
      // Relative to the stored size: a negative stored value must not match
      // everything. A stored 0 divides to an infinity, which never matches.
      return i;
    }
  }
  return 0;
}

int64_t TSwapSingle::AddUnique(float tolerance, float value) {
  if (IndexOf(tolerance, value) != 0) return count_;
  return Add(value);
}

void TSwapSingle::Sort() {
  TSwapFile::Sort([](const void* a, const void* b) {
    float x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x < y;
  });
}

int64_t TSwapDouble::IndexOf(double tolerance, double value) const {
  for (int64_t i = 1; i <= count_; ++i)
    if (std::fabs(Read(i) - value) <= tolerance) return i;
  return 0;
}

void TSwapDouble::Sort() {
  TSwapFile::Sort([](const void* a, const void* b) {
    double x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x < y;
  });
}
