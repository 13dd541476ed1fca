// The Eurocode 3 member check alone: members of 10 section points over 50
// cases, as a rebuild hands them to the design code, checked without a
// report (every member of a rebuild but its last) and with one. Counted in
// point-case checks per second; the goal is 5 million per core without a
// report.
#include <benchmark/benchmark.h>

#include <vector>

#include "design/steel/EC3Member.h"

namespace {

// A rolled I-section member of 6 m; forces that vary by point and case so
// that classes, moment shapes and interaction factors differ per case.
TMemberDesignRec SteelCheckBenchMember(int32_t points, int32_t cases, bool report) {
  TMemberDesignRec m;
  m.Material.Ex = 2.1e8;
  m.Material.Poisson = 0.3;
  m.Material.Design[0] = 235000;
  uint8_t* b = m.Section.b;
  b[67] = 'd';
  b[68] = 1;
  const std::pair<int32_t, double> fields[] = {{19, 0.0116}, {43, 1.2e-6}, {51, 3.2e-4}, {59, 2.6e-5}, {162, 0.2},
                                               {170, 0.4},   {178, 0.01},  {186, 0.02},  {194, 9.6e-7}};
  for (const auto& [offset, value] : fields) SetField<double>(b, offset, value);
  for (int32_t offset : {1, 9, 17}) SetField<double>(m.Params.b, offset, 1.0);
  m.SectionCount = points;
  m.CaseCount = cases;
  m.WithReport = report;
  for (int32_t p = 0; p < points; ++p) m.SectionValues.push_back(6.0 * p / (points - 1));
  for (int32_t p = 0; p < points; ++p)
    for (int32_t c = 0; c < cases; ++c)
      m.Results.insert(m.Results.end(), {-100.0 - 10 * c, 5.0, 20.0 + c, 0.0, 40.0 + (p * (c + 3)) % 17, 3.0});
  m.Factors.assign(size_t(cases), 10.0);
  return m;
}

void BM_EC3MemberCheck(benchmark::State& state) {
  const int32_t points = 10, cases = 50;
  const TMemberDesignRec member = SteelCheckBenchMember(points, cases, state.range(0) != 0);
  std::vector<double> buffer(size_t(2 * TEC3Member::kColumns * points * cases));
  for (auto _ : state) {
    TEC3Member check("Design_EC3", member, buffer.data(), 1.1);
    check.Prepare();
    benchmark::DoNotOptimize(check.Check(0, 0));
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * points * cases);
}
BENCHMARK(BM_EC3MemberCheck)->Arg(0)->Arg(1)->ArgName("report");

}  // namespace
