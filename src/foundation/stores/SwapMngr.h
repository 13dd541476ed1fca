// The one program-wide manager behind every record store: the memory budget
// from which paged stores are sized, the list of live stores, and the list of
// stores whose file is open, kept to at most 50 files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TSwapFile;

class TSwapMngr {
 public:
  static constexpr int kMaxOpenFiles = 50;
  // What the process must be able to hold: the stores' files plus a margin.
  static constexpr int kRequiredFileLimit = 60;

  // Makes sure of the open-file limit (code 4 otherwise) and takes the budget
  // from the machine's reported physical memory.
  TSwapMngr();
  // Releases every store still registered, first to last: pages freed,
  // sfmFile stores flushed, temporary files erased. The store objects stay
  // with their owners, who may still destroy them.
  ~TSwapMngr();
  TSwapMngr(const TSwapMngr&) = delete;
  TSwapMngr& operator=(const TSwapMngr&) = delete;

  // max(12 MiB, physical - 20 MiB); physical as the old memory status gives
  // it, which never reports more than 2 GiB.
  static int64_t BudgetFor(uint64_t physicalBytes);

  int64_t Budget() const { return budget_; }
  void SetBudget(int64_t bytes) { budget_ = bytes; }

  // The memory free for stores now: what the machine has available (and the
  // process may still map), or what a test set (0: the machine's again).
  int64_t FreeMemory() const;
  void SetFreeMemory(int64_t bytes) { freeMemory_ = bytes; }
  // Whether a store of that many bytes may stay in memory whole: it takes at
  // most `percent` per cent of the free memory. The budget above sizes the
  // paged stores by the old 2 GiB rule; this asks what the machine has.
  bool FitsInMemory(int64_t bytes, double percent) const;

  void Register(TSwapFile* store);
  void Unregister(TSwapFile* store);
  void AddOpen(TSwapFile* store);
  void RemoveOpen(TSwapFile* store);
  // Closes the file of the store opened longest ago when 50 are open.
  void MakeRoom();

  size_t StoreCount() const { return stores_.size(); }
  // Whether a live store keeps its pages in that file (its swap file or the
  // working copy of a named file), even while its handle is closed.
  bool UsesFile(const std::string& path) const;
  size_t OpenCount() const { return open_.size(); }

  // Set by the analysis run while it makes its stores in the model's folder.
  bool SwapInCurrentFolder = false;

 private:
  std::vector<TSwapFile*> stores_;
  std::vector<TSwapFile*> open_;
  int64_t budget_ = 0;
  int64_t freeMemory_ = 0;
};

// The one instance; made on first use, so before any store exists.
TSwapMngr& SwapMngr();
// Program end: frees the instance and with it what registered stores hold.
// A store made afterwards brings a new instance.
void FreeSwapMngr();

// Prefix of swap file names: "SWP" until start-up sets the program's own.
const std::string& SwapFilePrefix();
void SetSwapFilePrefix(const std::string& prefix);
