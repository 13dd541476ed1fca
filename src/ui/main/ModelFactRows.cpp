/*
 * Turns the facts of one model into ready text rows for either the open dialog or the library.
 * Each row is a single string: an optional mark in front, a text from the language table and, for
 * most rows, ":@" before the value. ModelGeneralRows writes out version, results, sizes and times
 * one by one, while ModelCountRows walks a table that says per list which counts appear and how
 * they are marked. Both only read the facts and keep no state between calls.
 */
#include "ui/main/ModelFactRows.h"

#include <cstdint>

#include "foundation/settings/ShellHooks.h"
#include "ui/main/DateTimeText.h"
#include "ui/main/ModelInfo.h"

namespace {

// Numbers in the language text table. kTextMaterials also identifies its row in ModelCountRows, so
// no other row may share its number.
enum : int32_t {
  kTextVersion = 843,
  kTextNoResults = 840,
  kTextResults = 839,
  kTextModelFileSize = 841,
  kTextResultFileSize = 842,
  kTextCreated = 844,
  kTextSaved = 845,
  kTextDateFormat = 832,
  kTextTimeFormat = 833,
  kTextNodes = 485,
  kTextLineElements = 486,
  kTextLines = 487,
  kTextTrusses = 488,
  kTextBeams = 489,
  kTextRibs = 490,
  kTextSurfaces = 491,
  kTextMembranes = 492,
  kTextPlates = 495,
  kTextShells = 496,
  kTextDomains = 392,
  kTextSupports = 497,
  kTextRigidBodies = 498,
  kTextSprings = 499,
  kTextGaps = 500,
  kTextMasses = 507,
  kTextMaterials = 505,
  kTextSections = 506,
  kTextParts = 510,
  kTextSectionLines = 508,
  kTextPerspectives = 509,
  kTextLoadCases = 502,
  kTextLoadGroups = 503,
  kTextCombinations = 504,
};

// A row of the table: its text, its mark in the open dialog (nullptr: not
// listed there) and in the library, whether it is always shown, its count.
struct TCountRow {
  int32_t text;
  // An empty string and nullptr differ: "" lists the row without a mark, nullptr leaves it out of
  // that list.
  const char* openMark;
  const char* libraryMark;
  bool always;
  // A plain function pointer, so the lambdas may capture nothing and must return exactly int64_t;
  // this is why sizes and line kinds are cast in the table.
  int64_t (*count)(const TModelInfoFacts&);
};

// The order here is the order of the rows shown. LineKinds[2] feeds two rows: it is part of the
// line elements' sum and has the ribs' row to itself.
const TCountRow kCountRows[] = {
    {kTextNodes, "x", "", true, [](const TModelInfoFacts& f) { return f.Nodes; }},
    {kTextLineElements, "", "", false,
     [](const TModelInfoFacts& f) { return int64_t(f.LineKinds[2]) + f.LineKinds[5]; }},
    {kTextLines, "#", "#", false, [](const TModelInfoFacts& f) { return f.Lines; }},
    {kTextTrusses, "    ", "    ", false, [](const TModelInfoFacts& f) { return int64_t(f.LineKinds[0]); }},
    {kTextBeams, "    ", "    ", false, [](const TModelInfoFacts& f) { return int64_t(f.LineKinds[1]); }},
    {kTextRibs, "    ", "    ", false, [](const TModelInfoFacts& f) { return int64_t(f.LineKinds[2]); }},
    {kTextSurfaces, "#", "#", false, [](const TModelInfoFacts& f) { return f.SurfaceElements; }},
    {kTextMembranes, "    ", "    ", false, [](const TModelInfoFacts& f) { return f.Membranes; }},
    {kTextPlates, "    ", "    ", false, [](const TModelInfoFacts& f) { return f.Plates; }},
    {kTextShells, "    ", "    ", false, [](const TModelInfoFacts& f) { return f.Shells; }},
    {kTextDomains, "", "", false, [](const TModelInfoFacts& f) { return f.Domains; }},
    {kTextSupports, "", "", false, [](const TModelInfoFacts& f) { return f.Supports; }},
    {kTextRigidBodies, "", "", false, [](const TModelInfoFacts& f) { return f.RigidBodies; }},
    {kTextSprings, nullptr, "", false, [](const TModelInfoFacts& f) { return int64_t(f.LineKinds[3]); }},
    {kTextGaps, nullptr, "", false, [](const TModelInfoFacts& f) { return int64_t(f.LineKinds[4]); }},
    {kTextMasses, "", "", false, [](const TModelInfoFacts& f) { return f.Masses; }},
    // The library follows the materials' count with their names.
    {kTextMaterials, nullptr, "x", true, [](const TModelInfoFacts& f) { return int64_t(f.Materials.size()); }},
    {kTextSections, nullptr, "", false, [](const TModelInfoFacts& f) { return int64_t(f.Sections.size()); }},
    {kTextParts, nullptr, "", false, [](const TModelInfoFacts& f) { return int64_t(f.Parts.size()); }},
    {kTextSectionLines, nullptr, "", false, [](const TModelInfoFacts& f) { return int64_t(f.SectionLines.size()); }},
    {kTextPerspectives, nullptr, "", false, [](const TModelInfoFacts& f) { return int64_t(f.Perspectives.size()); }},
    {kTextLoadCases, "x", "x", true, [](const TModelInfoFacts& f) { return f.LoadCases; }},
    {kTextLoadGroups, "", "", false, [](const TModelInfoFacts& f) { return f.LoadGroups; }},
    {kTextCombinations, "", "", false, [](const TModelInfoFacts& f) { return f.Combinations; }},
};

// The longest material name the library shows.
constexpr size_t kMaterialNameLength = 18;

}  // namespace

