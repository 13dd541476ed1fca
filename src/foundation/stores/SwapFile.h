// The record store under every table, list and file of the program: fixed-
// length records numbered from 1, kept either in one growable block of memory
// or in a few page slots swapped to and from a file. Typed stores add value
// access; TQSortVerem is the explicit stack of the store's quicksort.
//
// A store is made in two steps: the light constructor, then one Create...
// step, so that a derived store's MemoryMoved is reached while sizing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPackedFile;
class TSwapMngr;
// The file handles stay out of this header: every table derives from the
// store, and only the store's own code opens files.
namespace sys {
class SharedFile;
enum class FileAccess : uint8_t;
enum class FileShare : uint8_t;
enum class FileCreate : uint8_t;
}  // namespace sys

enum TSwapFileMode : uint8_t {
  sfmTemp = 0,       // swap file in the temporary folder, made on demand
  sfmFile = 1,       // a named file, read-write, committed whole by Flush and when freed
  sfmReadOnly = 2,   // a named file opened for reading
  sfmBlockView = 3,  // one block of a packed file, read in place
};

class TSwapFile;

// Told with the store and the new base address whenever the page memory moves.
using TMemoryMovedEvent = void (*)(void* data, TSwapFile* store, void* base);
// DeleteWhere's test: true removes the record; a kept record keeps whatever
// the test wrote into it.
using TRecordPredicate = std::function<bool(int64_t index, void* record, void* param)>;
// A filter of DeleteWhere that sees a record in place: false passes it over,
// kept as it is, without asking the test.
using TRecordAsks = bool (*)(const void* context, const uint8_t* record);
// Sort's order: true when a goes before b.
using TRecordLess = bool (*)(void* context, const void* a, const void* b);
// MakeUniqueName's source of names.
using TGetRecordName = std::function<void(int64_t index, std::string& name)>;

class TSwapFile {
 public:
  // Bytes the paged moves and copies transfer at a time.
  static constexpr int32_t kTransferBytes = 262144;
  // Most bytes one clipboard copy may take.
  static constexpr int64_t kClipboardLimit = 16777216;

  TSwapFile();
  virtual ~TSwapFile();
  TSwapFile(const TSwapFile&) = delete;
  TSwapFile& operator=(const TSwapFile&) = delete;

  // --- Making the store (exactly one of these, once) ---
  // In memory; the first page holds max(1, 2048 div recordSize) records.
  void Create(int32_t recordSize);
  // In memory; the first page holds pageRecords records.
  void CreatePaged(int32_t recordSize, int32_t pageRecords);
  // Temporary: paged on a fresh swap file when both counts are positive.
  void CreateSwapped(int32_t recordSize, int32_t pageRecords, int32_t pageCount,
                     float memoryPercent);
  void CreateTemp(const std::string& name, int32_t recordSize, int32_t pageRecords,
                  int32_t pageCount, float memoryPercent);
  // A named file, read-write, created when missing; count = its records.
  // The file is never written in place: changed pages go to a private
  // working copy, and Flush (and freeing the store) commits the whole
  // content through a sibling renamed over the file, so that a crash or an
  // error leaves the file's old content or its new one, whole.
  void CreateOpen(const std::string& name, int32_t recordSize, int32_t pageRecords,
                  int32_t pageCount);
  // A named file, read-only; a file that cannot be opened gives an empty store.
  void CreateOpenRead(const std::string& name, int32_t recordSize, int32_t pageRecords,
                      int32_t pageCount, float memoryPercent);
  // Read-only view of one block of a packed file, read from its file in place.
  void CreateOnBlock(TPackedFile& container, uint16_t blockId, int32_t recordSize,
                     int32_t pageRecords, int32_t pageCount, float memoryPercent);

  // --- Record access (indexes from 1) ---
  int64_t Count() const { return count_; }
  int32_t RecordSize() const { return recSize_; }
  bool ReadOnly() const { return readOnly_; }
  bool InMemory() const { return inMemory_; }
  TSwapFileMode Mode() const { return mode_; }

