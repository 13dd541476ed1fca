// What the Eurocode 2 rules read of a section record: its one rectangle of
// Eurocode 2 concrete and the bars of Eurocode 2 steel on one face.
#pragma once

#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxec2318/Ec2Materials.h"

namespace ec2 {

struct SectionView {
  const Ec2BetonGegevens* concrete;
  double b, h, yMin, yMax;
};

// False unless the record holds exactly one part of Eurocode 2 concrete
// with a positive bounding box.
bool SectionViewOf(const DrsnRecord* drsn, SectionView* out);

struct FaceBars {
  double area;      // count-2 bar areas
  double y;         // their centroid
  double fyk, fyd, Es;  // of the last bar's steel
  int count;
};

// The bars of Eurocode 2 steel above the rectangle's mid-height (top) or
// below it; none gives area 0.
FaceBars FaceBarsOf(const DrsnRecord* drsn, const SectionView& view, bool top);

}  // namespace ec2
