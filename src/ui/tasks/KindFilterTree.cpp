/*
 * Turns two sets of object kinds into the states of a fixed 40-node check tree, and the states
 * back into one set. LoadKinds sets the leaves from the allowed kinds and the filter, then derives
 * the families and the root from below; ReadFilter collects the kinds of the checked nodes. A
 * node's index in the table is its identity: parents, the collapsible list and the state array
 * refer to it, so a row put in between shifts them. The free functions keep the collapsed families
 * as a bit mask in the settings, apart from the node states.
 */
#include "ui/tasks/KindFilterTree.h"

#include "foundation/settings/IniFile.h"

namespace {

using TNode = TKindFilterTree::TNode;

// Parent, text, first and second kind, family.
constexpr TNode kNodes[TKindFilterTree::kNodeCount] = {
    {-1, 3240, -1, -1, true},  //  0 every kind
    {0, 1299, -1, -1, true},   //  1 nodes
    {1, 511, 0, -1, false},    //  2
    {1, 513, 1, -1, false},    //  3
    {0, 1300, 2, -1, true},    //  4 lines
    {4, 520, 2, 3, false},     //  5
    {4, 521, 2, 4, false},     //  6
    {4, 522, 2, 5, false},     //  7
    {4, 1301, 2, 6, false},    //  8
    {4, 533, 2, 8, false},     //  9
    {4, 535, 2, 10, false},    // 10
    {4, 534, 2, 11, false},    // 11
    {4, 536, 27, -1, false},   // 12
    {4, 1302, 2, 9, false},    // 13
    {0, 1303, 13, -1, true},   // 14 surface elements
    {14, 524, 13, 14, false},  // 15
    {14, 528, 13, 15, false},  // 16
    {14, 530, 13, 16, false},  // 17
    {14, 1304, 13, 17, false}, // 18
    {0, 1305, 18, -1, true},   // 19 domains
    {19, 524, 18, 19, false},  // 20
    {19, 528, 18, 20, false},  // 21
    {19, 530, 18, 21, false},  // 22
    {19, 1306, 18, 22, false}, // 23
    {0, 1424, 29, -1, true},   // 24 loads
    {24, 1871, 29, 30, false}, // 25
    {24, 1873, 29, 31, false}, // 26
    {0, 1307, 23, -1, true},   // 27 supports
    {27, 1308, 23, 24, false}, // 28
    {27, 1309, 23, 25, false}, // 29
    {27, 1310, 23, 26, false}, // 30
    {0, 5396, 40, -1, true},   // 31 dimension lines
    {31, 5379, 40, 41, false}, // 32
    {31, 5380, 40, 42, false}, // 33
    {31, 1948, 40, 43, false}, // 34
    {31, 5387, 40, 44, false}, // 35
    {31, 5388, 40, 45, false}, // 36
    {31, 112, 40, 46, false},  // 37
    {31, 114, 40, 47, false},  // 38
    {0, 1311, 28, -1, false},  // 39 references
};

// A family's place here is its bit in the saved mask: bit 0 is node 1 and bit 2 is node 14, so a
// mask of 5 collapses these two. Another order would change the meaning of masks already saved.
constexpr std::array<int32_t, 7> kCollapsible = {1, 4, 14, 19, 24, 27, 31};

constexpr const char* kSection = "Filter";
constexpr const char* kCollapsedKey = "Collapsed";

// The kind a checked node adds to the filter: a family's own member, a
// leaf's second member, or its first when it has one only.
int32_t OwnKind(const TNode& n) { return n.Family || n.Second < 0 ? n.First : n.Second; }

// A leaf also answers for its family's member: a filter of {13} checks leaves 15 to 18 and reads
// back as 13 to 17, while {14} checks leaf 15 alone and reads back as {14}.
bool StandsFor(const TNode& n, const TObjKindSet& kinds) {
  return (n.First >= 0 && kinds.Has(n.First)) || (n.Second >= 0 && kinds.Has(n.Second));
}

}  // namespace

const TKindFilterTree::TNode& TKindFilterTree::Node(int32_t i) { return kNodes[size_t(i)]; }

const std::array<int32_t, 7>& TKindFilterTree::CollapsibleFamilies() { return kCollapsible; }

TKindFilterTree::TKindFilterTree() { States.fill(kUnchecked); }

void TKindFilterTree::LoadKinds(const TObjKindSet& allowed, const TObjKindSet& filter) {
  States.fill(kUnchecked);
  for (int32_t i = 0; i < kNodeCount; ++i) {
    const TNode& n = kNodes[size_t(i)];
    if (n.Family) continue;
    const bool enabled = StandsFor(n, allowed);
    const bool checked = StandsFor(n, filter);
    // A disabled leaf keeps its check as state 6, so a kind in the filter that is not allowed
    // still comes back from ReadFilter.
    States[size_t(i)] = (checked ? kChecked : kUnchecked) + (enabled ? 0 : kDisabledOffset);
  }
  // A family whose children are all disabled is disabled with them.
  for (int32_t f = 1; f < kNodeCount; ++f) {
    if (!kNodes[size_t(f)].Family) continue;
    bool allDisabled = true;
    for (int32_t c = 0; c < kNodeCount; ++c)
      if (kNodes[size_t(c)].Parent == f) allDisabled = allDisabled && IsDisabled(States[size_t(c)]);
    // Must be set before UpdateFamilies, which skips disabled nodes; the family therefore stays
    // unchecked even above checked, disabled leaves.
    if (allDisabled) States[size_t(f)] = kUnchecked + kDisabledOffset;
  }
  UpdateFamilies();
}

void TKindFilterTree::UpdateFrom(int32_t parent) {
  int32_t& state = States[size_t(parent)];
  if (IsDisabled(state)) return;
  bool first = true, checked = false, partly = false;
  for (int32_t c = 0; c < kNodeCount; ++c) {
    if (kNodes[size_t(c)].Parent != parent) continue;
    const int32_t s = States[size_t(c)];
    if (s == kPartly) partly = true;
    // The first child gives the value the others are compared with. Disabled children count with
    // their check, so an unchecked, disabled one beside checked ones makes the parent partly
    // checked.
    if (first) {
      checked = IsChecked(s);
      first = false;
    } else if (IsChecked(s) != checked) {
      partly = true;
    }
  }
  if (first) return;  // no children
  state = partly ? kPartly : (checked ? kChecked : kUnchecked);
}

void TKindFilterTree::UpdateFamilies() {
  for (int32_t f = 1; f < kNodeCount; ++f)
    if (kNodes[size_t(f)].Family) UpdateFrom(f);
  // The root comes last because it reads the states the families have just received.
  UpdateFrom(0);
}

TObjKindSet TKindFilterTree::ReadFilter() const {
  TObjKindSet filter{};
  // Nodes 0 and 1 have no kind of their own; when checked they would put -1 into the set.
  for (int32_t i = 2; i < kNodeCount; ++i)
    if (IsChecked(States[size_t(i)])) filter.Include(OwnKind(kNodes[size_t(i)]));
  return filter;
}

uint32_t ReadCollapsedFamilies(TKorvIniFile& ini) {
  const int32_t v = ini.ReadInteger(kSection, kCollapsedKey, 0);
  // Bits beyond the seven families mean nothing.
  return uint32_t(v) & 0x7Fu;
}

void WriteCollapsedFamilies(TKorvIniFile& ini, uint32_t mask) { ini.WriteInteger(kSection, kCollapsedKey, int32_t(mask & 0x7Fu)); }
