/*
 * Keeps folded surface extremes in a result file and hands them back while they still match the
 * forces they came from. A kept block is a 64-byte head followed by the lo floats and then the hi
 * floats, Results x values of each. Writing fills the head from the key, adds a hash of sampled
 * force records and a hash of the floats, and stores everything as one block. Reading builds the
 * head it expects from the same key and checks in order of cost: block size, head fields, sampled
 * records, then the floats themselves.
 */
#include "results/store/KeptSurfaceExtremes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "foundation/stores/Fnv1a.h"
#include "foundation/stores/PackedFile.h"
#include "results/store/KvEredmFile.h"

namespace {

// Compared with the rest of the head, so raising it makes ReadKeptExtremes turn down blocks
// written under another number. Raise it when the layout or the meaning of the kept values
// changes.
constexpr uint32_t kKeptVersion = 1;
// Records sampled from each result of the force block: a result run
// rewritten with other values changes them.
constexpr int32_t kSamplesPerResult = 8;

#pragma pack(push, 1)
// Written to the file as it lies in memory. The fields before SampleHash are compared as raw bytes
// in one go, so a new field that identifies the source belongs ahead of it and must be filled by
// HeadOf.
struct TKeptHead {
  char Magic[4];
  uint32_t Version;
  uint16_t Source;
  uint8_t DesignCode;
  uint8_t ByCorners;
  int32_t RecordBytes;
  int32_t Surfaces;
  int32_t Results;
  int32_t Values;
  int64_t SourceBytes;
  uint64_t CornerHash;
  uint64_t SampleHash;
  uint64_t DataHash;  // of the values after the head
  uint8_t Reserved[4];
};
#pragma pack(pop)
static_assert(sizeof(TKeptHead) == 64);
constexpr char kMagic[4] = {'K', 'S', 'F', 'X'};

// Carries the hash from one Add to the next, so several pieces added in turn hash like one joined
// run of bytes; the order of the Add calls matters.
struct TFnv {
  uint64_t h = kFnv1aBasis;
  void Add(const void* data, size_t n) { h = Fnv1a(data, n, h); }
};

// The hash of the force block's sampled records (the first, the last and
// evenly between them in every result); false when one cannot be read.
bool SampleHash(const TPackedFile& file, const TKeptExtremesKey& key, uint64_t& hash) {
  int64_t length = 0;
  const int64_t pos = file.FindBlock(key.Source, length);
  // The block must be exactly as long as the key says, otherwise the record positions computed
  // below would not fall on record starts.
  if (pos == 0 || key.RecordBytes <= 0 || key.Surfaces <= 0 ||
      length != int64_t(key.RecordBytes) * key.Surfaces * key.Results)
    return false;
  const int32_t samples = std::min(kSamplesPerResult, key.Surfaces);
  std::vector<uint8_t> record(size_t(key.RecordBytes));
  TFnv fnv;
  for (int64_t r = 0; r < key.Results; ++r)
    for (int32_t k = 0; k < samples; ++k) {
      // Spreads the samples from record 0 to the last one. With 100 surfaces and 8 samples the
      // records are 0, 14, 28, 42, 56, 70, 84 and 99; with 8 surfaces or fewer all of them are
      // read. A single surface takes the 0 branch, which avoids dividing by samples - 1 = 0.
      const int64_t s = samples > 1 ? int64_t(k) * (key.Surfaces - 1) / (samples - 1) : 0;
      const int64_t at = (r * key.Surfaces + s) * key.RecordBytes;
      if (!file.GetRangeStreamed(pos + at, key.RecordBytes, record.data())) return false;
      fnv.Add(record.data(), record.size());
    }
  hash = fnv.h;
  return true;
}

TKeptHead HeadOf(const TKeptExtremesKey& key, int32_t values) {
  TKeptHead head{};
  std::memcpy(head.Magic, kMagic, sizeof kMagic);
  head.Version = kKeptVersion;
  head.Source = key.Source;
  head.DesignCode = key.DesignCode;
  head.ByCorners = key.ByCorners ? 1 : 0;
  head.RecordBytes = key.RecordBytes;
  head.Surfaces = key.Surfaces;
  head.Results = key.Results;
  head.Values = values;
  head.SourceBytes = int64_t(key.RecordBytes) * key.Surfaces * key.Results;
  // Zero unless the copy is by corners, so a hash left in the key of another kind of copy cannot
  // cause a mismatch.
  head.CornerHash = key.ByCorners ? key.CornerHash : 0;
  return head;
}

}  // namespace

