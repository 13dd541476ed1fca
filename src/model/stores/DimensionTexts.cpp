// What a dimension record shows: its text with the measured value in place
// of the value marker, the geometry of an angle dimension, a label's font;
// and the styles that new records take, kept in the settings file.
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/TextMarks.h"
#include "foundation/geometry/AzonositasRec.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBDimensionObj.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kRadian = 2;  // the angle quantity's unit of radians
constexpr std::string_view kPlusMinus = "\xC2\xB1";
// The option set of a label's result text.
constexpr int32_t kResultLabelOptions = 31;

bool IsLabelKind(uint8_t kind) { return kind == dkAnnotation || kind == dkResultLabel; }

double Along(const TVector3& p, int32_t axis) { return axis >= 1 && axis <= 3 ? p[axis - 1] : 0.0; }

TVector3 Diff(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Sum(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Times(const TVector3& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double Dot(const TVector3& a, const TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const TVector3& a) { return std::sqrt(Dot(a, a)); }
TVector3 Cross(const TVector3& a, const TVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool Normalise(TVector3& a) {
  const double l = Length(a);
  if (!(l > 0) || !std::isfinite(l)) return false;
  a = Times(a, 1 / l);
  return true;
}

std::string ToolSection(int style) { return "DimensionTool" + std::to_string(style); }
const std::string kSymbols = "DimensionSymbols";

// The symbols each style may use.
bool MarkFits(int style, int32_t mark) {
  switch (style) {
    case 3: return mark >= 9 && mark <= 13;
    case 4: return mark >= 14 && mark <= 18;
    case 5: case 6: return mark >= 19 && mark <= 21;
    default: return mark >= 0 && mark <= 8;
  }
}

}  // namespace

// --- Shown text ---

void TDBDimensionObj::GetValueText(int64_t i, std::string& text) const {
  TDimensionRec r;
  text.clear();
  if (!GetDimension(i, r)) return;
  GetText(i, text);
  const size_t lf = text.find('\n');
  if (lf != std::string::npos) text.erase(0, lf + 1);
  const size_t at = text.find(kDimensionValueMarkUtf8);
  if (at == std::string::npos && !IsLabelKind(r.Kind)) return;
  std::string v;
  const bool unit = r.ShowUnit == 1;
  switch (r.Kind) {
    case dkOrthogonal:
    case dkAligned: {
      TVector3 p1, p2;
      GetPoint(i, 1, p1);
      GetPoint(i, 2, p2);
      const double value = r.Kind == dkOrthogonal ? std::fabs(Along(p1, r.Coord) - Along(p2, r.Coord))
                                                  : Length(Diff(p1, p2));
      v = DimensionLengthQuantity().FormatValue(value, unit, true);
      break;
    }
    case dkAngle: {
      TDimensionAngleGeometry g;
      GetAngleGeometry(i, g);
      const TMertekObj& q = DimensionAngleQuantity();
      v = q.FormatValue(q.ToInternal(kRadian, std::fabs(g.Angle)), unit, true);
      break;
    }
    case dkPlanLevel:
    case dkElevationLevel: {
      TVector3 p = DimPoint(r, 1);
      if (DimAnchorKind(r) == daNode && r.Ref1 > 0 && r.Ref1 <= database_->Nodes().Count())
        database_->Nodes().GetCoord(r.Ref1, p);
      const double z = Along(p, database_->VerticalDirectionIndex());
      std::string sign;
      if (r.LabelPos == 1) {
        if (std::fabs(z) < database_->ModelTolerance()) sign = std::string(kPlusMinus);
        else if (z > 0) sign = "+";
      }
      v = sign + LevelQuantity().FormatValue(z, unit, false, false);
      break;
    }
    case dkAnnotation:
    case dkResultLabel:
      // A label with a component shows the result text at its anchor; the
      // value marker belonged to the label's own text, which it replaces.
      if (r.Decimals > 0) {
        TAzonositasRec hit = EmptyHit();
        hit.Kind = DimAnchorKind(r);
        hit.Index = r.Ref1;
        hit.Point = TVector3{r.Point1.X, r.Point1.Y, r.Point1.Z};
        text = owners::ResultLabelText(hit, kResultLabelOptions);
        return;
      }
      break;
    default:
      break;
  }
  if (at != std::string::npos) text = text.substr(0, at) + v + text.substr(at + kDimensionValueMarkUtf8.size());
}

void TDBDimensionObj::GetAngleGeometry(int64_t i, TDimensionAngleGeometry& g) const {
  g = TDimensionAngleGeometry{};
  TDimensionRec r;
  if (!GetDimension(i, r)) return;
  const TDBCspObj& nodes = database_->Nodes();
  for (int j = 1; j <= 4; ++j) {
    const int32_t ref = DimRef(r, j);
    g.P[j - 1] = ref >= 1 && ref <= nodes.Count() ? nodes.Coord(ref) : DimPoint(r, j);
  }
  const double tol = database_->ModelTolerance();
  const TDBVonalObj& lines = database_->Lines();
  g.FirstNotLine = !(r.Ref1 >= 1 && r.Ref2 >= 1 && lines.FindLineAt(r.Ref1, r.Ref2) >= 1);
  g.SecondNotLine = !(r.Ref3 >= 1 && r.Ref4 >= 1 && lines.FindLineAt(r.Ref3, r.Ref4) >= 1);
  const TVector3 &p1 = g.P[0], &p2 = g.P[1], &p3 = g.P[2], &p4 = g.P[3];
  TVector3 n = Cross(Diff(p2, p1), Diff(p4, p3));
  if (!Normalise(n)) return;  // parallel legs
  g.N = n;
  auto inPlane = [&](const TVector3& p) {
    const TVector3 d = Diff(p, p1);
    return Sum(p1, Diff(d, Times(n, Dot(d, n))));
  };
  g.Q3 = inPlane(p3);
  g.Q4 = inPlane(p4);
  g.Skew = Length(Diff(p3, g.Q3)) > tol || Length(Diff(p4, g.Q4)) > tol;
  bool within = false;
  if (!LineLineIntersect3D(p1, p2, g.Q3, g.Q4, tol, g.V, within)) return;
  TVector3 a = Diff(p1, g.V);
  if (Length(a) < tol) {
    a = Diff(p2, g.V);
    if (Length(a) < tol) return;
  }
  Normalise(a);
  TVector3 b = Diff(g.Q3, g.V);
  if (!Normalise(b)) {
    b = Diff(g.Q4, g.V);
    if (!Normalise(b)) return;
  }
  double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, Dot(a, b))));
  if (Dot(Cross(a, b), n) < 0) angle = -angle;
  switch (r.Plane) {
    case 2:
    case 3:
      if (r.Plane == 2) a = Times(a, -1);
      else b = Times(b, -1);
      angle = angle >= 0 ? angle - kPi : angle + kPi;
      break;
    case 4:
      angle = angle >= 0 ? angle - 2 * kPi : angle + 2 * kPi;
      break;
    default:
      break;
  }
  g.Angle = angle;
  TVector3 w = Sum(a, b);
  if (!Normalise(w)) return;
  const double radius = r.Offset;
  g.A = Sum(g.V, Times(a, radius));
  g.B = Sum(g.V, Times(b, radius));
  g.W = Sum(g.V, Times(w, std::fabs(angle) > kPi ? -radius : radius));
  if (!IsPointOnSegment(p1, p2, g.A, tol)) g.E1 = Length(Diff(p2, g.A)) >= Length(Diff(p1, g.A)) ? 1 : 2;
  if (!IsPointOnSegment(g.Q3, g.Q4, g.B, tol)) g.E2 = Length(Diff(g.Q4, g.B)) >= Length(Diff(g.Q3, g.B)) ? 3 : 4;
}

