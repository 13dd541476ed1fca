/*
 * Turns a model into the texts of its information list. CollectModelInfo reads the database once
 * into a plain TModelInfoFacts, and the other public functions work from those facts, from rows or
 * from plain values, without the model. BuildModelInfoRows writes the marked row texts and records
 * in HintRows where the rows with a hint landed; ModelInfoRowHint searches that table backwards,
 * from a row index to its names or date. The facts and rows handed to it must therefore belong
 * together. ParseInfoRow takes the marks off again for drawing.
 */
#include "ui/main/ModelInfo.h"

#include <algorithm>
#include <cstdio>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/PerspObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysFiles.h"
#include "ui/main/DateTimeText.h"

namespace {

// Numbers handed to ProgramText. The kTitle ones head the name lists in hints, and the two format
// entries yield patterns for FormatDateTime rather than labels.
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
  kTextParts = 510,
  kTextSectionLines = 508,
  kTextPerspectives = 509,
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
  kTextLoadCases = 502,
  kTextLoadGroups = 503,
  kTextCombinations = 504,
  kTitleMaterials = 893,
  kTitleSectionLines = 895,
  kTitlePerspectives = 896,
  kTitleParts = 897,
  kTitleSections = 898,
  kTitleLoadGroups = 899,
  kTitleLoadCases = 900,
};

// The length unit's quantity kind (coordinates).
constexpr int32_t kLengthQuantity = 2;
// The hints use this fixed pattern, while the rows take theirs from the program texts.
constexpr const char* kDatedHintFormat = "dddddd\", \"dddd\" - \"t";

// No file and a size that is not positive both come out as 0, which FormatByteSize shows as "---".
int64_t SizeOf(const TPackedFile* f) {
  if (!f) return 0;
  const int64_t n = sys::FileSize(f->GetFileName());
  return n > 0 ? n : 0;
}

// Appends to the TModelInfoRows of the caller, held by reference, so that object must outlive the
// list. The adding methods return the index of the new row, which can go straight into Mark.
class TRowList {
 public:
  explicit TRowList(TModelInfoRows& out) : out_(out) {}
  int32_t Add(const std::string& text) {
    out_.Rows.push_back(text);
    return int32_t(out_.Rows.size()) - 1;
  }
  // label:@count, only when count > 0; the row index or -1.
  int32_t AddCount(const std::string& prefix, int32_t label, int64_t count) {
    // The -1 passes through Mark unchanged, so a row left out is recorded as absent without a test
    // at the call.
    if (count <= 0) return -1;
    return Add(prefix + ProgramText(label) + ":@" + std::to_string(count));
  }
  // Always present; "---" for none.
  int32_t AddAlways(int32_t label, int64_t count) {
    return Add("x" + ProgramText(label) + ":@" + (count > 0 ? std::to_string(count) : std::string("---")));
  }
  void Mark(TInfoHintRow r, int32_t row) { out_.HintRows[size_t(r)] = row; }

 private:
  TModelInfoRows& out_;
};

// Date and time are formatted separately because each has its own program text as pattern; the "-"
// falls inside the value, not at the end of the row.
std::string DatedRow(int32_t label, double time) {
  return ProgramText(label) + ":@" + datetext::FormatDateTime(ProgramText(kTextDateFormat), time) + "-" +
         datetext::FormatDateTime(ProgramText(kTextTimeFormat), time);
}

}  // namespace

std::string FormatByteSize(int64_t bytes) {
  if (bytes <= 0) return "---";
  // The division drops the remainder and 1 is added, so a small file never shows 0: 500 bytes give
  // "1 k", 1536 give "2 k", and exact 1024 also give "2 k".
  if (bytes < 1048576) return std::to_string(bytes / 1024 + 1) + " k";
  char buf[32];
  // G drops trailing zeros: 1572864 bytes are 1.5 MiB and give "1.5 M".
  std::snprintf(buf, sizeof buf, "%.4G", double(bytes) / 1048576.0);
  return std::string(buf) + " M";
}

