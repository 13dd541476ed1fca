#include "design/steel/STASMember.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "loads/data/CodeRecords.h"
#include "loads/data/DesignFormulas.h"

namespace {

// Force group values: N, Vy, Vz, T, My, Mz.
constexpr int32_t kMy = 4, kMz = 5;
// Share of MyH below which a moment counts as none.
constexpr double kMomentShare = 0.0001;

// What a zero denominator of the check is, in the report's words.
const char* FaultText(TStasFault fault) {
  switch (fault) {
    case TStasFault::Area: return "a keresztmetszet területe (A)";
    case TStasFault::ShearArea: return "a nyírt keresztmetszeti terület (Avy, Avz)";
    case TStasFault::Material: return "az anyag jellemzői (E, R, f2)";
    case TStasFault::Length: return "a kihajlási hossz tényezői (ky, kz, kw) vagy az elem hossza";
    case TStasFault::Torsion: return "a csavarási és öblösödési merevség (It, Iw)";
    case TStasFault::CriticalMoment: return "a kifordulási kritikus nyomaték (Mcr)";
    case TStasFault::None: break;
  }
  return "egy számított érték";
}

}  // namespace

TSTASMember::TSTASMember(std::string workName, const TMemberDesignRec& member, double* results)
    : TMember(std::move(workName), member, results, kStasResultColumns) {
  params_.ky = Field<double>(member.Params.b, 1);
  params_.kz = Field<double>(member.Params.b, 9);
  params_.kw = Field<double>(member.Params.b, 17);
  params_.za = Field<double>(member.Params.b, 41);
}

std::string TSTASMember::Title() const { return "Acél szerkezeti elem vizsgálat STAS10108 alapján"; }

void TSTASMember::SetMaterial(const TMaterialRec& material) {
  // Strengths are stored in kN/m²: R is the second value, f2 the fourth.
  material_ =
      MakeStasMaterial(material.Ex, material.Poisson, MaterialValue(material, 181), MaterialValue(material, 197));
}

void TSTASMember::SetSection(const TSectionBytes& s) {
  const uint8_t* b = s.b;
  section_ = MakeStasSection(b[67], b[68], Field<double>(b, 19), Field<double>(b, 27), Field<double>(b, 35),
                             Field<double>(b, 43), Field<double>(b, 51), Field<double>(b, 59), Field<double>(b, 194),
                             Field<double>(b, 170), Field<double>(b, 162), Field<double>(b, 178),
                             Field<double>(b, 186));
}

double TSTASMember::MomentDeviation(int32_t kase, TStasAxis axis) const {
  if (PointCount() < 1) return 0;
  // The case's moments of consecutive points lie a force group per case apart.
  return StasMomentDeviation(&Member().SectionValues[0], Forces(1, kase) + (axis == TStasAxis::Y ? kMy : kMz),
                             size_t(PointCount()), size_t(CaseCount()) * kSteelForceValues);
}

double TSTASMember::EndMomentRatio(int32_t kase, TStasAxis axis) const {
  if (PointCount() < 1) return 1;
  const int32_t k = axis == TStasAxis::Y ? kMy : kMz;
  const double MyH = section_.Wely * material_.R;
  return StasEndMomentRatio(Forces(1, kase)[k], Forces(PointCount(), kase)[k], kMomentShare * MyH);
}

const TStasCaseValues& TSTASMember::CaseValues(int32_t kase) {
  // Once per case: the moment diagram is the case's along the whole member.
  if (caseValues_.empty()) caseValues_.resize(size_t(CaseCount()));
  auto& [known, c] = caseValues_[size_t(kase - 1)];
  if (known) return c;
  known = true;
  const double MyH = section_.Wely * material_.R, MzH = section_.Welz * material_.R;
  if (MomentDeviation(kase, TStasAxis::Y) <= kMomentShare * MyH)
    c.cy = StasMomentFactor(EndMomentRatio(kase, TStasAxis::Y));
  if (MomentDeviation(kase, TStasAxis::Z) <= kMomentShare * MzH)
    c.cz = StasMomentFactor(EndMomentRatio(kase, TStasAxis::Z));
  c.Linear = Amplification(kase) > 0;
  return c;
}