// --- Label fonts ---

void TDBDimensionObj::GetLabelFont(int64_t i, TFontDef& font) const {
  std::memset(&font, 0, sizeof font);
  if (!IsLabelKind(GetKind(i))) return;
  const std::string text = GetText(i);
  std::string_view line(text);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  TextToFontDef(line, DefaultLabelFont, font);
}

void TDBDimensionObj::SetLabelFont(int64_t i, const TFontDef& font) {
  if (!IsLabelKind(GetKind(i))) return;
  const std::string text = GetText(i);
  std::string line;
  FontDefToText(font, line);
  // A text without a font line is all body: it stays whole.
  const size_t lf = text.find('\n');
  SetText(i, line + "\r\n" + (lf == std::string::npos ? text : text.substr(lf + 1)));
}

// --- Styles ---

void TDBDimensionObj::LoadStyles() {
  DefaultLabelFont = TFontDef{};
  DefaultLabelFont.Charset = 1;
  DefaultLabelFont.Size = 10;
  DefaultLabelFont.Name.Set("DejaVu Sans");
  for (int s = 0; s < 7; ++s) {
    GetDefaultStyle(s, Styles[s]);
    PrefixStyles[s] = ProgramSettings ? ProgramSettings->ReadInteger(ToolSection(s), "DimensionPrefixStyle", 0) : 0;
  }
  AnnotationFont = DefaultLabelFont;
  ResultLabelFont = DefaultLabelFont;
}

