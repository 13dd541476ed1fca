#include "exchange/arch/ArchStatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/SupportStiffness.h"
#include "results/texts/LineTexts.h"

TArchStatDialogProc ArchStatDialogProc;

namespace {

// Supports that stand in for the walls below an edge: stiff in the wall's
// plane, and turning with it unless its lower hinge is released.
constexpr double kArchEdgeSpring = 1e5, kArchEdgeVertical = 1e8;
constexpr double kArchColumnEndSpring = 1e10;

TDomainProps ArchBlock(const TArchSurfacePage& page, uint8_t kind) {
  TDomainProps p{};
  p.Thickness = ArchPageThickness(page);
  p.Kind = kind;
  p.Material = page.Material;
  return p;
}

void ArchEndBlock(const std::string& code, TLineAttrRec& attr, int end) {
  TEndReleaseBlock block{};
  ParseReleaseCode(code, block);
  std::memcpy(&attr.Beam.Ends[end][0], &block[0], sizeof block);
}

TArchStiffness ArchStiffnessOf(const TSupportStiffness& s) {
  TArchStiffness block{};
  std::memcpy(block.data(), s.R, sizeof s.R);
  return block;
}

}  // namespace

int32_t TArchLayerSummary::ThickestLayer() const {
  int32_t best = 0;
  for (size_t k = 1; k < Layers.size(); ++k)
    if (Layers[k].Thickness > Layers[size_t(best)].Thickness) best = int32_t(k);
  return best;
}

std::array<TArchLayerSummary, 3> CollectArchLayers(const TArchModell& arch) {
  constexpr double kSame = 1e-6;
  std::array<TArchLayerSummary, 3> out;
  TArchRetegV layers;
  auto offer = [&](std::vector<double>& values, double v) {
    if (v < kSame) return;
    for (double w : values)
      if (std::fabs(w - v) <= kSame) return;
    values.push_back(v);
  };
  for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) {
    const uint16_t kind = arch.GetObjectType(i);
    if (kind < akWall || kind > akRoof) continue;
    TArchLayerSummary& k = out[size_t(kind - 1)];
    arch.GetObjectLayers(i, layers);
    double thickest = 0, sum = 0;
    for (const TArchReteg& l : layers) {
      const double t = l.Thickness;
      thickest = std::max(thickest, t);
      sum += t;
    }
    offer(k.Values, thickest);
    offer(k.Values, sum);
    if (!arch.HasFlag(i, kArchSelected)) continue;
    if (k.Thickest == -2) k.Thickest = thickest;
    else if (k.Thickest != -1 && std::fabs(k.Thickest - thickest) > kSame) k.Thickest = -1;
    if (k.State == -2) {
      k.State = 0;
      k.Layers = layers;
      continue;
    }
    if (k.State != 0) continue;
    if (layers.size() != k.Layers.size()) {
      k.State = -1;
      continue;
    }
    for (size_t n = 0; n < layers.size() && k.State == 0; ++n) {
      if (std::fabs(double(layers[n].Thickness) - double(k.Layers[n].Thickness)) > kSame) k.State = -1;
      else if (layers[n].Name.Get() != k.Layers[n].Name.Get()) k.Layers[n].FillId = -1;
    }
  }
  for (TArchLayerSummary& k : out) std::sort(k.Values.begin(), k.Values.end());
  return out;
}

const std::string& ArchHingeCode(bool y, bool z) {
  static const std::string kCodes[4] = {"000000", "0000X0", "00000X", "0000XX"};
  return kCodes[(y ? 1 : 0) + (z ? 2 : 0)];
}

float ArchPageThickness(const TArchSurfacePage& page) {
  if (page.LayerListShown || page.Choice == atUser) return float(page.Field);
  return page.Choice == atThickestLayer ? -1.0f : 0.0f;
}

TDomainProps ArchSlabBlock(const TArchSurfacePage& page) { return ArchBlock(page, page.Shell ? 4 : 3); }
TDomainProps ArchWallBlock(const TArchWallPage& page) { return ArchBlock(page, page.Shell ? 4 : 1); }
TDomainProps ArchRoofBlock(const TArchSurfacePage& page) { return ArchBlock(page, 4); }

