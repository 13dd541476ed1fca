/*
 * Keeps a list of owned polygons and answers questions about the region they form together.
 * Positions used by callers go through Order, which holds slot numbers into Items; deleting
 * empties a slot without moving the others, and every function that adds a polygon must extend
 * Items, Order and ItemCount together. Containment and intersection queries are handed to a
 * TRegionIndex, often after a cheap box test. Area signs tell outlines (positive) from holes
 * (negative), and BuildTree uses size and containment to nest them, which FindRedundant then
 * reads. The polygon and line list operations that need this list type are defined here too.
 */
#include "foundation/geometry/PolygonList.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "foundation/geometry/RegionIndex.h"
#include "foundation/text/ListError.h"

using polygon_tree::TTreeNode;

// Line list operations that take a polygon list.

void TLineList::AddFromPolygonList(const TPolygonList& Polygons, bool ForceAdd,
                                   bool AllowZeroLength) {
  const int32_t n = Polygons.Count();
  for (int32_t i = 0; i < n; ++i)
    AddFromLineList(*Polygons.GetPolygon(i), ForceAdd, AllowZeroLength);
}

void TLineList::LoadFromPolygonList(const TPolygonList& Polygons, bool ForceAdd,
                                    bool AllowZeroLength) {
  Clear();
  AddFromPolygonList(Polygons, ForceAdd, AllowZeroLength);
}

// Polygon operations that need a list.

bool TPolygon::ContainsSegment(const TPoint2d& P1, const TPoint2d& P2, bool& BothOnBoundary) {
  // The index is built for this one question and then dropped. For many questions about the same
  // polygon, keep one TRegionIndex instead, as BuildTree does.
  TRegionIndex index(*this, false);
  return index.SegmentInside(P1, P2, BothOnBoundary);
}

bool TPolygon::ContainsPolygon(TPolygon& Other) {
  TPoint2d minA, maxA, minB, maxB;
  MinPoint(minA);
  MaxPoint(maxA);
  Other.MinPoint(minB);
  Other.MaxPoint(maxB);
  // Polygons whose boxes do not overlap cannot contain one another, so the cost of building the
  // index is avoided.
  if (!BoxesOverlap2D(minA, maxA, minB, maxB)) return false;
  TRegionIndex index(*this, Other.Count() > 4);
  return index.PolyIsInside(Other);
}

std::unique_ptr<TPolygonList> TPolygon::SplitAtCommonStartPoints() {
  auto result = std::make_unique<TPolygonList>(OnError);
  if (Count() == 0) return result;
  // Depth first, first half first, with an explicit stack: an outline may pass
  // through many repeated vertices.
  std::vector<std::unique_ptr<TPolygon>> pending;
  std::unique_ptr<TPolygon> first, second;
  if (!KozosKezdoPontSzetvagas(first, second)) {
    result->AddCopy(*this);
    return result;
  }
  // The second half goes on the stack first so that the first half is taken next. If a polygon
  // splits into A and B, and A into A1 and A2, the result holds A1, A2, B.
  pending.push_back(std::move(second));
  pending.push_back(std::move(first));
  while (!pending.empty()) {
    std::unique_ptr<TPolygon> p = std::move(pending.back());
    pending.pop_back();
    // A piece that cannot be split further is copied to the result, and an empty one is dropped.
    // first and second were moved from above and are filled anew by each successful split.
    if (p->Count() > 0 && p->KozosKezdoPontSzetvagas(first, second)) {
      pending.push_back(std::move(second));
      pending.push_back(std::move(first));
    } else if (p->Count() > 0) {
      result->AddCopy(*p);
    }
  }
  return result;
}

// The polygon list.

TPolygonList::TPolygonList(TListErrorEvent OnError)
    : Order(std::make_unique<TIntegerList>(64)), OnError(std::move(OnError)) {}

TPolygonList::~TPolygonList() { Clear(); }

void TPolygonList::Error(const std::string& Msg, const TListErrorEvent& Handler,
                         int32_t Plain) const {
  // The return address identifies the caller of Error and is passed on with the report. The
  // functions here go on without a check of their own after CheckIndex, so they depend on Error
  // not returning.
  RaiseListError<EPolygonListError>(Msg, Handler, Plain, __builtin_return_address(0));
}

