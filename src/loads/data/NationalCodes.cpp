#include "loads/data/NationalCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/HollandSzabvany.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kLengthKind = 5;
constexpr int32_t kVolumeKind = 7;
constexpr int32_t kForceKind = 30;
constexpr int32_t kMomentKind = 31;

float PF(const TSurfaceParamBytes& p, int32_t offset) { return Field<float>(p.b, offset); }

// Stored strengths are in kN/m2 (unit 18 of the stress quantities); the
// formulas take N/mm2 (unit 1).
// Both units are fixed: their factor is asked once.
double StressToBase(double x) {
  static const double factor = TKvThrFeluletMertek().Convert(18, 1, 1.0);
  return x * factor;
}
double StressFromBase(double x) {
  static const double factor = TKvThrFeluletMertek().Convert(1, 18, 1.0);
  return x * factor;
}
double ModulusFromBase(double x) {  // kN/mm2 (unit 15) to kN/m2
  static const double factor = TKvThrFeluletMertek().Convert(15, 18, 1.0);
  return x * factor;
}

std::string Printf(const char* picture, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, picture, v);
  return buf;
}

std::string RatioText(double x) { return FloatToStrF(x, TFloatFormat::ffFixed, 3, 2); }

std::string LengthText(double x) {
  if (const TMertekObj* q = GetQuantityObject(kLengthKind)) return q->FormatValue(x, false) + " " + q->GetUnitName();
  return Printf("%g", x);
}

// The larger and smaller of two eccentricities by magnitude.
void Order(double a, double b, double& small, double& large) {
  if (std::fabs(a) <= std::fabs(b)) {
    small = a;
    large = b;
  } else {
    small = b;
    large = a;
  }
}

double Equivalent(double small, double large) {
  const double e0 = 0.6 * large + 0.4 * small;
  return std::fabs(e0) < std::fabs(0.4 * large) ? 0.4 * large : e0;
}

// The moment pair and offsets of a column side (Hungarian and Eurocode).
void SidePoint(const TColumnForceRec& f, int32_t side, double& mx, double& my, double& dx, double& dy) {
  const double n = f.N;
  if (side == 1) {
    mx = f.M2a;
    my = f.M2b;
    dx = f.Offset1[1];
    dy = f.Offset1[0];
  } else if (side == 2) {
    mx = n * f.Ecc[1];
    my = -n * f.Ecc[0];
    dx = double(f.Offset1[1]) + f.Offset2[1];
    dy = double(f.Offset1[0]) + f.Offset2[0];
  } else {
    mx = f.M1a;
    my = f.M1b;
    dx = f.Offset1[1];
    dy = f.Offset1[0];
  }
}

void WritePoints(const TColumnForceRec& f, int32_t side, const double (*offsets)[2], int32_t count, float points[18]) {
  std::fill(points, points + 18, 0.0f);
  double mx, my, dx, dy;
  SidePoint(f, side, mx, my, dx, dy);
  const double n = f.N;
  const double ex = mx / n, ey = -my / n;
  for (int32_t i = 0; i < count; ++i) {
    points[2 * i] = float(ey + offsets[i][1] * dy);
    points[2 * i + 1] = float(ex + offsets[i][0] * dx);
  }
}


}  // namespace

void FaceDistancePair(const TSurfaceParamBytes& p, int32_t direction, double& designed, double& opposite) {
  switch (direction) {
    case 1: designed = PF(p, 21), opposite = PF(p, 25); break;
    case 2: designed = PF(p, 29), opposite = PF(p, 33); break;
    case 3: designed = PF(p, 25), opposite = PF(p, 21); break;
    default: designed = PF(p, 33), opposite = PF(p, 29); break;
  }
}

// --- Shared national rules ---------------------------------------------------

void TNationalSzabvany::InitParamDifference(std::vector<bool>& flags) const { BaseParamDifference(flags); }

bool TNationalSzabvany::CompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                                      std::vector<bool>& flags) const {
  return BaseCompareParams(r1, r2, flags);
}

void TNationalSzabvany::DescribeParams(const TSurfaceParamBytes& r, const std::vector<bool>& flags,
                                       std::string& text) const {
  text = JoinParts(BaseDescribeParts(r, flags));
}

void TNationalSzabvany::DefaultRebarPosition(const TSurfaceParamBytes& p, uint8_t result[34]) const {
  BaseDefaultRebarPosition(p, result, true);
}

void TNationalSzabvany::ColumnCheckForces(const TColumnForceRec& forces, int32_t side, float list[27]) const {
  ColumnForcesFromPoints(forces, side, list);
}

int32_t TNationalSzabvany::CreateMKappaFrom(const TSurfaceDesignData& data, bool second,
                                            const TBarDistribution dists[4]) {
  mkappaObj_ = DesignFormulas().CreateMKappa(codeId_);
  if (!mkappaObj_) return kDesignNotAvailable;
  // The layers are taken by number (x top and x bottom, or y top and y
  // bottom), whatever their place among the four distributions.
  if (!SetupMKappa(*mkappaObj_, data, second, dists)) {
    mkappaObj_.reset();
    return kMKappaRefused;
  }
  return 0;
}

int32_t TNationalSzabvany::GetMKappa(int32_t direction, TMKappaLine lines[2], double axial) {
  if (!mkappaObj_) return TDBSzabvanyObj::GetMKappa(direction, lines, axial);
  TMKappaLine line;
  const bool made = MKappaLine(*mkappaObj_, axial, line);
  lines[0] = line;
  lines[1] = std::move(line);
  return made ? 0 : kMKappaRefused;
}

void TNationalSzabvany::FreeMKappa() { mkappaObj_.reset(); }

