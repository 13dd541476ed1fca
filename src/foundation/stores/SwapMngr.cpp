#include "foundation/stores/SwapMngr.h"

#include <algorithm>
#include <cstdint>

#include "foundation/stores/SwapFile.h"
#include "foundation/stores/SwapFileError.h"
#include "platform/system/SysMemory.h"

namespace {

TSwapMngr* instance = nullptr;

std::string& Prefix() {
  static std::string prefix = "SWP";
  return prefix;
}

// Frees the manager at program exit when the shut-down did not, so that no
// swap file outlives the process.
struct ExitGuard {
  ~ExitGuard() { FreeSwapMngr(); }
};

}  // namespace

TSwapMngr::TSwapMngr() {
  if (!sys::EnsureOpenFileLimit(kRequiredFileLimit)) throw ESwapFileError(sweFileLimit);
  budget_ = BudgetFor(sys::PhysicalMemoryReported());
  try {
    stores_.reserve(200);
    open_.reserve(kMaxOpenFiles);
  } catch (...) {
    // The lists grow on demand instead.
  }
}

TSwapMngr::~TSwapMngr() {
  const std::vector<TSwapFile*> live = stores_;
  for (TSwapFile* store : live) store->Release(false);
}

int64_t TSwapMngr::BudgetFor(uint64_t physicalBytes) {
  constexpr int64_t kFloor = 12582912;       // 12 MiB
  constexpr int64_t kReserve = 20971520;     // 20 MiB
  constexpr uint64_t kReported = uint64_t(2) << 30;
  const int64_t physical = int64_t(std::min(physicalBytes, kReported));
  return std::max(kFloor, physical - kReserve);
}

int64_t TSwapMngr::FreeMemory() const {
  if (freeMemory_ > 0) return freeMemory_;
  const uint64_t free = std::min(sys::AvailableMemoryBytes(), sys::ProcessMemoryHeadroom());
  return int64_t(std::min<uint64_t>(free, uint64_t(INT64_MAX)));
}

bool TSwapMngr::FitsInMemory(int64_t bytes, double percent) const {
  return bytes >= 0 && double(bytes) <= percent / 100.0 * double(FreeMemory());
}

void TSwapMngr::Register(TSwapFile* store) {
  try {
    stores_.push_back(store);
  } catch (...) {
    // A store missing from the list is only not released at program end.
  }
}

void TSwapMngr::Unregister(TSwapFile* store) {
  // Stores mostly die in the reverse order of their birth.
  auto it = std::find(stores_.rbegin(), stores_.rend(), store);
  if (it != stores_.rend()) stores_.erase(std::next(it).base());
  RemoveOpen(store);
}

bool TSwapMngr::UsesFile(const std::string& path) const {
  return std::any_of(stores_.begin(), stores_.end(), [&](const TSwapFile* s) { return s->UsesFile(path); });
}

void TSwapMngr::AddOpen(TSwapFile* store) {
  try {
    open_.push_back(store);
  } catch (...) {
  }
}

void TSwapMngr::RemoveOpen(TSwapFile* store) {
  auto it = std::find(open_.begin(), open_.end(), store);
  if (it != open_.end()) open_.erase(it);
}

void TSwapMngr::MakeRoom() {
  // The store closes its own handle and leaves the list; it reopens its file
  // on its next access.
  while (open_.size() >= size_t(kMaxOpenFiles)) {
    TSwapFile* oldest = open_.front();
    oldest->CloseFile();
    RemoveOpen(oldest);
  }
}

TSwapMngr& SwapMngr() {
  if (!instance) {
    static ExitGuard guard;
    instance = new TSwapMngr();
  }
  return *instance;
}

void FreeSwapMngr() {
  TSwapMngr* m = instance;
  instance = nullptr;
  delete m;
}

const std::string& SwapFilePrefix() { return Prefix(); }

void SetSwapFilePrefix(const std::string& prefix) { Prefix() = prefix; }
