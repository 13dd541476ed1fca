/*
 * Runs the mesher over the selected domains within one undo step and prepares what is shown
 * afterwards. The size is first turned into a rough count of parts and triangles, and a mesh too
 * large for the memory is refused before the driver starts. The driver's code then decides whether
 * the step is committed or rolled back, and its marked nodes and line ends can be made the
 * selection. The domains chosen can be kept as a list of flags, from which the members of their
 * mesh are gathered later.
 */
#include "edit/elements/MeshCommand.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "edit/elements/ElementStep.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "foundation/stores/PackedField.h"
#include "platform/system/SysMemory.h"
#include "results/texts/TextContext.h"

using texts::Fmt;

namespace {

// What one triangle costs while it is made: the mesher's own records, and
// in the model its surface element with its parameters and half of three
// lines with their attribute records, twice over while the undo snapshot
// holds the model before the run.
constexpr double kBytesPerElement = 4096;
// Whatever the memory: the model's tables count in 32-bit indices.
constexpr double kMostElements = 2e8;
// Our own message of a size refused before meshing.
constexpr int32_t kTextMeshTooFine = 13200;
const char* const kMessageBreak = "\n\r";

}  // namespace

// NaN, infinity, zero and negative values all read as 0.5.
double ReadMeshSize(double stored) { return std::isfinite(stored) && stored > 0 ? stored : kDefaultMeshSize; }

// Only the codes 1301 to 1303 and 1401 name the domain in their text. A code not listed is shown
// by its number.
std::string MeshErrorMessage(int32_t code, int32_t domain) {
  switch (code) {
    case 1005:
    case 1006:
    case 1007: return ProgramText(1699) + kMessageBreak + ProgramText(1698);
    case 1301: return Fmt(ProgramText(1702), domain) + kMessageBreak + ProgramText(1703);
    case 1302:
    case 1303: return Fmt(ProgramText(1704), domain) + kMessageBreak + ProgramText(1698);
    case 1401: return Fmt(ProgramText(1705), domain);
    case 1501:
    case 1502:
    case 1503:
    case 1504: return ProgramText(1700) + kMessageBreak + ProgramText(1701);
    default: return Fmt(ProgramText(1692), code);
  }
}

// A rough count, made without meshing: an area of 100 at size 0.5 gives about 924 triangles, and
// halving the size gives four times as many. With nothing selected both counts stay 0.
TMeshEstimate EstimateMesh(TKorvDataBase& db, double size, uint64_t memoryBudget) {
  TMeshEstimate e;
  // Written as a negated comparison so that NaN is caught too. Such a size would divide by zero or
  // give meaningless counts, so it is reported as infinitely many parts that do not fit.
  if (!(size > 0) || !std::isfinite(size)) {
    e.Fits = false;
    e.Divisions = e.Elements = std::numeric_limits<double>::infinity();
    return e;
  }
  TDBRegioObj& domains = db.Domains();
  const TDBVonalObj& lines = db.Lines();
  TRegioPoliDataA edges;
  for (int64_t d = 1; d <= domains.Count(); ++d) {
    if (!domains.HasFlag(d, kFlagsSelected)) continue;
    // The loop runs to HoleCount inclusive because contour 0 is the outline and the holes follow
    // it.
    for (int64_t c = 0; c <= domains.HoleCount(d); ++c) {
      domains.GetOutline(d, c, edges);
      for (const TRegioPoliData& edge : edges) {
        if (edge.Line < 1 || edge.Line > lines.Count()) continue;
        TVector3 a, b;
        lines.GetEndPoints(edge.Line, a, b);
        // A line shorter than the size still makes one part: at 0.5, a length of 2 counts 4 and a
        // length of 0.2 counts 1.
        e.Divisions += std::max(1.0, std::hypot(b.x - a.x, b.y - a.y, b.z - a.z) / size);
      }
    }
    // Equilateral triangles of the size over the area.
    e.Elements += std::fabs(domains.GetArea(d)) / (size * size * std::sqrt(3.0) / 4);
  }
  // The tighter of free memory and the process's own headroom is the budget. An answer of 0 for
  // free memory is read as not known and leaves the headroom alone to decide.
  if (memoryBudget == 0) {
    const uint64_t available = sys::AvailableMemoryBytes();
    memoryBudget = std::min(available ? available : std::numeric_limits<uint64_t>::max(), sys::ProcessMemoryHeadroom());
  }
  const double parts = e.Elements + e.Divisions;
  // At 4096 bytes each, a million parts need about 4.1 GB. The fixed ceiling holds even if the
  // budget would allow more.
  e.Fits = parts <= kMostElements && parts * kBytesPerElement <= double(memoryBudget);
  return e;
}

