// What the table browser shows of the model at a glance: the row counts of
// its tables, and which nonlinear result cases its per-case nodes leave out.
#pragma once

#include <array>
#include <cstdint>

class TKorvDataBase;

struct TEntityCounts {
  int64_t Materials = 0, Sections = 0, References = 0;
  // Line elements by line kind (trusses 0, beams 1, ribs 2, springs 3, gaps
  // 4, ...), all and selected.
  std::array<int32_t, 10> Lines{}, SelectedLines{};
  // Interface elements of interface kinds 1 and 2 at 1 and 2.
  std::array<int64_t, 3> Interfaces{};
  // Surface elements of the element kinds 1 to 4 at 1..4.
  std::array<int32_t, 5> Surfaces{};
  int64_t Domains = 0;
  int64_t NodalSupports = 0, LineSupports = 0;
  // Beams and ribs on an elastic bed, which the line support table lists too.
  int64_t BedLines = 0;
  // Surface elements on an elastic bed.
  int64_t SupportedSurfaces = 0;
  int64_t Masses = 0, SteelParams = 0;

  int64_t Bars() const { return int64_t(Lines[0]) + Lines[1] + Lines[2]; }
  int64_t SurfaceTotal() const { return int64_t(Surfaces[1]) + Surfaces[2] + Surfaces[3] + Surfaces[4]; }
};

// Brings the derived line, surface and support numbering up to date first.
TEntityCounts EntityCounts(TKorvDataBase& db);

// A nonlinear static result case that the per-case lists leave out: while
// the material results are current, the envelope and governing kinds (4 to
// 6) when the increments' envelope (case -4) is stored, and the last
// increment's case (-103). Cases of other result sets are never hidden.
bool IsResultCaseHidden(const TKorvDataBase& db, int32_t resultSetKind, int32_t caseId, int32_t caseType);
