// A one-to-many table whose entries each head a linked chain of data
// records, so that records are appended and removed without moving data.
// Each data record starts with a signed 32-bit link to the next record of
// its chain (0 at the end); the payload follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/stores/IndexedFile.h"

#pragma pack(push, 1)
// The start of every index record of a chain file.
struct ChainHeader {
  int32_t first;  // first data record, 0 when empty
  int32_t last;   // last data record
  int32_t count;  // records in the chain
};
#pragma pack(pop)
static_assert(sizeof(ChainHeader) == 12);
static_assert(offsetof(ChainHeader, count) == 8);

class TChainFile : public TIndexedFile {
 public:
  TChainFile() : TIndexedFile(12) {}

  void CreateFull(int32_t IR, int32_t IP, int32_t IN, int32_t DR, int32_t DP, int32_t DN);
  void Create(int32_t IR, int32_t DR) { CreatePaged(IR, 0, DR, 0); }
  void CreatePaged(int32_t IR, int32_t IP, int32_t DR, int32_t DP);
  // Chains of 4-byte payloads without user fields.
  void CreateDefault() { Create(12, 8); }

  int64_t Add(void* record);
  void ZeroRange(int64_t i, int64_t n) { index_->ZeroRange(i, n); }
  void ClearChain(int64_t i);
  void AppendRecord(int64_t i, const void* record);
  void Append(int64_t i, const void* payload);
  // Chains of 4-byte payloads: values[k] appended to chain heads[k] for
  // each k in turn, leaving the records, links and headers that Append
  // leaves, with the new records written in one step.
  void AppendEach(const std::vector<int32_t>& heads, const std::vector<int32_t>& values);
  // The same for m pairs that pair(k, head, value) gives in turn, so that a
  // caller with millions of them need not hold them in arrays first.
  void AppendEach(size_t m, const std::function<void(size_t k, int32_t& head, int32_t& value)>& pair);
  bool RemoveFullRecord(int64_t i, const void* record);
  bool RemoveRecord(int64_t i, const void* payload);
  int32_t GetChainCount(int64_t i) const;

  // A walk: First, then Next or NextPayload until 0. One walk at a time;
  // a caller that nests walks saves and restores WalkState.
  int32_t First(int64_t i);
  int32_t Next(void* record);
  int32_t NextPayload(void* payload);
  // The first four payload bytes of each record of chain i, in chain order
  // (empty beyond the count); a whole walk of its own.
  std::vector<int32_t> ChainValues(int64_t i);
  // The same into out, whose storage a caller reading chain after chain
  // keeps.
  void ChainValues(int64_t i, std::vector<int32_t>& out);
  struct WalkState {
    int32_t current, next;
    int64_t steps;
  };
  WalkState GetWalk() const { return {current_, next_, steps_}; }
  void SetWalk(const WalkState& w) {
    current_ = w.current;
    next_ = w.next;
    steps_ = w.steps;
  }

  bool GetDataRecord(int64_t j, void* buffer) const { return data_->Get(j, buffer); }
  void PutDataRecord(int64_t j, const void* buffer) { data_->Put(j, buffer); }

  // Rebuilds the data so that each chain lies contiguous, in chain order.
  bool Compact();

  int32_t PayloadSize() const { return data_->RecordSize() - 4; }

 private:
  void MakeBuffers();
  // AppendEach for pairs from any callable.
  template <class Pair>
  void AppendPairs(size_t m, const Pair& pair);
  // The chain header of entry i; empty (first = last = data count + 1,
  // count 0) beyond the count or for an empty chain.
  ChainHeader ReadHeader(int64_t i) const;
  void WriteHeader(int64_t i, const ChainHeader& h);
  bool ValidRecord(int64_t j) const { return j >= 1 && j <= data_->Count(); }

  std::unique_ptr<uint8_t[]> rec1_, rec2_;
  int32_t current_ = 0;
  int32_t next_ = 0;
  int64_t steps_ = 0;  // bounds a walk through damaged links that loop
};
