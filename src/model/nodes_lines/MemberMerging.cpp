// A structural member drawn in segments turned back into single lines, run
// by run, with the parts that held a whole run holding its new line.
#include <algorithm>

#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBReszletObj.h"

void TDBSzerkVonalElemObj::MergeMemberLines(int32_t member, const std::vector<std::vector<bool>>& partLines,
                                            std::vector<int32_t>& out, bool deleteLines) {
  out.clear();
  std::vector<int32_t> rest;
  GetLines(member, rest);
  // With deletion the line numbers move down: the remaining lines, the
  // part table and the lines already listed follow them.
  std::vector<std::vector<bool>> parts = partLines;
  TDBVonalObj& lines = owner_->Lines();
  TDBReszletObj& partTable = owner_->Parts();
  TRegioPoliDataA run;
  while (!rest.empty()) {
    const int64_t merged = lines.MergeLines(rest, int32_t(rest.size()) - 1, run, deleteLines);
    if (run.empty()) break;
    std::vector<int32_t> taken;
    for (const TRegioPoliData& e : run) taken.push_back(Val(e.Line));
    std::sort(taken.begin(), taken.end());
    rest.erase(std::remove_if(rest.begin(), rest.end(),
                              [&](int32_t l) { return std::binary_search(taken.begin(), taken.end(), l); }),
               rest.end());
    const int32_t result = run.size() == 1 ? run[0].Line : int32_t(merged);
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::vector<bool>& marked = parts[i];
      const bool whole = std::all_of(taken.begin(), taken.end(), [&](int32_t l) {
        return l >= 0 && size_t(l) < marked.size() && marked[size_t(l)];
      });
      if (whole && int64_t(i + 1) <= partTable.Count()) partTable.AddMemberRange(int64_t(i + 1), 1, result, pmLine);
    }
    if (deleteLines && run.size() > 1) {
      auto moved = [&](int32_t l) {
        return l - int32_t(std::lower_bound(taken.begin(), taken.end(), l) - taken.begin());
      };
      for (int32_t& l : rest) l = moved(l);
      for (int32_t& l : out) l = moved(l);
      for (std::vector<bool>& marked : parts)
        for (auto it = taken.rbegin(); it != taken.rend(); ++it)
          if (size_t(*it) < marked.size()) marked.erase(marked.begin() + *it);
    }
    out.push_back(result);
  }
}
