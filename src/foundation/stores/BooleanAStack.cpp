#include "foundation/stores/BooleanAStack.h"

void TBooleanAStack::Push(const uint8_t* values, int64_t n) {
  uint8_t head[8] = {};
  const int64_t i = Add(head);
  if (n > 0) AddSubItems(i, n, values);
}

void TBooleanAStack::Push(const TSwapBool& values) {
  std::vector<uint8_t> v(size_t(values.Count()));
  if (!v.empty()) values.GetRange(1, values.Count(), v.data());
  Push(v);
}

bool TBooleanAStack::Pop(std::vector<uint8_t>& values) {
  const int64_t i = Count();
  if (i < 1) return false;
  values.resize(size_t(GetSubCount(i)));
  if (!values.empty()) GetSubItems(i, values.data());
  Delete(i);
  return true;
}

bool TBooleanAStack::Pop(TSwapBool& values) {
  std::vector<uint8_t> v;
  if (!Pop(v)) return false;
  values.Clear();
  if (!v.empty()) values.PutRange(1, int64_t(v.size()), v.data());
  return true;
}
