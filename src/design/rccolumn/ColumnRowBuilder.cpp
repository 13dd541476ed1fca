/*
 * Reads the beam forces of the selected beam elements and appends design-force rows for them.
 * BuildColumnRows first writes the marker rows, then has the model process the force results it
 * needs, and only after that takes pointers to them. ForSelectedBeams walks the lines and hands
 * over each line's index with its result index. Mode 0 gives one row per element; modes 1 to 6
 * give rows for the minimum and maximum of N and of each end moment. Elements without results end
 * as lines in Errors, and the build goes on.
 */
#include "design/rccolumn/ColumnRowBuilder.h"

#include <algorithm>

#include "design/rccolumn/ColumnTexts.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/TextProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"

namespace {

// Request kinds of the beam forces: per case, envelope, governing combinations.
constexpr int kBeamForceRequest = 36, kBeamEnvelopeRequest = 37, kBeamGoverningRequest = 38;

// Components of a beam force record (1-based as the result objects count them).
constexpr int32_t kCompN = 1, kCompMy = 5, kCompMz = 6;

// The record's array counts from 0 and the component constants from 1, so component 5 (My) is
// v[4].
float N(const TRudIgeRec& r) { return r.v[0]; }
float My(const TRudIgeRec& r) { return r.v[4]; }
float Mz(const TRudIgeRec& r) { return r.v[5]; }

TColumnForceRow BlankRow(int32_t element) {
  TColumnForceRow r{};
  r.Element = element;
  r.Extreme = exNone;
  // Index -1 with exNone marks a row that comes from no extreme.
  r.Index = -1;
  return r;
}

// Numbers the force rows from 1 within one build. Marker rows go straight to the store and take no
// serial.
class TRowAppender {
 public:
  TRowAppender(TSwapVRIge& rows) : rows_(rows) {}
  void Add(TColumnForceRow r, const std::string& name) {
    r.Serial = ++serial_;
    rows_.Add(r, name.empty() ? std::string(" ") : name);
  }

 private:
  TSwapVRIge& rows_;
  int32_t serial_ = 0;
};

TStatikaIEredmObj* ResultSetOf(TKorvDataBase& db, uint8_t analysisKind) {
  TResultSets* sets = db.ResultSets();
  if (!sets) return nullptr;
  // Only kind 1 reads the linear results; any other value reads the second-order ones. The result
  // sets keep ownership.
  if (analysisKind == 1) return sets->StatikaI.get();
  return sets->StatikaII.get();
}

std::string SkippedElementLine(int32_t elementNumber) {
  return FormatTextArgs(ProgramText(kTextRowsNoResults), {std::to_string(elementNumber)});
}

// The selected beam elements in line order.
template <class Visit>
void ForSelectedBeams(TKorvDataBase& db, const std::function<void(int32_t, int32_t)>& progress, Visit visit) {
  TDBVonalObj& lines = db.Lines();
  const int32_t count = int32_t(lines.Count());
  for (int32_t i = 1; i <= count; ++i) {
    // Reported before the filter, so progress counts all lines and reaches the total even when few
    // are selected.
    if (progress) progress(i, count);
    if (!lines.HasFlag(i, kFlagsSelected) || lines.GetKind(i) != lkBeam) continue;
    visit(i, lines.GetResultIndex(i));
  }
}

}  // namespace

void AddSpecialRows(TSwapVRIge& rows, int32_t codeId) {
  const int32_t last = codeId == 1 ? kRowSpecialFirst : kRowSpecialFirst + 2;
  for (int32_t e = kRowSpecialFirst; e <= last; ++e) rows.Add(BlankRow(e), " ");
  rows.Add(BlankRow(kRowSeparator), " ");
}