void TNationalSzabvany::NameRule(int32_t c, int32_t d, int32_t k, bool addUnit, std::string& text, bool nameOnly,
                                 bool shortName) const {
  text.clear();
  if (k < 1 || k > GetResultComponentCount()) return;
  ComponentNameRule(shortName ? d + 2 * k : c + 2 * k, shortName, k, addUnit, text, nameOnly);
}

namespace {

const TMertekObj* UnitOfKind(const std::vector<int32_t>& kinds, int32_t k, const TMertekObj* none) {
  if (k < 1 || size_t(k) >= kinds.size() || kinds[size_t(k)] == 0) return none;
  const TMertekObj* q = GetQuantityObject(kinds[size_t(k)]);
  return q ? q : none;
}

void NationalGroupDefaults(TLoadGroupRec& g, double permanentUpper, double permanentLower) {
  switch (g.Kind) {
    case 0:
      g.Factors[0] = permanentUpper;
      g.Factors[1] = permanentLower;
      break;
    case 1:
      g.Factors[0] = 1.0;
      g.Factors[2] = 1.0;
      g.Factors[5] = 1.0;
      break;
    case 2:
      g.Factors[0] = 1.0;
      g.Factors[5] = 1.0;
      break;
    default: break;
  }
}

}  // namespace

// --- Hungarian -----------------------------------------------------------------

TMagyarSzabvany::TMagyarSzabvany(TCodeModel* owner) : TNationalSzabvany(owner, dcHungarian) {}

void TMagyarSzabvany::Create() {
  TNationalSzabvany::Create();
  steelParamCount_ = 9;
  lastColumnPoint_ = 8;
  group1_ = 8;
  group2_ = 8;
  group3_ = 0;
  unitKinds_ = {0, 0, 0, 0, 0, 0, 0, 0, 0, kForceKind, kForceKind, kForceKind, kMomentKind, kMomentKind,
                kForceKind, kForceKind, kMomentKind};
}

void TMagyarSzabvany::BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) {
  TDBSzabvanyObj::BuildBeamDesignInput(request, input);
  input.Head1 = input.Head2 = 0;
}

void TMagyarSzabvany::FillRebarDiameters(TValueList& list) const {
  FillDiameters(list, {0.006, 0.008, 0.010, 0.012, 0.014, 0.016, 0.018, 0.020, 0.022, 0.025, 0.028, 0.032}, 5);
}

void TMagyarSzabvany::GetGroupDefaults(TLoadGroupRec& group) const { NationalGroupDefaults(group, 1.2, 0.8); }

int32_t TMagyarSzabvany::DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                                      int32_t& error, std::span<const double> values,
                                                      int32_t direction) {
  const double fc = StressToBase(MaterialValue(data.Concrete, 173)), fs = StressToBase(data.Steel.Strength);
  double d1, d2;
  FaceDistancePair(data.Params, direction, d1, d2);
  auto v = [&values](size_t i) { return i < values.size() ? values[i] : 0.0; };
  const double in[] = {PF(data.Params, 17), PF(data.Params, 13), v(0), v(1), fc, fs, d1, d2, 1.0, PF(data.Params, 1)};
  return CallSurfaceFormula(TSurfaceFormula::BendingAndForce, in, result, error);
}

int32_t TMagyarSzabvany::DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                              int32_t& error, int32_t direction) {
  double d1, d2;
  FaceDistancePair(data.Params, direction, d1, d2);
  return CallSurfaceFormula(TSurfaceFormula::Bending,
                            {data.Values[0], StressToBase(MaterialValue(data.Concrete, 173)),
                             StressToBase(data.Steel.Strength), d1, d2, 1.0, PF(data.Params, 1)},
                            result, error);
}

int32_t TMagyarSzabvany::DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                              int32_t& error, int32_t) {
  return CallSurfaceFormula(TSurfaceFormula::InPlane,
                            {data.Values[1], StressToBase(MaterialValue(data.Concrete, 173)),
                             StressToBase(data.Steel.Strength), PF(data.Params, 1)},
                            result, error);
}

void TMagyarSzabvany::PrepareCrackData(const TSurfaceParamBytes& params, const TBarDistribution dists[4],
                                       TCrackRec& crack) {
  TDBSzabvanyObj::PrepareCrackData(params, dists, crack);
  for (int32_t k = 0; k < 4; ++k) {
    double weighted = 0, sum = 0;
    for (const TVasItemRec& e : dists[k]) {
      const double bond = e.SurfaceType == 0 ? 2.0 : e.SurfaceType == 1 ? 1.6 : 1.0;
      weighted += bond * e.Diameter;
      sum += e.Diameter;
    }
    SetField<float>(crack.CodePart, 4 * k, float(sum != 0 ? weighted / sum : 0));
  }
}

void TMagyarSzabvany::SelectCrackFace(int32_t face, TCrackRec& crack) const {
  TDBSzabvanyObj::SelectCrackFace(face, crack);
  const int32_t a = face == 1 ? 2 : 0, b = face == 1 ? 3 : 1;
  SetField<double>(crack.CodePart, 16, Field<float>(crack.CodePart, 4 * a));
  SetField<double>(crack.CodePart, 24, Field<float>(crack.CodePart, 4 * b));
}

int32_t TMagyarSzabvany::GetCrackLimits(const TCrackRec& crack, TCrackResult& result) {
  result = TCrackResult{};
  return DesignFormulas().CrackLimits(codeId_, crack, result);
}

int32_t TMagyarSzabvany::CreateMKappa(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) {
  return CreateMKappaFrom(data, second, dists);
}