void TPolygonList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    Error(ListFormat("PolygonList index out of bounds (%d)", Index), OnError, -1);
}

int32_t TPolygonList::Add() {
  Items.push_back(std::make_unique<TPolygon>(OnError));
  // The slot number stored in Order is the old ItemCount, which must equal the index of the
  // polygon just appended to Items. The position returned differs from it once something has been
  // deleted.
  Order->Add(ItemCount++, true);
  return Count() - 1;
}

int32_t TPolygonList::AddCopy(TPolygon& Polygon) {
  const int32_t pos = Add();
  GetPolygon(pos)->Assign(Polygon);
  return pos;
}

void TPolygonList::AddFromPolygonList(const TPolygonList& List) {
  try {
    // The count is taken before the loop, so a list added to itself is doubled once instead of
    // growing without end.
    const int32_t n = List.Count();
    for (int32_t i = 0; i < n; ++i) AddCopy(*List.GetPolygon(i));
  } catch (...) {
    // A failure empties the whole list, including polygons that were there before the call, and is
    // then reported as a list error.
    Clear();
    Error("TPolygonList.AddFromPolygonList", OnError, 0);
  }
}

void TPolygonList::Assign(const TPolygonList& List) {
  // Without this check, Clear would destroy the source before it is copied.
  if (&List == this) return;
  Clear();
  AddFromPolygonList(List);
}

int32_t TPolygonList::AddRectangle(const TPoint2d& Min, const TPoint2d& Max, double Margin) {
  const int32_t pos = Add();
  TPolygon* p = GetPolygon(pos);
  const TPoint2d c[4] = {{Min.x - Margin, Min.y - Margin},
                         {Max.x + Margin, Min.y - Margin},
                         {Max.x + Margin, Max.y + Margin},
                         {Min.x - Margin, Max.y + Margin}};
  // The four corners run counterclockwise from the lower left when Min is below Max, and the
  // modulo joins the last one to the first. Min (0,0), Max (10,5) and Margin 1 give a rectangle
  // from (-1,-1) to (11,6).
  for (int i = 0; i < 4; ++i) p->Add(c[i], c[(i + 1) % 4], false, true, -1, nullptr, true);
  return pos;
}

void TPolygonList::Clear() {
  try {
    for (int32_t i = 0; i < Count(); ++i)
      Items[static_cast<size_t>(Order->Items[static_cast<size_t>(i)])].reset();
    Order->Clear();
    Items.clear();
    // Must return to 0 together with Items, or the next Add would record a slot that does not
    // exist.
    ItemCount = 0;
  } catch (...) {
    Error("TPolygonList.Clear", OnError, 0);
  }
}

void TPolygonList::Delete(int32_t Index) {
  CheckIndex(Index);
  // The slot is emptied but stays in Items, so the slot numbers held in Order remain valid. After
  // Delete(1) on A, B, C, Order holds 0 and 2 and position 1 is now C: positions behind Index drop
  // by one, and pointers to the deleted polygon are dead.
  Items[static_cast<size_t>(Order->Items[static_cast<size_t>(Index)])].reset();
  Order->Delete(Index);
}

TPolygon* TPolygonList::GetPolygon(int32_t Index) const {
  CheckIndex(Index);
  // Two steps: the position gives a slot, the slot gives the polygon. The list keeps ownership of
  // what is returned.
  return Items[static_cast<size_t>(Order->Items[static_cast<size_t>(Index)])].get();
}

int32_t TPolygonList::Get_LPCount() const {
  int32_t total = 0;
  Guarded("TPolygonList.Get_LPCount", [&] {
    for (int32_t i = 0; i < Count(); ++i)
      if (const TPolygon* p = GetPolygon(i)) total += p->Count();
  });
  return total;
}

int32_t TPolygonList::LinearIndex(int32_t PolyIndex, int32_t LineIndex) const {
  CheckIndex(PolyIndex);
  if (LineIndex < 0 || LineIndex >= GetPolygon(PolyIndex)->Count())
    Error(ListFormat("TPolygon index out of bounds (%d)", LineIndex), OnError, -1);
  int32_t index = LineIndex;
  for (int32_t i = 0; i < PolyIndex; ++i) index += GetPolygon(i)->Count();
  return index;
}