TLineAttrRec ArchColumnAttribute(const TArchColumnPage& page) {
  TLineAttrRec attr{};
  TDBVonalObj::InitAttr(attr);
  attr.Material = page.Material;
  attr.Section = page.Section;
  attr.ZReference = 0;
  ArchEndBlock(ArchHingeCode(page.Y2, page.Z2), attr, 0);
  ArchEndBlock(ArchHingeCode(page.Y1, page.Z1), attr, 1);
  return attr;
}

TLineAttrRec ArchBeamAttribute(const TArchBeamPage& page) {
  TLineAttrRec attr{};
  TDBVonalObj::InitAttr(attr);
  attr.Material = page.Material;
  attr.Section = page.Section;
  attr.ZReference = 0;
  return attr;
}

uint8_t ArchBeamLineKind(const TArchBeamPage& page) { return page.Rib ? lkRib : lkBeam; }

TArchStiffness ArchColumnLowerEndBlock(const TArchColumnPage& page) {
  TArchStiffness block{};
  if (page.Shown && page.LowerEndSupport) block.fill(kArchColumnEndSpring);
  return block;
}

TArchStiffness ArchWallLowerEdgeBlock(const TArchWallPage& page) {
  TArchStiffness block{};
  if (!page.Shown || !page.LowerEdgeSupport) return block;
  const double turning = page.F2 ? 0 : kArchEdgeSpring;
  block = {kArchEdgeSpring, kArchEdgeSpring, kArchEdgeVertical, turning, turning, turning};
  return block;
}

void ApplyArchConversion(TKorvDataBase& db, const TArchStatSettings& s) {
  TArchModell& arch = db.Arch();
  const TArchStiffness none{};
  auto each = [&](uint16_t kind, auto&& convert) {
    for (int32_t i = 1; i <= arch.GetObjectCount(); ++i)
      if (arch.GetObjectType(i) == kind && arch.HasFlag(i, kArchSelected)) convert(i);
  };
  const TDomainProps slab = ArchSlabBlock(s.Slab), roof = ArchRoofBlock(s.Roof), wall = ArchWallBlock(s.Wall);
  each(akSlab, [&](int32_t i) { arch.SurfaceToDomains(i, slab, none); });
  each(akRoof, [&](int32_t i) { arch.SurfaceToDomains(i, roof, none); });
  const TArchStiffness lowerEdge = ArchWallLowerEdgeBlock(s.Wall);
  each(akWall, [&](int32_t i) {
    if (!s.Wall.ToSupports) {
      arch.SurfaceToDomains(i, wall, lowerEdge);
      return;
    }
    // The support's stiffness takes each wall's own thickness unless the
    // page gives one.
    double t = wall.Thickness;
    if (t == 0) t = arch.GetObjectMaxThickness(i);
    else if (t < 0) t = arch.GetThickestLayer(i);
    TSupportStiffness k{};
    WallSupportStiffness(db, s.Wall.Material, 0, s.Wall.F1 ? 1 : 0, t, arch.GetObjectSize(i),
                         s.Wall.F2 ? 1 : 0, k);
    arch.ObjectToSupports(i, ArchStiffnessOf(k), false);
  });
  const TLineAttrRec column = ArchColumnAttribute(s.Column);
  const TArchStiffness lowerEnd = ArchColumnLowerEndBlock(s.Column);
  each(akColumn, [&](int32_t i) {
    if (!s.Column.ToSupports) {
      arch.ObjectToLine(i, lkBeam, lowerEnd, column);
      return;
    }
    const int32_t section = s.Column.Section != 0 ? s.Column.Section : arch.GetObjectSection(i);
    TSupportStiffness k{};
    ColumnSupportStiffness(db, s.Column.Material, section, 0, arch.GetMemberLength(i), s.Column.Z2 ? 1 : 0,
                           s.Column.Z1 ? 1 : 0, s.Column.Y2 ? 1 : 0, s.Column.Y1 ? 1 : 0, k);
    arch.ObjectToSupports(i, ArchStiffnessOf(k), false);
  });
  const TLineAttrRec beam = ArchBeamAttribute(s.Beam);
  each(akBeam, [&](int32_t i) { arch.ObjectToLine(i, ArchBeamLineKind(s.Beam), none, beam); });
}