  // Address of record i inside its page, valid until the next access of this
  // store; nullptr outside 1..Count.
  uint8_t* GetRecordPtr(int64_t i) {
    if (uint64_t(i - curFirst_) < uint64_t(curReadSpan_)) return Addr(i);
    if (i < 1 || i > count_) return nullptr;
    return LocateSlow(i);
  }
  const uint8_t* GetRecordPtr(int64_t i) const { return const_cast<TSwapFile*>(this)->GetRecordPtr(i); }

  // Copies record i; outside 1..Count the buffer gets zeros and false.
  bool Get(int64_t i, void* buffer) const {
    if (uint64_t(i - curFirst_) < uint64_t(curReadSpan_)) {
      CopyRecord(buffer, Addr(i), recSize_);
      return true;
    }
    return const_cast<TSwapFile*>(this)->GetSlow(i, buffer);
  }
  // Writes record i (i >= 1), raising the count to i; nothing when read-only.
  void Put(int64_t i, const void* buffer) {
    if (i >= curFirst_ && i <= curLast_ && !readOnly_) {
      CopyRecord(Addr(i), buffer, recSize_);
      *curDirty_ = true;
      if (i > count_) SetCount(i);
      return;
    }
    PutSlow(i, buffer);
  }
  // Put, zero-filling the records between the old count and i.
  void PutZeroGap(int64_t i, const void* buffer);
  // Room for records records in one step, so that appending up to that many
  // moves the in-memory page no more; the count and the records stay. A store
  // paged on a file has room anyway.
  void Reserve(int64_t records);
  // The room Reserve(records) would give, made ahead in a block the store
  // does not use yet, its pages mapped in (a large page's pages are moved to
  // its front as it is taken, a small page's records copied then). It reads
  // the store and touches nothing of it but the room past its records, so it
  // may run on another thread while others read it; TakeRoom puts it in
  // place, so long as the store's page and count are as they were (records
  // written in place meanwhile are kept).
  struct TRoom {
    uint8_t* pages = nullptr;
    size_t large = 0;
    int64_t records = 0;
    // The store as the room found it.
    int64_t count = 0;
    uint8_t* from = nullptr;
    // A large page is not copied: its pages move to the room's front as it
    // is taken.
    bool moves = false;
    // The records are in the room already (see RoomCopy).
    bool copied = false;
  };
  TRoom PrepareRoom(int64_t records) const;
  // The copy of the records TakeRoom would make now: where they go, where
  // they lie and how many bytes; none when the room moves the page's pages
  // or would not be taken. A holder taking many rooms may make these copies
  // itself, on several threads, mark each room copied and take the rooms
  // before anything writes to the stores: TakeRoom then copies nothing.
  struct TRoomCopy {
    uint8_t* to = nullptr;
    const uint8_t* from = nullptr;
    size_t bytes = 0;
  };
  TRoomCopy RoomCopy(const TRoom& room) const;
  // The room made ahead becomes the store's page, the old page moved into
  // it or given back; false, the room given back and the store left alone,
  // when there is none or the store's page or count moved since it was
  // made. Either way the room is the caller's no more.
  bool TakeRoom(TRoom& room);
  // A room made ahead and not taken is given back.
  static void FreeRoom(TRoom& room);
  // Reserve for an empty store whose holder writes records 1 .. records
  // before it reads any: a kept large block is not cleared where they go.
  void ReserveToWrite(int64_t records);
  bool GetPart(int64_t i, int32_t offset, void* buffer, int32_t n) const;
  void PutPart(int64_t i, int32_t offset, const void* buffer, int32_t n);
  void PutCell(int64_t row, int64_t column, const void* buffer) {
    Put((row - 1) * RowLength + column, buffer);
  }
  // The new count, or 0 when it did not grow.
  int64_t Append(const void* buffer) {
    const int64_t before = count_;
    Put(count_ + 1, buffer);
    return count_ > before ? count_ : 0;
  }
  int64_t AppendByte(uint8_t value) { return Append(&value); }

