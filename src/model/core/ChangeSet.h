// The set of change kinds with which every change of the model is reported,
// and the kinds the database keeps pending until their derived data are
// rebuilt. Kind k is bit k mod 8 of byte k div 8, so the set is stored in
// the recovery and undo files exactly as it is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

// What the kinds mean; the numbers are stored in files and never change.
enum TChangeKind : uint8_t {
  ckLoadExtremes = 0,       // per-case load extremes of the load cases
  ckLineElements = 1,       // counts and numbering of line elements
  ckLineFlags = 2,          // line flags derived from surfaces and interfaces
  ckSurfaceElements = 3,    // counts and numbering of surface elements
  ckSupports = 4,           // support and bed numbering
  ckNodeTopology = 5,       // section planes must be recut
  ckLinesAtNodes = 6,       // cache: lines at each node
  ckMemberLines = 7,        // cache: lines of each structural member
  ckJointLookup = 8,        // cache: joint lookup
  ckSurfacesAtNodes = 9,    // cache: surfaces at each node
  ckSurfacesOnLines = 10,   // cache: surfaces on each line
  ckDomainSurfaces = 11,    // cache: surfaces of each domain
  ckNodeSupports = 12,      // cache: nodal supports at each node
  ckLineSupports = 13,      // cache: line supports on each line
  ckLineInterfaces = 14,    // cache: interface elements on each line
  ckLineDomains = 15,       // cache: domain edges on each line
  ckSupportLoads = 16,      // cache: support-displacement loads of each support
  ckTriangulations = 17,    // cache: domain triangulations
  ckLoadData = 18,          // derived data of loads
  ckModified = 19,          // modified since saving
  ckAllResults = 20,        // every stored result is stale
  ckLinearResults = 21,
  ckCombinationResults = 22,
  ckCriticalList = 23,
  ckVibrationResults = 24,
  ckNonlinearResults = 25,
  ckMaterialResults = 26,
  ckEnvelopes = 27,
  ckGoverning = 28,
  ckSectionProperties = 39,
  ckSurfaceResults46 = 46,
  ckSurfaceResults47 = 47,
  ckPlacedReinforcement = 66,
  ckRequiredReinforcement = 67,
  ckReinforcementCheck = 68,
  ckCrackWidths = 69,
  ckSteelDesign = 70,
  ckRequiredMessages = 71,  // the required reinforcement's messages are due at its next computation
  ckCheckMessages = 72,     // the reinforcement check's messages likewise
  ckCrackMessages = 73,     // the crack widths' messages likewise
};

struct TDBChangeSet {
  static constexpr int kKinds = 80;
  uint8_t Bits[10] = {};

  constexpr TDBChangeSet() = default;
  // The listed kinds.
  constexpr TDBChangeSet(std::initializer_list<int> kinds) {
    for (int k : kinds) Include(k);
  }
  // Kinds first..last.
  static constexpr TDBChangeSet Range(int first, int last) {
    TDBChangeSet s;
    for (int k = first; k <= last; ++k) s.Include(k);
    return s;
  }