TModelInfoFacts CollectModelInfo(TKorvDataBase& m) {
  // Must come before the counts are read: the line kinds, surface kinds and support totals below
  // depend on these three groups being up to date.
  m.ProcessChanges({ckLineElements, ckSurfaceElements, ckSupports});
  TModelInfoFacts f;
  f.FileName = m.GetFileName();
  f.Header1 = m.ProjectData.First.Get();
  f.Header2 = m.ProjectData.Second.Get();
  f.FileMajor = m.FileMajor;
  f.FileMinor = m.FileMinor;
  f.HasResults = m.ResultSetTotal() >= 1;
  f.ModelFileSize = SizeOf(m.ModelFile());
  f.ResultFileSize = SizeOf(m.ResultFile());
  f.CreatedTime = m.CreatedTime;
  f.ChangedTime = m.ChangedTime;
  // The stamp moves only when a save drops results; the file itself tells
  // when the model was last saved.
  double written = 0;
  // A model without a file, or a file whose time cannot be read, keeps the stamp. Otherwise the
  // later time wins: stamp 45000.5 and file time 45010.25 give 45010.25.
  if (m.HasModelFile() && sys::FileModifiedTime(m.GetFileName(), written)) f.ChangedTime = std::max(f.ChangedTime, written);
  f.Nodes = m.NodeCount();
  f.Lines = m.LineCount();
  m.Lines().GetKindCounts(f.LineKinds);
  TDBFeluletObj& s = m.Surfaces();
  f.SurfaceElements = m.SurfaceElementTotal();
  // Two surface kinds are shown as one membrane count; plates and shells have one kind each.
  f.Membranes = s.KindCount(1) + s.KindCount(2);
  f.Plates = s.KindCount(3);
  f.Shells = s.KindCount(4);
  f.Domains = m.Domains().Count();
  // Three sources make one figure: 4 support objects, 2 supported surfaces and 3 bedded line
  // elements are shown as 9.
  f.Supports = m.Supports().Count() + s.SupportedCount() + m.Lines().BedElementCount();
  f.RigidBodies = m.RigidBodies().Count();
  f.Masses = m.Masses().Count();
  f.LoadCases = m.LoadCaseCount();
  f.LoadGroups = m.LoadGroupCount();
  f.Combinations = m.CombinationCount();
  // These stores are numbered from 1, so each loop runs up to and including Count. The names keep
  // the store's order here; sorting waits until a hint is made.
  for (int64_t i = 1; i <= m.Materials().Count(); ++i) f.Materials.push_back(m.Materials().GetName(i));
  for (int32_t i = 1; i <= m.Sections().Count(); ++i) f.Sections.push_back(m.Sections().GetName(i));
  for (int64_t i = 1; i <= m.LoadCases().Count(); ++i) f.LoadCaseNames.push_back(m.LoadCases().CaseName(i));
  for (int64_t i = 1; i <= m.LoadGroups().Count(); ++i) f.LoadGroupNames.push_back(m.LoadGroups().GroupName(i));
  for (int64_t i = 1; i <= m.Parts().Count(); ++i) f.Parts.push_back(m.Parts().GetName(i));
  for (int64_t i = 1; i <= m.SectionLines().Count(); ++i) f.SectionLines.push_back(m.SectionLines().GetName(i));
  for (int64_t i = 1; i <= m.Perspectives().Count(); ++i) f.Perspectives.push_back(m.Perspectives().GetName(i));

  const TDBCspObj& nodes = m.Nodes();
  // Without nodes there is no first coordinate to start from; Extent then keeps its -1 values and
  // ModelSizeText returns an empty text.
  if (nodes.Count() > 0) {
    // Both corners of the box start at node 1 rather than at 0, so a model lying far from the
    // origin is not stretched to reach it.
    TCoordRec lo = nodes.Coord(1), hi = lo;
    for (int64_t i = 2; i <= nodes.Count(); ++i) {
      const TCoordRec& p = nodes.Coord(i);
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], p[a]);
        hi[a] = std::max(hi[a], p[a]);
      }
    }
    // An axis counts only with an extent the model's tolerance can tell
    // from none, so a flat model stays flat.
    for (int a = 0; a < 3; ++a) f.Extent[size_t(a)] = hi[a] - lo[a] > m.ModelTolerance() ? hi[a] - lo[a] : -1;
  }
  return f;
}