  bool GetRange(int64_t i, int64_t n, void* buffer) const;
  // GetRange for one pass over a read-only store larger than its slots:
  // what no slot holds is read from the file straight into the buffer, so
  // the pass evicts no page and reads each byte once. Other stores read as
  // GetRange does.
  bool GetRangeStreamed(int64_t i, int64_t n, void* buffer) const;
  // Copies records i .. i + n - 1 into buffer without making a page
  // current or counting anything, so that several threads may read so at
  // once while nothing changes the store. Only a store whose records all lie
  // in its one loaded page reads so; false for a paged store (whose slots a
  // read moves) and for a run outside 1..Count.
  bool ReadRunInPlace(int64_t i, int64_t n, void* buffer) const;
  void PutRange(int64_t i, int64_t n, const void* buffer);
  void ZeroRange(int64_t i, int64_t n);
  void FillRange(int64_t i, int64_t n, const void* record);
  void CopyFrom(TSwapFile& source, int64_t i, int64_t j, int64_t n);
  void AppendFrom(TSwapFile& source, int64_t i, int64_t n) { CopyFrom(source, i, count_ + 1, n); }
  void Assign(TSwapFile& source);
  bool SameAs(const TSwapFile& other) const;

  void Insert(int64_t i, const void* buffer);
  void InsertGap(int64_t i, int64_t n);
  void Delete(int64_t i);
  void DeleteRange(int64_t i, int64_t n);
  void TruncateAt(int64_t i);
  void Exchange(int64_t i, int64_t j);
  void Clear();
  // Whether Clear keeps the in-memory page's room for as many records as it
  // held: a buffer filled again at the same size then touches no fresh memory.
  void KeepRoomOnClear(bool on) { keepRoom_ = on; }
  // Writes the dirty pages; a named read-write store then commits its file
  // (ESwapFileError code 1 or 2 when that fails: the file stays as it was,
  // the changes stay in the store and a later Flush tries again).
  virtual void Flush();
  // Brackets many changes of a named read-write store (a whole model written
  // block by block): inside them Flush only writes the pages, and the last
  // EndUpdate commits the file once, as Flush would (and raises as Flush).
  // Brackets nest; TSwapFileUpdate closes one in every case.
  void BeginUpdate() { ++updating_; }
  void EndUpdate(bool commit = true);
  bool Updating() const { return updating_ > 0; }

  // --- Whole-store work ---
  // Calls RecordRemoved for each removed record; the number removed.
  virtual int64_t DeleteWhere(void* param, const TRecordPredicate& predicate);
  // DeleteWhere asking the test only about the records the filter lets
  // through: on a large store whose test concerns a few kinds of record,
  // the others are neither copied nor compared. onlyMarked: besides, only
  // the records i with (*onlyMarked)[i] != 0 are asked (it may be shorter
  // than the store).
  int64_t DeleteWhereAsked(void* param, const TRecordPredicate& predicate, TRecordAsks asks,
                           const void* asksContext, const std::vector<uint8_t>* onlyMarked = nullptr);
  // The records i with gone[i] != 0 (i from 1; gone at least Count() + 1
  // long) removed as DeleteWhere with a test that reads only the index
  // removes them, RecordRemoved included; the kept records move down in
  // runs instead of one by one. The number removed.
  int64_t DeleteMarked(const std::vector<uint8_t>& gone);
  // Non-recursive quicksort (not stable); works alike on paged stores.
  void Sort(TRecordLess less, void* context);
  template <class Less>  // Less(const void* a, const void* b) -> bool
  void Sort(Less&& less);

  void MakeUniqueName(const std::string& name, int64_t skipIndex, const TGetRecordName& getName,
                      int32_t maxLength, bool ignoreCase, std::string& result) const;

  // --- Plain files of records ---
  void LoadFromFileAt(const std::string& fileName, int64_t i);
  void LoadFromFile(const std::string& fileName) { LoadFromFileAt(fileName, 1); }
  void AppendFromFile(const std::string& fileName) { LoadFromFileAt(fileName, count_ + 1); }
  void SaveRangeToFile(const std::string& fileName, int64_t i, int64_t n);
  void SaveToFile(const std::string& fileName) { SaveRangeToFile(fileName, 1, count_); }

  // --- Clipboard ---
  bool CopyToClipboard(uint16_t format, int64_t i, int64_t n);
  bool PasteFromClipboard(uint16_t format, int64_t i);

