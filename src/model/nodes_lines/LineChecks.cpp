// The checks and repairs of the line elements: after reading, before saving
// and after edits. Bad data are repaired, turned into plain lines, deleted
// or reported; the checks themselves never fail.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// 100 trusses, 101 beams, 102 ribs.
constexpr int32_t kErrorBadTrusses = 100;

constexpr int32_t kTextRebuildingElements = 157;
constexpr int32_t kTextCheckingLineLoads = 2762;
constexpr int32_t kTextCheckingLineSupports = 2763;
constexpr int32_t kTextBeamTooLong = 2769;
constexpr int32_t kTextRibTooLong = 2770;
constexpr int32_t kTextBedTitle = 2771;
constexpr int32_t kTextDivideAll = 2772;
constexpr int32_t kTextBedRefused = 12111;

// Offsets in a load record.
constexpr int32_t kLoadValue = 9;
constexpr int32_t kLoadPosition = 33;
constexpr int32_t kLoadFlag = 37;
constexpr int32_t kLoadStart = 58;
constexpr int32_t kLoadEnd = 62;
constexpr int32_t kLoadWhole = 67;

// Closes a progress bar in every case.
struct TProgressGuard {
  TKorvDataBase& db;
  ~TProgressGuard() { db.ProgressEnd(); }
};

float LoadFloat(const TTeherRec& r, int32_t offset) { return Field<float>(&r, offset); }
void SetLoadFloat(TTeherRec& r, int32_t offset, float v) { SetField<float>(&r, offset, v); }

// Pieces of a bar of length L for a bed of half-wave h; a count that does
// not fit an int32 saturates.
int32_t PieceCount(double length, double h) {
  const double n = std::round(length / h) + 1;
  if (!(n < double(INT32_MAX))) return INT32_MAX;
  return int32_t(n);
}

}  // namespace

bool TDBVonalObj::ValidateAttributes() {
  TKorvDataBase& db = *owner_;
  SelectAll(false);
  bool clean = true;
  // By kind (trusses, beams, ribs): the bars that stay bars without a
  // material or section, and the ribs whose attachment names what does not
  // exist. The lines are listed by their element numbers, which are brought
  // up to date only when there is something to list: the checks themselves
  // read stored fields alone, and after a read or a merge that rebuild of
  // the whole table's derived data is due to the next reader anyway.
  std::vector<int32_t> incomplete[3], detached[3];
  std::vector<int64_t> incompleteLines;
  bool incompleteReset[3] = {false, false, false};
  const int64_t materials = db.Materials().Count(), sections = db.Sections().Count();
  const int64_t surfaceCount = db.Surfaces().Count(), domainCount = db.Domains().Count();
  const int64_t references = db.References().Count(), members = db.Members().Count();
  const int64_t sets = db.SteelParams().Count();
  const TDBFeluletObj& surfaces = db.Surfaces();
  // The bars are found first: no check here changes a kind.
  constexpr uint16_t kBars = (1u << lkTruss) | (1u << lkBeam) | (1u << lkRib);
  const std::vector<int32_t> bars = LinesOfKinds(kBars, std::min(Count(), attrs_.Count()));
  for (const int64_t i : bars) {
    const uint8_t kind = GetKind(i);
    TLineAttrRec a = Attr(i);
    bool attachmentBad = false;
    if (kind == lkRib) {
      for (int k = 0; k < 2; ++k) {
        const int32_t s = a.Rib.Surface[k], d = a.Rib.Domain[k];
        if (s < 0 || s > surfaceCount || d < 0 || d > domainCount || (s > 0 && surfaces.IndexOfEdge(s, int32_t(i)) == 0))
          attachmentBad = true;
      }
    }
    if (attachmentBad) {
      flags_.SetFlags(i, kFlagsSelected);
      detached[kind].push_back(int32_t(i));
      continue;
    }
    bool fixed = false;
    // A bar without a material or section stays a bar with its loads: the
    // engineer gives it what it lacks, and the analysis refuses it until
    // then. An index past the table is forgotten, so that a material added
    // later cannot slip into it unseen.
    if (a.Material <= 0 || a.Material > materials || a.Section <= 0 || a.Section > sections) {
      incomplete[kind].push_back(int32_t(i));
      incompleteLines.push_back(i);
      if (a.Material < 0 || a.Material > materials) a.Material = 0, fixed = true, incompleteReset[kind] = true;
      if (a.Section < 0 || a.Section > sections) a.Section = 0, fixed = true, incompleteReset[kind] = true;
    }
    if (a.ZReference < 0 || a.ZReference > references) a.ZReference = 0, fixed = true;
    if (a.Direction == 0 || a.Direction > 2) a.Direction = 1, fixed = true;
    if (a.Member < 0 || a.Member > members) a.Member = 0, fixed = true;
    if (a.SteelParams < 0 || a.SteelParams > sets) a.SteelParams = 0, fixed = true;
    if (fixed) {
      PutAttr(i, a);
      clean = false;
    }
  }
  bool listed = false;
  for (int k = 0; k < 3; ++k) listed = listed || !incomplete[k].empty() || !detached[k].empty();
  if (listed) {
    // The repairs above change no kind, so the numbers are those the
    // table had before them.
    db.ProcessChanges({ckLineElements});
    for (int k = 0; k < 3; ++k)
      for (std::vector<int32_t>* list : {&incomplete[k], &detached[k]})
        for (int32_t& line : *list) line = Attr(line).ElementNumber;
  }
  TDBErrorList& errors = db.Errors();
  // Beams, ribs, trusses: the order the list has always had.
  for (const uint8_t kind : {uint8_t(lkBeam), uint8_t(lkRib), uint8_t(lkTruss)}) {
    if (!incomplete[kind].empty())
      errors.Add(kErrorBadTrusses + kind, int32_t(incomplete[kind].size()), incomplete[kind], {}, std::string(),
                 incompleteReset[kind] ? 0 : kErrorNamesOnly);
    if (!detached[kind].empty())
      errors.Add(kErrorBadTrusses + kind, int32_t(detached[kind].size()), detached[kind], {}, std::string(), 0);
  }
  if (!detached[lkRib].empty()) {
    ClearElements(0, uint16_t(1u << lkRib));
    clean = false;
  }
  // Selected as the list says, once the detached ribs are plain lines.
  for (const int64_t i : incompleteLines) flags_.SetFlags(i, kFlagsSelected);
  return clean;
}