void TPolygonList::SplitLinearIndex(int32_t Index, int32_t& PolyIndex,
                                    int32_t& LineIndex) const {
  if (Index >= 0) {
    int32_t rest = Index;
    for (int32_t i = 0; i < Count(); ++i) {
      const int32_t n = GetPolygon(i)->Count();
      if (rest < n) {
        PolyIndex = i;
        LineIndex = rest;
        return;
      }
      rest -= n;
    }
  }
  Error(ListFormat("PolygonList Line/Point index out of bounds (%d)", Index), OnError, -1);
}

void TPolygonList::GetLine(int32_t Index, TPoint2d& P1, TPoint2d& P2) const {
  try {
    int32_t poly = 0, line = 0;
    SplitLinearIndex(Index, poly, line);
    GetPolygon(poly)->GetLine(line, P1, P2);
  } catch (...) {
    // The outputs are zeroed before the error is raised, so a caller that handles it does not see
    // stale points.
    P1 = P2 = TPoint2d{};
    Error("TPolygonList.GetLine", OnError, 0);
  }
}

void TPolygonList::MinPoint(TPoint2d& P) const {
  P = TPoint2d{};
  for (int32_t i = 0; i < Count(); ++i) {
    TPoint2d m;
    GetPolygon(i)->MinPoint(m);
    // The first polygon sets the start value. Starting from (0, 0) would pull the origin into the
    // bounds of a list that lies away from it. An empty list gives (0, 0).
    if (i == 0)
      P = m;
    else
      PointMin2D(P, m, P);
  }
}

void TPolygonList::MaxPoint(TPoint2d& P) const {
  P = TPoint2d{};
  for (int32_t i = 0; i < Count(); ++i) {
    TPoint2d m;
    GetPolygon(i)->MaxPoint(m);
    if (i == 0)
      P = m;
    else
      PointMax2D(P, m, P);
  }
}

// Walks the whole list for a single coordinate, as do the three functions below; call MinPoint or
// MaxPoint once when both coordinates are needed.
double TPolygonList::MinX() const {
  TPoint2d p;
  MinPoint(p);
  return p.x;
}
double TPolygonList::MinY() const {
  TPoint2d p;
  MinPoint(p);
  return p.y;
}
double TPolygonList::MaxX() const {
  TPoint2d p;
  MaxPoint(p);
  return p.x;
}
double TPolygonList::MaxY() const {
  TPoint2d p;
  MaxPoint(p);
  return p.y;
}

double TPolygonList::TotalArea() const {
  double sum = 0.0;
  // The areas are signed, so holes reduce the sum: an outline of 100 with a hole of -20 gives 80.
  for (int32_t i = 0; i < Count(); ++i) sum += GetPolygon(i)->Get_Terulet();
  return sum;
}

std::unique_ptr<TPolygonList> TPolygonList::InvertAll() const {
  auto r = std::make_unique<TPolygonList>(OnError);
  for (int32_t i = 0; i < Count(); ++i) {
    std::unique_ptr<TPolygon> inv = GetPolygon(i)->InvertPolygon();
    // The new polygon is adopted rather than copied, so Items, Order and ItemCount are advanced by
    // hand as in Add. Position i of the result belongs to position i here.
    r->Items.push_back(std::move(inv));
    r->Order->Add(r->ItemCount++, true);
  }
  return r;
}

std::unique_ptr<TPolygonList> TPolygonList::SzakaszEgyesites(bool MergeLists) const {
  std::unique_ptr<TPolygonList> r;
  Guarded("TPolygonList.SzakaszEgyesites", [&] {
    r = std::make_unique<TPolygonList>(OnError);
    for (int32_t i = 0; i < Count(); ++i) {
      r->Items.push_back(GetPolygon(i)->SzakaszEgyesites(MergeLists));
      r->Order->Add(r->ItemCount++, true);
    }
  });
  return r;
}

std::unique_ptr<TIntegerList> TPolygonList::SortedByArea(bool Ascending) const {
  const int32_t n = Count();
  // An empty list gives a null pointer and not an empty result, so callers must check it. The
  // values returned are positions, which a later Delete makes stale.
  if (n == 0) return nullptr;
  std::vector<double> area(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) area[static_cast<size_t>(i)] = GetPolygon(i)->Get_Terulet();
  std::vector<int32_t> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  // Equal areas keep their position order.
  std::stable_sort(perm.begin(), perm.end(), [&](int32_t a, int32_t b) {
    return Ascending ? area[static_cast<size_t>(a)] < area[static_cast<size_t>(b)]
                     : area[static_cast<size_t>(a)] > area[static_cast<size_t>(b)];
  });
  auto r = std::make_unique<TIntegerList>(64, OnError);
  for (int32_t v : perm) r->Add(v, true);
  return r;
}