// The step must be open on entry and is closed on every return: dropped on refusal, committed on
// code 0, otherwise rolled back.
TMeshingOutcome MeshSelectedDomains(TKorvDataBase& db, TElementStep& step, double size, const TMeshDriverCall& driver,
                                    uint64_t memoryBudget) {
  TMeshingOutcome out;
  const TMeshEstimate estimate = EstimateMesh(db, size, memoryBudget);
  if (!estimate.Fits) {
    out.Refused = true;
    // The count is capped at 9e18, just under the 64-bit limit, since converting the infinity of
    // an invalid size to an integer is undefined.
    out.Message = Fmt(ProgramText(kTextMeshTooFine), texts::Qv(1, size, true), int64_t(std::min(estimate.Elements, 9e18))) +
                  kMessageBreak + ProgramText(1698);
    step.Drop();
    return out;
  }
  RunAllOrNothing(step, [&] {
    if (driver) out.Code = driver(size, out.Domain, out.Lines, out.Nodes);
    else out.Code = TDomainMeshDriver(db).MeshDomains(0, size, out.Domain, out.Lines, out.Nodes);
  });
  if (out.Code == 0) {
    step.Commit("", "");
    return out;
  }
  // A negative code means the run was abandoned, so it is rolled back like an error but leaves the
  // message empty.
  if (out.Code > 0) out.Message = MeshErrorMessage(out.Code, out.Domain);
  step.RollBack();
  return out;
}

// The old selection is cleared first, as the last pass relies on node flags that come from this
// outcome alone. Reported indices out of range and pairs with no line between them are skipped.
void SelectMeshFailures(TKorvDataBase& db, const TMeshingOutcome& outcome) {
  db.SelectAll(false);
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  for (const int32_t n : outcome.Nodes)
    if (n >= 1 && n <= nodes.Count()) nodes.SetFlag(n, kFlagsSelected, true);
  for (const TMeshLineEnds& ends : outcome.Lines)
    if (const int32_t l = lines.FindLineAt(ends.n1, ends.n2); l > 0) lines.SetFlag(l, kFlagsSelected, true);
  // Catches lines between two reported nodes that the mesher did not list as pairs.
  for (int64_t l = 1; l <= lines.Count(); ++l) {
    const TLineNodeRec& r = lines.Line(l);
    const int32_t a = r.N1, b = r.N2;
    if (nodes.HasFlag(a, kFlagsSelected) && nodes.HasFlag(b, kFlagsSelected)) lines.SetFlag(l, kFlagsSelected, true);
  }
}

// Taken as a copy, so the choice outlasts later changes of the selection.
std::vector<bool> SelectedDomains(TKorvDataBase& db) {
  TDBRegioObj& domains = db.Domains();
  std::vector<bool> selected(size_t(domains.Count()) + 1, false);
  for (int64_t d = 1; d <= domains.Count(); ++d) selected[size_t(d)] = domains.HasFlag(d, kFlagsSelected);
  return selected;
}

TMeshMembers MeshMembersOfDomains(TKorvDataBase& db, const std::vector<bool>& domains) {
  TMeshMembers m;
  TDBFeluletObj& surfaces = db.Surfaces();
  // Marks instead of searches: the mesh may hold millions of elements.
  std::vector<char> nodes(size_t(db.Nodes().Count()) + 1, 0), lines(size_t(db.Lines().Count()) + 1, 0);
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    const int32_t domain = Val(r.Domain);
    // Skips surfaces belonging to no domain, and domains added since the flags were taken, whose
    // index lies past the end of the vector.
    if (domain < 1 || size_t(domain) >= domains.size() || !domains[size_t(domain)]) continue;
    m.Surfaces.push_back(int32_t(s));
    // Caps the corners read at four, whatever count the record holds.
    const int corners = std::min<int>(Val(r.CornerCount), 4);
    for (int k = 0; k < corners; ++k) {
      const int32_t n = Val(r.Corners[k]), l = Val(r.Edges[k]);
      if (n >= 1 && size_t(n) < nodes.size()) nodes[size_t(n)] = 1;
      if (l >= 1 && size_t(l) < lines.size()) lines[size_t(l)] = 1;
    }
  }
  // Walking the marks in index order gives the ascending lists without sorting, and a node shared
  // by six triangles appears once.
  for (size_t n = 1; n < nodes.size(); ++n)
    if (nodes[n]) m.Nodes.push_back(int32_t(n));
  for (size_t l = 1; l < lines.size(); ++l)
    if (lines[l]) m.Lines.push_back(int32_t(l));
  return m;
}
