#include "design/rcbeam/beam/BeamParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/CodeModel.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/ModelCodeAccess.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/MaterialRecords.h"

namespace {

// Code ids of the model's design-code object.
constexpr uint8_t kGpCodeHungarian = 0, kGpCodeRomanian = 1, kGpCodeEurocode = 2, kGpCodeEurocodeVariant = 8;

constexpr double kGpHungarianMinWebWidth = 0.08;
constexpr double kGpZeroLength = 1e-10;  // a size the dialog takes as not given
constexpr double kGpShownZeroLength = 0.00001;
constexpr double kGpSizeRatio = 0.99;  // t and b against h and b1
constexpr double kGpPreviewFill = 0.6;

// Texts of the dialog's refusals.
constexpr int32_t kGpTextErrorHead = 1427;
constexpr int32_t kGpTextFlangeMissing = 4887, kGpTextFlangeAboveHeight = 4888, kGpTextWebMissing = 4889;
constexpr int32_t kGpTextWebAboveFlange = 4890, kGpTextWebTooNarrow = 4894;

// Texts of the check before the design.
constexpr int32_t kGpTextLineHead = 47500;
constexpr int32_t kGpTextShape = 47501, kGpTextWidth = 47502, kGpTextHeight = 47503, kGpTextFlangeThickness = 47504;
constexpr int32_t kGpTextThicknessAboveHeight = 47505, kGpTextFlangeWidth = 47506, kGpTextFlangeBelowWeb = 47507;
constexpr int32_t kGpTextStirrupDiameter = 47508, kGpTextLegs = 47509, kGpTextBarDistances = 47510;
constexpr int32_t kGpTextNoDepth = 47511, kGpTextPlane = 47512, kGpTextConcrete = 47513, kGpTextNotConcrete = 47514;
constexpr int32_t kGpTextSteel = 47515, kGpTextStirrupSteel = 47516, kGpTextRomanianFactors = 47517;

bool GpPositiveFinite(double v) { return std::isfinite(v) && v > 0; }

std::string GpJoined(int32_t head, int32_t text) { return ProgramText(head) + "|" + ProgramText(text); }

}  // namespace

TGerParamRec TGerParamRec::FromModel(const TBeamDesignRec& r) {
  TGerParamRec p;
  std::memcpy(p.Bytes.b, r.Bytes, gerpar::kSize);
  return p;
}

TBeamDesignRec TGerParamRec::ToModel() const {
  TBeamDesignRec r{};
  std::memcpy(r.Bytes, Bytes.b, gerpar::kSize);
  return r;
}

int32_t WindowPlaneOfByte(uint8_t planeByte) {
  if (planeByte == 0) return 1;
  if (planeByte == 1) return 2;
  return 0;
}

uint8_t PlaneByteOfWindow(int32_t windowPlane) {
  if (windowPlane == 1) return 0;
  if (windowPlane == 2) return 1;
  return 0xFF;
}

TGerParamPage GerParamPageOfCode(uint8_t codeId) {
  switch (codeId) {
    case kGpCodeHungarian:
      return gpHungarian;
    case kGpCodeRomanian:
      return gpRomanian;
    case kGpCodeEurocode:
    case kGpCodeEurocodeVariant:
      return gpEurocode;
    default:
      return gpOther;
  }
}

TBeamParamLimits BeamParamLimitsOfCode(uint8_t codeId) {
  TBeamParamLimits l;
  l.Page = GerParamPageOfCode(codeId);
  switch (l.Page) {
    case gpHungarian:
      l.MinWebWidth = kGpHungarianMinWebWidth;
      l.HasShearReduction = true;
      break;
    case gpRomanian:
      l.HasRomanianFactors = true;
      break;
    case gpEurocode:
      l.HasShearReduction = true;
      l.HasVariableStrut = true;
      break;
    case gpOther:
      break;
  }
  return l;
}

TGerParamRec DefaultBeamParams(TDBSzabvanyObj& code, int32_t line) {
  TGerParamRec r;
  code.GetBarDesignDefaults(line, r.Bytes);
  return r;
}

