#include "design/steel/MSZ15024Member.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "loads/data/CodeRecords.h"

using namespace msz15024;

namespace {

// Offsets of the section record's fields the check reads.
constexpr int32_t kArea = 19, kShearAreaY = 27, kShearAreaZ = 35, kTorsion = 43, kIy = 51, kIz = 59;
constexpr int32_t kShapeLetter = 67, kFabrication = 68;
constexpr int32_t kWidth = 162, kHeight = 170, kWebThickness = 178, kFlangeThickness = 186, kWarping = 194;
// Offsets of the parameter record's doubles.
constexpr int32_t kKy = 1, kKz = 9, kKw = 17, kZa = 41, kStiffenerSpacing = 65;

bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

TMSZ15024Member::TMSZ15024Member(std::string workName, const TMemberDesignRec& member, double* results)
    : TMember(std::move(workName), member, results, kColumns) {
  const TSteelParamBytes& p = member.Params;
  params_.ky = Field<double>(p.b, kKy);
  params_.kz = Field<double>(p.b, kKz);
  params_.kw = Field<double>(p.b, kKw);
  params_.za = Field<double>(p.b, kZa);
  // Without a stiffener spacing the web panel runs the member's length.
  params_.a = Field<double>(p.b, kStiffenerSpacing);
  if (!(params_.a > 0)) params_.a = Length();
}

std::string TMSZ15024Member::Title() const { return "Acél szerkezeti elem vizsgálat MSZ15024 alapján"; }

void TMSZ15024Member::SetMaterial(const TMaterialRec& m) {
  material_ = MakeMaterial(m.Ex, m.Poisson, MaterialValue(m, 173), MaterialValue(m, 197));
}

void TMSZ15024Member::SetSection(const TSectionBytes& s) {
  TSectionInput in;
  in.Letter = char(s.b[kShapeLetter]);
  in.Fabrication = s.b[kFabrication];
  in.A = Field<double>(s.b, kArea);
  in.Ay = Field<double>(s.b, kShearAreaY);
  in.Az = Field<double>(s.b, kShearAreaZ);
  in.It = Field<double>(s.b, kTorsion);
  in.Iy = Field<double>(s.b, kIy);
  in.Iz = Field<double>(s.b, kIz);
  in.Iw = Field<double>(s.b, kWarping);
  in.b = Field<double>(s.b, kWidth);
  in.h = Field<double>(s.b, kHeight);
  in.tw = Field<double>(s.b, kWebThickness);
  in.tf = Field<double>(s.b, kFlangeThickness);
  section_ = MakeSection(in);
}

void TMSZ15024Member::PrepareCases() {
  const int32_t points = PointCount(), n = CaseCount();
  values_ = MemberValues(section_, material_, params_, Length());
  cases_.assign(size_t(std::max(n, 0)), TMemberCase{});
  std::vector<double> positions(size_t(std::max(points, 0))), moments(positions.size());
  for (int32_t p = 1; p <= points; ++p) positions[size_t(p - 1)] = Position(p);
  for (int32_t c = 1; c <= n; ++c) {
    double minN = 0, maxMy = 0, maxMz = 0;
    for (int32_t p = 1; p <= points; ++p) {
      const double* f = Forces(p, c);
      minN = p == 1 ? f[0] : std::min(minN, f[0]);
      maxMy = std::max(maxMy, std::fabs(f[4]));
      maxMz = std::max(maxMz, std::fabs(f[5]));
      moments[size_t(p - 1)] = f[4];
    }
    TMemberCase& mc = cases_[size_t(c - 1)];
    mc.L = Length();
    mc.alpha = Imperfection(section_, points > 0 && CompressedWithBending(minN, maxMy, maxMz, section_, material_));
    if (points > 0) {
      mc.MyFirst = moments.front();
      mc.MyLast = moments.back();
      mc.MyDeviation = MomentDeviation(positions, moments);
    }
    SetCaseBuckling(values_, mc);
  }
}

int32_t TMSZ15024Member::CheckCase(int32_t point, int32_t kase) {
  if (cases_.empty()) PrepareCases();
  const double* f = Forces(point, kase);
  const TDesignValues d = MakeDesignValues(f, Amplification(kase), section_, material_, params_, Length());
  if (Reporting()) {
    AxialLine(f[0]);
    ValueLine("QzSd  = ", d.QzSd, " [kN]");
    ValueLine("QySd  = ", d.QySd, " [kN]");
    ValueLine("MySd  = ", d.MySd, " [kNm]");
    ValueLine("MzSd  = ", d.MzSd, " [kNm]");
    ValueLine("MeffySd=", d.MeffySd, " [kNm]");
  }

  const TResistances r = Resistances(section_, material_, params_, values_, cases_[size_t(kase - 1)], d);
  double ratios[kRatioCount];
  msz15024::Checks(section_, material_, d, r, ratios);
  if (Reporting()) {
    WriteResistances(r);
    WriteChecks(ratios);
  }

  // A zero property or parameter the check divides by leaves a value in
  // the report or in a column that is no number: the member has no result,
  // and no column of it holds such a value.
  if (!Finite({d.MySd, d.MzSd, d.MeffySd, r.NbyH, r.NbzH, r.NbH, r.QyH, r.QzH, r.MyH, r.MzH, r.Mcr, r.MbH, r.lambdaK,
               r.phiK, r.phiY, r.phiZ, r.Cm, r.web.sigmaRed, r.web.wa, r.web.wb, r.web.f}) ||
      !Finite({ratios[0], ratios[1], ratios[2], ratios[3], ratios[4], ratios[5], ratios[6], ratios[7]}))
    return kSteelCheckZeroDivisor;
  double pairs[2 * kColumnCount];
  Columns(d, r, ratios, pairs);
  for (int32_t k = 1; k <= kColumnCount; ++k) SetResult(k, point, kase, pairs[2 * k - 2], pairs[2 * k - 1]);
  return kSteelCheckOk;
}

void TMSZ15024Member::WriteResistances(const TResistances& r) {
  BeginResistances();
  ResistanceLine("NH    = ", r.NH, " [kN],  (MSZ15024 5.4.3)");
  ResistanceLine("NbyH  = ", r.NbyH, " [kN],  (MSZ15024 5.4.4)");
  ResistanceLine("NbzH  = ", r.NbzH, " [kN],  (MSZ15024 5.5.1.1)");
  ResistanceLine("QyH   = ", r.QyH, " [kN],  (MSZ15024 5.4.6)");
  ResistanceLine("QzH   = ", r.QzH, " [kN],  (MSZ15024 5.4.6)");
  ResistanceLine("MyH   = ", r.MyH, " [kNm], (MSZ15024 5.4.5)");
  ResistanceLine("MzH   = ", r.MzH, " [kNm], (MSZ15024 5.4.5)");
  ResistanceLine("Mcr   = ", r.Mcr, " [kNm], (MSZ15024 F1.3)");
  ResistanceLine("MbH   = ", r.MbH, " [kNm], (MSZ15024 5.5.2)");
  ResistanceLine("Phiy  = ", r.phiY, "");
  ResistanceLine("Phiz  = ", r.phiZ, "");
  ResistanceLine("NbH   = ", r.NbH, "");
  ResistanceLine("LK    = ", r.lambdaK, "");
  ResistanceLine("PhiK  = ", r.phiK, "");
}

void TMSZ15024Member::WriteChecks(const double ratios[kRatioCount]) {
  BeginChecks();
  CheckLine("Normálerő-hajlitás-nyírás       ", ratios[0], "<=1, MEGFELEL (MSZ15024 3.3.2.1, 3.3.2.3)",
            "> 1, NEM FELEL MEG (MSZ15024 3.3.2.1, 3.3.2.3)");
  CheckLine("Nyomás-hajlítás-kihajlás:       ", ratios[1], "<=1, MEGFELEL (MSZ15024 3.2.1)",
            "> 1, NEM FELEL MEG (MSZ15024 3.2.1)");
  CheckLine("Normálerő-hajlítás-kifordulás:  ", ratios[2], "<=1, MEGFELEL (MSZ15024 3.5.6.1)",
            "> 1, NEM FELEL MEG (MSZ15024 3.5.6.1)");
  CheckLine("Nyírás /y:                      ", ratios[3], "<=1, MEGFELEL (MSZ15024 2.6.2.3)",
            "> 1, NEM FELEL MEG (MSZ15024 2.6.2.3)");
  CheckLine("Nyírás /z:                      ", ratios[4], "<=1, MEGFELEL (MSZ15024 2.6.2.3)",
            "> 1, NEM FELEL MEG (MSZ15024 2.6.2.3)");
  if (section_.HasWebChecks()) {
    CheckLine("Összehasonlító feszültség:      ", ratios[5], "<=1, MEGFELEL (MSZ15024 3.3.2.2)",
              "> 1, NEM FELEL MEG (MSZ15024 3.3.2.2)");
    CheckLine("Gerinc horpdás:                 ", ratios[6], "<=1, MEGFELEL (MSZ15024 3.3.4.5)",
              "> 1, NEM FELEL MEG (MSZ15024 3.3.4.5)");
    CheckLine("Övhorpadás:                     ", ratios[7], "<=1, MEGFELEL (MSZ15024 3.3.4.5)",
              "> 1, NEM FELEL MEG (MSZ15024 3.3.4.5)");
  }
  EndChecks();
}