TColumnRowBuildResult BuildColumnRows(TKorvDataBase& db, const TColumnResultCase& rc, const TColumnRowOptions& options,
                                      TSwapVRIge& rows, const std::function<void(int32_t, int32_t)>& progress) {
  TColumnRowBuildResult out;
  // Leaves before the store is cleared or marker rows are added, so an unsupported mode keeps the
  // existing rows.
  if (rc.Mode > 6) {
    out.RowCount = rows.Count();
    return out;
  }
  // Cleared before the special rows are added, which puts them at the top of the table.
  if (rc.Mode == 0) rows.Clear();
  if (options.SpecialRows) AddSpecialRows(rows, options.CodeId);
  TRowAppender add(rows);
  TStatikaIEredmObj* set = ResultSetOf(db, rc.AnalysisKind);
  const bool governing = rc.Mode >= 4;
  if (set && set->ResultCount() > 0 && set->BeamForces) {
    // The per-case forces are requested in every mode, because the section counts of the beams are
    // read from them even when the rows come from an envelope.
    TDBChangeSet request{kBeamForceRequest};
    if (rc.Mode >= 1) request.Include(governing ? kBeamGoverningRequest : kBeamEnvelopeRequest);
    db.ProcessChanges(request);
  }
  TRudIgeObj* perCase = set ? set->BeamForces.get() : nullptr;
  TRudIgeObj* source = perCase;
  if (rc.Mode >= 1 && set)
    source = governing ? static_cast<TRudIgeObj*>(set->GoverningBeamForces.get()) : set->BeamForceEnvelope.get();
  // Without results the special rows added above remain, and Errors stays empty.
  if (!set || set->ResultCount() <= 0 || !perCase || !source) {
    out.RowCount = rows.Count();
    return out;
  }

  TRudIgeA a, b, c;
  std::vector<std::string> names;
  ForSelectedBeams(db, progress, [&](int32_t line, int32_t beam) {
    // A result index outside the stored beams counts as no sections, which leads to the skip
    // below.
    const int32_t s = beam >= 1 && beam <= perCase->BeamCount() ? perCase->GetSectionCount(beam) : 0;
    if (s < 1) {
      // An element added after the analysis has no results to read.
      out.Errors.push_back(SkippedElementLine(db.Lines().Attr(line).ElementNumber));
      return;
    }
    if (rc.Mode == 0) {
      // N and the position come from the first record found here, while the moments come from
      // section 1 (a end) and the last section s (f end).
      source->GetExtremes(rc.CaseId, beam, kCompN, 0, kEndSections, -1, nullptr, a);
      TRudIgeRec first{}, last{};
      const bool found = !a.empty() && perCase->GetForce(rc.CaseId, beam, first, 1) &&
                         perCase->GetForce(rc.CaseId, beam, last, s);
      if (!found) {
        out.Errors.push_back(SkippedElementLine(db.Lines().Attr(line).ElementNumber));
        return;
      }
      TColumnForceRow r = BlankRow(line);
      r.Kind = rkLoadCase;
      r.Position = a[0].x;
      r.Check.N = NonZeroN(N(a[0]));
      r.Check.Mya = My(first), r.Check.Mza = Mz(first);
      r.Check.Myf = My(last), r.Check.Mzf = Mz(last);
      add.Add(r, " ");
      return;
    }
    for (int32_t kind = rkExtremeN; kind <= rkExtremeMzf; ++kind) {
      const int32_t component = kind == rkExtremeN ? kCompN : (kind == rkExtremeMya || kind == rkExtremeMyf) ? kCompMy : kCompMz;
      // Relies on the kinds running N, Mya, Mza, Myf, Mzf. For a beam of 11 sections, Mza is
      // sought at section 1 and Mzf at section 11; N is sought at the end sections.
      const int32_t sought = kind == rkExtremeN ? kEndSections : kind <= rkExtremeMza ? 1 : s;
      for (uint8_t g = exMinimum; g <= exMaximum; ++g) {
        // a: the records at section 1, c: at section s, of the results that
        // reach the extreme; for the N block b holds the extreme records.
        source->GetExtremes(0, beam, component, g, sought, 1, &names, a);
        // The same extreme is asked for again, read at the other end, so that a[j] and c[j] can be
        // paired in one row.
        source->GetExtremes(0, beam, component, g, sought, s, nullptr, c);
        const TRudIgeA* posFrom = &a;
        if (kind == rkExtremeN) {
          source->GetExtremes(0, beam, component, g, sought, -1, nullptr, b);
          posFrom = &b;
        } else if (kind >= rkExtremeMyf) {
          posFrom = &c;
        }
        // The lists are read side by side, so the shortest one limits the rows; an empty list
        // gives none.
        const size_t n = std::min({a.size(), c.size(), posFrom->size()});
        for (size_t j = 0; j < n; ++j) {
          TColumnForceRow r = BlankRow(line);
          r.Kind = kind;
          r.Extreme = g;
          r.Index = int32_t(j);
          r.Position = (*posFrom)[j].x;
          r.Check.N = NonZeroN(kind == rkExtremeN ? N(b[j]) : N(a[j]));
          r.Check.Mya = My(a[j]), r.Check.Mza = Mz(a[j]);
          r.Check.Myf = My(c[j]), r.Check.Mzf = Mz(c[j]);
          // The names come from the call that filled a and are matched by position; a row beyond
          // them gets a blank name.
          add.Add(r, j < names.size() ? names[j] : std::string(" "));
        }
      }
    }
    // Closes the element's block. Skipped elements return earlier and get no separator.
    if (options.SpecialRows) rows.Add(BlankRow(kRowSeparator), " ");
  });
  out.RowCount = rows.Count();
  return out;
}
