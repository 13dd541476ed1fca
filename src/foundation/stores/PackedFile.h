// The container format of the program's files: numbered blocks, each a
// little-endian head (16-bit id, signed 32-bit length) and its data, one
// after the other from byte 0, with nothing else in the file. The container
// is a record store of bytes: store record i is file byte i - 1.
//
// A result file (CreateOpenDirect) takes a second layout once it is written:
// a header block at byte 0 names a directory block that lists where each
// block's data lies; blocks stand anywhere, with free space between them. A
// block that grows past its room or is cut moves only itself, never the rest
// of the file, and the file is changed in place: what the last commit listed
// is never written over, the new directory goes into free space, and the
// header's other slot then names it (written after the rest is on disk), so
// a crash leaves the old content or the new one, whole. Files of the plain
// layout read as before and take the directory at their first change.
//
// A block of the plain layout holds at most 2 GiB - 1 bytes. The directory
// layout keeps a 64-bit length for blocks past that: its second version,
// written only by a commit that lists such a block, so a file without one
// stays byte for byte as in the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"

#pragma pack(push, 1)
struct TPackedBlockHead {
  uint16_t id;
  int32_t length;
};
// One slot of the directory layout's header; the slot of the higher
// generation whose check sum holds is the file's state.
struct TPackedHeaderSlot {
  char Magic[8];
  uint32_t Version;
  uint64_t Generation;
  int64_t DirectoryPos;  // 1-based position of the directory's data, 0: no block
  int32_t DirectoryBytes;
  uint8_t Reserved[24];
  uint64_t Check;        // of the bytes before it
};
// One block of the directory: where its data lies, its length and the room
// it has there.
struct TPackedDirEntry {
  uint16_t Id;
  int64_t Pos;  // 1-based
  int32_t Length;
  int64_t Room;
};
// The same in the directory's second version.
struct TPackedDirEntry64 {
  uint16_t Id;
  int64_t Pos;  // 1-based
  int64_t Length;
  int64_t Room;
};
#pragma pack(pop)
static_assert(sizeof(TPackedBlockHead) == 6);
static_assert(offsetof(TPackedBlockHead, length) == 2);
static_assert(sizeof(TPackedHeaderSlot) == 64);
static_assert(sizeof(TPackedDirEntry) == 22);
static_assert(sizeof(TPackedDirEntry64) == 26);

class TPackedFile : public TSwapFile {
 public:
  // Block ids the directory layout keeps for itself.
  static constexpr uint16_t kHeaderBlockId = 0xFFFE, kDirectoryBlockId = 0xFFFD;
  static constexpr int32_t kHeaderBytes = 2 * int32_t(sizeof(TPackedHeaderSlot));
  // The longest block of the plain layout, whose head holds its length, and
  // of the directory layout: beyond any disk, far from where positions
  // would overflow.
  static constexpr int64_t kMaxPlainBlock = 2147483647;
  static constexpr int64_t kMaxDirectoryBlock = int64_t(1) << 60;

  TPackedFile() = default;
  // A container changed in place commits what it holds.
  ~TPackedFile() override;

  // In memory, first page of 2048 bytes.
  void Create();
  // A temporary swap file of pageBytes x pageCount bytes in memory.
  void CreateSwapped(int32_t pageBytes, int32_t pageCount);
  // Read-only; a file that cannot be read gives an empty container.
  void CreateOpenRead(const std::string& name, int32_t pageBytes, int32_t pageCount);
  // Read-write, created when missing; changes reach the file whole, by
  // Flush and when the container is freed. A damaged file (see
  // DamagedTailPosition) is never changed by opening it: the container is
  // then read-only, OpenedDamagedAt tells where the damage starts, and only
  // Repair makes it writable.
  void CreateOpen(const std::string& name, int32_t pageBytes, int32_t pageCount);
  // As CreateOpen, in the directory layout: changed in place, committed by
  // Flush (outside update brackets) and when freed. A file of the plain
  // layout is read as it is and rewritten whole, in the directory layout, at
  // its first commit.
  void CreateOpenDirect(const std::string& name, int32_t pageBytes, int32_t pageCount);

