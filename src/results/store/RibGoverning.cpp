/*
 * Finds and explains governing load combinations for records longer than six values, using
 * routines that work on six at a time. The build cuts a record into points of six, lets the common
 * routine pick the extremes and spreads the answer back over flat values. The explanation lets the
 * common routine settle the factors for one chosen value, then applies them to the whole record.
 */
#include "results/store/RibGoverning.h"

#include <algorithm>
#include <cmath>

void BuildGoverningRecord(const TGoverningModel& m, int32_t n, const TRecordReader& read,
                          std::vector<TGoverningValue>& out) {
  out.assign(size_t(std::max(n, 0)), TGoverningValue{});
  if (n < 1) return;
  // Rounded up to whole points: 18 values make 3 points and 33 make 6, so the buffer then has 36
  // slots and the last three stay zero.
  const int32_t points = (n + 5) / 6;
  // The build asks case by case and point by point: one record read per case.
  std::vector<float> record(size_t(points) * 6, 0.0f);
  int32_t cached = -1;
  std::vector<TGoverningPoint> g;
  BuildGoverningForces(
      m, points,
      [&](int32_t loadCase, int32_t point, float (&v)[6]) {
        // The record is read again only when the case changes, so all points of one case can share
        // a read. Points count from 1, hence point 2 starts at slot 6.
        if (loadCase != cached) {
          std::fill(record.begin(), record.end(), 0.0f);
          read(loadCase, record.data());
          cached = loadCase;
        }
        for (int k = 0; k < 6; ++k) v[k] = record[size_t((point - 1) * 6 + k)];
      },
      g);
  for (int32_t k = 0; k < n && size_t(k / 6) < g.size(); ++k) {
    const TGoverningPoint& p = g[size_t(k / 6)];
    const int c = k % 6;
    TGoverningValue& v = out[size_t(k)];
    v.Min = p.Min[c];
    v.Max = p.Max[c];
    v.MinLead = p.MinComb.Leading[c];
    v.MaxLead = p.MaxComb.Leading[c];
    v.MinLead2 = p.MinComb.Leading2[c];
    v.MaxLead2 = p.MaxComb.Leading2[c];
    v.MinSet = p.MinComb.Members[c];
    v.MaxSet = p.MaxComb.Members[c];
  }
}

namespace {

// The seismic case that the rebuild holds back to the end: a leading case
// (Romanian rules: any member), a later one replacing an earlier.
int32_t HeldBackSeismicCase(const TGoverningModel& m, uint8_t lead, uint8_t lead2, const TCaseSet13& members) {
  // Zero means that no case is held back, since cases count from 1.
  int32_t held = 0;
  for (int32_t c = 1; c <= m.CaseCount; ++c) {
    if (!m.GroupOf(c) || c >= int32_t(m.CaseType.size()) || m.CaseType[size_t(c)] != 2) continue;
    bool takes = false;
    if (m.Rules == TRuleSet::HungarianDutch) takes = c == lead;
    else if (m.Rules == TRuleSet::Romanian) takes = InMemberSet(members, c);
    else takes = c == lead || c == lead2;
    if (takes) held = c;
  }
  return held;
}

}  // namespace

void ExplainRecord(const TGoverningModel& m, uint8_t lead, uint8_t lead2, const TCaseSet13& members, int32_t side,
                   int32_t n, int32_t chosen, int32_t resultCount, const TRecordReader& read,
                   const std::function<bool(int32_t k)>& ownSign, std::vector<float>& values, TExplained& e) {
  values.assign(size_t(std::max(n, 0)), 0.0f);
  if (n < 1 || chosen < 0 || chosen >= n) {
    e = TExplained{};
    return;
  }
  std::vector<float> record(static_cast<size_t>(n));
  auto readCase = [&](int32_t c) {
    std::fill(record.begin(), record.end(), 0.0f);
    read(c, record.data());
  };
  // The chosen value alone decides the factors and the label.
  TGoverningCombRec comb{};
  comb.Leading[0] = lead;
  comb.Leading2[0] = lead2;
  comb.Members[0] = members;
  ExplainForces(m, comb, side, 1, resultCount,
                [&](int32_t c, float (&v)[6]) {
                  readCase(c);
                  std::fill(std::begin(v), std::end(v), 0.0f);
                  // Only slot 0 carries a value, matching the combination entry at index 0 and the
                  // component 1 asked for.
                  v[0] = record[size_t(chosen)];
                },
                e);
  // The same cases in the same order over the whole record.
  const int32_t seismic = HeldBackSeismicCase(m, lead, lead2, members);
  std::vector<double> sum(size_t(n), 0.0);
  const auto& f = e.Descriptor.Factors;
  for (size_t i = 0; i < f.size(); ++i) {
    const int32_t c = int32_t(i) + 1;
    if (f[i] == 0 || c == seismic) continue;
    readCase(c);
    for (int32_t k = 0; k < n; ++k) sum[size_t(k)] += double(f[i]) * record[size_t(k)];
  }
  // This case waits for the finished sum because it may take its sign: with a sum of -10, a factor
  // of 1 and a value of 4 the result is -14, or -6 under ownSign. A zero sum counts as positive.
  if (seismic > 0 && seismic <= int32_t(f.size()) && f[size_t(seismic - 1)] != 0) {
    const double fs = f[size_t(seismic - 1)];
    readCase(seismic);
    for (int32_t k = 0; k < n; ++k) {
      const double v = record[size_t(k)];
      if (ownSign(k)) sum[size_t(k)] += fs * v;
      else sum[size_t(k)] += sum[size_t(k)] >= 0 ? fs * std::fabs(v) : -fs * std::fabs(v);
    }
  }
  for (int32_t k = 0; k < n; ++k) values[size_t(k)] = float(sum[size_t(k)]);
  // Replaces the local sum with the common routine's figure, so the chosen value agrees exactly
  // with the result in e.
  values[size_t(chosen)] = e.v[0];
}
