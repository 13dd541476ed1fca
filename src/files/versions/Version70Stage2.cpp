/*
 * Turns copied strength values into record numbers on the way to 7.0 and back into values on the
 * way to 6.0. The upgrade relies on the first stage, whose blocks 547 to 549 it reads and whose
 * derived values it compares. DesignTablesUp takes the design code from the calculation state,
 * then one TRecordLookup serves parameters and members, so a library record added for one is found
 * by the next. The downgrade reads the referenced records first and deletes the rebar table
 * afterwards. Views, names and analysis records are converted independently of the design code.
 */
#include "files/versions/Version70Stage2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "files/VersionSteps.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/NationalCodes.h"
#include "model/properties/MaterialRecords.h"

using vsteps::Get;
using vsteps::Put;

namespace {

// M ids are blocks of the model file, R ids blocks of the result file.
enum : uint16_t {
  M157 = 157, M401 = 401, M415 = 415, M465 = 465, M477 = 477, M478 = 478, M525 = 525, M526 = 526, M527 = 527,
  M530 = 530, M547 = 547, M548 = 548, M549 = 549, M551 = 551, M552 = 552, M553 = 553, M554 = 554, M555 = 555,
  M556 = 556, M557 = 557, M558 = 558, M559 = 559, M560 = 560, M561 = 561, M564 = 564, M565 = 565, M571 = 571,
  M572 = 572, M573 = 573, M579 = 579, M580 = 580,
  R344 = 344, R365 = 365, R433 = 433, R434 = 434, R435 = 435, R567 = 567, R568 = 568, R569 = 569, R570 = 570,
  R577 = 577
};

constexpr int32_t kStateSize = 1176, kCodeByte = 1091, kMaterialSize = 333, kRebarSize = 76, kParams60 = 81,
                  kParams70 = 73, kMember60 = 60, kMember70 = 59, kPart60 = 52, kPart70 = 60, kPerspective = 89,
                  kViewSize = 26973, kViewPerspective = 153, kViewKind = 152, kNames60 = 35, kNames70 = 48,
                  kAnalysis60 = 63, kAnalysis70 = 129;

// The calculation state's bytes that 7.0 no longer reads in this form.
constexpr int32_t kStateClearFrom = 91, kStateClearTo = 890;

// Each pair is the 6.0 id, then the 7.0 id; the downgrade unpacks it the other way round.
constexpr std::pair<uint16_t, uint16_t> kParamTables[] = {{M548, M553}, {M549, M554}};
constexpr std::pair<uint16_t, uint16_t> kPartTables[] = {{M526, M559}, {M525, M558}, {M527, M560}};
constexpr std::pair<uint16_t, uint16_t> kAnalysisTables[] = {{R344, R567}, {R433, R568}, {R434, R569}, {R435, R570}};

bool Eurocode(int32_t code) { return code == dcEurocode || code == dcEurocodeD; }
// For a code outside this set no bar ever matches, so its bar searches give 0 and its parameter
// records end up unused.
bool ComparesRebars(int32_t code) { return (code >= 0 && code <= 3) || code == dcEurocodeD; }

double S(const uint8_t* r, int32_t at) { return double(Get<float>(r, at)); }
void SetS(uint8_t* r, int32_t at, double value) { Put<float>(r, at, vsteps::NarrowToSingle(value)); }

// A material record with its Eurocode concrete values, addressed by the
// offsets of the record and of the seven values.
class TMaterialValues {
 public:
  // Keeps a pointer into the caller's record, which must outlive the object; the Eurocode values
  // are computed once, here, and copied.
  explicit TMaterialValues(const uint8_t* record) : record_(record) {
    TMaterialRec m;
    std::memcpy(&m, record, sizeof m);
    TEC2ConcreteValues v;
    GetEC2ConcreteValues(m, v);
    std::memcpy(ec_, &v, sizeof ec_);
  }
  double D(int32_t at) const { return Get<double>(record_, at); }
  // The argument is a byte offset, as for D: E(40) is element 5, the sixth double.
  double E(int32_t at) const { return ec_[at / 8]; }

