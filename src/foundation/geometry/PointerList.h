// List of owned objects (the integer lists attached to segments, the children of
// a tree node). Clear and destruction free the objects; Delete hands the removed
// object back to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/ListErrorEvent.h"
#include "platform/system/Object.h"

class TIntListPointerList : public TObject {
 public:
  // Owning pointers; the vector's size always equals Count. nil entries allowed.
  std::vector<TObject*> Items;
  int32_t Count = 0;
  TListErrorEvent OnError;

  explicit TIntListPointerList(TListErrorEvent OnError = nullptr);
  ~TIntListPointerList() override;

  int32_t Add(TObject* Obj);
  void Clear();
  void Delete(int32_t Index);
  TObject* Get(int32_t Index);
  void Insert(int32_t Index, TObject* Obj);
  // Never overwrites a stored object with another: store nil first to drop it.
  void Put(int32_t Index, TObject* Obj);

  [[noreturn]] virtual void Error(const std::string& Msg, const TListErrorEvent& Handler,
                                  int32_t Plain);

 private:
  void CheckIndex(int32_t Index, int32_t Limit);
};