  // Where CreateOpen found the file damaged; 0 when it was whole, and once
  // repaired.
  int64_t OpenedDamagedAt() const { return damagedAt_; }
  // For the user's save of a container opened damaged: the damaged tail is
  // dropped and the container becomes writable. The file stays as it is
  // until the next Flush, which first keeps the damaged original beside it
  // as name + kDamagedSuffix (numbered when taken: ".damaged2", ...), then
  // writes the repaired content. Code 1 when the file cannot be written.
  void Repair();
  // The name under which the damaged original was kept; empty before.
  const std::string& DamagedCopyName() const { return keptAs_; }
  static constexpr const char* kDamagedSuffix = ".damaged";

  // Whether the container is in the directory layout.
  bool DirectoryLayout() const { return directory_; }
  // The longest block the container can hold now: the directory layout's
  // once it is in it or takes it at its first change.
  int64_t BlockLimit() const;
  // Bytes of the blocks with their heads: the file's length in the plain
  // layout, without the header, directory and free space in the other.
  int64_t ContentBytes() const;
  // Ids of the blocks in order (plain layout: the file's; directory layout:
  // the order in which they were first written), for readers that go
  // through every block.
  std::vector<uint16_t> BlockIds() const;

  // 1-based position of the block's data and its length; 0 and 0 when there
  // is no whole block of that id before the first damaged head.
  int64_t FindBlock(uint16_t id, int64_t& length) const;
  int64_t GetBlockSize(uint16_t id) const;
  int64_t GetBlockRecordCount(uint16_t id, int32_t recordSize) const;
  bool ReadBlock(uint16_t id, void* buffer, int64_t size) const;
  // offset is 1-based.
  bool ReadBlockPart(uint16_t id, int64_t offset, int64_t n, void* buffer) const;
  void WriteBlock(uint16_t id, const void* buffer, int64_t n);
  // n bytes from offset (1-based, at most one past the block's end) of
  // block id, which grows to hold them (is created when missing); the rest
  // of the block stays.
  void WriteBlockPart(uint16_t id, int64_t offset, int64_t n, const void* buffer);
  void DeleteBlock(uint16_t id);
  // Room for block id to grow to `bytes` where it lies, so that a block
  // written a part at a time moves at most once (here) instead of at every
  // growth; its data stays. Nothing in the plain layout, which keeps no room.
  void ReserveBlock(uint16_t id, int64_t bytes);
  void RenameBlock(uint16_t id, uint16_t newId);
  void DeleteBlockBytes(uint16_t id, int64_t offset, int64_t n);
  void AppendBytes(uint16_t id, const void* buffer, int32_t n);
  void AppendString(uint16_t id, const std::string& text);
  void AppendStore(uint16_t id, TSwapFile& store);
  void AppendSwapFile(uint16_t id, TSwapFile& store);
  void WriteStringBlock(uint16_t id, const std::string& text);
  void ReadStringBlock(uint16_t id, std::string& text) const;
  void ExportBlock(uint16_t id, const std::string& fileName);
  void ImportBlock(uint16_t id, const std::string& fileName);
  // Every block goes.
  void Clear();
  // A copy of another container: its bytes when it is in the plain layout;
  // block by block, in the plain layout and without free space, when not.
  void Assign(TPackedFile& source);
  // The whole file as the container's bytes, in whichever layout it has.
  void LoadFromFile(const std::string& fileName);

  // Sequential reading of one block.
  bool BeginRead(uint16_t id);
  bool ReadBytes(void* buffer, int32_t n);
  bool ReadString(std::string& text);
  bool ReadStore(TSwapFile& store);

  // Position of the first head that is cut short, has a negative length or
  // claims data past the end; 0 when the file holds whole blocks only. In
  // the directory layout 1 when neither header slot, or the directory it
  // names, holds.
  int64_t DamagedTailPosition() const;