 private:
  const uint8_t* record_;
  double ec_[7];
};
static_assert(sizeof(TEC2ConcreteValues) == 7 * sizeof(double));

bool Match(double a, double b) { return v70::ValuesMatch(a, b); }

// The concrete and bar values of a reinforced-concrete parameter record.
bool ParamMaterialMatches(int32_t code, const uint8_t* o, const TMaterialValues& v) {
  // The code decides what is compared: these codes use the record's own doubles, the Eurocode ones
  // the computed values, including those the first stage wrote at 49 and 65. Any other code
  // matches nothing.
  if (code == 0 || code == 1 || code == 3)
    return Match(S(o, 1), v.D(69)) && Match(S(o, 5), v.D(173)) && Match(S(o, 9), v.D(181));
  if (Eurocode(code))
    return Match(S(o, 1), v.E(0)) && Match(S(o, 5), v.E(40)) && Match(S(o, 9), v.E(48)) &&
           Match(S(o, 49), v.E(8)) && Match(S(o, 65), v.E(16));
  return false;
}

bool ParamRebarMatches(int32_t code, const uint8_t* o, const uint8_t* rebar) {
  return ComparesRebars(code) && Match(S(o, 17), Get<double>(rebar, 28)) && Match(S(o, 13), Get<double>(rebar, 20));
}

// The same for a design member; two of its values are in thousandths.
bool MemberMaterialMatches(int32_t code, const uint8_t* o, const TMaterialValues& v) {
  // A stored 2500 is compared as 2.5, the scale of the material record.
  const double s44 = S(o, 44) / 1000, s48 = S(o, 48) / 1000;
  if (code == 0) return Match(S(o, 32), v.D(173)) && Match(s44, v.D(189)) && Match(s48, v.D(213));
  if (code == 1 || code == 3) return Match(S(o, 32), v.D(173)) && Match(s44, v.D(205)) && Match(s48, v.D(213));
  if (Eurocode(code)) return Match(S(o, 32), v.E(40)) && Match(s44, v.D(205)) && Match(s48, v.D(213));
  return false;
}

bool MemberRebarMatches(int32_t code, const uint8_t* o, const uint8_t* rebar) {
  return ComparesRebars(code) && Match(S(o, 36), Get<double>(rebar, 28)) &&
         Match(S(o, 40), Get<double>(rebar, 20)) && Match(S(o, 52) / 1000, Get<double>(rebar, 36));
}

// The model's material and rebar tables, searched first, and the design
// code's libraries behind them, opened at the first value the model lacks;
// a library record that matches joins the model's table.
class TRecordLookup {
 public:
  TRecordLookup(const TPackedFile& m, int32_t code)
      : code_(code), number_(MaterialCodeNumber(code)), materials_(m, M547, kMaterialSize),
        rebars_(m, M552, kRebarSize) {}

  // Returns the 1-based number of the first match, or 0 when neither model nor library has one. A
  // library hit is appended: with 11 model records it becomes number 12, and the next search for
  // the same values finds 12 in the model's table and adds nothing.
  int32_t Material(const std::function<bool(const TMaterialValues&)>& matches) {
    const auto fits = [&](const uint8_t* r) { return Qualifies(r) && matches(TMaterialValues(r)); };
    for (int64_t i = 1; i <= materials_.Count(); ++i)
      if (fits(materials_.At(i, "material"))) return int32_t(i);
    if (!materialLibrary_) materialLibrary_ = OpenMaterialLibrary(code_);
    return FromLibrary(*materialLibrary_, materials_, kMaterialSize, fits);
  }

  int32_t Rebar(const std::function<bool(const uint8_t*)>& matches) {
    const auto fits = [&](const uint8_t* r) { return Get<int32_t>(r, 0) == number_ && matches(r); };
    for (int64_t i = 1; i <= rebars_.Count(); ++i)
      if (fits(rebars_.At(i, "rebar"))) return int32_t(i);
    if (!rebarLibrary_) rebarLibrary_ = OpenRebarLibrary(code_);
    return FromLibrary(*rebarLibrary_, rebars_, kRebarSize, fits);
  }

