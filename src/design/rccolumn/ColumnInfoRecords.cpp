/*
 * Fills the two fixed-layout records for the column information lists from the subject under
 * check, the second also from the check driver's label points. Both builders clear their record
 * first and then copy names, areas and parameters, so an absent source leaves zeros. The shared
 * ratio function needs the cross-section area in m², which is therefore read before it is called.
 */
#include "design/rccolumn/ColumnInfoRecords.h"

#include <cmath>
#include <cstring>

#include "design/rccolumn/ColumnCheckRun.h"
#include "design/rccolumn/EUCinoutdrw.h"
#include "model/core/KorvDataBase.h"
#include "sections/SzelvenyList.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr uint8_t kRomanianCode = 1;

double CrossSectionArea(const TColumnCheckSubject& s) {
  TSzelvenyRec rec{};
  return s.Sections && s.Sections->GetSection(1, rec) ? rec.A : 0;
}

std::string CrossSectionName(const TColumnCheckSubject& s) {
  TSzelvenyRec rec{};
  return s.Sections && s.Sections->GetSection(1, rec) ? rec.Name.Get() : std::string();
}

}  // namespace

double ColumnReinforcementRatio(const TVBOKmtList& columns, int32_t section, double area) {
  // The negated test also turns away a NaN area.
  if (!(area > 0)) return 0;
  double steel = 0;
  const int32_t n = columns.BarCount(section);
  for (int32_t j = 1; j <= n; ++j) {
    TColumnBarRec bar{};
    if (!columns.GetBar(columns.BarIndex(section, j), bar)) continue;
    const double d = bar.D / 1000.0;
    steel += M_PI * d * d / 4;
  }
  // Four 20 mm bars give 0.00125664 m²; on 0.09 m² that is 1.39626 percent, scaled to 139.626,
  // rounded to 140 and returned as 1.4.
  return std::round(100.0 * steel / area * 100.0) / 100.0;
}

void BuildColumnSectionInfo(const TColumnCheckSubject& subject, TColumnSectionInfo& info) {
  std::memset(&info, 0, sizeof info);
  info.SectionName.Set(CrossSectionName(subject));
  if (subject.Columns) subject.Columns->GetSection(subject.SectionIndex, info.Column);
  info.BucklingY = subject.BucklingY;
  info.BucklingZ = subject.BucklingZ;
  info.Length = subject.Length;
  info.Area = CrossSectionArea(subject);
  info.Ratio = subject.Columns ? ColumnReinforcementRatio(*subject.Columns, subject.SectionIndex, info.Area) : 0;
  info.NCol = int32_t(std::lround(subject.NCol));
}

void BuildColumnResultInfo(const TEUCinoutdrw& driver, const TColumnCheckSubject& subject, bool resultsValid,
                           int32_t mode, TColumnResultInfo& info) {
  std::memset(&info, 0, sizeof info);
  info.SectionName.Set(CrossSectionName(subject));
  if (subject.Columns) info.ColumnName.Set(subject.Columns->GetName(subject.SectionIndex));
  info.ResultsValid = resultsValid ? 1 : 0;
  if (!resultsValid) return;
  // Compression is negative, so the compressive point holds the smallest N. The line layout reads
  // these as pairs by index, so the order must match the record's.
  const int32_t order[6] = {lpCompressive, lpTensile, lpMyMin, lpMyMax, lpMzMin, lpMzMax};
  for (int k = 0; k < 6; ++k) {
    const TNMLabelPoint& p = driver.LabelPoint(order[k]);
    info.Extremes[k][0] = p.N;
    info.Extremes[k][1] = p.My;
    info.Extremes[k][2] = p.Mz;
  }
  info.Area = CrossSectionArea(subject);
  TColumnParamBlock params{};
  if (subject.Columns) {
    info.Ratio = ColumnReinforcementRatio(*subject.Columns, subject.SectionIndex, info.Area);
    subject.Columns->GetParams(subject.SectionIndex, params);
  }
  info.Concrete = params.Concrete;
  info.RebarSteel = params.RebarSteel;
  // For other codes the factors stay 0, not 1, so a reader must test the code before using them.
  if (subject.Model && subject.Model->GetDesignCode() == kRomanianCode) {
    info.RomanianByte = params.HardeningSteel;
    info.RomanianFactor1 = params.ConcreteFactor;
    info.RomanianFactor2 = params.SecondFactor;
  }
  // Modes 1 and 5 show all three forces, 2 shows N and My, 3 N and Mz, 4 My and Mz; another mode
  // shows none.
  info.NRelevant = mode == 1 || mode == 2 || mode == 3 || mode == 5;
  info.MyRelevant = mode == 1 || mode == 2 || mode == 4 || mode == 5;
  info.MzRelevant = mode == 1 || mode == 3 || mode == 4 || mode == 5;
}
