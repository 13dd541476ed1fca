#include "design/rccolumn/VBOBarEdit.h"

#include <algorithm>

namespace {

// Whether adding the bar would append it: no equal bar in section 1, or
// (moving) the equal bar is one of the selected bars being moved.
bool WouldAdd(const TColumnBarGeometry& geometry, const TVBOKmtList& columns, const TColumnBarRec& bar, bool moving) {
  const int32_t same = geometry.FindSameBar(bar, false);
  if (same < 1) return true;
  return moving && columns.BarHasFlag(columns.BarIndex(1, same), kBarSelected);
}

// Which of the new bars are appended, decided against the section as it is
// before the first one goes in. The new bars never touch each other (the
// checks refuse that), so none can be equal to another and the answers
// are those of adding them one by one; the section's bucket is built once
// instead of after every bar.
std::vector<char> BarsToAdd(const TVBOBarEditTarget& target, const std::vector<TColumnBarRec>& bars, bool moving) {
  std::vector<char> add(bars.size(), 0);
  for (size_t k = 0; k < bars.size(); ++k) add[k] = WouldAdd(target.Geometry, target.Columns, bars[k], moving) ? 1 : 0;
  return add;
}

int32_t Append(TVBOBarEditTarget& target, const std::vector<TColumnBarRec>& bars, const std::vector<char>& add) {
  int32_t added = 0;
  for (size_t k = 0; k < bars.size(); ++k)
    if (add[k] && target.Columns.AddBar(1, bars[k]) > 0) ++added;
  if (added > 0 && target.ResultsValid) *target.ResultsValid = false;
  return added;
}

}  // namespace

bool AllBarsInside(const TColumnBarGeometry& geometry, const std::vector<TColumnBarRec>& bars) {
  const TBarSectionOutline outline = geometry.Outline();
  for (const TColumnBarRec& b : bars)
    if (!IsInsideSection(outline, b.Y, b.Z)) return false;
  return true;
}

int32_t CheckLineLayout(const TColumnBarGeometry& geometry, const TVBOLineLayout& layout) {
  if (layout.TooDense || layout.TooMany) return kTextBarEditTooDense;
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
  const std::vector<char> add = BarsToAdd(target, bars, false);
  if (std::find(add.begin(), add.end(), 1) == add.end()) return 0;
  if (target.AddUndoStep) target.AddUndoStep(stepName);
  return Append(target, bars, add);
}

bool PlaceImages(TVBOBarEditTarget& target, const std::vector<TColumnBarRec>& source,
                 const std::vector<TColumnBarRec>& images, bool copy, const std::string& stepName) {
  bool changes = false;
  std::vector<char> add;
  if (copy) {
    add = BarsToAdd(target, images, false);
    changes = std::find(add.begin(), add.end(), 1) != add.end();
  } else {
    // A move changes nothing only when every image stays on its own bar.
    changes = images.size() != source.size();
    for (size_t k = 0; !changes && k < images.size(); ++k) changes = !SameBar(images[k], source[k]);
    if (changes) add = BarsToAdd(target, images, true);
  }
  if (changes) {
    if (target.AddUndoStep) target.AddUndoStep(stepName);
    Append(target, images, add);
    // The images came in unselected; the selected bars are the sources.
    if (!copy) {
      target.Columns.DeleteSelectedBars(1);
      if (target.ResultsValid) *target.ResultsValid = false;
    }
  }
  target.Columns.SelectAll(false);
  return changes;
}