TModelInfoRows BuildModelInfoRows(const TModelInfoFacts& f) {
  TModelInfoRows out;
  // The array starts as zeros, and 0 is a real row, the version. Without this fill an entry that
  // is never marked, such as the materials of a model without any, would claim that row.
  out.HintRows.fill(-1);
  TRowList rows(out);
  rows.Add(ProgramText(kTextVersion) + ": " + std::to_string(f.FileMajor) + "." + std::to_string(f.FileMinor));
  // The order of the calls from here on is the order in the list. Rows come and go with the facts,
  // so positions are recorded as they arise: the result size below, for one, moves all later rows
  // down by one.
  rows.Add(f.HasResults ? ProgramText(kTextResults) : "x" + ProgramText(kTextNoResults));
  rows.Add("x" + ProgramText(kTextModelFileSize) + ":@" + FormatByteSize(f.ModelFileSize));
  rows.Mark(TInfoHintRow::Created, rows.Add(DatedRow(kTextCreated, f.CreatedTime)));
  rows.Mark(TInfoHintRow::Saved, rows.Add(DatedRow(kTextSaved, f.ChangedTime)));
  if (f.HasResults) rows.Add(ProgramText(kTextResultFileSize) + ":@" + FormatByteSize(f.ResultFileSize));
  rows.Mark(TInfoHintRow::Parts, rows.AddCount("", kTextParts, int64_t(f.Parts.size())));
  rows.Mark(TInfoHintRow::SectionLines, rows.AddCount("", kTextSectionLines, int64_t(f.SectionLines.size())));
  rows.Mark(TInfoHintRow::Perspectives, rows.AddCount("", kTextPerspectives, int64_t(f.Perspectives.size())));
  rows.AddAlways(kTextNodes, f.Nodes);
  rows.AddCount("", kTextLineElements, int64_t(f.LineKinds[2]) + f.LineKinds[5]);
  rows.AddCount("#", kTextLines, f.Lines);
  // Four spaces indent the kinds beneath their "#" total, and a kind with no elements gets no row.
  rows.AddCount("    ", kTextTrusses, f.LineKinds[0]);
  rows.AddCount("    ", kTextBeams, f.LineKinds[1]);
  rows.AddCount("    ", kTextRibs, f.LineKinds[2]);
  rows.AddCount("#", kTextSurfaces, f.SurfaceElements);
  rows.AddCount("    ", kTextMembranes, f.Membranes);
  rows.AddCount("    ", kTextPlates, f.Plates);
  rows.AddCount("    ", kTextShells, f.Shells);
  rows.AddCount("#", kTextDomains, f.Domains);
  rows.AddCount("", kTextSupports, f.Supports);
  rows.AddCount("", kTextRigidBodies, f.RigidBodies);
  rows.AddCount("", kTextSprings, f.LineKinds[3]);
  rows.AddCount("", kTextGaps, f.LineKinds[4]);
  rows.AddCount("", kTextMasses, f.Masses);
  const int32_t materials = rows.AddAlways(kTextMaterials, int64_t(f.Materials.size()));
  // The row exists even for no materials, so it is marked only when there are names; otherwise its
  // "---" would bring up a hint with a bare title.
  if (!f.Materials.empty()) rows.Mark(TInfoHintRow::Materials, materials);
  rows.Mark(TInfoHintRow::Sections, rows.AddCount("", kTextSections, int64_t(f.Sections.size())));
  const int32_t cases = rows.AddAlways(kTextLoadCases, f.LoadCases);
  // The same for load cases, here judged by the count and not by the list of names.
  if (f.LoadCases > 0) rows.Mark(TInfoHintRow::LoadCases, cases);
  rows.Mark(TInfoHintRow::LoadGroups, rows.AddCount("", kTextLoadGroups, f.LoadGroups));
  rows.AddCount("", kTextCombinations, f.Combinations);
  return out;
}