bool TMagyarSzabvany::ColumnSlenderness(const TColumnCheckRec& c, double r[6]) const {
  const double l = c.Length, b1 = c.LengthFactor1, b2 = c.LengthFactor2;
  const double d1 = c.Depth1 - c.RebarDistance, d2 = c.Depth2 - c.RebarDistance;
  if (l * b2 / d2 >= 50 || l * b1 / d1 >= 50) return false;
  double s, g;
  Order(-c.M1a / c.N, -c.M1b / c.N, s, g);
  const double e01 = Equivalent(s, g);
  Order(c.M2a / c.N, c.M2b / c.N, s, g);
  const double e02 = Equivalent(s, g);
  const double ea1 = 0.06 * d1 + b1 * l / 300, ea2 = 0.06 * d2 + b2 * l / 300;
  const double k = c.SteelStrength >= 400 ? 5 : 4;
  const double e21 = std::pow(b1 * l / 100, 2) * k / d1, e22 = std::pow(b2 * l / 100, 2) * k / d2;
  r[0] = e01, r[1] = e02, r[2] = ea1, r[3] = ea2, r[4] = e21, r[5] = e22;
  return true;
}

void TMagyarSzabvany::ColumnValueText(int32_t code, const TColumnCheckRec& c, std::string& text) const {
  switch (code) {
    case -5: text = ProgramText(4609) + " = " + RatioText(c.Ratio1); break;
    case -4: text = ProgramText(4610) + " = " + RatioText(c.Ratio2); break;
    case -3: text = ProgramText(4612) + " = " + LengthText(c.LengthValue); break;
    default: text.clear();
  }
}

void TMagyarSzabvany::ColumnCheckPoints(const TColumnForceRec& f, int32_t side, float points[18]) const {
  static const double offsets[9][2] = {{0, 0},      {0.5, 1},   {-0.5, 1},  {0.5, -1}, {-0.5, -1},
                                       {1, 0.5},    {1, -0.5},  {-1, 0.5},  {-1, -0.5}};
  WritePoints(f, side, offsets, 9, points);
}

void TMagyarSzabvany::GetBarDesignDefaults(int32_t bar, TBarDesignBytes& record) {
  TDBSzabvanyObj::GetBarDesignDefaults(bar, record);
  TCodeBar line;
  if (!owner_ || !owner_->GetBar(bar, line) || line.Section < 1 || line.Material < 1) return;
  TRebarSteelRec rec;
  if (RebarLibraryHas("B 60.40", rec)) SetField<int32_t>(record.b, 4, RebarSteelByLibraryName("B 60.40"));
  if (RebarLibraryHas("B 38.24", rec)) SetField<int32_t>(record.b, 8, RebarSteelByLibraryName("B 38.24"));
}

int32_t TMagyarSzabvany::DesignBeam(const TGerDesignRequest& request, void* results, std::string& text) {
  return RunBeamDesign(request, results, text);
}

bool TMagyarSzabvany::ReduceAtSupport(double& x, double& y, double width) const {
  const double r = 0.025 * width;
  for (double* v : {&y, &x})
    if (*v > 0) *v = *v > r ? *v - r : 0;
  return true;
}

int32_t TMagyarSzabvany::CheckSteelMember(TMemberDesignRec& member, void*& handle) {
  std::fill(member.Factors.begin(), member.Factors.end(), member.Kind == 2 ? 0.0 : 1.0);
  return RunSteelCheck(member, handle, "Design_MSZ15024", 0.0, false);
}

void TMagyarSzabvany::ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const {
  NameRule(746, 1172, k, addUnit, text, nameOnly, false);
}
void TMagyarSzabvany::ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const {
  NameRule(746, 1172, k, addUnit, text, nameOnly, true);
}
const TMertekObj* TMagyarSzabvany::ComponentUnit(int32_t k) const {
  return UnitOfKind(unitKinds_, k, TDBSzabvanyObj::ComponentUnit(k));
}
void TMagyarSzabvany::Group1Title(std::string& text) const { text = ProgramText(3250); }
void TMagyarSzabvany::ComponentsTitle(std::string& text) const { text = ProgramText(3253); }
void TMagyarSzabvany::Group2Title(std::string& text) const { text = ProgramText(3251); }
int32_t TMagyarSzabvany::IsSteelCheckable(int32_t bar) const { return NationalSteelCheck(bar, {173, 197}); }

void TMagyarSzabvany::SteelParamText(const TSteelParamBytes& r, std::string& text) const {
  SteelParamPieces(r, {{4974, "%.3f", 1}, {4975, "%.3f", 9}, {4976, "%.3f", 17}, {4978, "%.3f", 41}}, ";", 4985,
                   text);
}

// --- Eurocode --------------------------------------------------------------------

void GetEC2ConcreteValues(const TMaterialRec& m, TEC2ConcreteValues& v) {
  v = TEC2ConcreteValues{};
  if ((m.Standard != 2 && m.Standard != 8) || m.Kind != kMaterialConcrete) return;
  const double fckStored = MaterialValue(m, 221);
  const double gc = MaterialValue(m, 229), alpha = MaterialValue(m, 237), phi = MaterialValue(m, 245);
  // The surface design asks for every point of every element, mostly of one
  // concrete: each thread keeps the values of the last one it was asked for.
  struct TEC2Last {
    double fck = 0, gc = 0, alpha = 0, phi = 0;
    bool valid = false;
    TEC2ConcreteValues values{};
  };
  thread_local TEC2Last last;
  if (last.valid && last.fck == fckStored && last.gc == gc && last.alpha == alpha && last.phi == phi) {
    v = last.values;
    return;
  }
  const double fck = StressToBase(fckStored);
  const double fctm = 0.3 * std::pow(fck, 2.0 / 3.0);
  const double fcd = fck / gc;
  const double ecm = 9.5 * std::cbrt(fck + 8);
  v.Fctm = StressFromBase(fctm);
  v.Fctd = StressFromBase(0.7 * fctm / gc);
  v.Fcd = StressFromBase(fcd);
  v.AlphaFcd = v.Fcd * alpha;
  v.Ecm = ModulusFromBase(ecm);
  v.EcmDesign = ModulusFromBase(ecm / gc);
  v.EcEff = ModulusFromBase(ecm / (phi + 1));
  last = TEC2Last{fckStored, gc, alpha, phi, true, v};
}

