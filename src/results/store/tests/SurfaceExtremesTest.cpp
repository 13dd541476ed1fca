// The surface forces' extremes folded with the principal values worked out
// only where they can move an extreme equal, to the bit, those of deriving
// every point and folding it in record order, for fields of every kind
// and any split of the records into pieces folded apart and merged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/SurfaceExtremes.h"

namespace {

// The extremes kept for one result, in one flat array: the forces of all the points first, then
// the derived values. kFoldForces is where the derived values start, 9 points of 8 forces giving
// 72.
constexpr int32_t kFoldValues = TFeluletIgeObj::kResultExtremeValues;
constexpr int32_t kFoldForces = kSurfacePoints * kSurfaceForceValues;

// Every point derived, folded strictly in record order.
void FullFold(const TKorvDataBase& db, const std::vector<TFelIgeRec>& records, std::vector<float>& lo,
              std::vector<float>& hi) {
  // Infinities as seeds let the first number met replace them. An entry that meets nothing but
  // values that are not numbers keeps its seed.
  lo.assign(kFoldValues, std::numeric_limits<float>::infinity());
  hi.assign(kFoldValues, -std::numeric_limits<float>::infinity());
  for (const TFelIgeRec& r : records) {
    TFelIgeDerivRec d;
    DeriveSurfaceRecord(db, r, d);
    float values[kFoldValues];
    // Force c of point p lands at 8p + c, so entry 19 is force 3 of point 2.
    std::memcpy(values, &r, sizeof r);
    std::memcpy(values + kFoldForces, &d, sizeof d);
    for (int32_t k = 0; k < kFoldValues; ++k) {
      // The comparison is strict: of equal values the one met first stays, which settles whether 0
      // or -0 is kept, and a value that is not a number compares false and changes nothing. Record
      // order is therefore part of the expected bits.
      lo[size_t(k)] = values[k] < lo[size_t(k)] ? values[k] : lo[size_t(k)];
      hi[size_t(k)] = values[k] > hi[size_t(k)] ? values[k] : hi[size_t(k)];
    }
  }
}

// As the force store's build does it: pieces of the given length folded
// apart from infinities, the extremes merged so far as their seeds.
void PieceFold(const TKorvDataBase& db, const std::vector<TFelIgeRec>& records, size_t piece,
               std::vector<float>& lo, std::vector<float>& hi) {
  lo.assign(kFoldValues, std::numeric_limits<float>::infinity());
  hi.assign(kFoldValues, -std::numeric_limits<float>::infinity());
  // The piece length must be above zero, or the loop would not advance. The last piece may be
  // shorter.
  for (size_t first = 0; first < records.size(); first += piece) {
    std::vector<float> plo(kFoldValues, std::numeric_limits<float>::infinity());
    std::vector<float> phi(kFoldValues, -std::numeric_limits<float>::infinity());
    // While a piece is folded, lo and hi hold the extremes of the pieces before it, so a point
    // that cannot pass those may be left underived.
    for (size_t i = first; i < std::min(records.size(), first + piece); ++i)
      FoldSurfaceRecordExtremes(db, records[i], plo.data(), phi.data(), lo.data(), hi.data());
    for (size_t k = 0; k < size_t(kFoldValues); ++k) {
      // Merging in piece order with the same strict comparison keeps the earlier of equal values,
      // as the full fold does.
      lo[k] = plo[k] < lo[k] ? plo[k] : lo[k];
      hi[k] = phi[k] > hi[k] ? phi[k] : hi[k];
    }
  }
}

// The generator is passed by reference and its draws run on from point to point, so the order of
// the calls decides the data.
struct TFoldField {
  const char* name;
  // The eight forces of point p of record i.
  std::function<void(size_t i, int32_t p, std::mt19937& random, float (&f)[8])> make;
};

const TFoldField kFoldFields[] = {
    {"random of both signs",
     [](size_t, int32_t, std::mt19937& g, float (&f)[8]) {
       std::uniform_real_distribution<float> v(-50, 50);
       for (float& x : f) x = v(g);
     }},
    {"smooth over the records, nx above ny",
     [](size_t i, int32_t p, std::mt19937&, float (&f)[8]) {
       const float s = float(i) * 1e-3f + float(p) * 0.1f;
       const float v[8] = {10 + s, 2 + s / 2, 3 * std::sin(s), s, -s, 0.5f * std::cos(s), 1 - s, s * s};
       std::memcpy(f, v, sizeof f);
     }},
    {"nearly equal normal values (the 0 and 45 degree directions)",
     [](size_t i, int32_t, std::mt19937& g, float (&f)[8]) {
       std::uniform_real_distribution<float> v(-50, 50), d(-0.2f, 0.2f);
       const float n = v(g), m = v(g);
       // By record in turn: no shear, shear as small as the gap between the normal values, and
       // shear of full size.
       const float shear = i % 3 == 0 ? 0.0f : i % 3 == 1 ? d(g) : v(g);
       const float v8[8] = {n, n + d(g), shear, m, m * (1 + d(g) / 100), -shear, d(g), v(g)};
       std::memcpy(f, v8, sizeof f);
     }},
    {"no shear: directions exactly 0 or 90",
     [](size_t, int32_t, std::mt19937& g, float (&f)[8]) {
       std::uniform_real_distribution<float> v(-50, 50);
       std::uniform_int_distribution<int> sign(0, 1);
       const float v8[8] = {v(g), v(g), sign(g) ? 0.0f : -0.0f, v(g), v(g), sign(g) ? 0.0f : -0.0f, v(g), v(g)};
       std::memcpy(f, v8, sizeof f);
     }},
    {"zeros of both signs, unused points and tiny values",
     [](size_t i, int32_t p, std::mt19937& g, float (&f)[8]) {
       std::uniform_int_distribution<int> pick(0, 5);
       // 1e-40, -1e-40 and -3e-39 lie below the smallest normal float. 1e-30 is normal, but its
       // square underflows to zero in float.
       const float choices[6] = {0.0f, -0.0f, 1e-40f, -1e-40f, 1e-30f, -3e-39f};
       // The test on i + p is the same for all eight forces, so the whole point is zero: points 0
       // and 5 in record 0.
       for (float& x : f) x = (i + size_t(p)) % 5 == 0 ? 0.0f : choices[pick(g)];
     }},
    {"sizes over many decades, values not numbers and infinite",
     [](size_t i, int32_t p, std::mt19937& g, float (&f)[8]) {
       std::uniform_real_distribution<float> m(-1, 1);
       std::uniform_int_distribution<int> e(-40, 40);
       for (float& x : f) x = std::ldexp(m(g), e(g));
       if (i % 97 == 5) f[size_t(p) % 8] = std::numeric_limits<float>::quiet_NaN();
       if (i % 89 == 7) f[size_t(p + 3) % 8] = (p % 2 ? 1 : -1) * std::numeric_limits<float>::infinity();
       // Two values near the float limit of about 3.4e38, whose sum overflows in float. Set last,
       // they replace whatever was put in the first two forces.
       if (i % 101 == 11) f[0] = f[1] = 3e38f;
     }},
};

}  // namespace

