/*
 * Answers questions about section 1 of the two working lists and keeps its box and outline
 * polygons, which stay as they are until the update calls are made again.
 */
#include "design/rccolumn/VBOWindowData.h"

#include "design/rccolumn/VBOKmtList.h"
#include "sections/SzelvenyList.h"

TVBOWindowData::TVBOWindowData() { PickPolygons.Create(); }

bool TVBOWindowData::HasGeometry() const {
  return Sections && Sections->Count() >= 1 && Sections->SegmentCount(1) > 0;
}

bool TVBOWindowData::HasBars() const { return Columns && Columns->Count() >= 1 && Columns->BarCount(1) > 0; }

TVector2 TVBOWindowData::ReferencePoint() const {
  TSzelvenyRec rec;
  if (CrossSectionIndex <= 0 || !Sections || !Sections->GetSection(1, rec)) return TVector2{};
  return TVector2{rec.CentroidLeft, rec.CentroidBottom};
}

void TVBOWindowData::UpdateSectionBox() {
  double b[4] = {0, 0, 0, 0};
  if (HasGeometry()) Sections->GetBounds(1, b[0], b[1], b[2], b[3]);
  for (int i = 0; i < 4; ++i) SectionBox[i] = b[i];
}

void TVBOWindowData::BuildPickPolygons(double resolution) {
  PickPolygons.Clear();
  if (HasGeometry()) Sections->ContourPolylines(1, PickPolygons, true, resolution);
  // Recorded even when there was no geometry, so an if-finer request at the same resolution does
  // not build again.
  PickResolution = resolution;
}

bool TVBOWindowData::PickPolygonsDue(bool always, bool ifFiner, double resolution) const {
  if (always) return true;
  // Smaller means finer: after a build at 0.002, a resolution of 0.001 is due and 0.005 is not.
  return ifFiner && (PickResolution <= 0 || resolution < PickResolution);
}