TEuroSzabvany::TEuroSzabvany(TCodeModel* owner, uint8_t codeId) : TNationalSzabvany(owner, codeId) {}

void TEuroSzabvany::Create() {
  TNationalSzabvany::Create();
  steelParamCount_ = 9;
  lastColumnPoint_ = 4;
  group1_ = 6;
  group2_ = 9;
  group3_ = 0;
  unitKinds_ = {0, 0, 0, 0, 0, 0, 0, kForceKind, kForceKind, kForceKind, kForceKind,
                kMomentKind, kMomentKind, kMomentKind, kMomentKind, kForceKind};
}

void TEuroSzabvany::GetDefaultParams(TDesignParams& params) const {
  TDBSzabvanyObj::GetDefaultParams(params);
  SetField<double>(params.data(), 1, 1.15);
}

void TEuroSzabvany::BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) {
  TDBSzabvanyObj::BuildBeamDesignInput(request, input);
  const TBarDesignBytes& params = request.Params;
  input.Head1 = 1;
  input.Head2 = 0;
  input.Option600 = params.b[91];
  const size_t n = size_t(std::max(input.SegmentCount, 0));
  input.SegmentConcreteFactors.assign(n, MaterialValue(input.Concrete, 229));
  input.SegmentSteelFactors.assign(n, SteelFactor());
}

void TEuroSzabvany::FillRebarDiameters(TValueList& list) const {
  FillDiameters(list, {0.008, 0.012, 0.014, 0.016, 0.018, 0.020, 0.022, 0.025, 0.028, 0.032, 0.036, 0.040}, 4);
}

void TEuroSzabvany::GetGroupDefaults(TLoadGroupRec& g) const {
  switch (g.Kind) {
    case 0: g.Factors[0] = 1.35, g.Factors[1] = 1.0, g.Factors[2] = g.Factors[3] = g.Factors[4] = 0; break;
    case 1: g.Factors[0] = 1.5, g.Factors[2] = 0.7, g.Factors[3] = 0.5, g.Factors[4] = 0.3; break;
    case 2:
    case 3: g.Factors[0] = 1.0, g.Factors[2] = g.Factors[3] = g.Factors[4] = 0; break;
    default: break;
  }
}

namespace {

void EuroStrengths(const TSurfaceDesignData& data, double& fc, double& fs) {
  TEC2ConcreteValues v;
  GetEC2ConcreteValues(data.Concrete, v);
  fc = StressToBase(v.AlphaFcd);
  fs = StressToBase(data.Steel.Strength);
}

}  // namespace

int32_t TEuroSzabvany::DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                                    int32_t& error, std::span<const double> values,
                                                    int32_t direction) {
  double fc, fs, d1, d2;
  EuroStrengths(data, fc, fs);
  FaceDistancePair(data.Params, direction, d1, d2);
  // The eccentricities e- and e+ first, as with the other codes' shells.
  auto v = [&values](size_t i) { return i < values.size() ? values[i] : 0.0; };
  const double in[] = {PF(data.Params, 17), PF(data.Params, 13), v(0), v(1), v(2), v(3), fc, fs, d1, d2, 1.0,
                       PF(data.Params, 1)};
  return CallSurfaceFormula(TSurfaceFormula::BendingAndForce, in, result, error);
}

int32_t TEuroSzabvany::DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                            int32_t& error, int32_t direction) {
  double fc, fs, d1, d2;
  EuroStrengths(data, fc, fs);
  FaceDistancePair(data.Params, direction, d1, d2);
  return CallSurfaceFormula(TSurfaceFormula::Bending, {data.Values[0], fc, fs, d1, d2, 1.0, PF(data.Params, 1)},
                            result, error);
}

int32_t TEuroSzabvany::DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                            int32_t& error, int32_t) {
  double fc, fs;
  EuroStrengths(data, fc, fs);
  return CallSurfaceFormula(TSurfaceFormula::InPlane, {data.Values[1], data.Values[2], fc, fs, PF(data.Params, 1)},
                            result, error);
}

// Code part: four face doubles (k1 of the face's first and second
// distribution, then k2), floats 37 and 41 as doubles, the steel factor,
// k1 of distributions 1-4, k2 of distributions 1-4.
void TEuroSzabvany::PrepareCrackData(const TSurfaceParamBytes& params, const TBarDistribution dists[4],
                                     TCrackRec& crack) {
  TDBSzabvanyObj::PrepareCrackData(params, dists, crack);
  SetField<double>(crack.CodePart, 32, PF(params, 37));
  SetField<double>(crack.CodePart, 40, PF(params, 41));
  SetField<double>(crack.CodePart, 48, SteelFactor());
  for (int32_t k = 0; k < 4; ++k) {
    double s1 = 0, s2 = 0, sum = 0;
    for (const TVasItemRec& e : dists[k]) {
      const double k1 = e.SurfaceType == 0 ? 0.8 : e.SurfaceType == 1 ? 1.2 : 1.6;
      const double k2 = e.SurfaceType == 0 ? 1.0 : e.SurfaceType == 1 ? 0.75 : 0.5;
      s1 += k1 * e.Diameter;
      s2 += k2 * e.Diameter;
      sum += e.Diameter;
    }
    SetField<float>(crack.CodePart, 56 + 4 * k, float(sum != 0 ? s1 / sum : 0));
    SetField<float>(crack.CodePart, 72 + 4 * k, float(sum != 0 ? s2 / sum : 0));
  }
}

