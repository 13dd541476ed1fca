#include "ui/views/ViewLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/stores/SwapFile.h"
#include "model/arch/ArchModell.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBReszletObj.h"

namespace {

constexpr TKorvDataBase::TViewStore kBlockStores[lbCount] = {
    TKorvDataBase::vsPartsShown,   TKorvDataBase::vsSectionLinesShown, TKorvDataBase::vsSectionPlanesShown,
    TKorvDataBase::vsLayersShown1, TKorvDataBase::vsLayersShown2,      TKorvDataBase::vsArchItems1,
    TKorvDataBase::vsArchItems2};

// Default entries: every item shown; a storey shows all six object kinds.
std::vector<uint8_t> Defaults(int32_t recordSize, int64_t n) {
  return std::vector<uint8_t>(size_t(std::max<int64_t>(n, 0)) * size_t(recordSize), uint8_t(1));
}

bool FiniteFraction(float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; }

}  // namespace

TLayoutCounts CurrentLayoutCounts(const TKorvDataBase& db) {
  TLayoutCounts c;
  c.n[lbPartsShown] = db.Parts().Count();
  c.n[lbSectLinesShown] = db.SectionLines().Count();
  c.n[lbSectPlanesShown] = db.SectionPlanes().Count();
  c.n[lbLayerVisible] = c.n[lbLayerIdent] = db.Background().Layers().Count();
  c.n[lbArchVisible] = c.n[lbArchIdent] = db.Arch().GetFloorCount();
  return c;
}

TSwapFile& TViewLayoutStore::Block(TLayoutBlock b) const { return db_.ViewStore(kBlockStores[b]); }

int64_t TViewLayoutStore::LayoutCount() const { return Layouts().Count(); }

bool TViewLayoutStore::ReadLayout(int32_t a, TLayoutRec& r) const {
  r = TLayoutRec{};
  if (a < 1 || a > LayoutCount()) return false;
  return Layouts().Get(a, &r);
}

void TViewLayoutStore::WriteLayout(int32_t a, const TLayoutRec& r) {
  if (a < 1) return;
  Layouts().PutZeroGap(a, &r);
}

bool TViewLayoutStore::ReadView(int64_t k, TViewStateRec& r) const {
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  if (k < 1 || k > Views().Count()) return false;
  return Views().Get(k, &r);
}

void TViewLayoutStore::WriteView(int64_t k, const TViewStateRec& r) {
  if (k < 1) return;
  Views().PutZeroGap(k, &r);
}

bool TViewLayoutStore::ReadSplitter(int64_t k, TSplitterRec& r) const {
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  if (k < 1 || k > Splitters().Count()) return false;
  return Splitters().Get(k, &r);
}

void TViewLayoutStore::WriteSplitter(int64_t k, const TSplitterRec& r) {
  if (k < 1) return;
  Splitters().PutZeroGap(k, &r);
}

void TViewLayoutStore::DeleteStoredViews(int32_t first, int32_t count, const TLayoutCounts& c) {
  if (first < 1 || count < 1) return;
  TSwapFile& views = Views();
  const int64_t n = std::min<int64_t>(count, views.Count() - first + 1);
  if (n > 0) views.DeleteRange(first, n);
  for (int32_t b = 0; b < lbCount; ++b) {
    TSwapFile& block = Block(TLayoutBlock(b));
    const int64_t from = int64_t(first - 1) * c.n[b] + 1;
    const int64_t span = std::min<int64_t>(int64_t(count) * c.n[b], block.Count() - from + 1);
    if (span > 0) block.DeleteRange(from, span);
  }
  for (int32_t a = 1; a <= LayoutCount(); ++a) {
    TLayoutRec r;
    if (ReadLayout(a, r) && r.FirstView > first) {
      r.FirstView -= count;
      WriteLayout(a, r);
    }
  }
}