void TDBDimensionObj::GetDefaultStyle(int style, TDimensionRec& r) const {
  GetBuiltInStyle(style, r);
  r.Color = kDefaultColor;
  r.Kind = uint8_t(KindOfStyle(style));
  r.Selected = 0;
  TKorvIniFile* ini = ProgramSettings;
  if (!ini) return;
  const std::string tool = ToolSection(style);
  r.Color = ini->ReadInteger(tool, "Color", kDefaultColor);
  r.Decimals = ini->ReadInteger(tool, "Decimals", 0);
  r.LabelOrientation = uint8_t(ini->ReadInteger(tool, "LabelOrientation", r.LabelOrientation));
  r.LabelPos = uint8_t(ini->ReadInteger(tool, "DimensionLabelPos", 1));
  const uint8_t builtInMark = r.Mark;
  const int32_t mark = ini->ReadInteger(tool, "DimensionMark", builtInMark);
  r.Mark = MarkFits(style, mark) ? uint8_t(mark) : builtInMark;
  r.ShowUnit = ini->ReadBool(tool, "ShowUnit", style == 2) ? 1 : 0;
  r.TickSize = float(ini->ReadFloat(tool, "DimensionTickSize", r.TickSize));
  r.Gap = float(ini->ReadFloat(kSymbols, "DimensionGap", r.Gap));
  r.TextGap = float(ini->ReadFloat(kSymbols, "DimensionTextGap", r.TextGap));
  r.EndX = float(ini->ReadFloat(kSymbols, "DimensionEndX", r.EndX));
  r.EndY = float(ini->ReadFloat(kSymbols, "DimensionEndY", r.EndY));
  r.MainPenWidth = float(ini->ReadFloat(kSymbols, "DimensionMainPenWidth", r.MainPenWidth));
  r.MainPenStyle = ini->ReadInteger(kSymbols, "DimensionMainPenStyle", r.MainPenStyle);
  r.ExtPenWidth = float(ini->ReadFloat(kSymbols, "DimensionExtPenWidth", r.ExtPenWidth));
  r.ExtPenStyle = ini->ReadInteger(kSymbols, "DimensionExtPenStyle", r.ExtPenStyle);
}

void TDBDimensionObj::SaveStyle(int style, const TDimensionRec& r) const {
  TKorvIniFile* ini = ProgramSettings;
  if (!ini) return;
  const std::string tool = ToolSection(style);
  ini->WriteInteger(tool, "Color", r.Color);
  ini->WriteInteger(tool, "DimensionLabelPos", r.LabelPos & 0x7F);
  ini->WriteInteger(tool, "LabelOrientation", r.LabelOrientation & 0x7F);
  ini->WriteInteger(tool, "DimensionMark", r.Mark & 0x7F);
  ini->WriteInteger(tool, "Decimals", r.Decimals);
  ini->WriteBool(tool, "ShowUnit", r.ShowUnit == 1);
  auto single = [&](const std::string& section, const char* key, float v) {
    if (v != kDimSingleMixed) ini->WriteFloat(section, key, v);
  };
  single(tool, "DimensionTickSize", r.TickSize);
  single(kSymbols, "DimensionGap", r.Gap);
  single(kSymbols, "DimensionTextGap", r.TextGap);
  single(kSymbols, "DimensionEndX", r.EndX);
  single(kSymbols, "DimensionEndY", r.EndY);
  single(kSymbols, "DimensionMainPenWidth", r.MainPenWidth);
  single(kSymbols, "DimensionExtPenWidth", r.ExtPenWidth);
  if (r.MainPenStyle != kDimIntMixed) ini->WriteInteger(kSymbols, "DimensionMainPenStyle", r.MainPenStyle);
  if (r.ExtPenStyle != kDimIntMixed) ini->WriteInteger(kSymbols, "DimensionExtPenStyle", r.ExtPenStyle);
}

void TDBDimensionObj::SaveLevelSymbol(int style, const TDimensionRec& r) const {
  TKorvIniFile* ini = ProgramSettings;
  if (!ini) return;
  const std::string tool = ToolSection(style);
  ini->WriteInteger(tool, "DimensionMark", r.Mark);
  ini->WriteFloat(tool, "DimensionTickSize", r.TickSize);
  ini->WriteInteger(tool, "DimensionLabelPos", r.LabelPos);
}