void TEuroSzabvany::SelectCrackFace(int32_t face, TCrackRec& crack) const {
  TDBSzabvanyObj::SelectCrackFace(face, crack);
  const int32_t a = face == 1 ? 2 : 0, b = face == 1 ? 3 : 1;
  SetField<double>(crack.CodePart, 0, Field<float>(crack.CodePart, 56 + 4 * a));
  SetField<double>(crack.CodePart, 8, Field<float>(crack.CodePart, 56 + 4 * b));
  SetField<double>(crack.CodePart, 16, Field<float>(crack.CodePart, 72 + 4 * a));
  SetField<double>(crack.CodePart, 24, Field<float>(crack.CodePart, 72 + 4 * b));
}

int32_t TEuroSzabvany::GetCrackLimits(const TCrackRec& crack, TCrackResult& result) {
  result = TCrackResult{};
  return DesignFormulas().CrackLimits(codeId_, crack, result);
}

int32_t TEuroSzabvany::CreateMKappa(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) {
  return CreateMKappaFrom(data, second, dists);
}

bool TEuroSzabvany::ColumnSlenderness(const TColumnCheckRec& c, double r[6]) const {
  const double l = c.Length, b1 = c.LengthFactor1, b2 = c.LengthFactor2;
  const double i1 = std::sqrt(c.I1 / c.Area), i2 = std::sqrt(c.I2 / c.Area);
  const double s1 = b1 * l * 1000 / i1, s2 = b2 * l * 1000 / i2;
  if (s1 >= 140 || s2 >= 140) return false;
  double e1s, e1l, e2s, e2l;
  Order(-c.M1a / c.N, -c.M1b / c.N, e1s, e1l);
  Order(c.M2a / c.N, c.M2b / c.N, e2s, e2l);
  TEC2ConcreteValues v;
  GetEC2ConcreteValues(c.Concrete, v);
  const double fcd = StressToBase(v.Fcd);
  const double nu = std::fabs(c.N) * 1000 / (c.Area * fcd);
  // A ratio of two zero eccentricities is no limit: max passes it over.
  auto limit = [nu](double small, double large) {
    double lim = std::max(25.0, 15 / std::sqrt(nu));
    const double byMoments = 25 * (2 - small / large);
    if (byMoments > lim) lim = byMoments;
    return lim;
  };
  const bool slender = s1 > limit(e2s, e2l) || s2 > limit(e1s, e1l);
  const double e01 = Equivalent(e1s, e1l), e02 = Equivalent(e2s, e2l);
  const double v0 = 1 / (100 * std::sqrt(l));
  const double incl = std::max(v0, slender ? 0.005 : 0.0025);
  const double ea1 = incl * b2 * l / 2, ea2 = incl * b1 * l / 2;
  double e21 = 0, e22 = 0;
  if (slender) {
    const double eyd = c.SteelStrength / c.SteelModulus;
    auto k1 = [](double s) { return s <= 35 ? s / 20 - 0.75 : 1.0; };
    auto curvature = [&](double nbal, double d) {
      const double k2 = std::min(1.0, (c.Nu - c.N) / (c.Nu - nbal));
      return 2 * k2 * eyd / (0.9 * d);
    };
    e21 = std::pow(b2 * l, 2) * k1(s2) / (kPi * kPi) *
          curvature(c.Nbal[c.M1b >= 0 ? 0 : 1], c.Depth1 - c.RebarDistance);
    e22 = std::pow(b1 * l, 2) * k1(s1) / (kPi * kPi) *
          curvature(c.Nbal[c.M2b >= 0 ? 2 : 3], c.Depth2 - c.RebarDistance);
  }
  r[0] = e01, r[1] = e02, r[2] = ea1, r[3] = ea2, r[4] = e21, r[5] = e22;
  return true;
}

void TEuroSzabvany::ColumnValueText(int32_t code, const TColumnCheckRec& c, std::string& text) const {
  switch (code) {
    case -5: text = ProgramText(4614) + " = " + RatioText(c.Ratio1); break;
    case -4: text = ProgramText(4616) + " = " + RatioText(c.Ratio2); break;
    case -3: text = ProgramText(4617) + " = " + LengthText(c.LengthValue); break;
    case -2: text = ProgramText(4619) + " = " + std::to_string(std::llround(c.FourthValue)); break;
    default: text.clear();
  }
}

