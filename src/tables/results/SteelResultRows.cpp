/*
 * Turns stored steel design results into numbered, fixed-size rows that the steel tables can page
 * through. SteelTableCodeOf supplies the counts and text bases, and its check count decides
 * whether the name and hint lookups return anything. ForEachSteelSection reads the store for one
 * member and hands each section to a callback, where a table can build its rows. The two caches
 * are read by 1-based record number, and a number out of range gives zeros or an empty text
 * instead of an error.
 */
#include "tables/results/SteelResultRows.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/DesignResultReader.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"

namespace {
constexpr int32_t kSteelRowsPage = 4096;
// CaseText returns a reference, so its empty answer needs an object that outlives the call.
const std::string kSteelRowsNoText;
}  // namespace

TSteelTableCode SteelTableCodeOf(int32_t codeId) {
  TSteelTableCode c;
  c.CodeId = codeId;
  switch (codeId) {
    case 0:
      c.Checks = 8, c.Values = 8;
      c.UtilisationLayout = 75, c.ExtractLayout = 73, c.CheckLayout = 65, c.SummaryLayout = 97;
      c.CheckLayoutSlots = 17, c.NameBase = 1172, c.HintBase = 746, c.HelpContext = 290;
      break;
    case 1:
      c.Checks = 5, c.Values = 0;
      c.UtilisationLayout = 105, c.ExtractLayout = 106, c.CheckLayout = 104, c.SummaryLayout = 0;
      c.CheckLayoutSlots = 14, c.NameBase = 1233, c.HintBase = 806;
      break;
    case 2:
      c.Checks = 6, c.Values = 9;
      c.UtilisationLayout = 76, c.ExtractLayout = 74, c.CheckLayout = 67, c.SummaryLayout = 98;
      c.CheckLayoutSlots = 15, c.NameBase = 1137, c.HintBase = 712, c.HelpContext = 288;
      break;
    case 4:
      c.Checks = 4, c.Values = 5;
      c.UtilisationLayout = 95, c.ExtractLayout = 96, c.CheckLayout = 94, c.SummaryLayout = 99;
      c.CheckLayoutSlots = 10, c.NameBase = 1204, c.HintBase = 778;
      break;
    // An unlisted code keeps its CodeId but has zero checks, so Known() is false and its names and
    // hints come back empty.
    default: break;
  }
  return c;
}

std::string SteelTableValueName(const TSteelTableCode& code, int32_t a) {
  if (!code.Known() || a < 1 || a > code.Checks + code.Values) return std::string();
  return DocumentText(code.NameBase + 2 * a + 1);
}

std::string SteelTableValueHint(const TSteelTableCode& code, int32_t a) {
  if (!code.Known() || a < 1 || a > code.Checks + code.Values) return std::string();
  return ProgramText(code.HintBase + 2 * a);
}

double SteelTableRatio(float value, float limit) {
  // Written as a negation so that a limit that is not a number also ends up here.
  if (!(limit > 0) || std::isnan(value)) return std::numeric_limits<double>::infinity();
  return double(value) / double(limit);
}

// ---- Caches -----------------------------------------------------------------------------

TSwapAcelKihasznaltsag::TSwapAcelKihasznaltsag() {
  CreatePaged(int32_t(sizeof(TAcelKihasznaltsagRec)), kSteelRowsPage);
}

// Keeps texts_ in step with the records: the text of record r sits at r - 1. Calling Append or
// Clear directly would break that pairing.
void TSwapAcelKihasznaltsag::Add(const TAcelKihasznaltsagRec& r, const std::string& caseText) {
  Append(&r);
  texts_.push_back(caseText);
}

void TSwapAcelKihasznaltsag::ClearAll() {
  Clear();
  texts_.clear();
}

TAcelKihasznaltsagRec TSwapAcelKihasznaltsag::Record(int64_t r) const {
  TAcelKihasznaltsagRec rec{};
  if (r >= 1 && r <= Count()) std::memcpy(&rec, GetRecordPtr(r), sizeof rec);
  return rec;
}