int32_t ShownRomanianBeamType(int32_t stored) { return stored < -1 || stored > 6 ? 6 : stored; }

int32_t RomanianBeamTypeListIndex(int32_t type) {
  const int32_t shown = ShownRomanianBeamType(type);
  for (int32_t i = 0; i < 8; ++i)
    if (kRomanianBeamTypes[i] == shown) return i;
  return 0;
}

int32_t RomanianBeamTypeOfListIndex(int32_t index) { return index >= 0 && index < 8 ? kRomanianBeamTypes[index] : 6; }

double RomanianKs(int32_t type) {
  static constexpr double ks[6] = {0.08, 0.12, 0.16, 0.2, 0.25, 0.32};
  return type >= 1 && type <= 6 ? ks[type - 1] : 0.0;
}

double RomanianXi0Of(const TCodeModel& model, int32_t concrete, int32_t steel) {
  TMaterialRec c{};
  TRebarSteelRec s{};
  if (!model.GetMaterial(concrete, c) || !model.GetRebarSteel(steel, s)) return 0;
  return RomanianXi0Of(c, s);
}

double RomanianXi0Of(const TMaterialRec& c, const TRebarSteelRec& s) {
  if (!(s.E > 0) || !std::isfinite(s.Strength)) return 0;
  const double eu = MaterialValue(c, 213);
  const double ratio = s.Strength / s.E;
  if (!std::isfinite(eu) || !std::isfinite(ratio) || !(std::fabs(eu) + ratio > 0)) return 0;
  return TDBSzabvanyObj::RomanianXi0(eu, ratio);
}

void ShownSizes(TGerParamRec& r) {
  const double h = r.H(), b = r.B();
  if (r.T() < kGpShownZeroLength || r.T() > h) r.SetT(h / 4);
  if (b < kGpShownZeroLength || b > r.B1()) r.SetB1(3 * b);
}

void SizeClickCorrection(double& b, double& h, double& t, double& b1) {
  if (std::fabs(t) < kGpZeroLength)
    t = h / 4;
  else if (t > kGpSizeRatio * h)
    t = kGpSizeRatio * h;
  if (std::fabs(b1) < kGpZeroLength)
    b1 = 3 * b;
  else if (b1 < kGpSizeRatio * b)
    b1 = kGpSizeRatio * b;
}

void SwitchBendingPlane(TGerParamRec& r, uint8_t newPlaneByte) {
  if (newPlaneByte == r.PlaneByte()) return;
  r.SetPlaneByte(newPlaneByte);
  r.SetShape(bsRectangle);
  const double b = r.B();
  r.SetB(r.H());
  r.SetH(b);
}

int32_t ClampLegs(int32_t legs) { return std::clamp(legs, gerpar::kMinLegs, gerpar::kMaxLegs); }

void RomanianStirrupRaise(double b, double h, int32_t& legs, double& stirrupDiameter) {
  if (b >= 0.4) legs = std::max(legs, 4);
  stirrupDiameter = std::max(stirrupDiameter, h < 0.8 ? 0.006 : 0.008);
}

void FinishDialogRecord(TGerParamRec& r, uint8_t codeId) {
  std::memset(r.Bytes.b + gerpar::kSpare, 0, 16);
  if (GerParamPageOfCode(codeId) == gpRomanian) std::memset(r.Bytes.b + gerpar::kVariableStrut, 0, 8);
}

