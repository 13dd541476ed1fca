// The structural members: chains of lines that form one member of the
// structure. Membership is stored in the lines (their member number); the
// table keeps one flag word per member and a member -> lines index that it
// rebuilds from the lines whenever it is stale.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"

class TKorvDataBase;
class TPackedFile;

constexpr uint16_t kMemberFlagBlock = 517;

class TDBSzerkVonalElemObj {
 public:
  void Create(TKorvDataBase* owner);
  // An empty model has no members: the index is valid.
  void Clear();

  // The member -> lines index, rebuilt first when stale.
  TChainFile& GetChain();
  // Change kind 7: the index is stale.
  void Invalidate();
  int64_t Count();
  // The member's lines in ascending line order.
  void GetLines(int32_t member, std::vector<int32_t>& lines);
  // The member's two extreme end nodes (points compared by x, y, z; a later
  // node at equal coordinates wins); both 0 for an empty member.
  void GetEndNodes(int32_t member, int32_t& p, int32_t& q);
  // A new member of lines[0..last]; a line leaves its old member. 0 and no
  // change when last is -1.
  int32_t Add(const int32_t* lines, int32_t last);
  // Member d, or every selected member when d = 0; the rest close up and
  // the lines of a deleted member belong to none.
  void Delete(int32_t d);

  // Each collinear run of the member's lines becomes one line; out lists
  // the resulting lines, and each joins the parts that held its whole run
  // (partLines[i - 1][line]: line is a member of part i).
  void MergeMemberLines(int32_t member, const std::vector<std::vector<bool>>& partLines, std::vector<int32_t>& out,
                        bool deleteLines);

  bool HasFlag(int32_t member, uint16_t mask) const { return flags_.HasFlag(member, mask); }
  void SetFlag(int32_t member, uint16_t mask, bool on) { flags_.SetFlagState(member, mask, on); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  void SaveSelection() { flags_.SaveSelection(); }
  void RestoreSelection() { flags_.RestoreSelection(); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }
  TFlagsObj& Flags() { return flags_; }

  void LoadFromPacked(TPackedFile& file);
  void SaveToPacked(TPackedFile& file);

 private:
  TChainFile chain_;
  TFlagsObj flags_;
  TKorvDataBase* owner_ = nullptr;
  bool valid_ = false;
};