  // --- Packed block files ---
  void SaveToPacked(TPackedFile& container, uint16_t blockId);
  void LoadFromPacked(TPackedFile& container, uint16_t blockId);
  void SaveToPackedAt(TPackedFile& container, uint16_t blockId, int64_t j);

  // A named file derived from another file's name (a model's result file): a
  // symbolic link standing at its name is never followed; opening refuses
  // it and a commit replaces the link itself. Called before the store is
  // made.
  void NeverFollowLinks() { followLinks_ = false; }
  bool FollowsLinks() const { return followLinks_; }
  // A named read-write store gives up the changes not yet committed: its
  // file keeps what its last commit left, and the store accepts nothing
  // more (as after an error it cannot recover from).
  void Abandon();

  void SetMemoryCallback(TMemoryMovedEvent code, void* data);
  std::string GetFileName() const { return fileNamed_ ? fileName_ : std::string(); }
  // Whether the store keeps its pages in that file: its own file, or the
  // working copy of a named read-write file.
  bool UsesFile(const std::string& path) const;
  bool FileOpen() const { return fileOpen_; }
  int32_t PageRecords() const { return pageRecs_; }
  int32_t GrowthStep() const { return growStep_; }
  uint16_t SlotCount() const { return slotCount_; }
  // The page memory (all records of an in-memory store, from record 1).
  uint8_t* PageMemory() const { return pages_; }
  // Pages read from and written to the store's file since it was made.
  int64_t PageReads() const { return pageReads_; }
  int64_t PageWrites() const { return pageWrites_; }

  // Records per row for PutCell; set directly by its user.
  int32_t RowLength = 1;

 protected:
  virtual void RecordRemoved(int64_t index, void* record, void* param);
  // False where RecordRemoved is known to do nothing (a store of this very
  // class, or one whose class makes the empty RecordRemoved final): the
  // deletions by marks then read no removed record to hand over.
  virtual bool TellsRemovals() const;
  virtual void MemoryMoved();

  // Record i for writing (i >= 1): grows an in-memory page, loads a page.
  uint8_t* Locate(int64_t i) {
    if (i >= curFirst_ && i <= curLast_) return Addr(i);
    return LocateSlow(i);
  }
  void MarkDirty() { *curDirty_ = true; }
  // Every change of the count goes here: it keeps the readable span of the
  // current page that the read fast path checks.
  void SetCount(int64_t n) {
    count_ = n;
    curReadSpan_ = std::max<int64_t>(0, std::min(curLast_, n) - curFirst_ + 1);
  }
  // Last record of the page that the last Locate made current.
  int64_t LocatedEnd() const { return curLast_; }

  // Address of record i of the current page.
  uint8_t* Addr(int64_t i) const {
    return reinterpret_cast<uint8_t*>(curBase_ + uintptr_t(i) * uintptr_t(recSize_));
  }

  // One record; the common small sizes as plain moves, not a library call.
  // Inlined into a caller with a small buffer, the compiler sees the cases
  // of larger sizes too, which the record size never selects there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
  static void CopyRecord(void* dst, const void* src, int32_t size) {
    if (size == 8) {
      std::memcpy(dst, src, 8);
    } else if (size == 4) {
      std::memcpy(dst, src, 4);
    } else if (size >= 16 && size <= 256) {
      // 16-byte moves, the last one overlapping: records never overlap
      // each other, and a record copied onto itself stays as it is.
      auto* d = static_cast<uint8_t*>(dst);
      auto* s = static_cast<const uint8_t*>(src);
      int32_t off = 0;
      for (; off + 16 <= size; off += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + off),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + off)));
      if (off < size)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size - 16)));
    } else {
      std::memcpy(dst, src, size_t(size));
    }
  }
