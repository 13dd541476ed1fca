#include "design/rccolumn/ColumnSelection.h"

#include <algorithm>
#include <cmath>

#include "design/rccolumn/VBOEllSession.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"

TColumnSelection CheckColumnSelection(const TKorvDataBase& model) {
  TColumnSelection s;
  TDBVonalObj& lines = model.Lines();
  // A length within the tolerance of the model's editing is the same length.
  const double tolerance = std::max(model.ModelTolerance(), 0.0);
  int32_t first = 0;
  for (int64_t i = 1; i <= lines.Count(); ++i) {
    if (!lines.HasFlag(i, kFlagsSelected) || !TVBOEllSession::IsConcreteMember(model, i)) continue;
    TLineAttrRec a{};
    lines.GetAttr(i, a);
    TLineRCParamRec p{};
    lines.RCParams().GetParams(i, p);
    const double length = lines.GetLength(i);
    if (++s.Count == 1) {
      s.FirstLine = int32_t(i);
      s.Section = a.Section;
      s.Length = length;
      first = p.ColumnSection;
      continue;
    }
    if (a.Section != s.Section || std::fabs(length - s.Length) > tolerance) s.Differ = true;
    // Members without a column section take the others' one.
    if (p.ColumnSection != 0) {
      if (first == 0) first = p.ColumnSection;
      else if (p.ColumnSection != first) s.ColumnSectionsDiffer = true;
    }
  }
  s.ColumnSection = s.ColumnSectionsDiffer ? 0 : first;
  return s;
}

bool ModelHasBeams(const TKorvDataBase& model) {
  TDBVonalObj& lines = model.Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.GetKind(i) == lkBeam) return true;
  return false;
}
