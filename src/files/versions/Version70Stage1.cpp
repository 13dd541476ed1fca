/*
 * Converts a model file between 6.0 release 3 and release 4, table by table. Going up, eight
 * design tables trade a factor for a one-byte code, materials and concrete parameters gain values
 * computed from ConcreteStrength, and surface loads get a flag found by comparing them with the
 * loads of their domain. Converted tables are written under new block ids, and the old blocks are
 * deleted only once they have been read. Going down, the codes become factors again and the longer
 * records are cut back.
 */
#include "files/versions/Version70Stage1.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "files/VersionSteps.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedFile.h"

using vsteps::Get;
using vsteps::Put;

namespace {

enum : uint16_t { M157 = 157, M328 = 328, M440 = 440, M446 = 446, M460 = 460, M480 = 480, M486 = 486,
                  M496 = 496, M547 = 547, M548 = 548, M549 = 549, M550 = 550 };

// Release 3 (index, data) and release 4 (index, data) of the design tables.
constexpr uint16_t kDesignTables[8][4] = {{447, 448, 531, 532}, {449, 450, 533, 534}, {451, 452, 535, 536},
                                          {453, 454, 537, 538}, {488, 489, 539, 540}, {490, 491, 541, 542},
                                          {492, 493, 543, 544}, {494, 495, 545, 546}};
constexpr int32_t kFactor3 = 20, kFactor4 = 17, kMaterial3 = 253, kMaterial4 = 333, kConcrete3 = 49,
                  kConcrete4 = 81, kLoad = 117;

// Unit indexes of the surface-load quantity: stored values, unit 1, and the
// unit the modulus term is computed in.
constexpr int32_t kSurfaceLoadKind = 22, kStoredUnit = 18, kModulusUnit = 15;

double Convert(int32_t from, int32_t to, double value) {
  const TMertekObj* q = GetQuantityObject(kSurfaceLoadKind);
  return q ? q->Convert(from, to, value) : value;
}

// The data records of one design table in the other release's form, saved
// under the other data id; the index block follows by renaming. Whatever
// whole records there are get converted.
void RewriteDesignTable(TPackedFile& m, uint16_t index, uint16_t data, uint16_t newIndex, uint16_t newData,
                        int32_t oldSize, int32_t newSize) {
  // The index block decides: without it nothing is touched here, not even a block already stored
  // under the new data id.
  if (!vsteps::HasBlock(m, index)) return;
  const vsteps::TRecordTable records(m, data, oldSize);
  vsteps::TRecordTable out(newSize);
  std::vector<uint8_t> n(static_cast<size_t>(newSize));
  for (int64_t i = 1; i <= records.Count(); ++i) {
    const uint8_t* o = records.At(i, "design record");
    std::fill(n.begin(), n.end(), uint8_t(0));
    std::memcpy(n.data(), o, 12);
    // oldSize also tells the direction. Both forms share 12 leading and 4 trailing bytes; between
    // them lies a single (12 + 4 + 4 = 20) or a code byte (12 + 1 + 4 = 17).
    if (oldSize == kFactor3) {
      n[12] = v60::FactorCode(Get<float>(o, 12));
      std::memcpy(n.data() + 13, o + 16, 4);
    } else {
      Put<float>(n.data(), 12, v60::CodeFactor(o[12]));
      std::memcpy(n.data() + 16, o + 13, 4);
    }
    out.Append(n.data());
  }
  m.DeleteBlock(newData);
  const uint8_t none = 0;
  // An empty result is still written, with length 0, so the renamed index has a data block beside
  // it.
  if (out.Count() > 0) out.Save(m, newData);
  else m.WriteBlock(newData, &none, 0);
  m.DeleteBlock(newIndex);
  m.RenameBlock(index, newIndex);
}

void Materials(TPackedFile& m) {
  vsteps::RewriteTable(m, M460, kMaterial3, M547, kMaterial4, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, kMaterial3);
    // The four derived offsets, 221 to 245, lie inside the 253 copied bytes, so they must be set
    // after the copy; other records keep what release 3 stored there.
    if (Get<int32_t>(o, 0) != 2 || Get<int32_t>(o, 41) != 2) return;
    Put<double>(n, 229, 1.5);
    Put<double>(n, 245, 2.0);
    const double fck = Convert(1, kStoredUnit, v60::ConcreteStrength(Get<double>(o, 181)));
    Put<double>(n, 221, fck);
    // No strength, no ratio: a zero here would write an infinity.
    Put<double>(n, 237, fck != 0 ? Get<double>(o, 173) * 1.5 / fck : 0.0);
  });
}

