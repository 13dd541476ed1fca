/*
 * Reads single records from the view's value buffers by numbers that count from 1. The output is
 * cleared before any check, so a refused read leaves zeros or an empty list. Points take two
 * steps: the index entry gives the first data record and the count, then the data store gives the
 * run.
 */
#include "ui/views/ResultBufferRecords.h"

#include <algorithm>
#include <cstring>

bool ReadLineEntry(const TVonRajzPufObj& buffer, int64_t entry, TLineValueEntry& e) {
  std::memset(&e, 0, sizeof e);
  if (entry < 1 || entry > buffer.Count()) return false;
  return buffer.GetEntry(entry, &e);
}

size_t ReadLinePoints(const TVonRajzPufObj& buffer, int64_t entry, std::vector<TLineValuePoint>& points,
                      size_t limit) {
  points.clear();
  TLineValueEntry e{};
  if (!ReadLineEntry(buffer, entry, e)) return 0;
  const int64_t first = e.First, total = buffer.SubItemTotal();
  if (first < 1 || first > total) return 0;
  // With First 10, Count 5, the default limit and 12 data records in the store, the smallest bound
  // is 12 - 10 + 1 = 3 points.
  const size_t n = std::min({size_t(e.Count), limit, size_t(total - first + 1)});
  points.resize(n);
  if (n > 0 && !buffer.DataStore().GetRange(first, int64_t(n), points.data())) points.clear();
  return points.size();
}

bool ReadSurfaceValues(const TFelRajzPufObj& buffer, int64_t record, float (&values)[9]) {
  std::fill(std::begin(values), std::end(values), 0.0f);
  TFelRajzRec r{};
  if (record < 1 || record > buffer.Count() || !buffer.Get(record, &r)) return false;
  std::memcpy(values, r.Values, sizeof values);
  return true;
}

bool ReadSurfaceExtremes(const TFelSzelsoPufObj& buffer, int64_t record, uint8_t (&flags)[9]) {
  std::fill(std::begin(flags), std::end(flags), uint8_t(0));
  TFelSzelsoRec r{};
  if (record < 1 || record > buffer.Count() || !buffer.Get(record, &r)) return false;
  std::memcpy(flags, r.Bytes, sizeof flags);
  return true;
}