std::vector<std::string> ModelGeneralRows(const TModelInfoFacts& f, TFactList list) {
  const bool library = list == TFactList::Library;
  // The numbers are joined without padding: 7 and 12 give "7.12".
  const std::string version = std::to_string(f.FileMajor) + "." + std::to_string(f.FileMinor);
  std::vector<std::string> rows;
  rows.push_back(ProgramText(kTextVersion) + (library ? ": " : ":") + version);
  // The library marks this row only when results are missing; the open dialog marks it in both
  // cases.
  if (library)
    rows.push_back(f.HasResults ? ProgramText(kTextResults) : "x" + ProgramText(kTextNoResults));
  else
    rows.push_back("x" + ProgramText(f.HasResults ? kTextResults : kTextNoResults));
  // The mark depends on the list: the size rows carry "x" in the library and nothing in the
  // dialog, the two time rows "#" in the dialog and nothing in the library.
  rows.push_back((library ? "x" : "") + ProgramText(kTextModelFileSize) + ":@" + FormatByteSize(f.ModelFileSize));
  rows.push_back((library ? "" : "#") + ProgramText(kTextCreated) + ":@" + FactDateTime(f.CreatedTime));
  rows.push_back((library ? "" : "#") + ProgramText(kTextSaved) + ":@" + FactDateTime(f.ChangedTime));
  // Added last and only with results, so a list has five or six rows and the first five keep their
  // places.
  if (f.HasResults)
    rows.push_back((library ? "x" : "") + ProgramText(kTextResultFileSize) + ":@" + FormatByteSize(f.ResultFileSize));
  return rows;
}

std::vector<std::string> ModelCountRows(const TModelInfoFacts& f, TFactList list) {
  std::vector<std::string> rows;
  for (const TCountRow& r : kCountRows) {
    const char* mark = list == TFactList::OpenDialog ? r.openMark : r.libraryMark;
    // Skipping here also passes over the material names below, which is why the open dialog never
    // lists them.
    if (!mark) continue;
    const int64_t n = r.count(f);
    // A zero count drops the row unless it is marked as always shown. With 12 nodes the value is
    // "12", with none it is "---", while a model without domains gets no domain row at all.
    if (n > 0 || r.always)
      rows.push_back(mark + ProgramText(r.text) + ":@" + (n > 0 ? std::to_string(n) : std::string("---")));
    // The names must directly follow their count row, so they are added inside the loop. Longer
    // ones are cut to 18 characters, shorter ones stay whole, and an empty list adds nothing.
    if (r.text == kTextMaterials)
      for (const std::string& m : f.Materials) rows.push_back("   " + m.substr(0, kMaterialNameLength));
  }
  return rows;
}

// One value carries both the day and the time of day, so it is formatted twice and joined with
// "-". Both patterns come from the language table, and the layout follows the language.
std::string FactDateTime(double time) {
  return datetext::FormatDateTime(ProgramText(kTextDateFormat), time) + "-" +
         datetext::FormatDateTime(ProgramText(kTextTimeFormat), time);
}