void TEuroSzabvany::ColumnCheckPoints(const TColumnForceRec& f, int32_t side, float points[18]) const {
  static const double offsets[5][2] = {{0, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  WritePoints(f, side, offsets, 5, points);
}

int32_t TEuroSzabvany::DesignBeam(const TGerDesignRequest& request, void* results, std::string& text) {
  // The segment arrays live in the input, which is gone after the design.
  return RunBeamDesign(request, results, text);
}

int32_t TEuroSzabvany::CheckSteelMember(TMemberDesignRec& member, void*& handle) {
  const double factor = Field<double>(member.Params.b, 57);
  std::fill(member.Factors.begin(), member.Factors.end(), member.Kind == 2 ? 0.0 : factor);
  return RunSteelCheck(member, handle, "Design_EC3", 1.1, true);
}

void TEuroSzabvany::ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const {
  NameRule(712, 1137, k, addUnit, text, nameOnly, false);
}
void TEuroSzabvany::ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const {
  NameRule(712, 1137, k, addUnit, text, nameOnly, true);
}
const TMertekObj* TEuroSzabvany::ComponentUnit(int32_t k) const {
  return UnitOfKind(unitKinds_, k, TDBSzabvanyObj::ComponentUnit(k));
}
void TEuroSzabvany::Group1Title(std::string& text) const { text = ProgramText(3245); }
void TEuroSzabvany::ComponentsTitle(std::string& text) const { text = ProgramText(3252); }
void TEuroSzabvany::Group2Title(std::string& text) const { text = ProgramText(3246); }
int32_t TEuroSzabvany::IsSteelCheckable(int32_t bar) const { return NationalSteelCheck(bar, {173, 181, 189, 197}); }

void TEuroSzabvany::SteelParamText(const TSteelParamBytes& r, std::string& text) const {
  SteelParamPieces(r,
                   {{4970, "%4.2f", 57}, {4971, "%.3f", 1}, {4972, "%.3f", 9}, {4973, "%.3f", 17},
                    {4977, "%.3f", 41}, {4983, "%.3f", 25}, {4984, "%.3f", 33}},
                   ";", 4985, text);
}

void TEuro_DSzabvany::Create() {
  TEuroSzabvany::Create();
  concreteGrades_ = {"C12/15", "C16/20", "C20/25", "C25/30", "C30/37", "C35/45", "C40/50", "C45/55", "C50/60"};
  rebarSteels_ = {"S 420 S", "S 500 S", "S 500 M"};
}

// --- Romanian --------------------------------------------------------------------

TRomanSzabvany::TRomanSzabvany(TCodeModel* owner) : TNationalSzabvany(owner, dcRomanian) {}

void TRomanSzabvany::Create() {
  TNationalSzabvany::Create();
  steelParamCount_ = 9;
  lastColumnPoint_ = 1;
  group1_ = 5;
  group2_ = 0;
  group3_ = 7;
  unitKinds_ = {0, 0, 0, 0, 0, 0, 0, 0, kVolumeKind, kVolumeKind, 0, 0, 0};
}

void TRomanSzabvany::GetDefaultParams(TDesignParams& params) const {
  TDBSzabvanyObj::GetDefaultParams(params);
  SetField<int32_t>(params.data(), 1, 6);
}

int32_t TRomanSzabvany::GetBeamOption() const { return Field<int32_t>(params_.data(), 1); }

void TRomanSzabvany::SetBeamOption(int32_t option) {
  if (option == GetBeamOption()) return;
  SetField<int32_t>(params_.data(), 1, option);
  if (owner_) owner_->Modified();
}

void TRomanSzabvany::BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) {
  TDBSzabvanyObj::BuildBeamDesignInput(request, input);
  const TBarDesignBytes& params = request.Params;
  input.Head1 = input.Head2 = 0;
  input.Options = {GetBeamOption()};
  for (int32_t offset : {99, 103, 107, 111, 115, 119}) input.Options.push_back(Field<int32_t>(params.b, offset));
}

void TRomanSzabvany::FillRebarDiameters(TValueList& list) const {
  FillDiameters(list, {0.006, 0.008, 0.010, 0.012, 0.014, 0.016, 0.018, 0.020, 0.022, 0.025, 0.028, 0.032}, 4);
}

void TRomanSzabvany::GetGroupDefaults(TLoadGroupRec& group) const { NationalGroupDefaults(group, 1.1, 0.9); }

int32_t TRomanSzabvany::DesignSurfaceBendingAndForce(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                                     int32_t& error, std::span<const double> values,
                                                     int32_t direction) {
  const TSurfaceParamBytes& p = data.Params;
  const double fc = StressToBase(MaterialValue(data.Concrete, 173) * PF(p, 37)), fs = StressToBase(data.Steel.Strength);
  double d1, d2;
  FaceDistancePair(p, direction, d1, d2);
  auto v = [&values](size_t i) { return i < values.size() ? values[i] : 0.0; };
  const double in[] = {PF(p, 17), PF(p, 13), v(0), v(1), fc, fs, d1, d2, 1.0, PF(p, 1), PF(p, 37), PF(p, 41), PF(p, 45)};
  return CallSurfaceFormula(TSurfaceFormula::BendingAndForce, in, result, error);
}

int32_t TRomanSzabvany::DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                             int32_t& error, int32_t direction) {
  const TSurfaceParamBytes& p = data.Params;
  double d1, d2;
  FaceDistancePair(p, direction, d1, d2);
  return CallSurfaceFormula(TSurfaceFormula::Bending,
                            {data.Values[0], StressToBase(MaterialValue(data.Concrete, 173) * PF(p, 37)),
                             StressToBase(data.Steel.Strength), d1, d2, 1.0, PF(p, 1), PF(p, 37), PF(p, 41), PF(p, 45)},
                            result, error);
}

int32_t TRomanSzabvany::DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                             int32_t& error, int32_t) {
  const TSurfaceParamBytes& p = data.Params;
  return CallSurfaceFormula(TSurfaceFormula::InPlane,
                            {data.Values[1], StressToBase(MaterialValue(data.Concrete, 173) * PF(p, 37)),
                             StressToBase(data.Steel.Strength), PF(p, 1)},
                            result, error);
}

void TRomanSzabvany::PrepareCrackData(const TSurfaceParamBytes& params, const TBarDistribution dists[4],
                                      TCrackRec& crack) {
  TDBSzabvanyObj::PrepareCrackData(params, dists, crack);
  TRomanCrackPart part{};
  part.Params[0] = PF(params, 53);
  part.Params[1] = PF(params, 49);
  part.Params[2] = PF(params, 57);
  const double h = PF(params, 1);
  for (int32_t k = 0; k < 4; ++k) {
    const TBarDistribution& dist = dists[k];
    if (dist.empty()) continue;
    std::vector<double> w(dist.size());
    double sumW = 0;
    for (size_t i = 0; i < dist.size(); ++i) {
      w[i] = std::min(15.0 * dist[i].Diameter, double(dist[i].Spacing)) / dist[i].Spacing;
      sumW += w[i];
    }
    if (sumW > 1)
      for (double& x : w) x /= sumW;
    double tension = 0, content = 0, smallest = dist[0].Spacing;
    for (size_t i = 0; i < dist.size(); ++i) {
      const double d = dist[i].Diameter;
      const double r = std::min(7.5 * d + dist[i].Distance + d / 2, h / 2);
      tension += w[i] * r;
      content += d / dist[i].Spacing;
      smallest = std::min(smallest, double(dist[i].Spacing));
    }
    part.TensionAreas[k] = float(tension);
    part.AreaRatios[k] = float(tension / (78.53981633974483 * content));
    // One entry has no neighbour to share its spacing with: its own spacing.
    part.Spacings[k] = float(dist.size() > 1 ? smallest / double(dist.size() - 1) : smallest);
  }
  static_assert(sizeof part <= sizeof crack.CodePart);
  std::memcpy(crack.CodePart, &part, sizeof part);
}