#pragma GCC diagnostic pop

  // What the typed stores read directly.
  int64_t count_ = 0;
  uint8_t* pages_ = nullptr;
  bool inMemory_ = true;
  size_t largePages_ = 0;  // size of pages_ when it is a large block

 private:
  friend class TSwapMngr;
  friend class TPackedFile;

  struct Slot {
    uint8_t* mem = nullptr;
    int64_t first = 0;
    bool dirty = false;
  };

  // The page memory: a large block when big enough (large = its size),
  // otherwise the heap's (large = 0).
  // The first `written` bytes are for the holder to write before it reads
  // them: they need not come cleared.
  static uint8_t* AllocatePages(int64_t bytes, size_t& large, int64_t written = 0);
  static void FreePages(uint8_t* p, size_t large);
  // A room made ahead was made for the store as it is now.
  bool RoomFits(const TRoom& room) const;
  void Init(TSwapFileMode mode, int32_t recordSize, int32_t ioRecLen, int32_t pageRecords,
            int32_t pageCount, float memoryPercent, int64_t expected);
  void CheckNotMade() const;
  uint8_t* LocateSlow(int64_t i);
  // Whether a slot holds record i's page.
  bool PageInSlot(int64_t i) const;
  bool GetSlow(int64_t i, void* buffer);
  void PutSlow(int64_t i, const void* buffer);
  void SetCurrent(uint16_t slot);
  void ResetSlots();
  // Page s into a slot; read from the file unless the caller overwrites
  // all of it.
  void LoadPage(int64_t s, bool read = true);
  void WriteBack(uint16_t slot);
  void WriteAllBack();
  void GrowPage(int64_t d);
  void ResizePage(int64_t records, int64_t written = 0);
  // The in-memory page becomes p (large: its large-block length, 0 for a
  // small block) of room for records.
  void SetPage(uint8_t* p, size_t large, int64_t records);
  void Trim();
  void EnsureOpen();
  void OpenNamed(sys::FileCreate create);
  // Dirty pages to the file the pages live in, which is cut to the count.
  void FlushPages();
  // Before the page file of a named read-write store is written: it becomes
  // the working copy, made from the first keepBytes bytes of the file (all
  // of them when negative).
  void PrepareWrite(int64_t keepBytes = -1);
  // The working copy's content becomes the named file's.
  void Commit();
  // A store opened read-only on a named file takes it for writing, as
  // CreateOpen would have (code 1 when another opener forbids it).
  void TakeForWriting();
  // The file that pages are read from: the working copy once there is one.
  std::string PageFileName() const;
  void CloseFile();
  void MoveTail(int64_t src, int64_t dst);
  void MoveTailInFile(int64_t src, int64_t dst);
  // Bytes of records i.. into / from a buffer, page by page, no count checks.
  void CopyOut(int64_t i, int64_t n, uint8_t* buffer);
  void CopyIn(int64_t i, int64_t n, const uint8_t* buffer);
  int64_t TransferRecords() const;
  // Records of this store to and from the bytes of a byte store (a packed
  // file) at a 1-based byte position: one move when both are in memory,
  // otherwise through the transfer buffer.
  void CopyRecordsToBytes(TSwapFile& bytes, int64_t bytePos, int64_t i, int64_t n);
  void CopyRecordsFromBytes(TSwapFile& bytes, int64_t bytePos, int64_t j, int64_t n);
  std::string MakeSwapName();
  std::string SwapFolder();
  // Frees pages and the file as destruction does; the manager calls it at
  // program end for stores still registered.
  void Release(bool destroying) noexcept;
  sys::FileAccess Access() const;
  sys::FileShare Share() const;

  template <class Less>
  void QuickSort(Less& less);

  bool readOnly_ = false;
  bool made_ = false;
  bool followLinks_ = true;
  bool abandoned_ = false;
  TMemoryMovedEvent onMoved_ = nullptr;
  void* onMovedData_ = nullptr;
  // The page file and the held named file, made with the first file work:
  // a store kept in memory never needs them.
  struct TFiles;
  std::unique_ptr<TFiles> files_;
  sys::SharedFile& File();
  sys::SharedFile& Target();
  std::string fileName_;
  std::vector<Slot> slots_;
  uint16_t slotCount_ = 0;
  uint16_t nextVictim_ = 1;
  uint16_t slotsInUse_ = 0;
  uint16_t curSlot_ = 0;
  bool fileNamed_ = false;
  bool fileOpen_ = false;
  int32_t basePageRecs_ = 0;
  int32_t pageRecs_ = 0;
  int64_t pageBytes_ = 0;
  int32_t ioRecLen_ = 0;
  int32_t recSize_ = 0;
  int64_t baseOffset_ = 0;
  // The current slot's range; empty (first > last) when none is current.
  int64_t curFirst_ = 1;
  int64_t curLast_ = 0;
  uint8_t* curMem_ = nullptr;
  // Records of the current page that exist (first .. min(last, count)), and
  // the address record 0 would have in it, so a hit costs one compare.
  int64_t curReadSpan_ = 0;
  uintptr_t curBase_ = 0;  // unsigned: it may lie outside any object
  bool* curDirty_ = nullptr;
  bool noDirty_ = false;  // target of curDirty_ before any slot is current
  int32_t growStep_ = 1;
  int32_t shrinkSlack_ = 1;
  bool keepRoom_ = false;
  TPackedFile* container_ = nullptr;
  // A named read-write store: its working copy (empty until the first
  // change), the named file held under the store's share mode, whether the
  // working copy differs from the file, and the suffix under which the file's
  // old content is kept beside it at the next commit (a damaged original).
  std::string workName_;
  bool uncommitted_ = false;
  int32_t updating_ = 0;
  std::string keepSuffix_;
  std::string keptAs_;
  std::unique_ptr<uint8_t[]> buf1_, buf2_, buf3_;
  TSwapFileMode mode_ = sfmTemp;
  TSwapMngr* mngr_ = nullptr;
  // A named read-write store whose owner (a packed file of the directory
  // layout) writes the file itself safely: no working copy, no whole commit.
  bool inPlace_ = false;
  int64_t pageReads_ = 0;
  int64_t pageWrites_ = 0;
};