  void Save(TPackedFile& m) const {
    materials_.Save(m, M547);
    rebars_.Save(m, M552);
  }

 private:
  bool Qualifies(const uint8_t* material) const {
    return Get<int32_t>(material, 0) == number_ && Get<int32_t>(material, 41) == kMaterialConcreteKind;
  }

  static int32_t FromLibrary(const TSwapFile& library, vsteps::TRecordTable& table, int32_t size,
                             const std::function<bool(const uint8_t*)>& fits) {
    std::vector<uint8_t> record(static_cast<size_t>(size));
    for (int64_t i = 1; i <= library.Count(); ++i)
      if (library.Get(i, record.data()) && fits(record.data())) return int32_t(table.Append(record.data()));
    return 0;
  }

  static constexpr int32_t kMaterialConcreteKind = mkConcrete;
  int32_t code_, number_;
  vsteps::TRecordTable materials_, rebars_;
  std::unique_ptr<TSwapFile> materialLibrary_, rebarLibrary_;
};

void ParametersUp(TPackedFile& m, TRecordLookup& lookup, int32_t code) {
  for (const auto& [from, to] : kParamTables) {
    vsteps::RewriteTable(m, from, kParams60, to, kParams70, [&](int64_t, const uint8_t* o, uint8_t* n) {
      n[0] = o[0];
      if (o[0] == 0) return;
      Put<int32_t>(n, 1, Get<int32_t>(o, 21));
      const int32_t material =
          lookup.Material([&](const TMaterialValues& v) { return ParamMaterialMatches(code, o, v); });
      // Both searches run before the test below, so a concrete may join the model's table even
      // when no bar matches.
      const int32_t rebar = lookup.Rebar([&](const uint8_t* r) { return ParamRebarMatches(code, o, r); });
      Put<int32_t>(n, 5, material);
      Put<int32_t>(n, 9, rebar);
      // Parameters whose concrete or bars cannot be named are not in use.
      if (material == 0 || rebar == 0) {
        n[0] = 0;
        return;
      }
      // With the strengths gone, the 24 bytes from 25 move up behind the two record numbers. The
      // Eurocode pair at 57, which the first stage fills with 1.7 and 0.5, follows at 37.
      std::memcpy(n + 13, o + 25, 24);
      if (Eurocode(code)) std::memcpy(n + 37, o + 57, 8);
    });
    m.DeleteBlock(from);
  }
}

void MembersUp(TPackedFile& m, TRecordLookup& lookup, int32_t code) {
  if (!vsteps::HasBlock(m, M465) && !vsteps::HasBlock(m, M526) && !vsteps::HasBlock(m, M525) &&
      !vsteps::HasBlock(m, M527))
    return;
  const vsteps::TRecordTable members(m, M465, kMember60);
  const vsteps::TRecordTable entries(m, M530, 4);
  // Entries pair with members by position, so differing counts make the pairing meaningless. Every
  // member then gets entry 0, and the test for a positive entry below makes all their parts go.
  const bool entriesFit = entries.Count() == members.Count();
  vsteps::TRecordTable converted(kMember70);
  uint8_t n[kMember70];
  for (int64_t i = 1; i <= members.Count(); ++i) {
    const uint8_t* o = members.At(i, "design member");
    std::memset(n, 0, sizeof n);
    std::memcpy(n, o, 27);
    Put<int32_t>(n, 27, entriesFit ? Get<int32_t>(entries.At(i, "design member entry"), 0) : 0);
    // A search that fails leaves 0 but the member stays: parts name members by position, and
    // leaving one out would shift the rest.
    Put<int32_t>(n, 31, lookup.Material([&](const TMaterialValues& v) { return MemberMaterialMatches(code, o, v); }));
    Put<int32_t>(n, 35, lookup.Rebar([&](const uint8_t* r) { return MemberRebarMatches(code, o, r); }));
    Put<int32_t>(n, 39, Get<int32_t>(o, 28));
    n[43] = o[27];
    converted.Append(n);
  }
  if (vsteps::HasBlock(m, M465)) converted.Save(m, M555);

  for (const auto& [from, to] : kPartTables) {
    if (!vsteps::HasBlock(m, from)) continue;
    const vsteps::TRecordTable parts(m, from, kPart60);
    vsteps::TRecordTable out(kPart70);
    uint8_t p[kPart70];
    for (int64_t i = 1; i <= parts.Count(); ++i) {
      const uint8_t* o = parts.At(i, "design part");
      std::memset(p, 0, sizeof p);
      std::memcpy(p, o, 8);
      Put<int32_t>(p, 36, Get<int32_t>(o, 12));
      Put<int32_t>(p, 40, Get<int32_t>(o, 16));
      Put<int32_t>(p, 44, Get<int32_t>(o, 44));
      const int32_t member = Get<int32_t>(o, 4);
      if (member >= 1 && member <= converted.Count()) {
        const uint8_t* r = converted.At(member, "design member");
        // Bytes 31 to 58 of the member become 8 to 35 of the part, so the concrete number lands at
        // 8 and the bar number at 12, where the test below reads them. A member without a positive
        // entry leaves both 0.
        if (Get<int32_t>(r, 27) > 0) std::memcpy(p + 8, r + 31, 28);
      }
      // A part whose member, concrete or bars cannot be named goes.
      if (member != 0 && Get<int32_t>(p, 8) != 0 && Get<int32_t>(p, 12) != 0) out.Append(p);
    }
    out.Save(m, to);
    m.DeleteBlock(from);
  }
  vsteps::DeleteBlocks(m, {M465, M530});
}

void DesignTablesUp(TPackedFile& m) {
  uint8_t state[kStateSize];
  // The design code lives in the state, so without it none of the design tables is converted and
  // they keep their 6.0 ids.
  if (!vsteps::ReadSingle(m, M478, state, kStateSize)) return;
  // Both bounds are inclusive: 890 - 91 + 1 = 800 bytes. The code byte at 1091 lies outside and
  // survives.
  std::memset(state + kStateClearFrom, 0, kStateClearTo - kStateClearFrom + 1);
  m.WriteBlock(M561, state, kStateSize);
  m.DeleteBlock(M478);
  const int32_t code = state[kCodeByte];
  TRecordLookup lookup(m, code);
  // What joined the model's tables stays, also when a later record fails.
  try {
    ParametersUp(m, lookup, code);
    MembersUp(m, lookup, code);
  } catch (...) {
    lookup.Save(m);
    throw;
  }
  lookup.Save(m);
}

void NegateAngles(const uint8_t* from, uint8_t* to) {
  // Negating twice gives the old value, so both directions share this.
  for (int32_t at : {13, 17, 21}) Put<float>(to, at, -Get<float>(from, at));
}

void PerspectiveUp(const uint8_t* o, uint8_t* n) {
  // Starting from zeros means that bytes 33 to 88 of the 6.0 record do not carry over.
  std::memset(n, 0, kPerspective);
  vsteps::CopyShortString(o, 12, n, 12);
  NegateAngles(o, n);
  std::memcpy(n + 25, o + 25, 8);
}

void PerspectiveDown(const uint8_t* o, uint8_t* n) {
  std::memset(n, 0, kPerspective);
  vsteps::CopyShortString(o, 12, n, 12);
  NegateAngles(o, n);
  std::memcpy(n + 25, o + 25, 8);
  // The upgrade cleared these two, so they are rebuilt: the first from the single at 25, the
  // second as a constant.
  Put<double>(n, 33, double(Get<float>(o, 25)));
  Put<double>(n, 41, 1.0);
}

// The four doubles of a kind-3 view scaled by the single of its perspective;
// a scale of zero leaves them as they are rather than writing infinities.
void ScaleView(const uint8_t* o, uint8_t* n, bool divide) {
  if (o[kViewKind] != 3) return;
  // Scale and values come from the source record, so the result does not depend on what n already
  // holds. With a scale of 2 a value of 10 becomes 5 going up, and 5 becomes 10 again coming down.
  const double scale = double(Get<float>(o, kViewPerspective + 25));
  if (scale == 0 || !std::isfinite(scale)) return;
  for (int32_t at = 120; at < 152; at += 8) {
    const double value = Get<double>(o, at);
    Put<double>(n, at, divide ? value / scale : value * scale);
  }
}

void AnalysisRecords(TPackedFile& r, bool up) {
  for (const auto& [from60, to70] : kAnalysisTables) {
    const uint16_t from = up ? from60 : to70, to = up ? to70 : from60;
    vsteps::RewriteTable(r, from, up ? kAnalysis60 : kAnalysis70, to, up ? kAnalysis70 : kAnalysis60,
                         [](int64_t, const uint8_t* o, uint8_t* n) { std::memcpy(n, o, kAnalysis60); });
  }
}

const uint8_t* RecordOrZero(const vsteps::TRecordTable& table, int32_t i, const uint8_t* zero) {
  // A reference of 0 or past the end yields the zero record, so a parameter's strengths are
  // derived from zeros instead of from outside the table. The zero buffer must be at least as long
  // as the table's record.
  return i >= 1 && i <= table.Count() ? table.At(i, "record") : zero;
}

bool Names(const vsteps::TRecordTable& table, int32_t i) { return i >= 1 && i <= table.Count(); }

void DesignTablesDown(TPackedFile& m) {
  uint8_t state[kStateSize];
  if (!vsteps::ReadSingle(m, M561, state, kStateSize)) return;
  std::memset(state + kStateClearFrom, 0, kStateClearTo - kStateClearFrom + 1);
  const int32_t code = state[kCodeByte];
  const int32_t number = MaterialCodeNumber(code);
  const vsteps::TRecordTable materials(m, M547, kMaterialSize), rebars(m, M552, kRebarSize);
  static const uint8_t zero[kMaterialSize] = {};

  for (const auto& [to, from] : kParamTables) {
    vsteps::RewriteTable(m, from, kParams70, to, kParams60, [&](int64_t, const uint8_t* o, uint8_t* n) {
      // Under a code above 3 the record is marked unused and the rest is not filled in.
      n[0] = code < 4 ? o[0] : 0;
      if (n[0] == 0) return;
      Put<int32_t>(n, 21, Get<int32_t>(o, 1));
      std::memcpy(n + 25, o + 13, 24);
      const TMaterialValues v(RecordOrZero(materials, Get<int32_t>(o, 5), zero));
      const uint8_t* rebar = RecordOrZero(rebars, Get<int32_t>(o, 9), zero);
      SetS(n, 13, Get<double>(rebar, 20));
      SetS(n, 17, Get<double>(rebar, 28));
      if (Eurocode(code)) {
        SetS(n, 1, v.E(0));
        SetS(n, 5, v.E(40));
        SetS(n, 9, v.E(48));
        SetS(n, 49, v.E(8));
        SetS(n, 65, v.E(16));
        SetS(n, 53, Get<double>(rebar, 28) * 1.15);
        std::memcpy(n + 57, o + 37, 8);
      } else {
        SetS(n, 1, v.D(69));
        SetS(n, 5, v.D(173));
        SetS(n, 9, v.D(181));
      }
    });
    m.DeleteBlock(from);
  }

  const auto qualifies = [number](const uint8_t* r) {
    return Get<int32_t>(r, 0) == number && Get<int32_t>(r, 41) == mkConcrete;
  };
  std::vector<int32_t> entries;
  const bool members = vsteps::RewriteTable(m, M555, kMember70, M465, kMember60,
                                            [&](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, 27);
    // Pushed before the early return below, so block 530 gets one entry per member; the upgrade
    // discards all entries when the counts differ.
    entries.push_back(Get<int32_t>(o, 27));
    Put<int32_t>(n, 28, Get<int32_t>(o, 39));
    n[27] = number == 4 ? o[43] : 0;
    const int32_t mi = Get<int32_t>(o, 31), ri = Get<int32_t>(o, 35);
    // The common bytes and the entry are written by now; a member whose concrete or bar record
    // cannot be found just gets no strengths.
    if (code >= 4 || !Names(materials, mi) || !Names(rebars, ri)) return;
    const uint8_t* material = materials.At(mi, "material");
    if (qualifies(material)) {
      const TMaterialValues v(material);
      SetS(n, 32, number == 2 ? v.E(40) : v.D(173));
      // Back to thousandths, the inverse of the division in MemberMaterialMatches: 2.5 is stored
      // as 2500.
      SetS(n, 44, (number == 1 ? v.D(189) : v.D(205)) * 1000);
      SetS(n, 48, v.D(213) * 1000);
    }
    const uint8_t* rebar = rebars.At(ri, "rebar");
    if (Get<int32_t>(rebar, 0) == number) {
      SetS(n, 36, Get<double>(rebar, 28));
      SetS(n, 40, Get<double>(rebar, 20));
      SetS(n, 52, Get<double>(rebar, 36) * 1000);
      SetS(n, 56, Get<double>(rebar, 44) * 1000);
    }
  });
  if (members) m.WriteBlock(M530, entries.data(), int32_t(entries.size() * sizeof(int32_t)));
  m.DeleteBlock(M555);

