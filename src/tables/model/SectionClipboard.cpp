/*
 * Turns a run of cross-sections into the byte image of a packed file and back. Writing collects
 * the sections and their geometry in a temporary list, then saves that list to an in-memory file
 * whose bytes are the result. Reading goes the other way, but checks the raw bytes first and lets
 * the list load them only when the check passes. Both directions use the block ids of
 * kModelBlocks, so the ids and record sizes in the check must change together with the stores of
 * the list.
 */
#include "tables/model/SectionClipboard.h"

#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "platform/system/SysClipboard.h"
#include "sections/SzelvenyList.h"

namespace {

// A view into the caller's buffer, which must outlive it. A block missing from the bytes keeps
// count 0, so a non-empty run into it fails.
struct TSectionClipBlock {
  const uint8_t* data = nullptr;
  int64_t count = 0;  // whole records
  bool seen = false;
};

// Copies the record out because a block can start at any byte offset, where T might not be
// aligned. The index is not tested here.
template <class T>
T SectionClipRecord(const TSectionClipBlock& b, int64_t i) {  // i from 1
  T r;
  std::memcpy(&r, b.data + (i - 1) * int64_t(sizeof(T)), sizeof(T));
  return r;
}

// First 3 with n 2 ends at 4 and passes for count 4, not for count 3. An empty run passes whatever
// its first index is.
bool SectionClipRunInside(int64_t first, int64_t n, int64_t count) {
  return n == 0 || (first >= 1 && first + n - 1 <= count);
}

}  // namespace

uint16_t SectionClipFormatNumber() { return sys::RegisterClipboardFormat(kSectionClipFormatName); }

// A count that runs past the end of source is cut at its last section.
std::vector<uint8_t> SectionClipBytes(TSzelvenyList& source, int32_t first, int32_t count) {
  TSzelvenyList copy;
  copy.CreatePlain();
  for (int32_t i = first; i < first + count && i <= source.Count(); ++i) copy.AddFrom(source, i);
  // Room for the whole block at once: a store grown record by record copies
  // itself over and over.
  int64_t room = 6 * int64_t(sizeof(TPackedBlockHead)) + int64_t(copy.Count()) * int64_t(sizeof(TSzelvenyRec));
  // The sum allows one contour item per segment. A section without readable geometry adds nothing
  // to the room for its record.
  for (int32_t i = 1; i <= copy.Count(); ++i) {
    TSzelvenyRec r;
    TSzelvGeomRec g;
    if (!copy.GetSection(i, r) || !copy.GetGeometryHeader(r.GeomIndex, g)) continue;
    room += int64_t(sizeof g) + int64_t(g.SegmentCount) * int64_t(sizeof(TSzelvSzakaszRec) + sizeof(TSzelvKonturElemRec)) +
             int64_t(g.PartCount) * int64_t(sizeof(TSzelvReszRec)) + int64_t(g.ContourCount) * int64_t(sizeof(TSzelvKonturRec));
  }
  TPackedFile pf;
  pf.Create();
  pf.Reserve(room);
  copy.SaveToFile(pf, kModelBlocks);
  std::vector<uint8_t> bytes(size_t(pf.Count()));
  if (!bytes.empty()) pf.GetRange(1, pf.Count(), bytes.data());
  return bytes;
}

// Works in two passes: the first finds the blocks and steps over unknown ids, the second follows
// the indexes. Zero bytes pass as an empty list.
bool IsSoundSectionClip(const uint8_t* data, size_t n) {
  const uint16_t ids[6] = {kModelBlocks.Sections, kModelBlocks.Directory, kModelBlocks.Parts,
                           kModelBlocks.Segments, kModelBlocks.Contours, kModelBlocks.Items};
  const int64_t sizes[6] = {sizeof(TSzelvenyRec), sizeof(TSzelvGeomRec), sizeof(TSzelvReszRec),
                            sizeof(TSzelvSzakaszRec), sizeof(TSzelvKonturRec), sizeof(TSzelvKonturElemRec)};
  TSectionClipBlock blocks[6];
  size_t pos = 0;
  while (pos < n) {
    if (n - pos < sizeof(TPackedBlockHead)) return false;
    TPackedBlockHead head;
    std::memcpy(&head, data + pos, sizeof head);
    pos += sizeof head;
    if (head.length < 0 || size_t(head.length) > n - pos) return false;
    if (head.id == TPackedFile::kHeaderBlockId || head.id == TPackedFile::kDirectoryBlockId) return false;
    for (int k = 0; k < 6; ++k) {
      if (head.id != ids[k]) continue;
      // Just one block per id can be held for the index checks, so a repeated id is refused.
      if (blocks[k].seen || head.length % sizes[k] != 0) return false;
      blocks[k] = {data + pos, head.length / sizes[k], true};
    }
    pos += size_t(head.length);
  }
  const TSectionClipBlock &secs = blocks[0], &dir = blocks[1], &parts = blocks[2], &segs = blocks[3],
                          &conts = blocks[4], &items = blocks[5];
  for (int64_t i = 1; i <= secs.count; ++i) {
    const auto r = SectionClipRecord<TSzelvenyRec>(secs, i);
    // Index 0 is allowed and stands for a section without geometry.
    if (r.GeomIndex < 0 || r.GeomIndex > dir.count || r.StressPointCount > kMaxStressPoints) return false;
  }
  for (int64_t d = 1; d <= dir.count; ++d) {
    const auto g = SectionClipRecord<TSzelvGeomRec>(dir, d);
    if (g.Kind > kGeomSolid || !SectionClipRunInside(g.FirstPart, g.PartCount, parts.count) ||
        !SectionClipRunInside(g.FirstSegment, g.SegmentCount, segs.count) ||
        !SectionClipRunInside(g.FirstContour, g.ContourCount, conts.count))
      return false;
    // Part, like Segment below, counts within this geometry and not within the whole block: with
    // FirstSegment 11 and SegmentCount 4, an item may name segments 1 to 4.
    for (int64_t s = 0; s < g.SegmentCount; ++s)
      if (SectionClipRecord<TSzelvSzakaszRec>(segs, g.FirstSegment + s).Part > g.PartCount) return false;
    for (int64_t c = 0; c < g.ContourCount; ++c) {
      const auto k = SectionClipRecord<TSzelvKonturRec>(conts, g.FirstContour + c);
      if (!SectionClipRunInside(k.FirstItem, k.ItemCount, items.count)) return false;
      for (int64_t m = 0; m < k.ItemCount; ++m) {
        const auto it = SectionClipRecord<TSzelvKonturElemRec>(items, k.FirstItem + m);
        if (it.Segment < 1 || it.Segment > g.SegmentCount) return false;
      }
    }
  }
  return true;
}

bool ReadSectionClip(const uint8_t* data, size_t n, TSzelvenyList& target) {
  // Done before the check, so that a refusal still leaves a usable empty list.
  target.CreatePlain();
  if (!IsSoundSectionClip(data, n)) return false;
  TPackedFile pf;
  pf.Create();
  pf.Reserve(int64_t(n));
  if (n > 0) pf.PutRange(1, int64_t(n), data);
  target.LoadFromFile(pf, kModelBlocks);
  return true;
}
