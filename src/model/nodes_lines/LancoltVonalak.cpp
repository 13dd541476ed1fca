// The chain of a line walk kept as a linked list in a record store.
#include "model/nodes_lines/LancoltVonalak.h"

#include "model/domains/DBRegioObj.h"

int32_t TLancoltVonalak::GetPrevious(int64_t i) const {
  int32_t v = 0;
  GetPart(i, 4, &v, 4);
  return v;
}

int32_t TLancoltVonalak::GetNext(int64_t i) const {
  int32_t v = 0;
  GetPart(i, 8, &v, 4);
  return v;
}

// The new record carries its own link when appended, then the neighbour is pointed back at it.
// Starting with entry 1, linking 2 forwards and 3 backwards from 1 gives the chain 3, 1, 2.
int64_t TLancoltVonalak::Link(int32_t line, uint8_t direction, int64_t from, bool forward) {
  const bool linked = from >= 1 && from <= Count();
  TLancoltVonalRec r{line, 0, 0, direction};
  if (linked) (forward ? r.Previous : r.Next) = int32_t(from);
  const int64_t i = TSwapFile::Append(&r);
  if (linked && i > 0) {
    if (forward) SetNext(from, int32_t(i));
    else SetPrevious(from, int32_t(i));
  }
  return i;
}

void TLancoltVonalak::GetEdges(TRegioPoliDataA& edges) const {
  edges.clear();
  int64_t head = 0;
  for (int64_t i = Count(); i >= 1 && head == 0; --i)
    if (GetPrevious(i) == 0) head = i;
  TLancoltVonalRec r;
  // The size limit is what stops a looping link: no more edges are collected than there are
  // entries.
  for (int64_t i = head; i >= 1 && i <= Count() && int64_t(edges.size()) < Count(); i = r.Next) {
    GetEntry(i, r);
    edges.push_back({r.Line, r.Direction});
  }
}
