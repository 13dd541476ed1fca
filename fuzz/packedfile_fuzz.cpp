// Any bytes as a packed block file: opened read-only it must stay untouched,
// opened read-write it must end up holding whole blocks only, and no reader
// (blocks, sequential reads, block cursors, block views, indexed files on
// blocks) may read outside the data or allocate for counts it does not hold.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/PackedFile.h"

namespace {

std::string Folder() { return FuzzScratchFolder("packedfile-fuzz"); }

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Fail(int line) {
  std::fprintf(stderr, "packedfile_fuzz: check at line %d failed\n", line);
  std::abort();
}
#define Check(ok) ((ok) ? void(0) : Fail(__LINE__))

// Every reader on every block id that the heads name, plus a missing one.
void Walk(TPackedFile& f, int32_t recordSize, int32_t pageRecords) {
  std::vector<uint16_t> ids = {0, 0xFFFF};
  int64_t pos = 1;
  TPackedBlockHead head;
  while (pos + 5 <= f.Count() && ids.size() < 64) {
    f.GetRange(pos, 6, &head);
    ids.push_back(head.id);
    if (head.length < 0) break;
    pos += 6 + int64_t(head.length);
  }
  std::vector<uint8_t> buf(4096);
  for (uint16_t id : ids) {
    int64_t len = 0;
    const int64_t at = f.FindBlock(id, len);
    if (at > 0) Check(len >= 0 && at - 1 + len <= f.Count());
    else Check(len == 0);
    if (len >= 0 && len <= int32_t(buf.size())) f.ReadBlock(id, buf.data(), len);
    f.ReadBlockPart(id, 2, 16, buf.data());
    std::string text;
    f.ReadStringBlock(id, text);
    Check(int64_t(text.size()) == (at > 0 ? len : 0));

    if (f.BeginRead(id)) {
      TSwapFile store;
      store.Create(recordSize);
      for (int k = 0; k < 8; ++k) {
        f.ReadString(text);
        f.ReadStore(store);
        Check(store.Count() * recordSize <= f.Count());
        f.ReadBytes(buf.data(), 3);
      }
    }
    TPackedFileBlock cursor(f, recordSize, id);
    Check(int64_t(cursor.GetCount()) * recordSize <= f.Count());
    for (int32_t i = 0; i <= cursor.GetCount() + 1 && i < 64; ++i) cursor.GetRecord(i, buf.data());

    TSwapFile loaded;
    loaded.Create(recordSize);
    loaded.LoadFromPacked(f, id);
    Check(loaded.Count() == (at > 0 ? len / recordSize : 0));

    if (at > 0) {
      TSwapFile view;
      view.CreateOnBlock(f, id, recordSize, pageRecords, 2, 0);
      Check(view.Count() == len / recordSize);
      Check(view.SameAs(loaded));
    }
  }
  // Index and data on the first two ids, as a table would read them.
  if (ids.size() >= 4) {
    TLongIndexFile table;
    table.CreateSimple(12, recordSize);
    table.LoadFromPacked(f, ids[2], ids[3]);
    const int64_t loaded = table.SubItemTotal();
    Check(loaded * recordSize <= f.Count());
    for (int64_t i = 1; i <= table.Count() && i < 64; ++i) {
      std::vector<uint8_t> run(size_t(table.GetSubCount(i) * recordSize));
      table.GetSubItems(i, run.data());
      table.PutSubItem(i, 1, buf.data());
    }
    // Each entry took at most one record more: none was stretched to a
    // place its damaged header claimed.
    Check(table.SubItemTotal() <= loaded + 64);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string folder = Folder();
  const std::string name = folder + "input.kvs";
  const int32_t recordSize = 1 + data[0] % 16;
  const int32_t pageRecords = (data[0] >> 4) % 2 ? 8 : 0;
  ++data;
  --size;
  Write(name, data, size);
  const std::string original(reinterpret_cast<const char*>(data), size);
  {
    TPackedFile r;
    r.CreateOpenRead(name, pageRecords, pageRecords ? 3 : 0);
    Check(r.Count() == int64_t(size));
    Walk(r, recordSize, pageRecords);
  }
  Check(Read(name) == original);
  int64_t damagedAt = 0;
  {
    TPackedFile w;
    w.CreateOpen(name, pageRecords, pageRecords ? 3 : 0);
    damagedAt = w.OpenedDamagedAt();
    Check(damagedAt == 0 || damagedAt == w.DamagedTailPosition());
    // Opening never changes the file, damaged or not.
    Check(Read(name) == original);
    if (damagedAt != 0) w.Repair();
    Check(w.OpenedDamagedAt() == 0);
    Check(w.DamagedTailPosition() == 0);
    const int64_t cut = w.Count();
    Check(cut <= int64_t(size));
    Walk(w, recordSize, pageRecords);
    const int32_t before = w.GetBlockSize(7);
    w.AppendString(7, "appended");
    Check(w.GetBlockSize(7) == before + 12);
    Check(w.DamagedTailPosition() == 0);
  }
  // The save of a repaired file keeps the damaged original beside it.
  if (damagedAt != 0) {
    const std::string kept = name + TPackedFile::kDamagedSuffix;
    Check(Read(kept) == original);
    std::remove(kept.c_str());
  }
  std::remove(name.c_str());
  return 0;
}