TGerParamRefusal CheckGerParamOK(const TGerParamRec& r, uint8_t codeId, const std::string& minWidthText) {
  TGerParamRefusal f;
  auto refuse = [&f](TGerParamRefusal::TField field, std::string message) {
    f.Field = field;
    f.Message = std::move(message);
    return f;
  };
  const double b = r.B(), h = r.H(), t = r.T(), b1 = r.B1();
  switch (GerParamPageOfCode(codeId)) {
    case gpHungarian:
      if (!(std::fabs(b) >= kGpHungarianMinWebWidth))
        return refuse(TGerParamRefusal::kB,
                      ProgramText(kGpTextErrorHead) + "|" +
                          FormatTextArgs(ProgramText(kGpTextWebTooNarrow),
                                         {minWidthText.empty() ? std::string("0.08 m") : minWidthText}));
      break;
    case gpRomanian:
      if (!(std::fabs(b) >= kGpZeroLength))
        return refuse(TGerParamRefusal::kB, GpJoined(kGpTextErrorHead, kGpTextWebMissing));
      if (!(r.Mbc() > 0)) return refuse(TGerParamRefusal::kMbc, {});
      if (!(r.Mbt() > 0)) return refuse(TGerParamRefusal::kMbt, {});
      if (!(r.Xi0() > 0)) return refuse(TGerParamRefusal::kXi0, {});
      break;
    case gpEurocode:
      if (!(std::fabs(b) >= kGpZeroLength))
        return refuse(TGerParamRefusal::kB, GpJoined(kGpTextErrorHead, kGpTextWebMissing));
      break;
    case gpOther:
      break;
  }
  if (r.IsTSection()) {
    if (!(std::fabs(t) >= kGpZeroLength))
      return refuse(TGerParamRefusal::kT, GpJoined(kGpTextErrorHead, kGpTextFlangeMissing));
    if (!(t <= kGpSizeRatio * h))
      return refuse(TGerParamRefusal::kT, GpJoined(kGpTextErrorHead, kGpTextFlangeAboveHeight));
    if (!(b <= kGpSizeRatio * b1))
      return refuse(TGerParamRefusal::kB1, GpJoined(kGpTextErrorHead, kGpTextWebAboveFlange));
  }
  return f;
}

TGerSectionPreview GerSectionPreview(const TGerParamRec& r, double boxWidth, double boxHeight) {
  TGerSectionPreview p;
  p.TSection = r.IsTSection();
  p.FlangeTop = r.ShapeByte() != bsTFlangeBottom;
  double h = r.H(), t = r.T();
  double width = p.TSection ? r.B1() : r.B();
  double b = r.B();
  if (!std::isfinite(h)) h = 0;
  if (!std::isfinite(width)) width = 0;
  if (!std::isfinite(b)) b = 0;
  if (!std::isfinite(t)) t = 0;
  if (t < kGpShownZeroLength) t = h / 10;
  if (p.TSection && b < kGpShownZeroLength) b = width / 10;
  const double larger = std::max(std::fabs(h), std::fabs(width));
  if (larger > 0) {
    // Each size as a part of the larger one, so that tiny sizes never
    // overflow the scale.
    const double fill = kGpPreviewFill * std::min(boxWidth, boxHeight);
    auto scaled = [fill, larger](double v) { return fill * (std::fabs(v) / larger); };
    p.Width = scaled(width);
    p.Height = scaled(h);
    // A flange or web beyond the outline is drawn at the outline.
    p.Flange = scaled(std::min(std::fabs(t), std::fabs(h)));
    p.Web = scaled(std::min(std::fabs(b), std::fabs(width)));
  }
  // Whole pixels decide: a size that draws as nothing cannot be confirmed.
  auto drawn = [](double v) { return std::lround(v) != 0; };
  p.OkEnabled = drawn(p.Width) && drawn(p.Height) && (!p.TSection || (drawn(p.Flange) && drawn(p.Web)));
  return p;
}

namespace {

std::string GpText(int32_t id) {
  std::string s = ProgramText(id);
  return s.empty() ? "#" + std::to_string(id) : s;
}

std::string GpTextOf(int32_t id, int64_t value) {
  return FormatTextArgs(GpText(id), {std::to_string(value)}) +
         (ProgramText(id).empty() ? " " + std::to_string(value) : std::string());
}

}  // namespace