  for (const auto& [to, from] : kPartTables) {
    vsteps::RewriteTable(m, from, kPart70, to, kPart60, [&](int64_t, const uint8_t* o, uint8_t* n) {
      std::memcpy(n, o, 8);
      Put<int32_t>(n, 12, Get<int32_t>(o, 36));
      Put<int32_t>(n, 16, Get<int32_t>(o, 40));
      Put<int32_t>(n, 44, Get<int32_t>(o, 44));
      // The part holds its own record numbers, so this works although the member table is already
      // deleted.
      const int32_t mi = Get<int32_t>(o, 8), ri = Get<int32_t>(o, 12);
      if (code >= 4 || !Names(materials, mi) || !Names(rebars, ri)) return;
      const uint8_t* material = materials.At(mi, "material");
      if (!qualifies(material)) return;
      const TMaterialValues v(material);
      SetS(n, 20, number == 2 ? v.E(40) : v.D(173));
      // Unlike in members, the strengths of a part go in without the factor 1000.
      SetS(n, 40, v.D(213));
      SetS(n, code != 0 ? 36 : 28, number == 1 ? v.D(189) : v.D(205));
    });
    m.DeleteBlock(from);
  }

  // 6.0 knows the first four codes only.
  if (code > 3) state[kCodeByte] = 0;
  m.WriteBlock(M478, state, kStateSize);
  m.DeleteBlock(M561);
}