const std::string& TSwapAcelKihasznaltsag::CaseText(int64_t r) const {
  return r >= 1 && size_t(r) <= texts_.size() ? texts_[size_t(r - 1)] : kSteelRowsNoText;
}

// Scans from the first record and copies out just the Member field. With byMagnitude a stored -7
// is found by 7, but the argument itself is not made positive. Zero never matches, so blank rows
// are passed over.
int64_t TSwapAcelKihasznaltsag::FindMember(int32_t member, bool byMagnitude) const {
  for (int64_t i = 1; i <= Count(); ++i) {
    int32_t m = 0;
    std::memcpy(&m, GetRecordPtr(i) + offsetof(TAcelKihasznaltsagRec, Member), sizeof m);
    if (byMagnitude && m < 0) m = -m;
    if (m == member && member != 0) return i;
  }
  return -1;
}

TSwapAcelIge::TSwapAcelIge() { CreatePaged(int32_t(sizeof(TAcelIgeRec)), kSteelRowsPage); }

TAcelIgeRec TSwapAcelIge::Record(int64_t r) const {
  TAcelIgeRec rec{};
  if (r >= 1 && r <= Count()) std::memcpy(&rec, GetRecordPtr(r), sizeof rec);
  return rec;
}

int64_t TSwapAcelIge::FindMember(int32_t member) const {
  // The member test ends the search at once for 0 and negative numbers, so blank rows and
  // separators cannot be found.
  for (int64_t i = 1; i <= Count() && member > 0; ++i) {
    int32_t m = 0;
    std::memcpy(&m, GetRecordPtr(i) + offsetof(TAcelIgeRec, Member), sizeof m);
    if (m == member) return i;
  }
  return -1;
}

// ---- Sections ---------------------------------------------------------------------------

void ForEachSteelSection(TKorvDataBase& db, int32_t member, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                         int32_t resultId, const std::function<void(const TSteelSection&)>& visit) {
  TDBAcelParamObj& members = db.SteelParams();
  if (member < 1 || member > members.Count()) return;
  // The model's own stores count its sections (the reader in use may be
  // another open model's).
  const auto* own = dynamic_cast<const TDesignResultReader*>(db.DesignStores());
  const TDesignResultReader& reader = own ? *own : DesignResults();
  TAzonositasRec query = EmptyHit();
  query.Kind = qoBarPoint3;
  TSteelSection s;
  double along = 0;
  for (const int32_t line : members.MemberLines(member)) {
    if (line < 1 || line > db.Lines().Count()) continue;
    query.Index = line;
    // The first read brings the store up to date for the selection; only
    // then does it know how many sections the line has.
    query.Hole = 1;
    TSteelDesignSectionRec raw{};
    int32_t bits = 0;
    db.GetSteelDesignResult(query, resultSet, caseKind, caseNo, resultId, raw, bits, s.CaseText);
    const int32_t count = reader.SteelSectionCount(line);
    for (int32_t k = 1; k <= count; ++k) {
      // Section 1 was already read above, before the count was known.
      if (k > 1) {
        query.Hole = k;
        db.GetSteelDesignResult(query, resultSet, caseKind, caseNo, resultId, raw, bits, s.CaseText);
      }
      ++s.Number;
      std::memcpy(&s.Record, &raw, sizeof s.Record);
      s.Position = along + double(s.Record.Position);
      // The same s is reused for each visit, so a callback must copy what it wants to keep.
      visit(s);
    }
    // Added even when the line has no sections, so that positions on later lines stay right.
    along += db.Lines().GetLength(line);
  }
}

double SteelMemberLength(TKorvDataBase& db, int32_t member) {
  return member >= 1 && member <= db.SteelParams().Count() ? db.SteelParams().MemberLength(member) : 0.0;
}