void TRomanSzabvany::SelectCrackFace(int32_t face, TCrackRec& crack) const {
  TDBSzabvanyObj::SelectCrackFace(face, crack);
  TRomanCrackPart part;
  std::memcpy(&part, crack.CodePart, sizeof part);
  const int32_t a = face == 1 ? 2 : 0, b = face == 1 ? 3 : 1;
  part.FaceAreaRatios[0] = part.AreaRatios[a], part.FaceAreaRatios[1] = part.AreaRatios[b];
  part.FaceTensionAreas[0] = part.TensionAreas[a], part.FaceTensionAreas[1] = part.TensionAreas[b];
  part.FaceSpacings[0] = part.Spacings[a], part.FaceSpacings[1] = part.Spacings[b];
  std::memcpy(crack.CodePart, &part, sizeof part);
}

int32_t TRomanSzabvany::GetCrackLimits(const TCrackRec& crack, TCrackResult& result) {
  result = TCrackResult{};
  return DesignFormulas().CrackLimits(codeId_, crack, result);
}

int32_t TRomanSzabvany::CreateMKappa(const TSurfaceDesignData& data, bool second, const TBarDistribution dists[4]) {
  return CreateMKappaFrom(data, second, dists);
}

void TRomanSzabvany::InitParamDifference(std::vector<bool>& flags) const { flags.assign(15, false); }

bool TRomanSzabvany::CompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                                   std::vector<bool>& flags) const {
  if (flags.size() < 15) flags.resize(15, false);
  if (r1.b[0] != r2.b[0]) {
    for (size_t i = 0; i < 15; ++i) flags[i] = true;
    return true;
  }
  BaseCompareParams(r1, r2, flags);
  int32_t i = 9;
  for (int32_t offset : {37, 41, 45, 49, 53, 57}) {
    if (PF(r1, offset) != PF(r2, offset)) flags[size_t(i)] = true;
    ++i;
  }
  return std::find(flags.begin(), flags.end(), true) != flags.end();
}

void TRomanSzabvany::DescribeParams(const TSurfaceParamBytes& r, const std::vector<bool>& flags,
                                    std::string& text) const {
  text.clear();
  if (flags.size() <= 13) return;
  std::vector<std::string> parts = BaseDescribeParts(r, flags);
  int32_t i = 9;
  for (int32_t offset : {37, 41, 45, 49, 53, 57}) {
    if (size_t(i) < flags.size() && flags[size_t(i)]) parts.push_back(Printf("%.3f", PF(r, offset)));
    ++i;
  }
  text = JoinParts(parts);
}

void TRomanSzabvany::ColumnValueText(int32_t code, const TColumnCheckRec& c, std::string& text) const {
  if (code == -5)
    text = ProgramText(4612) + " = " + LengthText(c.LengthValue);
  else
    text.clear();
}

void TRomanSzabvany::ColumnCheckPoints(const TColumnForceRec& f, int32_t side, float points[18]) const {
  std::fill(points, points + 18, 0.0f);
  double mx, my, dx, dy;
  switch (side) {
    case 1: mx = f.M2a, my = f.M2b, dx = f.Offset1[1], dy = f.Offset1[0]; break;
    case 2: mx = f.M2a, my = f.M2b, dx = dy = 0; break;
    case 3: mx = f.M1a, my = f.M1b, dx = f.Ecc[1], dy = f.Ecc[0]; break;
    default: return;
  }
  const double ex = mx / f.N, ey = -my / f.N;
  points[0] = float(ey), points[1] = float(ex);
  points[2] = float(ey + dy), points[3] = float(ex + dx);
}

void TRomanSzabvany::GetBarDesignDefaults(int32_t bar, TBarDesignBytes& record) {
  TDBSzabvanyObj::GetBarDesignDefaults(bar, record);
  record.b[90] = 0;
  SetField<double>(record.b, 91, 0.48);
  SetField<double>(record.b, 99, 1.0);
  SetField<double>(record.b, 107, 1.0);
  TCodeBar line;
  if (!owner_ || !owner_->GetBar(bar, line) || line.Section < 1 || line.Material < 1) return;
  TRebarSteelRec rec;
  if (RebarLibraryHas("PC 60", rec)) SetField<int32_t>(record.b, 4, RebarSteelByLibraryName("PC 60"));
  if (RebarLibraryHas("OB 37", rec)) SetField<int32_t>(record.b, 8, RebarSteelByLibraryName("OB 37"));
  TMaterialRec concrete{};
  TRebarSteelRec steel{};
  owner_->GetMaterial(Field<int32_t>(record.b, 0), concrete);
  owner_->GetRebarSteel(Field<int32_t>(record.b, 4), steel);
  // fy / Es of the steel record: its design strength over its modulus.
  const double ratio = steel.E != 0 ? steel.Strength / steel.E : 0;
  SetField<double>(record.b, 115, RomanianXi0(MaterialValue(concrete, 213), ratio));
}

int32_t TRomanSzabvany::DesignBeam(const TGerDesignRequest& request, void* results, std::string& text) {
  return RunBeamDesign(request, results, text);
}

