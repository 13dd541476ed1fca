#include "design/rccolumn/VBOBarEdit.h"

namespace {

// Whether adding the bar would append it: no equal bar in section 1, or
// (moving) the equal bar is one of the selected bars being moved.
bool WouldAdd(const TColumnBarGeometry& geometry, const TVBOKmtList& columns, const TColumnBarRec& bar, bool moving) {
  const int32_t same = geometry.FindSameBar(bar, false);
  if (same < 1) return true;
  return moving && columns.BarHasFlag(columns.BarIndex(1, same), kBarSelected);
}

}  // namespace

bool AllBarsInside(const TColumnBarGeometry& geometry, const std::vector<TColumnBarRec>& bars) {
  const TBarSectionOutline outline = geometry.Outline();
  for (const TColumnBarRec& b : bars)
    if (!IsInsideSection(outline, b.Y, b.Z)) return false;
  return true;
}

int32_t CheckLineLayout(const TColumnBarGeometry& geometry, const TVBOLineLayout& layout) {
  if (layout.TooDense) return kTextBarEditTooDense;
  const TBarSectionOutline outline = geometry.Outline();
  for (const TColumnBarRec& b : layout.Bars) {
    if (geometry.BarCollides(b, false)) return kTextBarEditCollides;
    if (!IsInsideSection(outline, b.Y, b.Z)) return kTextBarEditOutside;
  }
  return 0;
}

int32_t CheckNewBars(const TColumnBarGeometry& geometry, const std::vector<TColumnBarRec>& bars, bool skipSelected) {
  if (AnyTwoBarsTouch(bars)) return kTextBarEditCollides;
  for (const TColumnBarRec& b : bars)
    if (geometry.BarCollides(b, skipSelected)) return kTextBarEditCollides;
  if (!AllBarsInside(geometry, bars)) return kTextBarEditOutside;
  return 0;
}

int32_t AddLayoutBars(TVBOBarEditTarget& target, const std::vector<TColumnBarRec>& bars, const std::string& stepName) {
  bool any = false;
  for (const TColumnBarRec& b : bars)
    if (WouldAdd(target.Geometry, target.Columns, b, false)) {
      any = true;
      break;
    }
  if (!any) return 0;
  if (target.AddUndoStep) target.AddUndoStep(stepName);
  int32_t added = 0;
  for (const TColumnBarRec& b : bars)
    if (target.Geometry.AddBarUnlessPresent(b, false) > 0) ++added;
  return added;
}

bool PlaceImages(TVBOBarEditTarget& target, const std::vector<TColumnBarRec>& source,
                 const std::vector<TColumnBarRec>& images, bool copy, const std::string& stepName) {
  bool changes = false;
  if (copy) {
    for (const TColumnBarRec& b : images)
      if (WouldAdd(target.Geometry, target.Columns, b, false)) {
        changes = true;
        break;
      }
  } else {
    // A move changes nothing only when every image stays on its own bar.
    changes = images.size() != source.size();
    for (size_t k = 0; !changes && k < images.size(); ++k) changes = !SameBar(images[k], source[k]);
  }
  if (changes) {
    if (target.AddUndoStep) target.AddUndoStep(stepName);
    for (const TColumnBarRec& b : images) target.Geometry.AddBarUnlessPresent(b, !copy);
    // The images came in unselected; the selected bars are the sources.
    if (!copy) target.Columns.DeleteSelectedBars(1);
  }
  target.Columns.SelectAll(false);
  return changes;
}