int32_t TSTASMember::CheckCase(int32_t point, int32_t kase) {
  const double* f = Forces(point, kase);
  const TStasDesignValues d = StasDesignValues(section_, f[0], f[1], f[2], f[4], f[5]);
  AxialLine(f[0]);
  ValueLine("QzSd  = ", d.QzSd, " [kN]");
  ValueLine("QySd  = ", d.QySd, " [kN]");
  ValueLine("MySd  = ", d.MySd, " [kNm]");
  ValueLine("MzSd  = ", d.MzSd, " [kNm]");
  ValueLine("MeffySd=", d.MeffySd, " [kNm]");

  // What no force changes is worked out once per member.
  if (!member_) member_ = StasMemberResistances(section_, material_, params_, Length());
  TStasResistances r = *member_;
  if (r.Fault == TStasFault::None) StasPointResistances(section_, d, CaseValues(kase), r);
  if (r.Fault != TStasFault::None) {
    Line(std::string("Nullával osztana a vizsgálat: ") + FaultText(r.Fault) + " nem pozitív.");
    return kSteelCheckZeroDivisor;
  }
  ResistanceLines(r);
  const TStasRatios q = StasRatios(section_, material_, d, r);
  CheckLines(q);
  const TStasColumns columns = StasColumns(section_, r, q);
  for (int32_t k = 1; k <= kStasResultColumns; ++k)
    SetResult(k, point, kase, columns[size_t(k - 1)][0], columns[size_t(k - 1)][1]);
  return kSteelCheckOk;
}

void TSTASMember::ResistanceLines(const TStasResistances& r) {
  BeginResistances();
  ResistanceLine("NH    = ", r.NH, " [kN]");
  ResistanceLine("NbH   = ", r.NbH, "");
  ResistanceLine("QyH   = ", r.QyH, " [kN]");
  ResistanceLine("QzH   = ", r.QzH, " [kN]");
  ResistanceLine("MyH   = ", r.MyH, " [kNm]");
  ResistanceLine("MzH   = ", r.MzH, " [kNm]");
  ResistanceLine("Mcr   = ", r.Mcr, " [kNm]");
  ResistanceLine("MbyH  = ", r.MbyH, " [kNm]");
  ResistanceLine("Phiy  = ", r.phiY, "");
  ResistanceLine("Phiz  = ", r.phiZ, "");
  ResistanceLine("PhiMin= ", r.phi, "");
  ResistanceLine("PhiG  = ", r.phiG, "");
  // Curves 0 and 4 have no coefficients of their own: say which were used.
  for (const auto& [axis, curve] : {std::pair{"y", r.CurveY}, std::pair{"z", r.CurveZ}})
    if (curve.Borrowed)
      Line(std::string("Kihajlási görbe /") + axis + ": " + std::to_string(curve.Curve) +
           ", a 3. görbe együtthatóival (a1 = 0.532, a2 = 0.377)");
}

void TSTASMember::CheckLines(const TStasRatios& q) {
  BeginChecks();
  CheckLine("Normálerő-hajlitás/ szilárdsági:", q[0], "<=1, MEGFELEL (STAS10108 7.1, 8.1)",
            "> 1, NEM FELEL MEG (STAS10108 7.1, 8.1)");
  CheckLine("Normálerő-hajlítás/ stabilitási:", q[1], "<=1, MEGFELEL (STAS10108 7.2, 7.8)",
            "> 1, NEM FELEL MEG (STAS10108 7.2, 7.8)");
  CheckLine("Nyírás /y:                      ", q[2], "<=1, MEGFELEL (MSZ15024 2.6.2.3)",
            "> 1, NEM FELEL MEG (MSZ15024 2.6.2.3)");
  CheckLine("Nyírás /z:                      ", q[3], "<=1, MEGFELEL (MSZ15024 2.6.2.3)",
            "> 1, NEM FELEL MEG (MSZ15024 2.6.2.3)");
  if (StasHasWebs(section_))
    CheckLine("Összehasonlító feszültség:      ", q[4], "<=1, MEGFELEL (MSZ15024 3.3.2.2)",
              "> 1, NEM FELEL MEG (MSZ15024 3.3.2.2)");
  EndChecks();
}