// Takes the marks off in a fixed order: one at the front, one at the end, then the split.
// "xNodes:@12" gives a separator, the label "Nodes:" and the value "12".
TInfoRowParts ParseInfoRow(std::string text) {
  TInfoRowParts p;
  if (!text.empty() && text[0] == 'x') {
    p.Separator = true;
    text.erase(0, 1);
  } else if (!text.empty() && text[0] == '#') {
    p.GreyValue = true;
    text.erase(0, 1);
  }
  // Tested on the whole text before the split, so a row that ends in "---" gets a grey label and
  // keeps "--" as its value.
  if (!text.empty() && text.back() == '-') {
    p.GreyLabel = true;
    text.pop_back();
  }
  const size_t at = text.find('@');
  // Without "@" the position is npos and substr takes the whole text as label, leaving the value
  // empty.
  p.Label = text.substr(0, at);
  if (at != std::string::npos) p.Value = text.substr(at + 1);
  return p;
}

// The names come by value, so sorting leaves the order in the facts alone. Strings compare by
// character code, which puts capitals before small letters. Names B and A under the title Parts
// give "Parts", character 7 and "|A|B".
std::string NameListHint(const std::string& title, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string hint = title + '\x07';
  for (const std::string& n : names) hint += "|" + n;
  return hint;
}

std::string ModelInfoRowHint(const TModelInfoFacts& f, const TModelInfoRows& rows, int32_t row) {
  // Absent rows are stored as -1 too, so a call with -1 would otherwise match the first list that
  // has no row.
  if (row < 0) return std::string();
  struct Listed {
    TInfoHintRow row;
    int32_t title;
    const std::vector<std::string>& names;
  } const listed[] = {
      {TInfoHintRow::Materials, kTitleMaterials, f.Materials},
      {TInfoHintRow::Sections, kTitleSections, f.Sections},
      {TInfoHintRow::LoadCases, kTitleLoadCases, f.LoadCaseNames},
      {TInfoHintRow::LoadGroups, kTitleLoadGroups, f.LoadGroupNames},
      {TInfoHintRow::Parts, kTitleParts, f.Parts},
      {TInfoHintRow::SectionLines, kTitleSectionLines, f.SectionLines},
      {TInfoHintRow::Perspectives, kTitlePerspectives, f.Perspectives},
  };
  for (const Listed& l : listed)
    if (rows.RowOf(l.row) == row) return NameListHint(ProgramText(l.title), l.names);
  if (rows.RowOf(TInfoHintRow::Created) == row) return datetext::FormatDateTime(kDatedHintFormat, f.CreatedTime);
  if (rows.RowOf(TInfoHintRow::Saved) == row) return datetext::FormatDateTime(kDatedHintFormat, f.ChangedTime);
  return std::string();
}

std::string ModelSizeText(const TModelInfoFacts& f) {
  // Without a length quantity the figures are still written, as plain numbers with no unit name.
  const TMertekObj* length = GetQuantityObject(kLengthQuantity);
  std::string text;
  for (double e : f.Extent) {
    if (e < 0) continue;
    if (!text.empty()) text += " × ";
    text += length ? length->FormatValue(e, false) : std::to_string(e);
  }
  // Leaves before the unit is added, so a model without extent does not show a lone unit name.
  if (text.empty()) return text;
  return length ? text + " " + length->GetUnitName() : text;
}