uint16_t KeptExtremesBlock(uint16_t source) {
  switch (source) {
    case rblk::kSurfaceForces: return rblk::kKeptSurfaceExtremes;
    case rblk::kSmoothedSurfaceForces: return rblk::kKeptSmoothedSurfaceExtremes;
    case rblk::kSmoothedSurfaceCorners: return rblk::kKeptCornerSurfaceExtremes;
    case rblk::kSurfaceForcesII: return rblk::kKeptSurfaceExtremesII;
    case rblk::kSmoothedSurfaceForcesII: return rblk::kKeptSmoothedSurfaceExtremesII;
    default: return 0;
  }
}

uint64_t KeptCornerHash(const std::vector<int8_t>& corners) {
  TFnv fnv;
  fnv.Add(corners.data(), corners.size());
  return fnv.h;
}

bool ReadKeptExtremes(const TPackedFile& file, const TKeptExtremesKey& key, int32_t values, std::vector<float>& lo,
                      std::vector<float>& hi) {
  const uint16_t block = KeptExtremesBlock(key.Source);
  if (block == 0 || key.Results <= 0 || values <= 0) return false;
  const int64_t floats = int64_t(key.Results) * values;
  // For 2 results of 3 values, floats is 6 and the block must be 64 + 2 x 6 x 4 = 112 bytes. The
  // exact size is checked before anything is read.
  const int64_t bytes = int64_t(sizeof(TKeptHead)) + 2 * floats * int64_t(sizeof(float));
  if (file.GetBlockSize(block) != bytes) return false;
  TKeptHead head{};
  if (!file.ReadBlockPart(block, 1, sizeof head, &head)) return false;
  const TKeptHead want = HeadOf(key, values);
  // Everything but the hashes of the content first: they cost reads.
  if (std::memcmp(&head, &want, offsetof(TKeptHead, SampleHash)) != 0) return false;
  uint64_t sampled = 0;
  if (!SampleHash(file, key, sampled) || sampled != head.SampleHash) return false;
  // Read into local vectors first, so that lo and hi change only after the data hash has matched.
  std::vector<float> l(static_cast<size_t>(floats)), h(static_cast<size_t>(floats));
  // Positions in a block count from 1: with 6 floats, lo starts at byte 65 and hi at byte 89.
  if (!file.ReadBlockPart(block, int64_t(sizeof head) + 1, floats * 4, l.data()) ||
      !file.ReadBlockPart(block, int64_t(sizeof head) + floats * 4 + 1, floats * 4, h.data()))
    return false;
  TFnv data;
  data.Add(l.data(), l.size() * sizeof(float));
  data.Add(h.data(), h.size() * sizeof(float));
  if (data.h != head.DataHash) return false;
  lo = std::move(l);
  hi = std::move(h);
  return true;
}

void WriteKeptExtremes(TPackedFile& file, const TKeptExtremesKey& key, int32_t values, const std::vector<float>& lo,
                       const std::vector<float>& hi) {
  const uint16_t block = KeptExtremesBlock(key.Source);
  const int64_t floats = int64_t(key.Results) * values;
  // Nothing is written and nothing is reported when the source has no kept block, the file is
  // read-only or a vector does not hold exactly Results x values floats.
  if (block == 0 || file.ReadOnly() || floats <= 0 || int64_t(lo.size()) != floats || int64_t(hi.size()) != floats)
    return;
  TKeptHead head = HeadOf(key, values);
  uint64_t sampled = 0;
  if (!SampleHash(file, key, sampled)) return;
  head.SampleHash = sampled;
  // The same order as in ReadKeptExtremes, lo before hi, or the hashes would never agree.
  TFnv data;
  data.Add(lo.data(), lo.size() * sizeof(float));
  data.Add(hi.data(), hi.size() * sizeof(float));
  head.DataHash = data.h;
  std::vector<uint8_t> bytes(sizeof head + 2 * size_t(floats) * sizeof(float));
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + sizeof head, lo.data(), size_t(floats) * sizeof(float));
  std::memcpy(bytes.data() + sizeof head + size_t(floats) * sizeof(float), hi.data(), size_t(floats) * sizeof(float));
  file.WriteBlock(block, bytes.data(), int64_t(bytes.size()));
}
