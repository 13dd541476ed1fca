#include "loads/data/RecordCompaction.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "solver/WorkerPool.h"

namespace {

// Records a..b, those kept, go to dest, dest + 1, ... in order (never to a
// higher place); whether any record left its place. Each record that goes
// is told to visit before anything is written over it: the moves so far
// wrote only below the record.
bool MoveKept(uint8_t* first, size_t size, int64_t a, int64_t b, const TGoneRecords& gone, int64_t dest,
              TGoneVisit visit = nullptr, void* context = nullptr, int32_t slot = 0) {
  auto at = [&](int64_t i) { return first + size_t(i - 1) * size; };
  bool moved = false;
  for (int64_t i = a; i <= b;) {
    if (gone.Has(i)) {
      if (visit) visit(context, slot, i, at(i));
      ++i;
      continue;
    }
    int64_t end = i + 1;
    while (end <= b && !gone.Has(end)) ++end;
    if (dest != i) {
      std::memmove(at(dest), at(i), size_t(end - i) * size);
      moved = true;
    }
    dest += end - i;
    i = end;
  }
  return moved;
}

}  // namespace

int64_t CompactKeptRecords(uint8_t* first, size_t size, int64_t n, const TGoneRecords& gone, int32_t pieces,
                           bool& moved) {
  TKeptTable table{first, size, false};
  const int64_t kept = CompactKeptTables(&table, 1, n, gone, pieces, nullptr, nullptr);
  moved = table.moved;
  return kept;
}

int64_t CompactKeptTables(TKeptTable* tables, int32_t tableCount, int64_t n, const TGoneRecords& gone,
                          int32_t pieces, TGoneVisit visit, void* context) {
  for (int32_t t = 0; t < tableCount; ++t) tables[t].moved = false;
  if (n <= 0) return 0;
  // Word w holds records 64 w .. 64 w + 63 of 1..n; goneBefore[w]: the
  // records that go in the words before it.
  const int64_t words = n / 64 + 1;
  std::vector<int64_t> goneBefore(size_t(words) + 1, 0);
  for (int64_t w = 0; w < words; ++w) {
    uint64_t bits = size_t(w) < gone.Words() ? gone.Word(size_t(w)) : 0;
    if (w == 0) bits &= ~uint64_t(1);
    if (w == n / 64 && n % 64 != 63) bits &= (uint64_t(2) << (n % 64)) - 1;
    goneBefore[size_t(w) + 1] = goneBefore[size_t(w)] + std::popcount(bits);
  }
  const int64_t kept = n - goneBefore[size_t(words)];
  if (kept == n) return n;
  auto firstOf = [](int64_t w) { return std::max<int64_t>(1, 64 * w); };
  auto lastOf = [n](int64_t w) { return std::min<int64_t>(n, 64 * w + 63); };
  // Where the kept records of word w land from.
  auto placeOf = [&](int64_t w) { return firstOf(w) - goneBefore[size_t(w)]; };
  // Words from .. to - 1 of every table; the first table's records gone
  // are told to visit in its slot.
  auto moveWords = [&](int64_t from, int64_t to, int32_t slot, uint8_t* movedOf) {
    for (int32_t t = 0; t < tableCount; ++t)
      movedOf[t] |= MoveKept(tables[t].first, tables[t].size, firstOf(from), lastOf(to - 1), gone, placeOf(from),
                             t == 0 ? visit : nullptr, context, slot);
  };
  // A stretch shared out is worth it from this many records on; until as
  // many have gone, the stretches are moved here, this many at a time.
  constexpr int64_t kSharedWords = 512;
  const int32_t count = std::max<int32_t>(1, pieces);
  std::vector<uint8_t> movedHere(size_t(tableCount), 0);
  // Each piece's marks of the tables it moved: [piece * tableCount + t].
  std::vector<uint8_t> pieceMoved(size_t(count) * size_t(tableCount), 0);
  for (int64_t w = 0; w < words;) {
    const int64_t fit = goneBefore[size_t(w)] / 64;  // words that land wholly below word w
    if (count == 1 || fit < kSharedWords) {
      const int64_t end = std::min(words, w + kSharedWords);
      moveWords(w, end, count, movedHere.data());
      w = end;
      continue;
    }
    const int64_t end = std::min(words, w + fit);
    // The pieces read only words w .. end - 1 and write only below word w.
    solver::ParallelFor(
        count,
        [&](int64_t k) {
          const int64_t from = w + (end - w) * k / count, to = w + (end - w) * (k + 1) / count;
          if (from < to) moveWords(from, to, int32_t(k), pieceMoved.data() + size_t(k) * size_t(tableCount));
        },
        count);
    w = end;
  }
  for (int32_t t = 0; t < tableCount; ++t) {
    bool moved = movedHere[size_t(t)] != 0;
    for (int32_t k = 0; k < count; ++k) moved |= pieceMoved[size_t(k) * size_t(tableCount) + size_t(t)] != 0;
    tables[t].moved = moved;
  }
  return kept;
}