int32_t TRomanSzabvany::CheckSteelMember(TMemberDesignRec& member, void*& handle) {
  std::fill(member.Factors.begin(), member.Factors.end(), member.Kind == 2 ? 0.0 : 1.0);
  return RunSteelCheck(member, handle, "Design_STAS", 0.0, false);
}

void TRomanSzabvany::ComponentName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const {
  NameRule(806, 1233, k, addUnit, text, nameOnly, false);
}
void TRomanSzabvany::ComponentShortName(int32_t k, bool addUnit, std::string& text, bool nameOnly) const {
  NameRule(806, 1233, k, addUnit, text, nameOnly, true);
}
const TMertekObj* TRomanSzabvany::ComponentUnit(int32_t k) const {
  return UnitOfKind(unitKinds_, k, TDBSzabvanyObj::ComponentUnit(k));
}
void TRomanSzabvany::Group1Title(std::string& text) const { text = ProgramText(3257); }
void TRomanSzabvany::ComponentsTitle(std::string& text) const { text = ProgramText(3260); }
void TRomanSzabvany::Group2Title(std::string& text) const { text.clear(); }
int32_t TRomanSzabvany::IsSteelCheckable(int32_t bar) const { return NationalSteelCheck(bar, {181, 197}); }

void TRomanSzabvany::SteelParamText(const TSteelParamBytes& r, std::string& text) const {
  SteelParamPieces(r, {{4979, "%.3f", 1}, {4980, "%.3f", 9}, {4981, "%.3f", 17}, {4982, "%.3f", 41}}, "; ", 4985,
                   text);
}

// --- DIN 1045, DIN 1045-1, SIA 162 ------------------------------------------------

void TDIN1045Szabvany::Create() {
  TDBSzabvanyObj::Create();
  concreteGrades_ = {"B 15", "B 25", "B 35", "B 45", "B 55"};
  rebarSteels_ = {"B500A", "B500B"};
}

void TDIN1045Szabvany::BuildBeamDesignInput(const TGerDesignRequest& request, TBeamDesignInput& input) {
  TDBSzabvanyObj::BuildBeamDesignInput(request, input);
  input.Head1 = 1;
  input.Head2 = 0;
}

void TDIN1045Szabvany::FillRebarDiameters(TValueList& list) const {
  FillDiameters(list, {0.006, 0.008, 0.012, 0.014, 0.016, 0.018, 0.022, 0.025, 0.028}, 4);
}

int32_t TDIN1045Szabvany::DesignSurfaceBending(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                               int32_t& error, int32_t direction) {
  double d1, d2;
  FaceDistancePair(data.Params, direction, d1, d2);
  return CallSurfaceFormula(TSurfaceFormula::Bending,
                            {data.Values[0], StressToBase(MaterialValue(data.Concrete, 173)),
                             StressToBase(data.Steel.Strength), d1, d2, 1.0, PF(data.Params, 1)},
                            result, error);
}

int32_t TDIN1045Szabvany::DesignSurfaceInPlane(const TSurfaceDesignData& data, TSurfaceDesignResult& result,
                                               int32_t& error, int32_t) {
  return CallSurfaceFormula(TSurfaceFormula::InPlane,
                            {data.Values[1], StressToBase(MaterialValue(data.Concrete, 173)),
                             StressToBase(data.Steel.Strength), PF(data.Params, 1)},
                            result, error);
}

void TDIN1045Szabvany::InitParamDifference(std::vector<bool>& flags) const { BaseParamDifference(flags); }

bool TDIN1045Szabvany::CompareParams(const TSurfaceParamBytes& r1, const TSurfaceParamBytes& r2,
                                     std::vector<bool>& flags) const {
  return BaseCompareParams(r1, r2, flags);
}

void TDIN1045Szabvany::DescribeParams(const TSurfaceParamBytes& r, const std::vector<bool>& flags,
                                      std::string& text) const {
  text = JoinParts(BaseDescribeParts(r, flags));
}

void TDIN1045_1Szabvany::Create() {
  TDBSzabvanyObj::Create();
  concreteGrades_ = {"C12/15", "C16/20", "C20/25", "C25/30", "C30/37", "C35/45", "C40/50", "C45/55", "C50/60"};
  rebarSteels_ = {"S 235", "S 500", "S 550"};
}

void TSIA162Szabvany::Create() {
  TDBSzabvanyObj::Create();
  concreteGrades_ = {"B20/10", "B25/15", "B30/20", "B35/25", "B40/30", "B45/35"};
  rebarSteels_ = {"BST500SA", "BST500SB", "BST500MA", "BST500MB"};
}

// --- The factory -------------------------------------------------------------------

std::unique_ptr<TDBSzabvanyObj> CreateDesignCode(TCodeModel* owner, int32_t codeId) {
  std::unique_ptr<TDBSzabvanyObj> code;
  switch (((codeId % 128) + 128) % 128) {
    case dcHungarian: code = std::make_unique<TMagyarSzabvany>(owner); break;
    case dcRomanian: code = std::make_unique<TRomanSzabvany>(owner); break;
    case dcEurocode: code = std::make_unique<TEuroSzabvany>(owner, dcEurocode); break;
    case dcDIN1045: code = std::make_unique<TDIN1045Szabvany>(owner); break;
    case dcDutch: code = std::make_unique<THollandSzabvany>(owner); break;
    case dcDIN1045_1: code = std::make_unique<TDIN1045_1Szabvany>(owner); break;
    case dcSIA162: code = std::make_unique<TSIA162Szabvany>(owner); break;
    case dcEurocodeD: code = std::make_unique<TEuro_DSzabvany>(owner); break;
    default: code = std::make_unique<TDBSzabvanyObj>(owner, dcCustom); break;
  }
  code->Create();
  return code;
}
