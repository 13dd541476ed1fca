// One-to-many tables made of two record stores: an index store with one
// record per entry, and a data store in which each entry owns a contiguous
// run of data records. The index record starts with the run's first data
// record (signed 32-bit) and its length (1, 2 or 4 bytes); the user's own
// fields follow. Variants store byte blobs, strings and sets of integers.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/stores/SwapFile.h"

class TPackedFile;

// DeleteWhere's test on an index record: true removes the entry.
using TEntryPredicate = std::function<bool(int64_t i, void* indexRecord, void* param)>;
// DeleteSubItemsWhere's test on data record j of entry i: true removes it; a
// kept record keeps whatever the test wrote into it.
using TSubItemPredicate = std::function<bool(int64_t i, int64_t j, void* param, void* record)>;

class TIndexedFile {
 public:
  virtual ~TIndexedFile();
  TIndexedFile(const TIndexedFile&) = delete;
  TIndexedFile& operator=(const TIndexedFile&) = delete;

  // Writes / reads the run header of entry i. Reading gives length 0 and
  // first = data count + 1 for an entry beyond the count, an empty run, or a
  // run that does not lie inside the data store (damage).
  virtual void SetEntry(int64_t i, int64_t first, int64_t count);
  virtual void GetEntry(int64_t i, int64_t& first, int64_t& count) const;

  int64_t Count() const { return index_->Count(); }
  int64_t SubItemTotal() const { return data_->Count(); }

  int64_t Add(void* record);
  void Insert(int64_t i, void* record);
  bool GetItem(int64_t i, void* buffer) const { return index_->Get(i, buffer); }
  void PutItem(int64_t i, const void* buffer) { index_->Put(i, buffer); }
  void ZeroRange(int64_t i, int64_t n) { index_->ZeroRange(i, n); }
  void Delete(int64_t i);

  void AddSubItem(int64_t i, const void* record) { AddSubItems(i, 1, record); }
  void AddSubItems(int64_t i, int64_t n, const void* records);
  void SetSubItems(int64_t i, int64_t n, const void* records);
  void DeleteSubItems(int64_t i, int64_t j, int64_t n);
  int64_t GetSubCount(int64_t i) const;
  int64_t GetSubItems(int64_t i, void* buffer) const;
  bool GetSubItem(int64_t i, int64_t j, void* buffer) const;
  void PutSubItem(int64_t i, int64_t j, const void* record);

  int64_t DeleteWhere(void* param, const TEntryPredicate& predicate);
  void DeleteSubItemsWhere(void* param, const TSubItemPredicate& predicate);
  void Assign(TIndexedFile& other);
  void Clear();

  void SaveToPacked(TPackedFile& container, uint16_t indexBlockId, uint16_t dataBlockId);
  void LoadFromPacked(TPackedFile& container, uint16_t indexBlockId, uint16_t dataBlockId);
  void LoadFromFiles(const std::string& indexFileName, const std::string& dataFileName);

  // Replace a store by one the caller keeps owning.
  void SetIndexStore(TSwapFile* store);
  void SetDataStore(TSwapFile* store);
  TSwapFile& IndexStore() const { return *index_; }
  TSwapFile& DataStore() const { return *data_; }

  uint8_t HeaderSize() const { return headerSize_; }
  // Longest run the count field can hold.
  int64_t MaxRun() const;

 protected:
  explicit TIndexedFile(uint8_t headerSize);
  void MakeStores(int32_t IR, int32_t IP, int32_t IN, int32_t DR, int32_t DP, int32_t DN);
  void MakeStoresInMemory(int32_t IR, int32_t IP, int32_t DR, int32_t DP);
  void MakeStoresOnBlocks(TPackedFile& container, uint16_t indexBlockId, int32_t IR, int32_t IP,
                          int32_t IN, uint16_t dataBlockId, int32_t DR, int32_t DP, int32_t DN,
                          float IM, float DM);
  bool Writable() const { return !index_->ReadOnly() && !data_->ReadOnly(); }
  // Moves the first field of every other non-empty run that starts at or
  // after `from` by delta.
  void ShiftRuns(int64_t skip, int64_t from, int64_t delta);

  uint8_t headerSize_;
  uint8_t firstFieldSize_ = 4;
  uint8_t countFieldSize_;
  bool ownsIndex_ = false;
  bool ownsData_ = false;
  TSwapFile* index_ = nullptr;
  TSwapFile* data_ = nullptr;

 private:
  template <class KeepEntry, class KeepRecord>
  void Rebuild(KeepEntry keepEntry, KeepRecord keepRecord);
};