// What the step drops that 6.0 has no place for: a design code above 3 (it
// becomes 0, its parameter records are cleared), rebar records, and design
// code parameters other than the code's defaults (the 6.0 file has no block
// for them, so opened again the code starts from its defaults).
bool DropsData(const TPackedFile& m) {
  uint8_t state[kStateSize];
  if (vsteps::ReadSingle(m, M561, state, kStateSize) && state[kCodeByte] > 3) return true;
  if (m.GetBlockSize(M552) > 0) return true;
  const int32_t size = m.GetBlockSize(M551);
  if (size <= 0) return false;
  TDesignParams params{};
  // A block of another size, or one that cannot be read, counts as a loss, since it cannot be
  // compared with the defaults.
  if (size != kDesignParamSize || !m.ReadBlock(M551, params.data(), kDesignParamSize)) return true;
  TDesignParams defaults;
  CreateDesignCode(nullptr, params[0])->GetDefaultParams(defaults);
  return !std::equal(params.begin() + 1, params.end(), defaults.begin() + 1);
}

}  // namespace

namespace v70 {

bool ValuesMatch(double a, double b) {
  const double larger = std::max(std::fabs(a), std::fabs(b));
  // Stored singles are checked against doubles, so equality would be too strict. Dividing by the
  // larger magnitude makes the order of a and b irrelevant: 262 and 262.2 differ by 0.00076 and
  // match, 262 and 262.3 by 0.00114 and do not. The 1e-16 test avoids dividing zero by zero.
  const double difference = larger <= 1e-16 ? 0.0 : std::fabs(a - b) / larger;
  return difference < 0.001;
}

}  // namespace v70

