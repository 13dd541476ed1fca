#include "foundation/geometry/LineList.h"
#include "foundation/text/ListError.h"

#include <algorithm>

namespace {

uint64_t PairKey(int32_t s, int32_t e) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(s)) << 32) | static_cast<uint32_t>(e);
}

}  // namespace

TLineList::TLineList(TListErrorEvent OnError)
    : Points(std::make_unique<TPointList>(OnError)),
      Order(std::make_unique<TIntegerList>(64, OnError)),
      Tags(std::make_unique<TIntegerList>(64, OnError)),
      Lists(std::make_unique<TIntListPointerList>(OnError)),
      OnError(std::move(OnError)) {
  Clear();
}

TLineList::~TLineList() { Clear(); }

void TLineList::Error(const std::string& Msg, const TListErrorEvent& Handler, int32_t Plain) {
  RaiseListError<ELineListError>(Msg, Handler, Plain, __builtin_return_address(0));
}

void TLineList::CheckIndex(int32_t Index, int32_t Limit) {
  if (Index < 0 || Index > Limit)
    Error(ListFormat("LineList index out of bounds (%d)", Index), OnError, -1);
}

void TLineList::Clear() {
  Order->Clear();
  Points->Clear();
  Tags->Clear();
  Lists->Clear();
  Lines.clear();
  LineCount = 0;
  RecordOf.Clear();
  StartsAt.Reset(0);
  EndsAt.Reset(0);
  Dirty = false;
}

std::unique_ptr<TIntegerList> TLineList::CopyOf(const TIntegerList* List) const {
  if (!List) return nullptr;
  auto copy = std::make_unique<TIntegerList>(64);
  copy->AddList(*List, true);
  return copy;
}

void TLineList::Rebuild() {
  const size_t npts = static_cast<size_t>(Points->Count());
  StartsAt.Reset(npts);
  EndsAt.Reset(npts);
  const int32_t n = Count();
  for (int32_t pos = 0; pos < n; ++pos) {
    const TSegmentRec& r = Segment(pos);
    StartsAt.Append(r.StartPt, pos);
    EndsAt.Append(r.EndPt, pos);
  }
  Dirty = false;
}

void TLineList::Indexed() {
  if (Dirty) Rebuild();
  const size_t npts = static_cast<size_t>(Points->Count());
  StartsAt.Grow(npts);
  EndsAt.Grow(npts);
}

void TLineList::NoteAppended(int32_t Position) {
  if (Dirty) return;
  Indexed();
  const TSegmentRec& r = Segment(Position);
  StartsAt.Append(r.StartPt, Position);
  EndsAt.Append(r.EndPt, Position);
}

void TLineList::RecordsChanged() {
  RecordOf.Clear();
  for (int32_t r = 0; r < LineCount; ++r) {
    const TSegmentRec& rec = Lines[static_cast<size_t>(r)];
    RecordOf.TryEmplace(PairKey(rec.StartPt, rec.EndPt), r);
  }
  Dirty = true;
}

int32_t TLineList::FindRecord(int32_t s, int32_t e) {
  const int32_t* rec = RecordOf.Find(PairKey(s, e));
  return rec ? *rec : -1;
}

int32_t TLineList::StoreRecord(int32_t s, int32_t e) {
  Lines.push_back(TSegmentRec{s, e});
  const int32_t rec = LineCount++;
  RecordOf.TryEmplace(PairKey(s, e), rec);
  return rec;
}

int32_t TLineList::Add(const TPoint2d& P1, const TPoint2d& P2, bool ForceAdd,
                       bool AllowZeroLength, int32_t Tag, const TIntegerList* List,
                       bool CopyList) {
  int32_t result = -1;
  Guarded("TLineList.Add", false, [&] {
    const int32_t s = Points->Add(P1, false);
    const int32_t e = Points->Add(P2, false);
    const int32_t g = IndexOfPoints(s, e, 0);
    if (!ForceAdd && g != -1) {
      result = g;
      return;
    }
    if (s == e && !AllowZeroLength) return;
    if (List && !CopyList) Error("TLineList.Add: Do not copy pointers!", OnError, -1);
    std::unique_ptr<TIntegerList> copy = CopyOf(List);
    const int32_t rec = StoreRecord(s, e);
    const int32_t pos = Order->Add(rec, true);
    Tags->Add(Tag, true);
    Lists->Add(copy.release());
    NoteAppended(pos);
    result = pos;
  });
  return result;
}

void TLineList::AddFromLineList(const TLineList& Source, bool ForceAdd, bool AllowZeroLength) {
  Guarded("TLineList.AddFromLineList", true, [&] {
    const int32_t n = Source.Count();
    for (int32_t i = 0; i < n; ++i) {
      const TPoint2d p1 = Source.StartOf(i), p2 = Source.EndOf(i);
      Add(p1, p2, ForceAdd, AllowZeroLength, Source.TagAt(i), Source.ListAt(i), true);
    }
  });
}

