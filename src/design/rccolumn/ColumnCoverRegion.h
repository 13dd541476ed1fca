// The cover region of the column window: the part of the section that lies
// at least the cover inside the concrete outline, where bar centres keep the
// cover. Built from the window's pick polygons (outer polygons offset inwards
// by the cover, holes grown by it and taken away; a polygon whose mitred
// offset stays sound is offset directly, any other by the polygon library's
// offset, which costs a Boolean operation per edge) and cached with the cover
// it was built for (TVBOWindowData::CoverRegionCover; -1 or any other value:
// stale). A cancelled or failed build leaves the cache stale, so the next use
// builds it again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/VectorGeom.h"

struct TVBOWindowData;

// The progress window of a build: the bar runs from 0 to Start's maximum.
class TCoverRegionProgress {
 public:
  virtual ~TCoverRegionProgress() = default;
  virtual void Start(int32_t maximum) = 0;
  virtual void SetPosition(int32_t position) = 0;
  // Pending messages processed; true once the user asked to cancel.
  virtual bool CancelRequested() = 0;
  // Hidden and freed; called on every path once Start was called.
  virtual void Finish() = 0;
};

enum class TCoverRegionOutcome : uint8_t {
  Unchanged,  // the cached cover equals the cover, or there is no outline
  Built,
  Cancelled,  // the region is empty and the cache stale
  Failed,     // likewise; the failure names the polygon list's fault
};

// The chords of a pick polygon's vertex run (the last vertex repeating the
// first): every edge, or for a polygon with arcs a step of (vertex count)/60
// vertices, so that a circle becomes 60 chords.
std::vector<TVector2> CoverRegionChords(const std::vector<TVector3>& run, bool arcs);

// The region of bar centres for cover c (m) from the pick polygons, as closed
// polygons of (y, z) in TVector2 (x: y, y: z). Throws the polygon library's
// error on a fault; returns false (out empty) when cancelled.
bool BuildCoverRegion(const TAzonPoliListObj& pick, double cover, TCoverRegionProgress* progress,
                      std::vector<std::vector<TVector2>>& out);

// Rebuilds data.CoverRegion from data.PickPolygons unless the cached cover
// equals cover or there are no pick polygons. failure receives the polygon
// library's message of a failed build.
TCoverRegionOutcome CalcCoverRegion(TVBOWindowData& data, double cover, TCoverRegionProgress* progress,
                                    std::string* failure = nullptr);