void Upgrade60Stage2(TPackedFile& m, TPackedFile& r) {
  DesignTablesUp(m);
  vsteps::RewriteTable(m, M415, kPerspective, M564, kPerspective,
                       [](int64_t, const uint8_t* o, uint8_t* n) { PerspectiveUp(o, n); });
  m.DeleteBlock(M415);
  vsteps::RewriteTable(m, M477, kViewSize, M565, kViewSize, [](int64_t, const uint8_t* o, uint8_t* n) {
    // The full copy must come first, since the next two calls overwrite parts of it.
    std::memcpy(n, o, kViewSize);
    PerspectiveUp(o + kViewPerspective, n + kViewPerspective);
    ScaleView(o, n, true);
  });
  m.DeleteBlock(M477);
  vsteps::RewriteTable(m, M401, kNames60, M556, kNames70, [](int64_t, const uint8_t* o, uint8_t* n) {
    Put<uint16_t>(n, 5, Get<uint16_t>(o, 0));
    std::memcpy(n + 7, o + 2, 33);
  });
  m.DeleteBlock(M401);
  AnalysisRecords(r, true);
  const vsteps::TRecordTable list(m, M571, kAnalysis70);
  list.Save(m, M571);
  const int32_t steps = r.GetBlockRecordCount(R365, 288);
  // Block 577 needs 8 bytes for each 288-byte record of block 365: 12 records take 96. A block
  // with too few records is replaced whole by zeros, a longer one is kept.
  if (r.GetBlockRecordCount(R577, 8) < steps) {
    const std::vector<uint8_t> zeros(size_t(steps) * 8, 0);
    r.WriteBlock(R577, zeros.data(), int32_t(zeros.size()));
  }
  m.DeleteBlock(M157);
}