void ConcreteParameters(TPackedFile& m) {
  for (auto [from, to] : {std::pair<uint16_t, uint16_t>{M446, M548}, {M496, M549}})
    vsteps::RewriteTable(m, from, kConcrete3, to, kConcrete4, [](int64_t, const uint8_t* o, uint8_t* n) {
      std::memcpy(n, o, kConcrete3);
      // Before unit conversion, a strength of 19.09 gives 0.3 * 7.143 = 2.14 at 49 and 9.5 *
      // cbrt(27.09) = 28.5 at 65. A strength of 0 gives 0 at 49 but still 9.5 * 2 = 19 at 65.
      const double fck = v60::ConcreteStrength(double(Get<float>(o, 9)));
      Put<float>(n, 49, float(Convert(1, kStoredUnit, 0.3 * std::pow(fck, 2.0 / 3.0))));
      Put<float>(n, 53, Get<float>(o, 17) * 1.15f);
      Put<float>(n, 57, 1.7f);
      Put<float>(n, 61, 0.5f);
      Put<float>(n, 65, float(Convert(kModulusUnit, kStoredUnit, 9.5 * std::cbrt(fck + 8))));
    });
}

// Whether a domain load stands for a surface load: same kind pair and,
// for kinds 26 and 28, the same values.
bool Matches(const uint8_t* domainLoad, const uint8_t* load) {
  // The compared values run from byte 9 up to the flag byte: 9 + 50 = 59 for kind 16, 9 + 13 = 22
  // for kind 18. Kind 25 matches on the kinds alone.
  switch (domainLoad[8]) {
    case 25: return load[8] == 15;
    case 26: return load[8] == 16 && std::memcmp(domainLoad + 9, load + 9, 50) == 0;
    case 28: return load[8] == 18 && std::memcmp(domainLoad + 9, load + 9, 13) == 0;
    default: return false;
  }
}

void MarkDomainLoads(TPackedFile& m) {
  if (!vsteps::HasBlock(m, M328) || m.GetBlockRecordCount(M440, 459) < 1) return;
  const int64_t domains = m.GetBlockRecordCount(M480, 84);
  vsteps::TRecordTable loads(m, M328, kLoad);
  const vsteps::TRecordTable elements(m, M486, 85);
  // The domain loads of each (case, domain) in load order.
  std::unordered_map<int64_t, std::vector<int64_t>> chains;
  // Unique as long as domain stays within 1 to domains, which is checked before each use: with 10
  // domains, case 2 domain 10 gives 20 and case 3 domain 1 gives 21.
  const auto key = [domains](int64_t lc, int64_t domain) { return (lc - 1) * domains + domain; };
  // Domain loads are gathered in a pass of their own, since one may come after the surface load it
  // matches.
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    const uint8_t* l = loads.At(i, "load");
    const uint8_t kind = l[8];
    const int32_t lc = Get<int32_t>(l, 0), domain = Get<int32_t>(l, 4);
    if ((kind >= 25 && kind <= 29) || kind == 31 || kind == 32)
      if (lc >= 1 && domain >= 1 && domain <= domains) chains[key(lc, domain)].push_back(i);
  }
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    uint8_t* l = loads.At(i, "load");
    const int32_t flagAt = l[8] == 15 ? 13 : l[8] == 16 ? 59 : l[8] == 18 ? 22 : 0;
    if (flagAt == 0) continue;
    const int32_t lc = Get<int32_t>(l, 0), element = Get<int32_t>(l, 4);
    // An element the table does not hold has no domain.
    const int32_t d =
        element >= 1 && element <= elements.Count() ? Get<int32_t>(elements.At(element, "element"), 37) : 0;
    uint8_t flag = 0;
    if (lc >= 1 && d >= 1 && d <= domains) {
      const auto chain = chains.find(key(lc, d));
      if (chain != chains.end())
        for (int64_t j : chain->second)
          if (Matches(loads.At(j, "load"), l)) {
            flag = 1;
            break;
          }
    }
    l[flagAt] = flag;
  }
  loads.Save(m, M550);
  m.DeleteBlock(M328);
}