std::unique_ptr<TPolygonList> TPolygonList::SplitAll(bool RemoveDegenerate) const {
  auto r = std::make_unique<TPolygonList>(OnError);
  for (int32_t i = 0; i < Count(); ++i) {
    std::unique_ptr<TPolygonList> pieces = GetPolygon(i)->SplitAtCommonStartPoints();
    for (int32_t k = 0; k < pieces->Count(); ++k) {
      // The pieces change owner instead of being copied. Position k is translated through the
      // Order of pieces, and the slot left behind holds null.
      r->Items.push_back(std::move(pieces->Items[static_cast<size_t>(
          pieces->Order->Items[static_cast<size_t>(k)])]));
      r->Order->Add(r->ItemCount++, true);
    }
    pieces->Order->Clear();  // its polygons moved over
  }
  if (RemoveDegenerate)
    for (int32_t i = r->Count() - 1; i >= 0; --i)
      if (r->GetPolygon(i)->IsDegenerate()) r->Delete(i);
  return r;
}

bool TPolygonList::PointInside(const TPoint2d& P, bool& OnBoundary) const {
  TRegionIndex index(*this, false);
  return index.PointInside(P, OnBoundary);
}

bool TPolygonList::SegmentInside(const TPoint2d& P1, const TPoint2d& P2,
                                 bool& BothOnBoundary) const {
  TRegionIndex index(*this, false);
  return index.SegmentInside(P1, P2, BothOnBoundary);
}

bool TPolygonList::PolyIsInside(TPolygon& Polygon) const {
  bool result = false;
  Guarded("TPolygonList.PolyIsInside", [&] {
    TPoint2d minA, maxA, minB, maxB;
    Polygon.MinPoint(minA);
    Polygon.MaxPoint(maxA);
    MinPoint(minB);
    MaxPoint(maxB);
    if (!BoxesOverlap2D(minA, maxA, minB, maxB)) return;
    TRegionIndex index(*this, Polygon.Count() > 4);
    result = index.PolyIsInside(Polygon);
  });
  return result;
}

int32_t TPolygonList::IntersectSegment(const TPoint2d& P1, const TPoint2d& P2,
                                       std::unique_ptr<TPointList>& Points, bool Sorted,
                                       bool WithEnds) const {
  if (!Points) Points = std::make_unique<TPointList>(OnError);
  TRegionIndex index(*this, false);
  return index.IntersectSegment(P1, P2, *Points, Sorted, WithEnds);
}

int32_t TPolygonList::FindContainingPolygon(const TPoint2d& P1, const TPoint2d& P2,
                                            bool& BothOnBoundary) const {
  if (!SegmentInside(P1, P2, BothOnBoundary)) return -1;
  // In ascending order the first polygon that contains the segment is the smallest one. With areas
  // -40, 25 and 100, the hole is skipped and 25 is tried before 100. The segment must already lie
  // in the region as a whole, and BothOnBoundary keeps the answer of that test.
  std::unique_ptr<TIntegerList> sorted = SortedByArea(true);
  if (!sorted) return -1;
  for (int32_t k = 0; k < sorted->Count; ++k) {
    TPolygon* p = GetPolygon(sorted->Items[static_cast<size_t>(k)]);
    if (p->Get_Terulet() <= 0.0) continue;
    bool both = false;
    if (p->ContainsSegment(P1, P2, both)) return sorted->Items[static_cast<size_t>(k)];
  }
  return -1;
}