void Downgrade70Stage2(TPackedFile& m, TPackedFile& r, uint8_t& dropped) {
  // Has to come first: DropsData reads the design code from block 561, which DesignTablesDown
  // deletes.
  if (DropsData(m)) dropped |= ddDesignData;
  DesignTablesDown(m);
  vsteps::RewriteTable(m, M564, kPerspective, M415, kPerspective,
                       [](int64_t, const uint8_t* o, uint8_t* n) { PerspectiveDown(o, n); });
  m.DeleteBlock(M564);
  vsteps::RewriteTable(m, M565, kViewSize, M477, kViewSize, [](int64_t, const uint8_t* o, uint8_t* n) {
    std::memcpy(n, o, kViewSize);
    PerspectiveDown(o + kViewPerspective, n + kViewPerspective);
    ScaleView(o, n, false);
  });
  m.DeleteBlock(M565);
  vsteps::RewriteTable(m, M556, kNames70, M401, kNames60, [](int64_t, const uint8_t* o, uint8_t* n) {
    Put<uint16_t>(n, 0, Get<uint16_t>(o, 5));
    std::memcpy(n + 2, o + 7, 33);
  });
  // The rebar table can go only now, after DesignTablesDown has read the bar values from it. The
  // materials in 547 stay, including those added from a library.
  vsteps::DeleteBlocks(m, {M556, M557, M551, M552});
  AnalysisRecords(r, false);
  vsteps::DeleteBlocks(m, {M571, M572, M573, M579, M580, M157});
  r.DeleteBlock(R577);
}
