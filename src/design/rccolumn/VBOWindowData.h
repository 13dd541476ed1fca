// What the column window keeps of the section it works on and the panels
// and drawings read: the working cross-section list (section 1 is the edited
// cross-section) and column section list (section 1 carries the bars), the
// indices they came from, the results-valid and check-page flags, the
// display settings, the section box, the outline polygons with the device
// resolution they were built at, and the region bar centres may occupy.
// The window owns the lists; this record only points at them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"
#include "model/core/ModelRecords.h"

class TColumnBarBucket;
class TSzelvenyList;
class TVBOKmtList;

struct TVBOWindowData {
  TVBOWindowData();

  TSzelvenyList* Sections = nullptr;
  TVBOKmtList* Columns = nullptr;
  int32_t CrossSectionIndex = 0;   // 0: none
  int32_t ColumnSectionIndex = 0;  // 0: new, not yet saved
  bool ResultsValid = false;
  bool CheckPage = false;
  TViewSettingsRec Settings{};
  double SectionBox[4] = {0, 0, 0, 0};  // min y, min z, max y, max z (m)
  TAzonPoliListObj PickPolygons;
  double PickResolution = 0;  // world length per pixel at the last build; 0: never built
  // Closed polygons of the cover region; empty when there is none.
  std::vector<std::vector<TVector2>> CoverRegion;
  // The cover (m) the region was built for; -1: stale, built at the next use.
  double CoverRegionCover = -1;
  // The grid of the bars of column section 1 the bar tools ask; made at the
  // first question, taken again by itself when the bars changed.
  std::shared_ptr<TColumnBarBucket> BarBucket;

  // Working cross-section 1 exists and has segments.
  bool HasGeometry() const;
  // Column section 1 of the working list has bars.
  bool HasBars() const;
  // The section's reference point: the two values the cross-section record
  // keeps at offsets 202 and 210; (0, 0) without a cross-section.
  TVector2 ReferencePoint() const;
  // The section box from working cross-section 1 (all 0 without geometry).
  void UpdateSectionBox();
  // The outline polygons of working cross-section 1 at a device resolution.
  void BuildPickPolygons(double resolution);
  // Whether the pick polygons must be built again: asked for outright, or
  // only when the resolution became finer than at the last build.
  bool PickPolygonsDue(bool always, bool ifFiner, double resolution) const;
};