  // Directory layout: the header, directory and changed pages to the file
  // (a commit). Otherwise as the record store's.
  void Flush() override;

 private:
  friend class TSwapFile;
  friend class TPackedFileBlock;

  struct TEntry {
    uint16_t id;
    int64_t pos;    // 1-based position of the data
    int64_t len;
    int64_t room;   // bytes the data may take where it lies
    int64_t kept;   // leading bytes the last commit lists: never written over
    // The head before the data lags the length: a block written a part at
    // a time has its head written once, by the commit, not at every part.
    bool headStale = false;
  };
  struct TRange {
    int64_t first, end;  // 1-based, end exclusive
  };

  // Makes block id exactly n bytes long (resizing at the start of its data,
  // or appending it) and returns the position of its data. The old data is
  // not kept in the directory layout: the caller writes all of it.
  int64_t ResizeBlock(uint16_t id, int64_t n);
  // Makes room for n more bytes at the end of block id's data (creating the
  // block when missing) and returns the position of the first new byte.
  int64_t GrowBlockAtEnd(uint16_t id, int64_t n);
  // The position of byte `offset` (0-based) of block id's data, the block
  // made at least offset + n long (created when missing) and its bytes
  // offset .. offset + n - 1 free to be written.
  int64_t WritableAt(uint16_t id, int64_t offset, int64_t n);
  void WriteHead(int64_t headPos, uint16_t id, int64_t length);
  // Refuses a block that would grow past BlockLimit, before anything is
  // written: code sweBlockLimit in the plain layout, whose head cannot say
  // the length; in the directory layout, whose limit is beyond any disk,
  // sweWrite with the file too large.
  void CheckBlockEnd(int64_t end) const;
  void MakeScratch();

  // --- Directory layout ---
  void ReadLayout();
  // The first change of a plain file: the blocks move behind a header.
  void BeginDirectory();
  TEntry* Entry(uint16_t id);
  const TEntry* Entry(uint16_t id) const;
  // A region of `room` data bytes (and a head) nobody uses, at the end when
  // no gap holds it; returns the data position.
  int64_t Allocate(int64_t room);
  // Moves the block to a region of at least `room` bytes, keeping its first
  // `keep` bytes.
  void Relocate(TEntry& e, int64_t room, int64_t keep);
  // The region of an entry stops being the block's: what the last commit
  // lists of it stays untouched until the next one.
  void Retire(const TEntry& e);
  void CopyBytes(int64_t from, int64_t to, int64_t n);
  void Commit();
  void WriteEntryHead(const TEntry& e);

  TSwapFile scratch_;
  int64_t damagedAt_ = 0;
  int32_t readerId_ = 0;
  int64_t readerOffset_ = 0;
  int64_t readerPos_ = 0;
  int64_t readerLen_ = 0;

  bool direct_ = false;      // made by CreateOpenDirect
  bool directory_ = false;   // the directory layout
  bool layoutDamaged_ = false;
  bool changed_ = false;     // the directory differs from the file's
  // Committed bytes of blocks moved since the last commit: free space the
  // commit keeps at the end of the file for their next rewrite.
  int64_t rewritten_ = 0;
  uint64_t generation_ = 0;
  std::vector<TEntry> dir_;
  // What the last commit lists beside the entries still in the directory:
  // blocks deleted or moved since, and the committed directory itself.
  std::vector<TRange> retired_;
};

// A cursor that reads one block as an array of fixed-size records.
class TPackedFileBlock {
 public:
  TPackedFileBlock(TPackedFile& container, int32_t recordSize, uint16_t id);
  void Refresh();
  int64_t GetCount() const { return count_; }
  bool GetRecord(int64_t i, void* buffer) const;
  bool PutRecord(int64_t i, const void* buffer);

 private:
  int64_t dataPos_ = 0;
  uint16_t id_;
  int32_t recSize_;
  int64_t count_ = 0;
  TPackedFile* container_;
};