void TDBVonalObj::RebuildElements() {
  TKorvDataBase& db = *owner_;
  db.ProgressBegin(kTextRebuildingElements, 5);
  {
    TProgressGuard progress{db};
    TrimLineLoads();
    db.ProgressStep();
    CheckBedDivision();
    db.ProgressStep();
    DropInvalidLineSupports();
    db.ProgressStep();

    SelectAll(false);
    TDBRegioObj& domains = db.Domains();
    bool referencesReset = false;
    // Only the bars are looked at, and nothing here changes a kind.
    constexpr uint16_t kBars = (1u << lkTruss) | (1u << lkBeam) | (1u << lkRib);
    for (const int64_t i : LinesOfKinds(kBars, std::min(Count(), attrs_.Count()))) {
      const uint8_t kind = GetKind(i);
      TLineAttrRec& a = attrs_.Records()[i - 1];
      if (kind == lkRib) {
        const std::vector<int32_t> none;
        for (int k = 0; k < 2; ++k) {
          const int32_t d = a.Rib.Domain[k];
          if (d <= 0 || IsDomainEdge(i, d) || domains.ContainsLine(i, d, none)) continue;
          a.Rib.Domain[k] = 0;
          for (int64_t other = 1; other <= domains.Count(); ++other)
            if (domains.ContainsLine(i, other, none)) {
              a.Rib.Domain[k] = int32_t(other);
              break;
            }
        }
        if (a.Rib.Domain[0] == 0 && a.Rib.Domain[1] > 0) std::swap(a.Rib.Domain[0], a.Rib.Domain[1]);
        if (a.Rib.Surface[0] == 0 && a.Rib.Domain[0] == 0) a.Rib.Reserved = a.Rib.EccentricityY = a.Rib.EccentricityZ = 0;
      } else if (kind != lkTruss && kind != lkBeam) {
        continue;
      }
      if (a.ZReference > 0 && !CheckReference(0xFFFF, i, a.ZReference)) {
        attrs_.Records()[i - 1].ZReference = 0;
        referencesReset = true;
      }
    }
    if (referencesReset) db.Changed(kModelChanged);
    db.ProgressStep();
  }
  SelectAll(false);
  if (AnyLineNamesRigidBody())
    for (int64_t i = 1; i <= Count() && i <= fpAttrs_.Count(); ++i)
      if (GetFpAttrValue(i) > 0) flags_.SetFlags(i, kFlagsSelected);
  db.RigidBodies().RebuildFromSelection();
  SelectAll(false);
}

