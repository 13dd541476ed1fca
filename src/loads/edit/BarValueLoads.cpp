/*
 * Reads and writes the one-value loads of trusses and beams in one load case, with kind_ giving
 * the record kinds, unit, tolerance and texts. SurveySelection folds the selected bars' loads into
 * survey_, from which ConfigureValues and SetSingleBarCaption prepare the dialog's record;
 * ApplyLoads later writes the answer. Loads are found through a chain from line to load numbers,
 * built on first use and kept until ApplyLoads ends. Load records added while it is held do not
 * appear in it.
 */
#include "loads/edit/BarValueLoads.h"

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/LoadChainOfKinds.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

constexpr int32_t kDisplacementQuantity = 28, kForceQuantity = 18;
constexpr uint16_t kTrussesAndBeams = (1u << lkTruss) | (1u << lkBeam);

bool IsTrussOrBeam(uint8_t k) { return k == lkTruss || k == lkBeam; }

}  // namespace

const TBarValueLoadKind kLengthChangeLoads = {12, 7, kDisplacementQuantity, 1e-6, false,
                                              45, 46, 2041, 2042, 2043, 2044, 2045};
const TBarValueLoadKind kTensionLoads = {11, 6, kForceQuantity, 0.00001, true, 47, 48, 2046, 2047, 0, 2051, 2052};

TBarValueLoads::TBarValueLoads(TKorvDataBase& db, int32_t loadCase, const TBarValueLoadKind& kind)
    : db_(db), case_(loadCase), kind_(kind) {}

TBarValueLoads::~TBarValueLoads() = default;

TChainFile& TBarValueLoads::LoadChain() {
  // Built once and reused, since the survey and the writing ask for it bar by bar.
  if (!chain_) chain_ = LoadChainOfKinds(db_.Lines(), case_, {kind_.TrussKind, kind_.BeamKind});
  return *chain_;
}

std::vector<int32_t> TBarValueLoads::LoadsOfBar(int64_t line) { return LoadChain().ChainValues(line); }

bool TBarValueLoads::IsSelectedBar(int64_t line) const {
  const TDBVonalObj& lines = db_.Lines();
  // Line numbers start at 1; the range test stands first so that the table is not asked for a line
  // outside it.
  return line >= 1 && line <= lines.Count() && IsTrussOrBeam(lines.GetKind(line)) &&
         lines.HasFlag(line, kFlagsSelected);
}

int64_t TBarValueLoads::CountSelectedBars() const { return db_.Lines().CountSelectedOfKinds(kTrussesAndBeams); }

void TBarValueLoads::CollectValueLists(TBarValueLoadValues& v) const {
  // The list starts with 0, so it has an entry even when the case holds no such load.
  v.List.assign(1, 0.0f);
  TDBTeherObj& loads = db_.Loads();
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.GetLoad(i, r) || r.Case != case_ || (r.Kind != kind_.TrussKind && r.Kind != kind_.BeamKind))
      continue;
    AddDistinctValue(v.List, LoadSingle(r, kBarValueOffset));
  }
  FinishValueListWithin(v.List, kind_.ListTolerance);
}

void TBarValueLoads::SurveySelection() {
  // Collected in a fresh local and stored whole at the end, so a repeated survey does not add to
  // the earlier one.
  TBarValueLoadSurvey s;
  TDBVonalObj& lines = db_.Lines();
  TTeherRec r;
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (!IsSelectedBar(line)) continue;
    s.Kinds |= 1u << lines.GetKind(line);
    ++s.Bars;
    const std::vector<int32_t> chain = LoadsOfBar(line);
    if (chain.empty()) {
      s.SomeBarWithoutLoad = true;
      continue;
    }
    s.Loads += int64_t(chain.size());
    for (const int32_t load : chain)
      if (db_.Loads().GetLoad(load, r)) s.Value.Fold(LoadSingle(r, kBarValueOffset));
  }
  survey_ = s;
}

void TBarValueLoads::ConfigureValues(TBarValueLoadValues& v) const {
  v.ModifyEnabled = survey_.Loads > 0;
  // Modify is the opening mode only when every selected bar has a load. With three bars of which
  // two are loaded, modify is enabled but the dialog opens in define; with all three loaded it
  // opens in modify.
  v.Mode = v.ModifyEnabled && !survey_.SomeBarWithoutLoad ? 1 : 0;
  v.ModifyValueKnown = survey_.Value.HasValue();
  v.ModifyValue = v.ModifyValueKnown ? survey_.Value.Value : 0.0f;
}