void TLineList::LoadFromLineList(const TLineList& Source, bool ForceAdd, bool AllowZeroLength) {
  Guarded("TLineList.LoadFromLineList", true, [&] {
    if (&Source == this) {
      // Loading a list from itself must not lose it to the Clear below.
      TLineList copy(OnError);
      copy.AddFromLineList(*this, true, true);
      Clear();
      AddFromLineList(copy, ForceAdd, AllowZeroLength);
      return;
    }
    Clear();
    AddFromLineList(Source, ForceAdd, AllowZeroLength);
  });
}

void TLineList::Delete(int32_t Index) {
  CheckIndex(Index, Count() - 1);
  TObject* list = Lists->Items[static_cast<size_t>(Index)];
  Order->Delete(Index);
  Tags->Delete(Index);
  Lists->Delete(Index);
  delete list;
  PositionsChanged();
}

void TLineList::GetLine(int32_t Index, TPoint2d& P1, TPoint2d& P2) {
  CheckIndex(Index, Count() - 1);
  P1 = StartOf(Index);
  P2 = EndOf(Index);
}

void TLineList::GetStartPoint(int32_t Index, TPoint2d& P) {
  CheckIndex(Index, Count() - 1);
  P = StartOf(Index);
}

int32_t TLineList::GetTag(int32_t Index) {
  CheckIndex(Index, Count() - 1);
  return TagAt(Index);
}

TIntegerList* TLineList::GetList(int32_t Index) {
  CheckIndex(Index, Count() - 1);
  return static_cast<TIntegerList*>(Lists->Items[static_cast<size_t>(Index)]);
}

void TLineList::SetList(int32_t Index, TIntegerList* List) {
  CheckIndex(Index, Count() - 1);
  Lists->Put(Index, List);
}

int32_t TLineList::IndexOf(const TPoint2d& P1, const TPoint2d& P2, int32_t From) {
  int32_t result = -1;
  Guarded("TLineList.IndexOf", false, [&] {
    const int32_t s = Points->IndexOf(P1), e = Points->IndexOf(P2);
    if (s >= 0 && e >= 0) result = IndexOfPoints(s, e, From);
  });
  return result;
}

int32_t TLineList::IndexOfPoints(int32_t StartPt, int32_t EndPt, int32_t From) {
  CheckIndex(StartPt, Points->Count() - 1);
  CheckIndex(EndPt, Points->Count() - 1);
  CheckIndex(From, Count());
  Indexed();
  for (int32_t p = StartsAt.Head[static_cast<size_t>(StartPt)]; p >= 0;
       p = StartsAt.Next[static_cast<size_t>(p)])
    if (p >= From && Segment(p).EndPt == EndPt) return p;
  return -1;
}

void TLineList::Insert(int32_t Index, const TPoint2d& P1, const TPoint2d& P2, int32_t Tag,
                       const TIntegerList* List, bool CopyList) {
  Guarded("TLineList.Insert", true, [&] {
    CheckIndex(Index, Count());
    const int32_t s = Points->Add(P1, false);
    const int32_t e = Points->Add(P2, false);
    if (List && !CopyList) Error("TLineList.Insert: Do not copy pointers!", OnError, -1);
    std::unique_ptr<TIntegerList> copy = CopyOf(List);
    int32_t rec = FindRecord(s, e);
    if (rec < 0) rec = StoreRecord(s, e);
    const bool append = Index == Count();
    Order->Insert(Index, rec);
    Tags->Insert(Index, Tag);
    Lists->Insert(Index, copy.release());
    if (append)
      NoteAppended(Index);
    else
      PositionsChanged();
  });
}

void TLineList::SplitLine(int32_t Index, const TPoint2d& P) {
  CheckIndex(Index, Count() - 1);
  const TPoint2d u = StartOf(Index), w = EndOf(Index);
  const int32_t tag = TagAt(Index);
  Insert(Index, P, w, tag, ListAt(Index), true);
  Insert(Index, u, P, tag, ListAt(Index), true);
  Delete(Index + 2);
}

std::unique_ptr<TIntegerList> TLineList::LinesStartingAt(int32_t Index, int32_t Which) {
  CheckIndex(Index, Count() - 1);
  Indexed();
  const TSegmentRec& r = Segment(Index);
  const int32_t pt = Which == 1 ? r.StartPt : r.EndPt;
  auto out = std::make_unique<TIntegerList>(64, OnError);
  StartsAt.ForEach(pt, [&](int32_t pos) { out->Add(pos, true); });
  return out;
}

std::unique_ptr<TIntegerList> TLineList::LinesEndingAt(int32_t Index, int32_t Which) {
  CheckIndex(Index, Count() - 1);
  Indexed();
  const TSegmentRec& r = Segment(Index);
  const int32_t pt = Which == 1 ? r.StartPt : r.EndPt;
  auto out = std::make_unique<TIntegerList>(64, OnError);
  EndsAt.ForEach(pt, [&](int32_t pos) { out->Add(pos, true); });
  return out;
}

std::unique_ptr<TIntegerList> TLineList::FindMultiStartPoint() {
  std::unique_ptr<TIntegerList> result;
  Guarded("TLineList.FindMultiStartPoint", false, [&] {
    Indexed();
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i)
      if (StartsAt.Size[static_cast<size_t>(Segment(i).StartPt)] >= 2) {
        result = LinesStartingAt(i, 1);
        return;
      }
  });
  return result;
}
