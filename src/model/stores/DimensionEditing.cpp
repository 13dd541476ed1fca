// Editing many dimension records at once: the values the selected records
// share, styles, texts and fonts given to the selection or to a whole
// family of kinds, and the records of another model taken over.
#include <cstring>
#include <string>

#include "foundation/background/GeomList.h"
#include "foundation/text/TextMarks.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBDimensionObj.h"

namespace {


// The kinds edited together with kind: {0, 1}, {5, 6} or the kind alone.
bool SameFamily(int kind, int other) {
  if (kind == dkOrthogonal || kind == dkAligned) return other == dkOrthogonal || other == dkAligned;
  if (kind == dkPlanLevel || kind == dkElevationLevel) return other == dkPlanLevel || other == dkElevationLevel;
  return kind == other;
}

template <class T>
void MergeField(T& common, T value, T unset, T mixed) {
  if (common == mixed) return;
  common = common == unset ? value : common == value ? common : mixed;
}

}  // namespace

void TDBDimensionObj::KeepFamilySelected(int kind) {
  const bool known = kind == dkOrthogonal || kind == dkAligned || kind == dkAngle || kind == dkPlanLevel ||
                     kind == dkElevationLevel || kind == dkAnnotation || kind == dkResultLabel;
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i) && !(known && SameFamily(kind, GetKind(i)))) SetSelected(i, false);
}

void TDBDimensionObj::GetCommonStyle(TDimensionRec& c) const {
  std::memset(&c, 0, sizeof c);
  c.Layer = c.Color = c.Plane = c.Coord = c.MainPenStyle = c.ExtPenStyle = kDimIntUnset;
  c.Kind = c.LabelPos = c.LabelOrientation = c.Mark = kDimByteUnset;
  c.ShowUnit = kDimBoolUnset;
  // Fields are copied out and back: the record is byte-aligned.
  int32_t ints[6] = {kDimIntUnset, kDimIntUnset, kDimIntUnset, kDimIntUnset, kDimIntUnset, kDimIntUnset};
  uint8_t bytes[4] = {kDimByteUnset, kDimByteUnset, kDimByteUnset, kDimByteUnset};
  uint8_t unit = kDimBoolUnset;
  float sizes[10];
  for (float& f : sizes) f = kDimSingleUnset;
  bool kinds[256] = {};
  TDimensionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetDimension(i, r) || !r.Selected) continue;
    const int32_t iv[6] = {r.Layer, r.Color, r.Plane, r.Coord, r.MainPenStyle, r.ExtPenStyle};
    for (int k = 0; k < 6; ++k) MergeField(ints[k], iv[k], kDimIntUnset, kDimIntMixed);
    const uint8_t bv[4] = {r.Kind, r.LabelPos, r.LabelOrientation, r.Mark};
    for (int k = 0; k < 4; ++k) MergeField(bytes[k], bv[k], kDimByteUnset, kDimByteMixed);
    MergeField(unit, uint8_t(r.ShowUnit), kDimBoolUnset, kDimBoolMixed);
    const float fv[10] = {r.Gap, r.EndX, r.EndY, r.TickSize, r.LabelDX, r.LabelDY,
                          r.TextGap, r.Spare, r.MainPenWidth, r.ExtPenWidth};
    for (int k = 0; k < 10; ++k) MergeField(sizes[k], fv[k], kDimSingleUnset, kDimSingleMixed);
    kinds[r.Kind] = true;
  }
  c.Layer = ints[0], c.Color = ints[1], c.Plane = ints[2], c.Coord = ints[3];
  c.MainPenStyle = ints[4], c.ExtPenStyle = ints[5];
  c.Kind = bytes[0], c.LabelPos = bytes[1], c.LabelOrientation = bytes[2], c.Mark = bytes[3];
  c.ShowUnit = unit;
  c.Gap = sizes[0], c.EndX = sizes[1], c.EndY = sizes[2], c.TickSize = sizes[3], c.LabelDX = sizes[4];
  c.LabelDY = sizes[5], c.TextGap = sizes[6], c.Spare = sizes[7], c.MainPenWidth = sizes[8], c.ExtPenWidth = sizes[9];
  int count = 0;
  for (bool k : kinds) count += k ? 1 : 0;
  if (count == 2 && kinds[dkOrthogonal] && kinds[dkAligned]) c.Selected = 0;
  else if (count == 2 && kinds[dkPlanLevel] && kinds[dkElevationLevel]) c.Selected = 5;
  else c.Selected = 255;
}

void TDBDimensionObj::GetCommonFont(TFontDef& font) const {
  std::memset(&font, 0, sizeof font);
  bool first = true;
  TFontDef f;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!IsSelected(i)) continue;
    GetLabelFont(i, f);
    if (first) {
      font = f;
      first = false;
    } else if (std::memcmp(&f, &font, sizeof f) != 0) {
      font.Size = kDimIntMixed;
    }
  }
}

