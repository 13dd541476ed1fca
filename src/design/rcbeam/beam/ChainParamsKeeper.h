// The beam parameters of a chain's lines as they were when the beam window
// opened, so that Cancel gives each line back its own record, and a line
// that had none is left without one (the window's changes are not kept on
// lines the engineer never gave parameters).
#pragma once

#include <cstdint>
#include <vector>

#include "model/nodes_lines/LineRecords.h"

class TDBVonalObj;

class TChainParamsKeeper {
 public:
  struct TEntry {
    int32_t Line = 0;
    bool Had = false;   // the line had a record of its own
    TBeamDesignRec Rec{};
  };

  // Takes each line's record (lines out of the table are skipped).
  void Take(const TDBVonalObj& lines, const std::vector<int32_t>& chain);
  // Puts the taken records back; the lines without one lose what was
  // written meanwhile. Nothing happens before Take.
  void Restore(TDBVonalObj& lines) const;
  // Writes one record to every line taken.
  void WriteAll(TDBVonalObj& lines, const TBeamDesignRec& rec) const;
  // The first line's record (its own or the code's defaults), for the
  // window's parameter block; false when no line was taken.
  bool FirstRecord(const TDBVonalObj& lines, TBeamDesignRec& rec) const;

  const std::vector<TEntry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<TEntry> entries_;
};