void TDBVonalObj::TrimLineLoads() {
  TKorvDataBase& db = *owner_;
  const double t = db.ModelTolerance();
  // Only the kinds trimmed below measure their line: the lengths of the
  // lines under every other load are never asked, and the others are kept
  // as they are, whatever their case.
  constexpr TLoadKinds kTrimmed = LoadKinds({3, 4, 20, 23, 24});
  db.Loads().DeleteMarkedByRecordOfKinds(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (r.Entity < 1 || r.Entity > Count()) return false;
    if (r.Kind != 3 && r.Kind != 20 && r.Kind != 23 && r.Kind != 4 && r.Kind != 24) return false;
    const double L = GetLength(r.Entity);
    switch (r.Kind) {
      case 3:
      case 20:
      case 23: {
        const float p = LoadFloat(r, kLoadPosition);
        if (p <= L) return false;
        if (p > L + t) return true;
        SetLoadFloat(r, kLoadPosition, float(L));
        return false;
      }
      case 4:
      case 24: {
        const float start = LoadFloat(r, kLoadStart), end = LoadFloat(r, kLoadEnd);
        if (!(start > 0 || end > 0)) return false;
        if (start > L) return true;
        const float fittedEnd = end > L ? float(L) : end;
        if (LoadByte(r, kLoadWhole) == 0 && fittedEnd - start < t) return true;
        SetLoadFloat(r, kLoadEnd, fittedEnd);
        return false;
      }
      default:
        return false;
    }
  }, kTrimmed);
}

void TDBVonalObj::ValidateLineLoads() {
  TKorvDataBase& db = *owner_;
  db.ProgressBegin(kTextCheckingLineLoads, 1);
  TProgressGuard progress{db};
  const double t = db.ModelTolerance();
  const int64_t cases = db.LoadCases().Count();
  constexpr int kRemove = -1, kKeep = 0;
  // The kind each load kind takes on a truss, beam and rib; other lines
  // take none of these kinds.
  auto variant = [](uint8_t kind, uint8_t lineKind) -> int {
    const int col = lineKind == lkTruss ? 0 : lineKind == lkBeam ? 1 : lineKind == lkRib ? 2 : 3;
    static constexpr int table[][4] = {
        {kRemove, 3, kRemove, kRemove},     // 3, 23
        {kRemove, 4, 24, kRemove},          // 4, 24
        {kRemove, 5, 22, kRemove},          // 5, 22
        {11, 6, kRemove, kRemove},          // 6, 11
        {12, 7, kRemove, kRemove},          // 7, 12
        {13, 9, 21, kRemove},               // 9, 13, 21
        {kKeep, kRemove, kRemove, kRemove},  // 10
        {kRemove, kKeep, kRemove, kRemove},  // 8
    };
    switch (kind) {
      case 3: case 23: return table[0][col];
      case 4: case 24: return table[1][col];
      case 5: case 22: return table[2][col];
      case 6: case 11: return table[3][col];
      case 7: case 12: return table[4][col];
      case 9: case 13: case 21: return table[5][col];
      case 10: return table[6][col];
      case 8: return table[7][col];
      default: return kKeep;
    }
  };
  auto tiny = [](float v) { return std::fabs(v) < 1e-6f ? 0.0f : v; };
  // The test keeps every load off a line whose case exists as it is.
  constexpr TLoadKinds kOnLine = LoadKinds({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23, 24});
  db.Loads().DeleteMarkedOfKinds(nullptr, [&](int64_t, TTeherRec& r, void*) {
    if (r.Case < 1 || r.Case > cases) return true;
    const bool onLine = (r.Kind >= 3 && r.Kind <= 13) || (r.Kind >= 20 && r.Kind <= 24);
    if (!onLine) return false;
    if (r.Entity < 1 || r.Entity > Count()) return true;
    const uint8_t lineKind = GetKind(r.Entity);
    if (r.Kind == 20) {
      if (lineKind == lkBeam) {
        SetLoadByte(r, kLoadFlag, 1);
        return false;
      }
      if (lineKind == lkTruss && LoadFloat(r, kLoadValue) != 0) {
        SetLoadByte(r, kLoadFlag, 0);
        return false;
      }
      return true;
    }
    const int to = variant(r.Kind, lineKind);
    if (to == kRemove) return true;
    if (to > 0) r.Kind = uint8_t(to);
    const double L = GetLength(r.Entity);
    if (r.Kind == 3) {
      const float p = tiny(LoadFloat(r, kLoadPosition));
      SetLoadFloat(r, kLoadPosition, p);
      return p > 0 && p > L + t;
    }
    if (r.Kind != 4 && r.Kind != 24) return false;
    const float start = tiny(LoadFloat(r, kLoadStart)), end = tiny(LoadFloat(r, kLoadEnd));
    SetLoadFloat(r, kLoadStart, start);
    SetLoadFloat(r, kLoadEnd, end);
    if (r.Kind == 4) {
      if (end > 0 && end > L) SetLoadFloat(r, kLoadEnd, float(L));
      return false;
    }
    if (end > 0) {
      if (!(start <= t && std::fabs(end - L) <= t)) return true;
      if (end > L) SetLoadFloat(r, kLoadEnd, float(L));
      return false;
    }
    return !(start == 0 && end == -1);
    return false;
  }, kOnLine);
}