TGerParamRefusal CheckBeamParamValues(const TGerParamRec& r) {
  using F = TGerParamRefusal;
  auto fail = [](F::TField field, std::string reason) {
    F f;
    f.Field = field;
    f.Message = std::move(reason);
    return f;
  };
  if (r.ShapeByte() > bsTFlangeBottom) return fail(F::kShape, GpTextOf(kGpTextShape, r.ShapeByte()));
  if (!GpPositiveFinite(r.B())) return fail(F::kB, GpText(kGpTextWidth));
  if (!GpPositiveFinite(r.H())) return fail(F::kH, GpText(kGpTextHeight));
  if (r.IsTSection()) {
    if (!GpPositiveFinite(r.T())) return fail(F::kT, GpText(kGpTextFlangeThickness));
    if (r.T() > r.H()) return fail(F::kT, GpText(kGpTextThicknessAboveHeight));
    if (!GpPositiveFinite(r.B1())) return fail(F::kB1, GpText(kGpTextFlangeWidth));
    if (r.B1() < r.B()) return fail(F::kB1, GpText(kGpTextFlangeBelowWeb));
  }
  if (!GpPositiveFinite(r.StirrupDiameter())) return fail(F::kDiameter, GpText(kGpTextStirrupDiameter));
  if (r.Legs() < gerpar::kMinLegs || r.Legs() > gerpar::kMaxLegs)
    return fail(F::kLegs, GpTextOf(kGpTextLegs, r.Legs()));
  if (!std::isfinite(r.Ua()) || r.Ua() < 0) return fail(F::kUa, GpText(kGpTextBarDistances));
  if (!std::isfinite(r.Uf()) || r.Uf() < 0) return fail(F::kUf, GpText(kGpTextBarDistances));
  if (!(r.Ua() < r.H())) return fail(F::kUa, GpText(kGpTextNoDepth));
  if (!(r.Uf() < r.H())) return fail(F::kUf, GpText(kGpTextNoDepth));
  if (r.PlaneByte() > 1) return fail(F::kPlane, GpTextOf(kGpTextPlane, r.PlaneByte()));
  return {};
}

std::string CheckBeamParams(const TGerParamRec& r, const TCodeModel& model, uint8_t codeId, int64_t line) {
  // A refusal is never an empty message, even without the text tables.
  auto fail = [line](std::string reason) {
    std::string head = ProgramText(kGpTextLineHead);
    if (head.empty()) head = "line %s: %s";
    return FormatTextArgs(head, {std::to_string(line), std::move(reason)});
  };
  auto text = [](int32_t id) { return GpText(id); };
  auto textOf = [](int32_t id, int64_t value) { return GpTextOf(id, value); };

  if (const TGerParamRefusal values = CheckBeamParamValues(r); values.Refused()) return fail(values.Message);

  TMaterialRec m{};
  if (r.Concrete() < 1 || r.Concrete() > model.MaterialCount() || !model.GetMaterial(r.Concrete(), m))
    return fail(textOf(kGpTextConcrete, r.Concrete()));
  if (m.Kind != kMaterialConcrete) return fail(textOf(kGpTextNotConcrete, r.Concrete()));
  TRebarSteelRec s{};
  if (r.Steel() < 1 || r.Steel() > model.RebarSteelCount() || !model.GetRebarSteel(r.Steel(), s))
    return fail(textOf(kGpTextSteel, r.Steel()));
  // A stirrup steel not set is shown (and written on OK) as the longitudinal
  // one by the dialog; the design itself needs it set.
  if (r.StirrupSteel() < 1 || r.StirrupSteel() > model.RebarSteelCount() || !model.GetRebarSteel(r.StirrupSteel(), s))
    return fail(textOf(kGpTextStirrupSteel, r.StirrupSteel()));

  if (GerParamPageOfCode(codeId) == gpRomanian &&
      !(GpPositiveFinite(r.Mbc()) && GpPositiveFinite(r.Mbt()) && GpPositiveFinite(r.Xi0())))
    return fail(text(kGpTextRomanianFactors));
  return {};
}

std::string CheckBeamParams(const TGerParamRec& r, const TKorvDataBase& model, int64_t line) {
  const TDBSzabvanyObj& code = model.DesignCode();
  if (const TCodeModel* access = code.Owner()) return CheckBeamParams(r, *access, code.CodeId(), line);
  // Only reads: the model's tables through an access of its own.
  const TModelCodeAccess access(const_cast<TKorvDataBase&>(model));
  return CheckBeamParams(r, access, code.CodeId(), line);
}
