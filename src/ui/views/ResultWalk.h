// What the range tables, value buffers and label passes of a view read of
// the model for each line, gathered once per walk.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

class TKorvDataBase;

struct TResultLine {
  uint8_t Kind = 0;  // 0 truss, 1 beam, 2 rib, 3 spring, 4 gap, 5 domain edge
  int32_t StartNode = 0, EndNode = 0;  // the element's start end first
  int32_t ResultIndex = 0;             // the element's number among its kind
  int32_t Ordinal = 0;                 // among the beams (ribs), for bed records
  bool Bed = false;                    // a beam or rib on an elastic bed
  int32_t Material = 0, Section = 0;
  double Length = 0;
};

// Lines 1..count at [1..count].
void GatherResultLines(TKorvDataBase& db, std::vector<TResultLine>& lines);

// The result group that fills each id (a group's first id), 0 for an id
// that no range entry or buffer is computed for.
int32_t FilledGroupOfId(int32_t id);
// The ids a group fills in the range tables, first and last.
bool GroupIdSpan(int32_t group, int32_t& first, int32_t& last);

inline bool FiniteValue(double v) { return std::isfinite(v); }

// A vector given in a line's local axes (rows x, y, z), in global axes.
template <class Frame>
void LocalToGlobalAxes(const Frame& f, double x, double y, double z, double (&g)[3]) {
  for (size_t k = 0; k < 3; ++k) g[k] = f[0][k] * x + f[1][k] * y + f[2][k] * z;
}