  constexpr bool Has(int k) const {
    return k >= 0 && k < kKinds && (Bits[k >> 3] >> (k & 7)) & 1;
  }
  constexpr void Include(int k) {
    if (k >= 0 && k < kKinds) Bits[k >> 3] = uint8_t(Bits[k >> 3] | (1 << (k & 7)));
  }
  constexpr void Exclude(int k) {
    if (k >= 0 && k < kKinds) Bits[k >> 3] = uint8_t(Bits[k >> 3] & ~(1 << (k & 7)));
  }
  constexpr bool Empty() const {
    if (!std::is_constant_evaluated()) {
      const TWords w = Words();
      return (w.Low | w.High) == 0;
    }
    for (uint8_t b : Bits)
      if (b) return false;
    return true;
  }
  // At least one kind in common.
  constexpr bool Meets(const TDBChangeSet& other) const {
    if (!std::is_constant_evaluated()) {
      const TWords a = Words(), b = other.Words();
      return ((a.Low & b.Low) | uint16_t(a.High & b.High)) != 0;
    }
    for (int i = 0; i < 10; ++i)
      if (Bits[i] & other.Bits[i]) return true;
    return false;
  }
  constexpr TDBChangeSet& operator|=(const TDBChangeSet& other) {
    if (!std::is_constant_evaluated()) {
      const TWords a = Words(), b = other.Words();
      SetWords({a.Low | b.Low, uint16_t(a.High | b.High)});
      return *this;
    }
    for (int i = 0; i < 10; ++i) Bits[i] = uint8_t(Bits[i] | other.Bits[i]);
    return *this;
  }
  constexpr TDBChangeSet& operator-=(const TDBChangeSet& other) {
    if (!std::is_constant_evaluated()) {
      const TWords a = Words(), b = other.Words();
      SetWords({a.Low & ~b.Low, uint16_t(a.High & ~b.High)});
      return *this;
    }
    for (int i = 0; i < 10; ++i) Bits[i] = uint8_t(Bits[i] & ~other.Bits[i]);
    return *this;
  }
  friend constexpr TDBChangeSet operator|(TDBChangeSet a, const TDBChangeSet& b) { return a |= b; }
  friend constexpr TDBChangeSet operator-(TDBChangeSet a, const TDBChangeSet& b) { return a -= b; }
  friend constexpr TDBChangeSet operator&(TDBChangeSet a, const TDBChangeSet& b) {
    if (!std::is_constant_evaluated()) {
      const TWords x = a.Words(), y = b.Words();
      a.SetWords({x.Low & y.Low, uint16_t(x.High & y.High)});
      return a;
    }
    for (int i = 0; i < 10; ++i) a.Bits[i] = uint8_t(a.Bits[i] & b.Bits[i]);
    return a;
  }
  friend constexpr bool operator==(const TDBChangeSet& a, const TDBChangeSet& b) {
    if (!std::is_constant_evaluated()) {
      const TWords x = a.Words(), y = b.Words();
      return x.Low == y.Low && x.High == y.High;
    }
    for (int i = 0; i < 10; ++i)
      if (a.Bits[i] != b.Bits[i]) return false;
    return true;
  }

 private:
  // Every change notice combines sets several times: at run time the bytes
  // are taken as one 64-bit and one 16-bit word.
  struct TWords {
    uint64_t Low;
    uint16_t High;
  };
  TWords Words() const {
    TWords w{};
    std::memcpy(&w.Low, Bits, sizeof w.Low);
    std::memcpy(&w.High, Bits + 8, sizeof w.High);
    return w;
  }
  void SetWords(const TWords& w) {
    std::memcpy(Bits, &w.Low, sizeof w.Low);
    std::memcpy(Bits + 8, &w.High, sizeof w.High);
  }
};
static_assert(sizeof(TDBChangeSet) == 10);

// Every lazily built list and derived result due, nothing modified, no
// stored result stale: the pending set of a cleared or freshly opened model.
inline constexpr TDBChangeSet kAfterLoadChanges =
    TDBChangeSet{0} | TDBChangeSet::Range(4, 18) | TDBChangeSet{27, 28} | TDBChangeSet::Range(70, 74);
// Modified, and every stored result stale.
inline constexpr TDBChangeSet kModelChanged = TDBChangeSet::Range(19, 26);
// Stored results no longer match the model.
inline constexpr TDBChangeSet kResultsStale = TDBChangeSet::Range(20, 26);
// Kinds whose notice empties stored results (and the design results built
// on them).
inline constexpr TDBChangeSet kStoredResultKinds{ckEnvelopes,        ckGoverning,
                                                 ckSectionProperties, ckSurfaceResults46,
                                                 ckSurfaceResults47,  ckRequiredReinforcement,
                                                 ckReinforcementCheck, ckCrackWidths,
                                                 ckSteelDesign};