namespace {

// The common text of the selected records: none, the one they share, or
// the value marker when they differ.
template <class F>
void CommonText(const TDBDimensionObj& t, std::string& s, F textOf) {
  s = kDimTextNone;
  bool first = true;
  std::string x;
  for (int64_t i = 1; i <= t.Count(); ++i) {
    if (!t.IsSelected(i)) continue;
    textOf(i, x);
    if (first) {
      s = x;
      first = false;
    } else if (x != s) {
      s = std::string(kDimensionValueMarkUtf8);
      return;
    }
  }
}

}  // namespace

void TDBDimensionObj::GetCommonPrefix(std::string& s) const {
  CommonText(*this, s, [&](int64_t i, std::string& x) { PrefixOf(GetText(i), x); });
}

void TDBDimensionObj::GetCommonPostfix(std::string& s) const {
  CommonText(*this, s, [&](int64_t i, std::string& x) { PostfixOf(GetText(i), x); });
}

void TDBDimensionObj::GetCommonValueText(std::string& s) const {
  CommonText(*this, s, [&](int64_t i, std::string& x) { GetValueText(i, x); });
}

int32_t TDBDimensionObj::GetCommonValueShown() const {
  uint8_t state = kDimBoolUnset;
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i)) MergeField(state, uint8_t(HasValueMarker(GetText(i)) ? 1 : 0), kDimBoolUnset, kDimBoolMixed);
  return state;
}

void TDBDimensionObj::ApplyStyleToSelected(const TDimensionRec& s) {
  if (SelectedCount() == 0) return;
  auto isIntMarker = [](int32_t v) { return v == kDimIntUnset || v == kDimIntMixed; };
  auto isByteMarker = [](uint8_t v) { return v == kDimByteUnset || v == kDimByteMixed; };
  auto isSingleMarker = [](float v) { return v == kDimSingleUnset || v == kDimSingleMixed; };
  TDimensionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetDimension(i, r) || !r.Selected) continue;
    if (!isIntMarker(s.Layer)) r.Layer = s.Layer;
    if (!isIntMarker(s.Color)) r.Color = s.Color;
    if (!isIntMarker(s.MainPenStyle)) r.MainPenStyle = s.MainPenStyle;
    if (!isIntMarker(s.ExtPenStyle)) r.ExtPenStyle = s.ExtPenStyle;
    if (!isByteMarker(s.Kind)) r.Kind = s.Kind;
    if (!isByteMarker(s.LabelPos)) r.LabelPos = s.LabelPos;
    if (!isByteMarker(s.LabelOrientation)) r.LabelOrientation = s.LabelOrientation;
    if (!isByteMarker(s.Mark)) r.Mark = s.Mark;
    if (s.ShowUnit != kDimBoolUnset && s.ShowUnit != kDimBoolMixed) r.ShowUnit = s.ShowUnit == 1 ? 1 : 0;
    if (!isSingleMarker(s.Gap)) r.Gap = s.Gap;
    if (!isSingleMarker(s.EndX)) r.EndX = s.EndX;
    if (!isSingleMarker(s.EndY)) r.EndY = s.EndY;
    if (!isSingleMarker(s.TickSize)) r.TickSize = s.TickSize;
    if (!isSingleMarker(s.LabelDX)) r.LabelDX = s.LabelDX;
    if (!isSingleMarker(s.LabelDY)) r.LabelDY = s.LabelDY;
    if (!isSingleMarker(s.TextGap)) r.TextGap = s.TextGap;
    if (!isSingleMarker(s.Spare)) r.Spare = s.Spare;
    if (!isSingleMarker(s.MainPenWidth)) r.MainPenWidth = s.MainPenWidth;
    if (!isSingleMarker(s.ExtPenWidth)) r.ExtPenWidth = s.ExtPenWidth;
    PutDimension(i, r);
  }
  Changed();
}

void TDBDimensionObj::SetPrefixOfSelected(std::string_view s) {
  if (SelectedCount() == 0) return;
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i)) SetPrefix(i, s);
  Changed();
}

void TDBDimensionObj::SetPostfixOfSelected(std::string_view s) {
  if (SelectedCount() == 0) return;
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i)) SetPostfix(i, s);
  Changed();
}

void TDBDimensionObj::SetValueShownOfSelected(bool on) {
  if (SelectedCount() == 0) return;
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i)) SetValueShown(i, on);
  Changed();
}

