// The half widths of the chain's supports as the support widths dialog edits
// them: the check that no support zone runs into its neighbour's, and the
// confirmed widths written into the chain's snapshot for every selected
// support. The window rebuilds its diagrams from the snapshot afterwards; the
// model keeps the widths it reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TBeamChain;

// One support's half widths, in metres: the actual ones (to the faces, used
// by the design) and the theoretical ones (the zone the diagrams replace).
struct TSupportWidths {
  double ActualLeft = 0;
  double ActualRight = 0;
  double TheoreticalLeft = 0;
  double TheoreticalRight = 0;
  bool operator==(const TSupportWidths&) const = default;
};

// The widths of support i (0-based) of the chain.
TSupportWidths SupportWidthsOf(const TBeamChain& chain, size_t i);

// The zones [x - left, x + right] of the supports in chain order, the given
// widths for the selected supports and each support's own for the others:
// true when the 2S ends never decrease, for the actual and for the
// theoretical widths alike. x is the abscissa of the support's raw point.
bool CheckSupportZones(const TBeamChain& chain, const std::vector<uint8_t>& selected, const TSupportWidths& given);

// The same over plain lists (one entry per support), for callers without a chain.
bool SupportZonesOrdered(const std::vector<double>& x, const std::vector<TSupportWidths>& own,
                         const std::vector<uint8_t>& selected, const TSupportWidths& given);

// Which widths the dialog may confirm: 0 when it may, else the refusal's
// kind. Negative or non-finite widths come first, then the overlap of zones,
// then an actual width below its theoretical one.
enum class TSupportWidthsRefusal : uint8_t { None, Negative, Overlap, ActualBelowTheoretical };
TSupportWidthsRefusal CheckSupportWidths(const TBeamChain& chain, const std::vector<uint8_t>& selected,
                                         const TSupportWidths& given);

// Every selected support whose widths differ from the given ones takes them,
// in the snapshot and in the chain's support list; true when any changed.
// The supports the window added at the chain's ends are never changed.
bool ApplySupportWidths(TBeamChain& chain, const std::vector<uint8_t>& selected, const TSupportWidths& given);
