/*
 * Stores smoothed surface force records in one of two blocks: a short one holding corner values,
 * from which whole records are unpacked, or a full one. Saving tries the short form and falls back
 * to the full one, deleting the other block either way. Reading looks for the full block first.
 * Both directions need the same per-surface corner counts, since these steer packing and
 * unpacking.
 */
#include "results/store/SmoothedCorners.h"

#include <algorithm>

#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/KvEredmFile.h"

std::vector<int8_t> SmoothedCornerCounts(const TDBFeluletObj& surfaces) {
  const int64_t S = surfaces.Count();
  // Slot 0 stays unused so that surface numbers from 1 index directly: 3 surfaces give 4 entries.
  std::vector<int8_t> corners(size_t(std::max<int64_t>(S, 0)) + 1, 0);
  for (int64_t s = 1; s <= S; ++s) {
    const TSurfaceRec& rec = surfaces.Surface(s);
    corners[size_t(s)] = rec.Kind == ekPlain ? int8_t(0) : int8_t(TDBFeluletObj::CornersOf(rec));
  }
  return corners;
}

std::vector<float> ReadSmoothedSurfaceForces(const TPackedFile& file, const std::vector<int8_t>& corners,
                                             int32_t surfaces) {
  std::vector<float> whole;
  const int64_t full = file.GetBlockSize(rblk::kSmoothedSurfaceForces);
  if (full > 0) {
    // A full block that is present settles the result: a cut size or failed read gives an empty
    // list, without trying the corner block.
    if (full % (int64_t(kForceRecordFloats) * 4) != 0) return whole;
    whole.resize(size_t(full / 4));
    if (!file.ReadBlock(rblk::kSmoothedSurfaceForces, whole.data(), full)) whole.clear();
    return whole;
  }
  const int64_t bytes = file.GetBlockSize(rblk::kSmoothedSurfaceCorners);
  // Testing surfaces first keeps the remainder from dividing by zero; the size must be whole
  // results, one record per surface.
  if (surfaces < 1 || bytes <= 0 || bytes % (int64_t(kCornerRecordBytes) * surfaces) != 0 ||
      int64_t(corners.size()) != int64_t(surfaces) + 1 || !CornersGiveEveryRecord(corners))
    return whole;
  const int64_t records = bytes / kCornerRecordBytes;
  std::vector<float> packed(size_t(records) * kCornerRecordFloats);
  if (!file.ReadBlock(rblk::kSmoothedSurfaceCorners, packed.data(), bytes)) return whole;
  whole.resize(size_t(records) * kForceRecordFloats);
  UnpackSmoothedCorners(packed.data(), 0, records, surfaces, corners, whole.data());
  return whole;
}

void SaveSmoothedSurfaceForces(TPackedFile& file, TSwapFile& store, const std::vector<int8_t>& corners,
                               int32_t surfaces) {
  const int64_t records = store.Count();
  bool packed = surfaces > 0 && records > 0 && store.RecordSize() == kForceRecordFloats * 4 && records % surfaces == 0 && CornersGiveEveryRecord(corners) &&
                int64_t(corners.size()) == int64_t(surfaces) + 1;
  if (packed) {
    // Whole results at a time, the block's room taken once.
    const int64_t run = std::max<int64_t>(surfaces, 1);
    std::vector<float> whole(size_t(run) * kForceRecordFloats), part(size_t(run) * kCornerRecordFloats);
    file.WriteBlock(rblk::kSmoothedSurfaceCorners, part.data(), 0);
    file.ReserveBlock(rblk::kSmoothedSurfaceCorners, records * kCornerRecordBytes);
    for (int64_t first = 0; first < records && packed; first += run) {
      const int64_t n = std::min(run, records - first);
      // Records count from 1 here: with 100 surfaces, the second run has first = 100 and reads
      // records 101 to 200. A failure ends the loop, and the partly written block is deleted
      // below.
      packed = store.GetRange(first + 1, n, whole.data()) &&
               PackSmoothedCorners(whole.data(), first, n, surfaces, corners, part.data());
      if (packed)
        file.WriteBlockPart(rblk::kSmoothedSurfaceCorners, first * kCornerRecordBytes + 1, n * kCornerRecordBytes,
                            part.data());
    }
  }
  if (packed) {
    file.DeleteBlock(rblk::kSmoothedSurfaceForces);
    return;
  }
  file.DeleteBlock(rblk::kSmoothedSurfaceCorners);
  store.SaveToPacked(file, rblk::kSmoothedSurfaceForces);
}
