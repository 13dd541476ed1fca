/*
 * Maps the row values of the sections dialog onto two tables, section lines first and section
 * planes after them, and carries out its edits there. Names pass through the same cut before they
 * are stored or compared, so a comparison sees what the tables hold. The split between the tables
 * is worked out from the current number of section lines on each call, so a row value is good only
 * until that number changes. A value outside both ranges gives an empty name or no edit.
 */
#include "display/SectionEdits.h"

#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "foundation/text/Utf8.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/stores/DBReszletObj.h"
#include "platform/system/SysLocale.h"

std::string SectionNameCut(const std::string& name) {
  size_t end = 0;
  while (end < name.size()) {
    // Whole characters are taken while they fit: after 17 one-byte letters a two-byte character
    // would end at 19, so the name stops at 17 bytes.
    const size_t next = end + Utf8CharLen(name, end);
    if (next > kSectionNameBytes) break;
    end = next;
  }
  return name.substr(0, end);
}

// Names that differ only beyond the cut have the same key.
std::string SectionNameKey(const std::string& name) { return sys::UpperCase(SectionNameCut(name)); }

bool SameSectionName(const std::string& a, const std::string& b) { return SectionNameKey(a) == SectionNameKey(b); }

bool IsPlaneRow(const TKorvDataBase& db, int64_t value) {
  const int64_t lines = db.SectionLines().Count();
  // With 3 section lines and 2 planes, rows 4 and 5 are planes.
  return value > lines && value <= lines + db.SectionPlanes().Count();
}

std::string SectionRowName(const TKorvDataBase& db, int64_t value) {
  const int64_t lines = db.SectionLines().Count();
  if (value >= 1 && value <= lines) return db.SectionLines().GetName(value);
  TSectionPlaneRec r{};
  if (IsPlaneRow(db, value) && db.SectionPlanes().GetPlane(value - lines, r)) return TDBMetszoSikObj::PlaneName(r);
  return {};
}

int64_t MakeSectionLine(TKorvDataBase& db, const std::string& name) {
  TSectionLineRec r{};
  r.Name.Set(SectionNameCut(name));
  r.Shown = 1;
  TDBMetszetObj& sections = db.SectionLines();
  // The section is added before its members because AddLines needs its number.
  const int64_t i = sections.AddSection(r);
  const TDBVonalObj& lines = db.Lines();
  std::vector<int32_t> members;
  for (int64_t k = 1; k <= lines.Count(); ++k)
    if (lines.HasFlag(k, kFlagsSelected)) members.push_back(int32_t(k));
  sections.AddLines(i, int32_t(members.size()), members.data());
  return i;
}

// The plane comes by value, so the caller's record keeps its own name.
int64_t AddSectionPlane(TKorvDataBase& db, TSectionPlaneRec plane, const std::string& name) {
  TDBMetszoSikObj::SetName(plane, SectionNameCut(name));
  plane.Shown = 1;
  return db.SectionPlanes().AddPlane(plane);
}

void RenameSectionRow(TKorvDataBase& db, int64_t value, const std::string& name) {
  const int64_t lines = db.SectionLines().Count();
  if (value >= 1 && value <= lines)
    db.SectionLines().SetSectionName(value, SectionNameCut(name));
  else if (IsPlaneRow(db, value))
    db.SectionPlanes().SetPlaneName(value - lines, SectionNameCut(name));
}

void DeleteSectionRow(TKorvDataBase& db, int64_t value) {
  const int64_t lines = db.SectionLines().Count();
  if (value >= 1 && value <= lines)
    db.SectionLines().DeleteSection(value);
  else if (IsPlaneRow(db, value))
    db.SectionPlanes().DeletePlane(value - lines);
}

void SelectSectionMembers(TKorvDataBase& db, int64_t line) {
  db.SelectAll(false);
  std::vector<int32_t> members;
  db.SectionLines().GetLines(line, members);
  TDBVonalObj& lines = db.Lines();
  // A member number outside the line table is passed over, as there is no line to flag.
  for (const int32_t m : members)
    if (m >= 1 && m <= lines.Count()) lines.SetFlag(m, kFlagsSelected, true);
}