void TDBVonalObj::DropInvalidLineSupports() {
  TKorvDataBase& db = *owner_;
  db.ProgressBegin(kTextCheckingLineSupports, 1);
  TProgressGuard progress{db};
  TDBTamaszObj& supports = db.Supports();
  // Deleted through the table so that what refers to supports follows.
  supports.SaveSelection();
  supports.SelectAll(false);
  int64_t bad = 0;
  TSupportRec s;
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    supports.GetSupport(i, s);
    if (s.Kind != skByLine) continue;
    const int32_t l = s.Ref;
    const uint8_t kind = l >= 1 && l <= Count() ? GetKind(l) : uint8_t(lkPlain);
    if (kind == lkBeam || kind == lkRib) continue;
    supports.SetFlag(i, kFlagsSelected, true);
    ++bad;
  }
  if (bad > 0) supports.DeleteSupports(0);
  supports.RestoreSelection();
}

void TDBVonalObj::CheckBedDivision() {
  TKorvDataBase& db = *owner_;
  db.ProcessChanges({ckLineElements});
  const TDBAnyagObj& materials = db.Materials();
  const TDBSzelvenyObj& sections = db.Sections();
  struct TListed {
    int64_t line;
    int32_t pieces;
  };
  std::vector<TListed> listed;
  std::vector<int32_t> refused;
  bool asked = false;
  const int64_t n = std::min(Count(), attrs_.Count());
  for (int64_t i = 1; i <= n; ++i) {
    const uint8_t kind = GetKind(i);
    if (kind != lkBeam && !(kind == lkRib && !HasFlag(i, kLinePlainEdge | kLineElementEdge))) continue;
    const TLineAttrRec& a = Attr(i);
    const double ky = a.Beam.Bed[1], kz = a.Beam.Bed[2];
    if (!(ky > 0) && !(kz > 0)) continue;
    TMaterialRec m{};
    if (a.Material >= 1 && a.Material <= materials.Count()) materials.GetMaterial(a.Material, m);
    TSzelvenyRec sec{};
    if (a.Section >= 1 && a.Section <= sections.Count()) sections.GetRecord(a.Section, sec);
    const double E = m.Ex;
    // A bed needs a stiffness to spread over: a zero (or unreadable)
    // modulus or inertia gives no wave length and is refused.
    const double eiz = E * sec.Iz, eiy = E * sec.Iy;
    if ((ky > 0 && !(eiz > 0 && std::isfinite(eiz))) || (kz > 0 && !(eiy > 0 && std::isfinite(eiy)))) {
      refused.push_back(a.ElementNumber);
      continue;
    }
    const double ly = ky > 0 ? std::pow(4 * eiz / ky, 0.25) : 1e6;
    const double lz = kz > 0 ? std::pow(4 * eiy / kz, 0.25) : 1e6;
    const double h = std::min(ly, lz) / 2;
    const double L = GetLength(i);
    if (!(L > h)) continue;
    const int32_t pieces = PieceCount(L, h);
    if (!asked) {
      asked = true;
      const std::string question =
          ProgramText(kTextBedTitle) + "|" +
          Format(ProgramText(kind == lkBeam ? kTextBeamTooLong : kTextRibTooLong), a.ElementNumber, pieces) + "\n" +
          ProgramText(kTextDivideAll);
      if (!AskYesNo(question, 0)) {
        listed.clear();
        break;
      }
    }
    listed.push_back({i, pieces});
  }
  if (!refused.empty())
    ShowWarning(ProgramText(kTextBedTitle) + "|" +
                    Format(ProgramText(kTextBedRefused), refused.front(), int32_t(refused.size())),
                0);
  if (listed.empty()) return;
  // Only the bars that were divided give way to their pieces.
  std::vector<int64_t> divided;
  for (const TListed& b : listed)
    if (DivideEqual(b.line, b.pieces, false) > 0) divided.push_back(b.line);
  if (divided.empty()) return;
  SelectAll(false);
  for (int64_t l : divided) flags_.SetFlags(l, kFlagsSelected);
  DeleteLines(0);
}