// Works because the longer record begins with the shorter one; toSize must not exceed fromSize.
void Shorten(TPackedFile& m, uint16_t from, int32_t fromSize, uint16_t to, int32_t toSize) {
  vsteps::RewriteTable(m, from, fromSize, to, toSize,
                       [toSize](int64_t, const uint8_t* o, uint8_t* n) { std::memcpy(n, o, size_t(toSize)); });
}

}  // namespace

namespace v60 {

uint8_t FactorCode(float factor) {
  // A single 1.6 widens to about 1.60000002, which is not equal to the double 1.6, hence the
  // tolerance.
  if (std::fabs(double(factor) - 2.0) <= 1e-4) return 0;
  if (std::fabs(double(factor) - 1.6) <= 1e-4) return 1;
  return 2;
}

// Code 2 has lost its factor: 1.5 goes in as 2 and comes back as 1.0.
float CodeFactor(uint8_t code) { return code == 0 ? 2.0f : code == 1 ? 1.6f : 1.0f; }

double ConcreteStrength(double stored) {
  const double x = Convert(kStoredUnit, 1, stored);
  // A negative or unreadable strength derives nothing rather than NaN.
  if (!(x > 0) || !std::isfinite(x)) return 0.0;
  // Solves x = 0.21 * c^(2/3) / 1.5 for c. With x = 1 the base is 7.143, and its power 3/2 gives c
  // = 19.09.
  const double base = x * 1.5 / 0.21;
  return std::sqrt(base * base * base);
}

}  // namespace v60

void Upgrade60Stage1(TPackedFile& m, TPackedFile&) {
  for (const auto& t : kDesignTables) RewriteDesignTable(m, t[0], t[1], t[2], t[3], kFactor3, kFactor4);
  vsteps::DeleteBlocks(m, {447, 448, 449, 450, 451, 452, 453, 454, 488, 489, 490, 491, 492, 493, 494, 495});
  Materials(m);
  ConcreteParameters(m);
  vsteps::DeleteBlocks(m, {M460, M446, M496});
  MarkDomainLoads(m);
  m.DeleteBlock(M157);
}

namespace v60 {

void DesignTablesToRelease3(TPackedFile& m) {
  for (int32_t k = 0; k < 4; ++k) {
    const auto& t = kDesignTables[k];
    RewriteDesignTable(m, t[2], t[3], t[0], t[1], kFactor4, kFactor3);
  }
  vsteps::DeleteBlocks(m, {531, 532, 533, 534, 535, 536, 537, 538});
}

}  // namespace v60

void Downgrade6004To6003(TPackedFile& m, TPackedFile&) {
  for (const auto& t : kDesignTables) RewriteDesignTable(m, t[2], t[3], t[0], t[1], kFactor4, kFactor3);
  vsteps::DeleteBlocks(m, {531, 532, 533, 534, 535, 536, 537, 538, 539, 540, 541, 542, 543, 544, 545, 546});
  Shorten(m, M547, kMaterial4, M460, kMaterial3);
  Shorten(m, M548, kConcrete4, M446, kConcrete3);
  Shorten(m, M549, kConcrete4, M496, kConcrete3);
  // The loads kept their 117-byte size, so a plain copy will do; the flags stay in them.
  vsteps::CopyBlock(m, M550, M328);
  vsteps::DeleteBlocks(m, {M547, M548, M549, M550, M157});
}