// The quicksort's stack of (low, high) index pairs.
class TQSortVerem : public TSwapFile {
 public:
  struct Pair {
    int64_t low, high;
  };
  // Starts with the pair (1, n).
  void Create(int64_t n);
  void Push(const Pair& p) { Append(&p); }
  bool Pop(Pair& p) {
    if (count_ <= 0) return false;
    Get(count_, &p);
    SetCount(count_ - 1);  // the top record only; the page keeps its size while sorting
    return true;
  }
};

template <class Less>
void TSwapFile::QuickSort(Less& less) {
  if (count_ < 2) return;
  uint8_t* pivot = buf3_.get();
  uint8_t* tmp = buf2_.get();
  // An in-memory store holds every record in its one page: the loops may
  // address records directly. Paged stores go through the page lookup.
  const bool direct = inMemory_ && curSlot_ == 1;
  const int32_t R = recSize_;
  auto rec = [&](int64_t i) { return direct ? pages_ + (i - 1) * R : GetRecordPtr(i); };
  TQSortVerem stack;
  stack.Create(count_);
  TQSortVerem::Pair range;
  while (stack.Pop(range)) {
    int64_t lo = range.low, hi = range.high;
    do {
      int64_t i = lo, j = hi;
      CopyRecord(pivot, rec(lo + (hi - lo) / 2), R);
      do {
        // The bounds only matter for an order that is not a strict weak
        // ordering; with a sound one the scans stop at the pivot.
        while (i < hi && less(rec(i), pivot)) ++i;
        while (j > lo && less(pivot, rec(j))) --j;
        if (i <= j) {
          if (direct) {
            if (i != j) {
              uint8_t* a = rec(i);
              uint8_t* b = rec(j);
              CopyRecord(tmp, a, R);
              CopyRecord(a, b, R);
              CopyRecord(b, tmp, R);
            }
          } else {
            Exchange(i, j);
          }
          ++i;
          --j;
        }
      } while (i <= j);
      if (i < hi) stack.Push({i, hi});
      hi = j;
    } while (lo < hi);
  }
  if (direct) MarkDirty();
}

template <class Less>
void TSwapFile::Sort(Less&& less) {
  if (readOnly_) return;
  QuickSort(less);
}

// --- Typed stores ---