std::unique_ptr<TTreeNode> TPolygonList::BuildTree() const {
  auto root = std::make_unique<TTreeNode>(nullptr, "PolygonList", -1, TotalArea(), OnError);
  const int32_t n = Count();
  std::vector<double> area(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) area[static_cast<size_t>(i)] = GetPolygon(i)->Get_Terulet();
  // Decreasing absolute area; of two nearly equal areas the outline (positive)
  // goes before the hole, so that an outline contains its coinciding hole.
  std::vector<int32_t> order;
  for (int32_t i = 0; i < n; ++i) {
    const double a = area[static_cast<size_t>(i)];
    size_t at = order.size();
    for (size_t k = 0; k < order.size(); ++k) {
      const double c = area[static_cast<size_t>(order[k])];
      if (std::fabs(a) >= std::fabs(c)) {
        // With areas 100 and -100 the hole does not stop at the equal outline but goes behind it.
        // If the hole came first, the outline is inserted in front of it, so the input order does
        // not matter.
        if (std::fabs(std::fabs(a) - std::fabs(c)) < PlaneTolerance && a < 0 && c > 0) continue;
        at = k;
        break;
      }
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), i);
  }
  std::vector<bool> placed(static_cast<size_t>(n), false);
  std::vector<std::unique_ptr<TRegionIndex>> indexes(static_cast<size_t>(n));
  auto contains = [&](int32_t k, int32_t m) {
    TPolygon* pk = GetPolygon(k);
    TPolygon* pm = GetPolygon(m);
    TPoint2d minA, maxA, minB, maxB;
    pk->MinPoint(minA);
    pk->MaxPoint(maxA);
    pm->MinPoint(minB);
    pm->MaxPoint(maxB);
    if (!BoxesOverlap2D(minA, maxA, minB, maxB)) return false;
    auto& index = indexes[static_cast<size_t>(k)];
    // The index of a container is built when it is first needed and kept for the rest of the call,
    // because the same polygon is tested against many candidates.
    if (!index) index = std::make_unique<TRegionIndex>(*pk, true);
    return index->PolyIsInside(*pm);
  };
  // Placement, depth first with an explicit stack: (order slot, node) pairs.
  struct Frame { size_t slot; TTreeNode* node; size_t next; };
  for (size_t s = 0; s < order.size(); ++s) {
    const int32_t top = order[s];
    if (placed[static_cast<size_t>(top)]) continue;
    std::vector<Frame> stack;
    auto place = [&](size_t slot, TTreeNode* parent) {
      const int32_t k = order[slot];
      const int32_t child = parent->AddChild("Polygon", k, area[static_cast<size_t>(k)]);
      placed[static_cast<size_t>(k)] = true;
      // The search for contents starts just behind the polygon's own slot: those before it are
      // larger or equal and cannot belong inside it.
      stack.push_back(Frame{slot, parent->GetChild(child), slot + 1});
    };
    place(s, root.get());
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next >= order.size()) {
        stack.pop_back();
        continue;
      }
      // The slot is advanced before place is called, because place pushes onto the stack and may
      // move its frames, after which f is no longer valid.
      const size_t slot = f.next++;
      const int32_t m = order[slot];
      // A polygon just placed collects its own contents before its parent goes on. With 100 around
      // 50 around 10, the 10 lands under the 50 and is already placed when the 100 reaches it.
      // What nothing contains becomes a child of the root.
      if (!placed[static_cast<size_t>(m)] && contains(order[f.slot], m)) place(slot, f.node);
    }
  }
  return root;
}

std::unique_ptr<TIntegerList> TPolygonList::FindRedundant(bool Delete) {
  auto result = std::make_unique<TIntegerList>(64);
  std::unique_ptr<TTreeNode> tree = BuildTree();
  auto sign = [](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  std::vector<TTreeNode*> stack{tree.get()};
  while (!stack.empty()) {
    TTreeNode* node = stack.back();
    stack.pop_back();
    // The root counts as a hole, so outlines are expected at the top level and a hole there is
    // redundant. Below it the signs should alternate. With 100 around 40 around -10, the 40 is
    // redundant, but the -10 stays because its direct parent is positive.
    const int parentSign = node == tree.get() ? -1 : sign(node->Value);
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
      TTreeNode* child = node->GetChild(i);
      if (sign(child->Value) == parentSign) result->Add(child->Tag, true);
      stack.push_back(child);
    }
  }
  // Ascending order lets the loop below delete from the highest position down, so the positions
  // still to be deleted do not shift.
  result->Sort(true);
  if (Delete) {
    for (int32_t i = result->Count - 1; i >= 0; --i)
      this->Delete(result->Items[static_cast<size_t>(i)]);
    // The positions no longer match the list after the deletions, so the caller gets an empty
    // result in this mode.
    result->Clear();
  }
  return result;
}
