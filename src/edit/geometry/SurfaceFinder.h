// Surface elements from the selected lines: every closed loop of three
// selected lines (a triangle) or four (a plane, convex quadrilateral) that
// no element covers yet becomes a new surface element. Truss, beam, gap and
// interface lines never take part.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TKorvDataBase;

constexpr int32_t kTextFindingSurfaces = 1151;
constexpr int32_t kTextSurfaceFinderStep = 22;

// The finder over the selected lines. The new elements are the last ones of
// the surface table; their number is returned. An element whose polygon
// holds a new element's centre is deleted.
int32_t RunSurfaceFinder(TKorvDataBase& db);

enum class TSurfaceFinderOutcome : uint8_t { NoLines, Cancelled, Done };

struct TSurfaceFinderResult {
  TSurfaceFinderOutcome Outcome = TSurfaceFinderOutcome::NoLines;
  int32_t NewElements = 0;
};

// The tool's work: lines carrying selected line supports count as selected;
// with two lines or fewer selected, selectModal asks for more (true: closed
// with OK). An undo step named with the number of new elements comes first;
// the selection is empty afterwards. With report, it is told the number of
// new elements before the step is named.
TSurfaceFinderResult RunSurfaceFinderTool(TKorvDataBase& db, const std::function<bool()>& selectModal,
                                          const std::function<void(int32_t)>& report = {});