// Shared part of the typed stores: a typed pointer to the page memory, kept
// fresh by MemoryMoved, for direct reads of in-memory stores.
template <class T>
class TSwapTyped : public TSwapFile {
 public:
  void Create() { TSwapFile::Create(int32_t(sizeof(T))); }
  void CreatePaged(int32_t pageRecords) { TSwapFile::CreatePaged(int32_t(sizeof(T)), pageRecords); }
  void CreateSwapped(int32_t pageRecords, int32_t pageCount, float memoryPercent) {
    TSwapFile::CreateSwapped(int32_t(sizeof(T)), pageRecords, pageCount, memoryPercent);
  }
  using TSwapFile::Create;
  using TSwapFile::CreatePaged;
  using TSwapFile::CreateSwapped;

  int64_t Add(T value) { return Append(&value); }
  void SetValue(int64_t i, T value) { Put(i, &value); }

 protected:
  // A store of plain values is told nothing of its removed records.
  void RecordRemoved(int64_t, void*, void*) final {}
  bool TellsRemovals() const final { return false; }

 public:

 protected:
  void MemoryMoved() override {
    typed_ = reinterpret_cast<T*>(pages_);
    TSwapFile::MemoryMoved();
  }
  // Value i, expecting 1 <= i <= Count; 0 outside.
  T Read(int64_t i) const {
    if (inMemory_ && typed_) {
      if (i >= 1 && i <= count_) {
        T v;
        std::memcpy(&v, typed_ + (i - 1), sizeof(T));
        return v;
      }
      return T{};
    }
    T v{};
    Get(i, &v);
    return v;
  }

  T* typed_ = nullptr;
};

class TSwapByte : public TSwapTyped<uint8_t> {
 public:
  uint8_t GetValue(int64_t i) const { return Read(i); }
  // Reads the next n records from the read cursor.
  bool ReadNext(void* buffer, int64_t n);
  bool AtEnd() const { return cursor_ > count_; }

 private:
  int64_t cursor_ = 0;
};

class TSwapBool : public TSwapTyped<uint8_t> {
 public:
  int64_t Add(bool value) { return TSwapTyped::Add(value ? 1 : 0); }
  bool GetValue(int64_t i) const { return Read(i) != 0; }
  void SetValue(int64_t i, bool value) { TSwapTyped::SetValue(i, value ? 1 : 0); }
  void ClearRange(int64_t i, int64_t n) {
    const uint8_t v = 0;
    FillRange(i, n, &v);
  }
  void SetRange(int64_t i, int64_t n) {
    const uint8_t v = 1;
    FillRange(i, n, &v);
  }
};

class TSwapWord : public TSwapTyped<uint16_t> {
 public:
  uint16_t GetValue(int64_t i) const { return Read(i); }
};

class TSwapLong : public TSwapTyped<int32_t> {
 public:
  // 0 outside 1..Count.
  virtual int32_t GetValue(int64_t i) const { return Read(i); }
  int64_t IndexOf(int32_t value) const;
  void SortAscending();
  // Every 0 becomes its own index (in-memory stores).
  void NumberZeros();
};

class TSwapSingle : public TSwapTyped<float> {
 public:
  float GetValue(int64_t i) const { return Read(i); }
  int64_t IndexOf(float tolerance, float value) const;
  int64_t IndexOfRelative(float tolerance, float value) const;
  int64_t AddUnique(float tolerance, float value);
  void Sort();
};

class TSwapDouble : public TSwapTyped<double> {
 public:
  double GetValue(int64_t i) const { return Read(i); }
  double* GetAddress(int64_t i) { return reinterpret_cast<double*>(GetRecordPtr(i)); }
  int64_t IndexOf(double tolerance, double value) const;
  void Sort();
};

// One BeginUpdate/EndUpdate bracket of a store. Left by an exception, the
// bracket closes without committing: the file keeps its old content until the
// store is flushed or freed.
class TSwapFileUpdate {
 public:
  explicit TSwapFileUpdate(TSwapFile& store);
  ~TSwapFileUpdate() noexcept(false);
  TSwapFileUpdate(const TSwapFileUpdate&) = delete;
  TSwapFileUpdate& operator=(const TSwapFileUpdate&) = delete;

 private:
  TSwapFile& store_;
  int exceptions_;
};
