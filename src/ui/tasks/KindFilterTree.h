// The element-type filter's tree of object kinds: a fixed tree whose leaves
// stand for palette kinds, grouped in families. The states of its nodes
// follow from the palette's allowed kinds and filter, and the filter is
// read back from them; the families collapsed in the window are kept in the
// settings. The window shows these states in a check tree.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"

class TKorvIniFile;

class TKindFilterTree {
 public:
  static constexpr int32_t kNodeCount = 40;
  // Node states as the check tree shows them: disabled adds 3.
  static constexpr int32_t kUnchecked = 1, kPartly = 2, kChecked = 3, kDisabledOffset = 3;

  struct TNode {
    int32_t Parent;  // -1 for the root
    int32_t Text;
    // The kinds it stands for: a family its own member, a leaf its
    // family's member and its own (or its own alone); -1 none.
    int32_t First, Second;
    bool Family;
  };
  static const TNode& Node(int32_t i);
  // The families that can be collapsed, in the order of their bits.
  static const std::array<int32_t, 7>& CollapsibleFamilies();

  TKindFilterTree();
  std::array<int32_t, kNodeCount> States{};

  int32_t State(int32_t i) const { return States[size_t(i)]; }
  static bool IsChecked(int32_t state) { return state == kChecked || state == kChecked + kDisabledOffset; }
  static bool IsDisabled(int32_t state) { return state > kChecked; }

  // Leaves with no allowed kind are disabled (a family whose children all
  // are, too); the others are checked when the filter holds one of their
  // kinds, else unchecked; families follow their children.
  void LoadKinds(const TObjKindSet& allowed, const TObjKindSet& filter);
  // Every node that counts as checked adds its own kind; a family counts as
  // checked when all its children are.
  TObjKindSet ReadFilter() const;
  // A family's state from its children (the root's from the families).
  void UpdateFamilies();

 private:
  void UpdateFrom(int32_t parent);
};

// Bit k of the mask: collapsible family k is collapsed. Section "Filter", key
// "Collapsed"; a missing key is 0.
uint32_t ReadCollapsedFamilies(TKorvIniFile& ini);
void WriteCollapsedFamilies(TKorvIniFile& ini, uint32_t mask);
