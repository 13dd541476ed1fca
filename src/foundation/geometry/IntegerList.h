// Growable list of 32-bit integers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/ListErrorEvent.h"
#include "platform/system/Object.h"

using TIntegerArray = std::vector<int32_t>;
using TPointerArray = std::vector<void*>;
using TDoubleArray = std::vector<double>;

class TIntegerList : public TObject {
 public:
  // Entries 0..Count-1 are in use; the vector's size is Capacity. Clients read
  // Items and Count directly and change the list only through its operations.
  TIntegerArray Items;
  int32_t Count = 0;
  TListErrorEvent OnError;
  int32_t Capacity = 0;
  int32_t Delta = 0;

  TIntegerList(int32_t Delta, TListErrorEvent OnError = nullptr);
  ~TIntegerList() override;

  int32_t Add(int32_t Value, bool AllowDuplicates);
  void AddList(const TIntegerList& List, bool AllowDuplicates);
  void Clear();
  void Delete(int32_t Index);
  void FillSequence(int32_t N, int32_t Start, int32_t Step);
  int32_t IndexOf(int32_t Value) const;
  void Insert(int32_t Index, int32_t Value);
  void Sort(bool Ascending);
  void Exchange(int32_t I, int32_t J);

  [[noreturn]] virtual void Error(const std::string& Msg, const TListErrorEvent& Handler,
                                  int32_t Plain);

 private:
  void Grow();
  void CheckIndex(int32_t Index, int32_t Limit);
};
