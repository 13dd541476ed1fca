/*
 * Keeps raw copies of model file blocks in a packed file of its own, blocks_, and moves them by id
 * between it and the model file. Take and Write copy one block whole; TakeUnknown and WriteUnknown
 * do the same for the ids missing from KnownIds. BlockIds walks a packed file head by head and
 * supplies the id lists for both.
 */
#include "model/core/KeptBlocks.h"

#include <bitset>
#include <vector>

#include "results/store/ResultOwner.h"

namespace {

// Every block id that an owner of the model file has.
const std::bitset<65536>& KnownIds() {
  // Built once, at the first question. The 65536 bits cover the full range of uint16_t, so test
  // needs no range check. An id left out here counts as unknown and is carried along by
  // TakeUnknown and WriteUnknown.
  static const std::bitset<65536> known = [] {
    std::bitset<65536> b;
    auto add = [&](std::initializer_list<int> ids) {
      for (int id : ids) b.set(size_t(id));
    };
    auto range = [&](int first, int last) {
      for (int id = first; id <= last; ++id) b.set(size_t(id));
    };
    add({0, 342, 346, 561, 411, 414, 349, 229, 551, 366, 173});  // database, code, layouts
    add({rblk::kPairMark});                                      // written by each save
    add({1, 301, 427});                                          // nodes
    add({307, 309, 348, 428, 308, 523, 524, 579, 580, 666, 512, 558, 559, 560});  // lines
    range(497, 501);
    add({517, 606, 604, 605});                         // members, background, dimensions
    add({486, 325, 618, 670});                         // surfaces
    range(531, 538);
    add({480, 481, 482, 483, 484, 514, 528, 619, 671});  // domains
    range(539, 546);
    add({442, 443, 547, 617, 552, 23, 347, 336, 337, 522, 519, 520, 521, 516, 345, 529, 338});
    range(242, 246);
    add({555, 417, 665});                               // column sections, joints
    add({550, 607, 608, 609, 440, 462, 330});           // loads, load cases
    add({611, 195, 667, 331, 572, 573, 457, 339, 85, 86, 571});  // combinations ...
    add({463, 396, 397, 398, 399, 464, 556, 557, 402, 436, 437, 438});  // architectural
    add({601, 467, 610, 333, 334, 335, 468});          // view aids
    range(620, 662);                                   // report store
    add({303, 304, 616, 456, 403, 404, 479, 612, 613, 614, 615});  // view stores
    return b;
  }();
  return known;
}

}  // namespace

std::vector<uint16_t> BlockIds(const TPackedFile& file) {
  std::vector<uint16_t> ids;
  int64_t pos = 1;
  const int64_t n = file.Count();
  TPackedBlockHead head;
  while (n - pos + 1 >= int64_t(sizeof head)) {
    file.GetRange(pos, int64_t(sizeof head), &head);
    // The length counts the data behind the head. With n = 100 and a head ending at position 20, a
    // length of 80 passes and 81 ends the walk; the ids read so far are still returned.
    if (head.length < 0 || head.length > n - (pos + int64_t(sizeof head) - 1)) break;
    ids.push_back(head.id);
    pos += int64_t(sizeof head) + head.length;
  }
  return ids;
}

TKeptBlocks::TKeptBlocks() { blocks_.Create(); }

bool TKeptBlocks::IsKnownId(uint16_t id) { return KnownIds().test(id); }

void TKeptBlocks::Clear() { blocks_.Clear(); }

void TKeptBlocks::Drop(uint16_t id) { blocks_.DeleteBlock(id); }

bool TKeptBlocks::Has(uint16_t id) const {
  int64_t len;
  return blocks_.FindBlock(id, len) > 0;
}

void TKeptBlocks::Take(const TPackedFile& file, uint16_t id) {
  int64_t len;
  const int64_t pos = file.FindBlock(id, len);
  if (pos == 0) {
    // Without this, a copy from an earlier file would be written into the next save.
    blocks_.DeleteBlock(id);
    return;
  }
  std::vector<uint8_t> data(static_cast<size_t>(len));
  if (len > 0) file.GetRange(pos, len, data.data());
  blocks_.WriteBlock(id, data.data(), len);
}

void TKeptBlocks::Write(TPackedFile& file, uint16_t id) const {
  int64_t len;
  const int64_t pos = blocks_.FindBlock(id, len);
  if (pos == 0) return;
  std::vector<uint8_t> data(static_cast<size_t>(len));
  if (len > 0) blocks_.GetRange(pos, len, data.data());
  file.WriteBlock(id, data.data(), len);
}

void TKeptBlocks::TakeUnknown(const TPackedFile& file) {
  // Ids() returns a list of its own, so deleting blocks does not disturb the loop.
  for (uint16_t id : Ids())
    if (!IsKnownId(id)) blocks_.DeleteBlock(id);
  // A repeated id is taken once only; Take looks blocks up by id, not by place.
  std::bitset<65536> seen;
  for (uint16_t id : BlockIds(file)) {
    if (IsKnownId(id) || seen.test(id)) continue;
    seen.set(id);
    Take(file, id);
  }
}

void TKeptBlocks::WriteUnknown(TPackedFile& file) const {
  for (uint16_t id : Ids())
    if (!IsKnownId(id)) Write(file, id);
}

bool TKeptBlocks::Read(uint16_t id, int32_t offset, int32_t n, void* buffer) const {
  if (offset < 0) return false;
  // Callers count from 0, the store from 1: offset 0 becomes position 1.
  return blocks_.ReadBlockPart(id, offset + 1, n, buffer);
}

std::vector<uint16_t> TKeptBlocks::Ids() const { return BlockIds(blocks_); }
