#include "design/rcbeam/beam/ChainParamsKeeper.h"

#include "model/nodes_lines/DBVonalObj.h"

void TChainParamsKeeper::Take(const TDBVonalObj& lines, const std::vector<int32_t>& chain) {
  entries_.clear();
  entries_.reserve(chain.size());
  for (int32_t line : chain) {
    if (line < 1 || line > lines.Count()) continue;
    TEntry e;
    e.Line = line;
    e.Had = lines.HasBeamDesignParams(line);
    if (e.Had) lines.GetBeamDesignParams(line, e.Rec);
    entries_.push_back(e);
  }
}

void TChainParamsKeeper::Restore(TDBVonalObj& lines) const {
  for (const TEntry& e : entries_) {
    if (e.Line > lines.Count()) continue;
    if (e.Had)
      lines.SetBeamDesignParams(e.Line, e.Rec);
    else if (lines.HasBeamDesignParams(e.Line))
      lines.ClearBeamDesignParams(e.Line);
  }
}

void TChainParamsKeeper::WriteAll(TDBVonalObj& lines, const TBeamDesignRec& rec) const {
  for (const TEntry& e : entries_)
    if (e.Line <= lines.Count()) lines.SetBeamDesignParams(e.Line, rec);
}

bool TChainParamsKeeper::FirstRecord(const TDBVonalObj& lines, TBeamDesignRec& rec) const {
  if (entries_.empty()) return false;
  lines.GetBeamDesignParams(entries_.front().Line, rec);
  return true;
}