TEST(SurfaceExtremeFold, EqualsTheFullDerivationToTheBitForEveryFieldCodeAndSplit) {
  for (const int32_t code : {int32_t(dcHungarian), int32_t(dcDutch)}) {
    TKorvDataBase db;
    db.Create();
    db.SetDesignCode(uint8_t(code));
    for (const TFoldField& field : kFoldFields) {
      // Seeded anew for each field, so both design codes get the same records and a field's data
      // does not depend on the fields before it.
      std::mt19937 random(5);
      std::vector<TFelIgeRec> records(4000);
      for (size_t i = 0; i < records.size(); ++i)
        for (int32_t p = 0; p < kSurfacePoints; ++p) field.make(i, p, random, records[i].p[p].v);
      std::vector<float> lo, hi;
      FullFold(db, records, lo, hi);
      // Pieces of 1 merge after every record, 7 leaves a last piece of 3 records, and the full
      // length is a single piece whose seeds stay infinite.
      for (const size_t piece : {size_t(1), size_t(7), size_t(1000), records.size()}) {
        SCOPED_TRACE(std::string(field.name) + ", code " + std::to_string(code) + ", pieces of " +
                     std::to_string(piece));
        std::vector<float> gotLo, gotHi;
        PieceFold(db, records, piece, gotLo, gotHi);
        for (int32_t k = 0; k < kFoldValues; ++k) {
          // Comparing bytes tells 0 from -0, which an ordinary float comparison would call equal.
          EXPECT_EQ(std::memcmp(&gotLo[size_t(k)], &lo[size_t(k)], sizeof(float)), 0)
              << "minimum " << k << ": " << gotLo[size_t(k)] << " for " << lo[size_t(k)];
          EXPECT_EQ(std::memcmp(&gotHi[size_t(k)], &hi[size_t(k)], sizeof(float)), 0)
              << "maximum " << k << ": " << gotHi[size_t(k)] << " for " << hi[size_t(k)];
        }
      }
    }
  }
}