void TViewLayoutStore::DeleteStoredSplitters(int32_t first, int32_t count) {
  if (first < 1 || count < 1) return;
  TSwapFile& s = Splitters();
  const int64_t n = std::min<int64_t>(count, s.Count() - first + 1);
  if (n > 0) s.DeleteRange(first, n);
  for (int32_t a = 1; a <= LayoutCount(); ++a) {
    TLayoutRec r;
    if (ReadLayout(a, r) && r.FirstSplitter > first) {
      r.FirstSplitter -= count;
      WriteLayout(a, r);
    }
  }
}

void TViewLayoutStore::BlockToView(TLayoutBlock b, int64_t k, int64_t n, TSwapFile& view) const {
  const TSwapFile& block = Block(b);
  view.Clear();
  if (n <= 0) return;
  std::vector<uint8_t> entries;
  if (block.Count() > 0 && k >= 1 && block.Count() >= k * n && block.RecordSize() == view.RecordSize()) {
    entries.resize(size_t(n) * size_t(block.RecordSize()));
    if (!block.GetRange((k - 1) * n + 1, n, entries.data())) entries.clear();
  }
  if (entries.empty()) entries = Defaults(view.RecordSize(), n);
  view.PutRange(1, n, entries.data());
}

void TViewLayoutStore::ViewToBlock(TLayoutBlock b, int64_t k, int64_t n, const TSwapFile& view) {
  TSwapFile& block = Block(b);
  if (n <= 0 || k < 1) return;
  const int32_t size = block.RecordSize();
  std::vector<uint8_t> entries = Defaults(size, n);
  const int64_t have = std::min<int64_t>(n, view.Count());
  if (have > 0 && view.RecordSize() == size) view.GetRange(1, have, entries.data());
  const int64_t from = (k - 1) * n + 1;
  // Blocks before k that the store lacks are filled with defaults, so that
  // block k lies where the layout looks for it.
  if (block.Count() < from - 1) {
    const std::vector<uint8_t> fill = Defaults(size, from - 1 - block.Count());
    block.PutRange(block.Count() + 1, from - 1 - block.Count(), fill.data());
  }
  block.PutRange(from, n, entries.data());
}

void TViewLayoutStore::CheckLayout(int32_t a) const {
  TLayoutRec r;
  const std::string name = "layout " + std::to_string(a);
  if (!ReadLayout(a, r)) throw ELayoutDamaged("no " + name);
  const int64_t views = Views().Count(), splitters = Splitters().Count();
  if (r.ViewCount < 1 || r.FirstView < 1 || int64_t(r.FirstView) - 1 > views - r.ViewCount)
    throw ELayoutDamaged(name + ": views outside the view records");
  // Splitters count only when the views are one more than they.
  if (r.ViewCount != r.SplitterCount + 1) return;
  if (r.SplitterCount > 0 && (r.FirstSplitter < 1 || int64_t(r.FirstSplitter) - 1 > splitters - r.SplitterCount))
    throw ELayoutDamaged(name + ": splitters outside the splitter records");
  for (int32_t f = 1; f <= r.SplitterCount; ++f) {
    TSplitterRec s;
    ReadSplitter(int64_t(r.FirstSplitter) + f - 1, s);
    const std::string splitter = name + ": splitter " + std::to_string(f);
    // A parent at or after its child would make the region walk endless.
    const int32_t parent = s.ParentSplitter;
    if (parent < 0 || parent >= f) throw ELayoutDamaged(splitter + " has parent " + std::to_string(parent));
    const float position = s.Position, start = s.Start, length = s.Length;
    if (!FiniteFraction(position) || !FiniteFraction(start) || !FiniteFraction(length) || s.Vertical > 1)
      throw ELayoutDamaged(splitter + " lies outside the desktop");
  }
  for (int32_t e = 1; e <= r.ViewCount; ++e) {
    int32_t split = 0;
    Views().GetPart(int64_t(r.FirstView) + e - 1, int32_t(offsetof(TViewStateRec, SplitIndex)), &split,
                    int32_t(sizeof split));
    if (split < 0 || split > r.SplitterCount)
      throw ELayoutDamaged(name + ": view " + std::to_string(e) + " names splitter " + std::to_string(split));
  }
}