void TBarValueLoads::SetSingleBarCaption(TBarValueLoadValues& v) const {
  v.BarText.clear();
  // Bars counts trusses and beams only, and with none or several the text stays empty.
  if (survey_.Bars != 1) return;
  const TDBVonalObj& lines = db_.Lines();
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (!lines.HasFlag(line, kFlagsSelected)) continue;
    const uint8_t kind = lines.GetKind(line);
    if (!IsTrussOrBeam(kind)) return;
    const int32_t number = lines.Attr(line).ElementNumber;
    v.BarText = Format(ProgramText(kind == lkTruss ? kind_.OneTruss : kind_.OneBeam), number);
    if (kind_.OneBarPrefix) v.BarText = ProgramText(kind_.OneBarPrefix) + " " + v.BarText;
    return;
  }
}

TBarValueLoadApplied TBarValueLoads::ApplyLoads(const TBarValueLoadValues& v) {
  TBarValueLoadApplied out;
  TDBVonalObj& lines = db_.Lines();
  if (lines.SelectedCount() == 0) return out;
  const bool define = v.Mode == 0;
  std::vector<int64_t> bars;
  for (int64_t line = 1; line <= lines.Count(); ++line)
    if (IsSelectedBar(line)) bars.push_back(line);
  TTeherRec r;
  for (const int64_t line : bars) {
    const std::vector<int32_t> chain = LoadsOfBar(line);
    if (define) {
      if (!chain.empty()) {
        // Define overwrites just the first load of a bar that has one and adds none, which keeps
        // to one load per bar.
        if (db_.Loads().GetLoad(chain.front(), r)) {
          SetLoadSingle(r, kBarValueOffset, v.Value);
          if (db_.Loads().SetLoad(chain.front(), r)) out.Changed = true;
        }
        // With two loaded bars and one bare bar, tension counts 3 written and length change counts
        // 1, the new record alone.
        if (kind_.CountOverwritten) ++out.WrittenCount;
        continue;
      }
      // The record starts zeroed. The chain does not learn of it, which does no harm because each
      // bar is visited once.
      TTeherRec n{};
      n.Case = case_;
      n.Entity = int32_t(line);
      n.Kind = lines.GetKind(line) == lkTruss ? kind_.TrussKind : kind_.BeamKind;
      SetLoadSingle(n, kBarValueOffset, v.Value);
      db_.Loads().AddLoad(n);
      out.Changed = true;
      ++out.WrittenCount;
    } else {
      // Modify writes all loads of the bar and counts records, not bars; a bar without a load is
      // passed over.
      for (const int32_t load : chain) {
        if (!db_.Loads().GetLoad(load, r)) continue;
        SetLoadSingle(r, kBarValueOffset, v.Value);
        if (db_.Loads().SetLoad(load, r)) out.Changed = true;
        ++out.WrittenCount;
      }
    }
  }
  // The chain no longer matches the table once records were added, so the next use rebuilds it.
  chain_.reset();
  const TMertekObj* unit = GetQuantityObject(kind_.Quantity);
  const std::string text = unit ? unit->FormatValue(v.Value, true) : std::to_string(v.Value);
  // With the text "5", three written give "3x (5)", while one or none give "(5)".
  out.StepText = !text.empty() && out.WrittenCount > 1 ? Format("%dx (%s)", out.WrittenCount, text)
                                                       : Format("(%s)", text);
  return out;
}

bool TBarValueLoads::PickedValue(int64_t line, float& value) {
  const TDBVonalObj& lines = db_.Lines();
  // The pick admits line elements of all kinds, so others than trusses and beams are turned away
  // here. On false, value is left untouched.
  if (line < 1 || line > lines.Count() || !IsTrussOrBeam(lines.GetKind(line))) return false;
  const std::vector<int32_t> chain = LoadsOfBar(line);
  TTeherRec r;
  if (chain.empty() || !db_.Loads().GetLoad(chain.front(), r)) return false;
  value = LoadSingle(r, kBarValueOffset);
  return true;
}
