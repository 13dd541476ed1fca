#include "foundation/geometry/PointerList.h"
#include "foundation/text/ListError.h"

TIntListPointerList::TIntListPointerList(TListErrorEvent OnError) : OnError(std::move(OnError)) {}

TIntListPointerList::~TIntListPointerList() { Clear(); }

void TIntListPointerList::Error(const std::string& Msg, const TListErrorEvent& Handler,
                                int32_t Plain) {
  RaiseListError<EPointerListError>(Msg, Handler, Plain, __builtin_return_address(0));
}

void TIntListPointerList::CheckIndex(int32_t Index, int32_t Limit) {
  if (Index < 0 || Index > Limit)
    Error(ListFormat("PointerList index out of bounds (%d)", Index), OnError, -1);
}

int32_t TIntListPointerList::Add(TObject* Obj) {
  Items.push_back(Obj);
  return Count++;
}

void TIntListPointerList::Clear() {
  for (int32_t i = Count - 1; i >= 0; --i) {
    TObject*& entry = Items[static_cast<size_t>(i)];
    if (entry) {
      TObject* obj = entry;
      entry = nullptr;
      delete obj;
    }
  }
  Count = 0;
  Items.clear();
  Items.shrink_to_fit();
}

void TIntListPointerList::Delete(int32_t Index) {
  CheckIndex(Index, Count - 1);
  Items.erase(Items.begin() + Index);
  --Count;
}

TObject* TIntListPointerList::Get(int32_t Index) {
  CheckIndex(Index, Count - 1);
  return Items[static_cast<size_t>(Index)];
}

void TIntListPointerList::Insert(int32_t Index, TObject* Obj) {
  CheckIndex(Index, Count);
  Items.insert(Items.begin() + Index, Obj);
  ++Count;
}

void TIntListPointerList::Put(int32_t Index, TObject* Obj) {
  CheckIndex(Index, Count - 1);
  TObject* old = Items[static_cast<size_t>(Index)];
  if (old && Obj)
    Error(ListFormat("Overwriting pointerdata[%d] = $%08X with $%08X", Index,
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(old)),
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Obj))),
          OnError, -1);
  Items[static_cast<size_t>(Index)] = Obj;
}