void TDBDimensionObj::SetAutoPrefixOfSelected(int prefixStyle) {
  if (SelectedCount() == 0) return;
  // One text carried from record to record: a kind without an automatic
  // prefix takes the one made last.
  std::string prefix;
  TDimensionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetDimension(i, r) || !r.Selected) continue;
    AutoPrefix(r.Kind, prefixStyle, prefix, r.Coord);
    SetPrefix(i, prefix);
  }
  Changed();
}

void TDBDimensionObj::SetLabelBodyOfSelected(std::string_view s) {
  if (SelectedCount() == 0) return;
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i)) SetLabelBody(i, s);
  if (s.empty() || s == "\r\n") DeleteSelectedOfKinds({dkAnnotation});
  Changed();
}

void TDBDimensionObj::SetFontOfSelected(const TFontDef& font, const std::set<int>& kinds) {
  if (SelectedCount() == 0 || font.Size == kDimIntMixed) return;
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i) && kinds.count(GetKind(i))) SetLabelFont(i, font);
  Changed();
}

void TDBDimensionObj::ApplyStyleToFamily(const TDimensionRec& s) {
  bool any = false;
  TDimensionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetDimension(i, r) || !SameFamily(s.Kind, r.Kind)) continue;
    any = true;
    r.LabelPos = s.LabelPos;
    r.ShowUnit = s.ShowUnit;
    r.Mark = s.Mark;
    r.Gap = s.Gap;
    r.EndX = s.EndX;
    r.EndY = s.EndY;
    r.TickSize = s.TickSize;
    r.TextGap = s.TextGap;
    r.MainPenWidth = s.MainPenWidth;
    r.ExtPenWidth = s.ExtPenWidth;
    r.MainPenStyle = s.MainPenStyle;
    r.ExtPenStyle = s.ExtPenStyle;
    if (r.Kind == s.Kind) {
      r.Color = s.Color;
      r.LabelOrientation = s.LabelOrientation;
    }
    PutDimension(i, r);
  }
  if (any) Changed();
}

void TDBDimensionObj::ApplyTextToFamily(int kind, int prefixStyle, std::string_view text) {
  bool any = false;
  TDimensionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetDimension(i, r) || !SameFamily(kind, r.Kind)) continue;
    any = true;
    SetText(i, text);
    if (prefixStyle != 0) {
      std::string prefix;
      AutoPrefix(r.Kind, prefixStyle, prefix, r.Coord);
      SetPrefix(i, prefix);
    }
  }
  if (any) Changed();
}

void TDBDimensionObj::ApplyFontAndColor(const TFontDef& font, const TDimensionRec& s) {
  bool any = false;
  TDimensionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetDimension(i, r) || r.Kind != s.Kind) continue;
    any = true;
    r.Color = s.Color;
    PutDimension(i, r);
    SetLabelFont(i, font);
  }
  if (any) Changed();
}

void TDBDimensionObj::AppendFrom(const TKorvDataBase& source, const TVector3& offset, int32_t nodeOffset,
                                 int32_t lineOffset, int32_t surfaceOffset, int32_t domainOffset) {
  TDBDimensionObj& from = source.Dimensions();
  TSwapLong& layers = database_->Background().LayerMap();
  auto moved = [&](const TVector3& p) { return TVector3{p.x + offset.x, p.y + offset.y, p.z + offset.z}; };
  TDimensionRec r;
  std::string text;
  const int64_t n = from.Count();  // the source may be this table
  for (int64_t i = 1; i <= n; ++i) {
    if (!from.GetDimension(i, r)) continue;
    from.GetText(i, text);
    if (layers.Count() > 0 && r.Layer > 0) r.Layer = layers.GetValue(r.Layer);
    if (r.Kind == dkOrthogonal || r.Kind == dkAligned || r.Kind == dkAngle) {
      for (int j = 1; j <= (r.Kind == dkAngle ? 4 : 2); ++j) {
        if (DimRef(r, j) > 0) SetDimRef(r, j, DimRef(r, j) + nodeOffset);
        SetDimPoint(r, j, moved(DimPoint(r, j)));
      }
    } else if (r.Kind >= dkPlanLevel && r.Kind <= dkResultLabel) {
      if (r.Ref1 > 0) {
        switch (DimAnchorKind(r)) {
          case daNode: r.Ref1 = r.Ref1 + nodeOffset; break;
          // Every line anchor names a line, as the renumbering of lines has it.
          case daLine1: case daLine2: case daLine3: r.Ref1 = r.Ref1 + lineOffset; break;
          case daSurface: r.Ref1 = r.Ref1 + surfaceOffset; break;
          case daDomain: r.Ref1 = r.Ref1 + domainOffset; break;
          default: break;
        }
      }
      SetDimPoint(r, 1, moved(DimPoint(r, 1)));
    }
    AddDimension(r, text);
  }
}
