// Operations of the model over all its entity tables at once: the selection,
// the gravity axis, the refresh after a transformation, the tidying before a
// save and the per-view stores.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/background/GeomList.h"
#include "foundation/background/LayerListFile.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KeptBlocks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {
constexpr uint16_t kStateBit = 0x2000;
constexpr uint16_t kSelectedOrMarked = kFlagsSelected | kFlagsMarked;
constexpr uint16_t kColumnSectionBlock = 555;
}  // namespace

std::vector<TFlagsObj*> TKorvDataBase::SelectionFlags() const {
  return {&nodes_->Flags(),    &lines_->Flags(),      &surfaces_->Flags(), &domains_->Flags(),
          &supports_->Flags(), &references_->Flags(), &loads_->Flags(), &members_->Flags(),
          &interfaces_->Flags()};
}

bool TKorvDataBase::HasSelection() const {
  for (TFlagsObj* f : SelectionFlags())
    for (int64_t i = 1; i <= f->Count(); ++i)
      if (f->GetValue(i) & kSelectedOrMarked) return true;
  return false;
}

void TKorvDataBase::SelectAll(bool on) {
  for (TFlagsObj* f : SelectionFlags()) f->SelectAll(on);
  nodes_->Flags().MarkAll(on);
}

void TKorvDataBase::SetStateBitAll(bool on) {
  for (TFlagsObj* f : SelectionFlags()) f->SetBitAll(kStateBit, on);
  domains_->HoleFlags().SetBitAll(kStateBit, on);
  TFlagsObj& second = lines_->Flags2();
  const int64_t n = std::min(lines_->Count(), second.Count());
  for (int64_t i = 1; i <= n; ++i) {
    const uint8_t kind = lines_->GetKind(i);
    second.SetFlagState(i, kStateBit, on && (kind == lkRib || kind == lkElementEdge));
  }
}

void TKorvDataBase::SaveSelection() {
  for (TFlagsObj* f : SelectionFlags()) f->SaveSelectionAndMarks();
}

void TKorvDataBase::RestoreSelection() {
  for (TFlagsObj* f : SelectionFlags()) f->RestoreSelectionAndMarks();
}

int32_t TKorvDataBase::VerticalDirection() const {
  const double d[3] = {Gravity.Direction[0], Gravity.Direction[1], Gravity.Direction[2]};
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(d[k]) > std::fabs(d[axis])) axis = k;
  if (d[axis] == 0 || std::isnan(d[axis])) return 0;
  return d[axis] < 0 ? -(axis + 1) : axis + 1;
}

int32_t TKorvDataBase::VerticalDirectionIndex() const { return std::abs(VerticalDirection()); }

void TKorvDataBase::SetVerticalDirection(int32_t axis) {
  if (axis == 0 || axis < -3 || axis > 3) return;
  for (int k = 0; k < 3; ++k) Gravity.Direction[k] = 0;
  Gravity.Direction[std::abs(axis) - 1] = axis > 0 ? 1 : -1;
}

void TKorvDataBase::UpdateGeometry() {
  surfaces_->CheckSurfaces();
  surfaces_->CheckSurfaceLoads();
  lines_->RebuildElements();
  supports_->ValidateAll();
  domains_->ValidateAll();
  domains_->ValidateLoads();
  dimensions_->RebindAnchors();
}

void TKorvDataBase::PrepareSave() {
  // Column sections kept as read (no list, or blocks that failed their
  // check) name rebar steels by number: while they are there no steel may go
  // or move.
  if (!kept_->Has(kColumnSectionBlock) || kept_->Size(kColumnSectionBlock) == 0) rebarSteels_->DeleteUnused();
  lines_->BeamDesign().Compact(lines_->BeamDesignIndex());
}

void TKorvDataBase::ResizeViewStores() {
  const int64_t views = viewStores_[vsViewStates]->Count();
  const int64_t layers = background_->Layers().Count();
  // Architectural items keep their stores as read until their table exists.
  const std::pair<TViewStore, int64_t> sized[] = {
      {vsPartsShown, parts_->Count()},
      {vsSectionLinesShown, sectionLines_->Count()},
      {vsSectionPlanesShown, sectionPlanes_->Count()},
      {vsLayersShown1, layers},
      {vsLayersShown2, layers},
  };
  const uint8_t shown = 1;
  for (const auto& [which, items] : sized) {
    TSwapFile& store = *viewStores_[which];
    if (store.Count() == items * views) continue;
    store.Clear();
    if (items * views > 0) store.FillRange(1, items * views, &shown);
  }
}

void TKorvDataBase::LayersRenumbered(TLayerListFile* layers, TSwapLong& map) {
  const int64_t old = map.Count();
  if (old == 0) return;
  const int64_t views = viewStores_[vsViewStates]->Count();
  for (TViewStore which : {vsLayersShown1, vsLayersShown2}) {
    TSwapFile& store = *viewStores_[which];
    if (views == 0 || store.Count() != old * views) continue;
    std::vector<uint8_t> kept;
    kept.reserve(size_t(store.Count()));
    uint8_t b = 0;
    for (int64_t v = 0; v < views; ++v)
      for (int64_t i = 1; i <= old; ++i)
        if (map.GetValue(i) > 0 && store.Get(v * old + i, &b)) kept.push_back(b);
    store.Clear();
    if (!kept.empty()) store.PutRange(1, int64_t(kept.size()), kept.data());
  }
  dimensions_->RenumberLayers(map);
  if (OnLayersRenumbered) OnLayersRenumbered(layers, map);
}

void TKorvDataBase::LayerAdded(TLayerListFile* layers, int32_t index, const TLayerRec& layer) {
  const int64_t views = viewStores_[vsViewStates]->Count();
  const uint8_t first = layer.Flags & 1, second = (layer.Flags >> 3) & 1;
  for (int64_t v = 1; v <= views; ++v) {
    // After the earlier views gained their entry, view v's block ends at v x index.
    const int64_t at = v * index;
    for (auto [which, flag] : {std::pair{vsLayersShown1, first}, std::pair{vsLayersShown2, second}}) {
      TSwapFile& store = *viewStores_[which];
      if (at <= store.Count()) store.Insert(at, &flag);
      else store.PutZeroGap(at, &flag);
    }
  }
  if (OnLayerAdded) OnLayerAdded(layers, index, layer);
}
