#include "model/properties/DBFuggvenyObj.h"

bool TDBFuggvenyObj::GetPoint(int64_t i, int64_t j, TFunctionPoint& p) const {
  p = TFunctionPoint{};
  return j >= 1 && j <= GetSubCount(i) && GetSubItem(i, j, &p);
}
