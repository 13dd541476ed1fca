#include "foundation/geometry/IntegerList.h"
#include "foundation/text/ListError.h"

#include <algorithm>
#include <functional>

TIntegerList::TIntegerList(int32_t Delta, TListErrorEvent OnError)
    : OnError(std::move(OnError)), Capacity(Delta > 0 ? Delta : 0), Delta(Delta) {
  Items.resize(static_cast<size_t>(Capacity));
}

TIntegerList::~TIntegerList() { Clear(); }

void TIntegerList::Error(const std::string& Msg, const TListErrorEvent& Handler, int32_t Plain) {
  RaiseListError<EIntegerListError>(Msg, Handler, Plain, __builtin_return_address(0));
}

void TIntegerList::CheckIndex(int32_t Index, int32_t Limit) {
  if (Index < 0 || Index > Limit)
    Error(ListFormat("IntegerList index out of bounds (%d)", Index), OnError, -1);
}

void TIntegerList::Grow() {
  if (Capacity >= Count + 1) return;
  // A step of zero or below would never make room: grow by one entry then.
  Capacity += Delta > 0 ? Delta : 1;
  Items.resize(static_cast<size_t>(Capacity));
}

int32_t TIntegerList::Add(int32_t Value, bool AllowDuplicates) {
  if (!AllowDuplicates) {
    const int32_t found = IndexOf(Value);
    if (found >= 0) return found;
  }
  Grow();
  Items[static_cast<size_t>(Count)] = Value;
  return Count++;
}

void TIntegerList::AddList(const TIntegerList& List, bool AllowDuplicates) {
  // Read the count first: adding a list to itself must not run forever.
  const int32_t n = List.Count;
  for (int32_t i = 0; i < n; ++i) Add(List.Items[static_cast<size_t>(i)], AllowDuplicates);
}

void TIntegerList::Clear() {
  Count = 0;
  Capacity = 0;
  Items.clear();
  Items.shrink_to_fit();
}

void TIntegerList::Delete(int32_t Index) {
  CheckIndex(Index, Count - 1);
  std::copy(Items.begin() + Index + 1, Items.begin() + Count, Items.begin() + Index);
  --Count;
}

void TIntegerList::FillSequence(int32_t N, int32_t Start, int32_t Step) {
  if (N < 0) N = 0;
  if (Capacity < N) {
    Capacity = N;
    Items.resize(static_cast<size_t>(Capacity));
  }
  Count = N;
  for (int32_t i = 0; i < N; ++i)
    Items[static_cast<size_t>(i)] = static_cast<int32_t>(
        static_cast<int64_t>(Start) + static_cast<int64_t>(i) * Step);
}

int32_t TIntegerList::IndexOf(int32_t Value) const {
  const int32_t* p = Items.data();
  for (int32_t i = 0; i < Count; ++i)
    if (p[i] == Value) return i;
  return -1;
}

void TIntegerList::Insert(int32_t Index, int32_t Value) {
  CheckIndex(Index, Count);
  Grow();
  std::copy_backward(Items.begin() + Index, Items.begin() + Count, Items.begin() + Count + 1);
  Items[static_cast<size_t>(Index)] = Value;
  ++Count;
}

void TIntegerList::Sort(bool Ascending) {
  // Equal integers are indistinguishable, so any ordering sort gives the same
  // list as an exchange sort, in n log n.
  if (Ascending)
    std::sort(Items.begin(), Items.begin() + Count);
  else
    std::sort(Items.begin(), Items.begin() + Count, std::greater<int32_t>());
}

void TIntegerList::Exchange(int32_t I, int32_t J) {
  CheckIndex(I, Count - 1);
  CheckIndex(J, Count - 1);
  std::swap(Items[static_cast<size_t>(I)], Items[static_cast<size_t>(J)]);
}
