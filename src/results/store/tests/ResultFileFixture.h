// Result files of a test model: the few blocks that number the results of
// each analysis kind, so that the views see real result sets.
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"

namespace fixture {

template <typename T>
void PutAt(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// kinds: bit k, results of analysis kind k. Linear: three cases of one
// result each. Nonlinear: case 3 (two increments), the governing maximum
// entry -5 (two), case 1 (one). Vibration (both orders): case 2 with three
// modes, case 1 with two. Buckling: case 2 with two modes. The kinds not
// asked for have no results afterwards. The model needs nodes.
inline void WriteResultSets(TKorvDataBase& db, int kinds) {
  using namespace rblk;
  TPackedFile& f = *db.ResultFile();
  for (uint16_t id : {kResultIndex, kResultIndexII, kNonlinearParams, kVibrationIEntries, kVibrationIModes,
                      kVibrationIIEntries, kVibrationIIModes, kBucklingEntries, kBucklingModes})
    f.DeleteBlock(id);
  auto put = [&f](uint16_t id, const std::vector<uint8_t>& b) { f.WriteBlock(id, b.data(), int32_t(b.size())); };
  auto index = [](const std::vector<std::pair<int32_t, int32_t>>& entries) {
    std::vector<uint8_t> b(entries.size() * 8);
    for (size_t k = 0; k < entries.size(); ++k) {
      PutAt(b, k * 8, entries[k].first);
      PutAt(b, k * 8 + 4, entries[k].second);
    }
    return b;
  };
  if (kinds & (1 << 1)) put(kResultIndex, index({{1, 1}, {2, 1}, {3, 1}}));
  if (kinds & (1 << 2)) {
    put(kResultIndexII, index({{1, 2}, {3, 2}, {5, 1}}));
    std::vector<uint8_t> params(3 * kParamBytes, 0);
    PutAt<int32_t>(params, kParamCaseId, 3);
    PutAt<int32_t>(params, kParamBytes + kParamCaseId, -5);
    PutAt<int32_t>(params, 2 * kParamBytes + kParamCaseId, 1);
    put(kNonlinearParams, params);
  }
  for (int kind : {3, 4}) {
    if (!(kinds & (1 << kind))) continue;
    std::vector<uint8_t> entries(2 * kVibrationEntryBytes, 0), modes(5 * kVibrationModeBytes, 0);
    PutAt<int16_t>(entries, 2, 2);
    PutAt<int16_t>(entries, 4, 3);
    PutAt<int16_t>(entries, kVibrationEntryBytes + 2, 1);
    PutAt<int16_t>(entries, kVibrationEntryBytes + 4, 2);
    put(kind == 3 ? kVibrationIEntries : kVibrationIIEntries, entries);
    put(kind == 3 ? kVibrationIModes : kVibrationIIModes, modes);
  }
  if (kinds & (1 << 5)) {
    std::vector<uint8_t> entries(kBucklingEntryBytes, 0), modes(2 * kBucklingModeBytes, 0);
    PutAt<int32_t>(entries, 0, 2);
    PutAt<int32_t>(entries, 4, 2);
    put(kBucklingEntries, entries);
    put(kBucklingModes, modes);
  }
  db.CreateResultSets();
}

}  // namespace fixture