// The entries of a word index block (6-byte records: the int32 first data
// record from 1, a uint16 count) over its data block of dataBytes-byte
// records, written `times` times over in both blocks, each repeat's runs
// pointing into its own copy of the data: the layout of a table with an
// equal run of entries per result, from one run that stood for all. False,
// with nothing changed, where a block would pass what a block holds, the
// first records would pass 32 bits, or a block is cut inside a record.
bool RepeatWordIndexedBlocks(TPackedFile& file, uint16_t indexId, uint16_t dataId, int32_t dataBytes,
                             int64_t times);

class TByteIndexFile : public TIndexedFile {
 public:
  TByteIndexFile() : TIndexedFile(5) {}
  void CreateFull(int32_t IR, int32_t IP, int32_t IN, int32_t DR, int32_t DP, int32_t DN) {
    MakeStores(IR, IP, IN, DR, DP, DN);
  }
  void CreateSimple(int32_t IR, int32_t DR) { CreateFull(IR, 0, 0, DR, 0, 0); }
  void CreateOnBlocks(TPackedFile& container, uint16_t indexBlockId, int32_t IR, int32_t IP,
                      int32_t IN, uint16_t dataBlockId, int32_t DR, int32_t DP, int32_t DN,
                      float IM, float DM) {
    MakeStoresOnBlocks(container, indexBlockId, IR, IP, IN, dataBlockId, DR, DP, DN, IM, DM);
  }
};

class TWordIndexFile : public TIndexedFile {
 public:
  TWordIndexFile() : TIndexedFile(6) {}
  void CreateFull(int32_t IR, int32_t IP, int32_t IN, int32_t DR, int32_t DP, int32_t DN) {
    MakeStores(IR, IP, IN, DR, DP, DN);
  }
  void CreateOnBlocks(TPackedFile& container, uint16_t indexBlockId, int32_t IR, int32_t IP,
                      int32_t IN, uint16_t dataBlockId, int32_t DR, int32_t DP, int32_t DN,
                      float IM, float DM) {
    MakeStoresOnBlocks(container, indexBlockId, IR, IP, IN, dataBlockId, DR, DP, DN, IM, DM);
  }
};

class TLongIndexFile : public TIndexedFile {
 public:
  TLongIndexFile() : TIndexedFile(8) {}
  void CreateFull(int32_t IR, int32_t IP, int32_t IN, int32_t DR, int32_t DP, int32_t DN) {
    MakeStores(IR, IP, IN, DR, DP, DN);
  }
  void CreateSimple(int32_t IR, int32_t DR) { CreateFull(IR, 0, 0, DR, 0, 0); }
  void CreatePaged(int32_t IR, int32_t IP, int32_t DR, int32_t DP) {
    MakeStoresInMemory(IR, IP, DR, DP);
  }
  void CreateOnBlocks(TPackedFile& container, uint16_t indexBlockId, int32_t IR, int32_t IP,
                      int32_t IN, uint16_t dataBlockId, int32_t DR, int32_t DP, int32_t DN,
                      float IM, float DM) {
    MakeStoresOnBlocks(container, indexBlockId, IR, IP, IN, dataBlockId, DR, DP, DN, IM, DM);
  }
};

class TLongRecFile : public TLongIndexFile {};

// Each entry's run is a blob of bytes.
class TVariableRecFile : public TLongIndexFile {
 public:
  void Create(int32_t IP, int32_t IN, int32_t DP, int32_t DN) { CreateFull(8, IP, IN, 1, DP, DN); }
  void CreateWithIndex(int32_t IR, int32_t IP, int32_t IN, int32_t DP, int32_t DN) {
    CreateFull(IR, IP, IN, 1, DP, DN);
  }
  int64_t AddBlob(int64_t n, const void* bytes);
  int64_t AddStream(std::istream& stream);
  void SetStream(int64_t i, std::istream& stream);
  void GetStream(int64_t i, std::ostream& stream) const;
};

// Each entry's run holds the characters of one string.
class TSwapString : public TVariableRecFile {
 public:
  void Create() { TVariableRecFile::Create(0, 0, 0, 0); }
  int64_t Add(const std::string& text);
  virtual void GetString(int64_t i, std::string& text) const;
  virtual void SetString(int64_t i, const std::string& text);
  std::string GetString(int64_t i) const {
    std::string s;
    GetString(i, s);
    return s;
  }
  void Assign(TSwapString& other) { TIndexedFile::Assign(other); }
};

// Each entry's run is a set of signed 32-bit integers.
class TBoolIndex : public TLongRecFile {
 public:
  void Create(int32_t IR) { TLongRecFile::CreateFull(IR, 0, 0, 4, 0, 0); }
  void CreateFull(int32_t IR, int32_t IP, int32_t IN, int32_t DP, int32_t DN) {
    TLongRecFile::CreateFull(IR, IP, IN, 4, DP, DN);
  }
  // Deletes v from every set and lowers every value above v by one.
  void RemoveValue(int32_t v);
  // Replaces every x by mapping[x]; values that map to 0 go.
  void Renumber(const TSwapLong& mapping);
};
