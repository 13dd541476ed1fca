/*
 * Changes the style and texts of existing dimension records within a single call of Start. The
 * common values are gathered into one structure, the installed dialog edits it, and on acceptance
 * an undo step is saved before the values are written back. Placeholders carry "leave alone"
 * through that round trip: a text still equal to the differing-values text, or a box still at 3,
 * has no setter called for it on the way back.
 */
#include "edit/geometry/KottaModTaszk.h"

#include "edit/geometry/KottaTaszk.h"

#include <cstdio>

#include "edit/geometry/GeomTaszk.h"
#include "edit/geometry/KottaDragTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

namespace {

// The common text of records that differ (or of none) as the dialog shows it.
void MarkDiffering(std::string& s, const std::string& differs) {
  if (s == kDimTextNone || s == kDimensionValueMarkUtf8) s = differs;
}

bool KnownStyle(int32_t k) { return k >= 0 && k <= 12; }

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

int32_t PageOfStyle(int32_t k) {
  switch (k) {
    case dkOrthogonal: return 0;
    case dkAligned: return 1;
    case dkAngle: return 2;
    case dkPlanLevel: return 3;
    case dkElevationLevel: return 4;
    case dkAnnotation: return 5;
    case dkResultLabel: return 6;
    default: return -1;
  }
}

}  // namespace

std::function<bool(TDimensionEditValues& values)>& DimensionEditDialog() {
  static std::function<bool(TDimensionEditValues&)> dialog;
  return dialog;
}

int32_t DimensionEditStepText(int32_t styleKind) {
  switch (styleKind) {
    case dkOrthogonal: return 105;
    case dkAligned: return TKottaOrthoTaszk::kTextAlignedStep;
    case dkAngle: return 108;
    case dkPlanLevel: return 110;
    case dkElevationLevel: return 14102;
    case dkAnnotation: return 113;
    case dkResultLabel: return 115;
    default: return 105;
  }
}

bool PrepareDimensionEdit(TDBDimensionObj& dims, int64_t index, TDimensionEditValues& v) {
  v = TDimensionEditValues{};
  if (index < 1 || index > dims.Count()) return false;
  // The selection changes before the later tests, so a false result can leave it narrowed; Start
  // clears it on exit.
  dims.SetSelected(index, true);
  dims.KeepFamilySelected(dims.GetKind(index));
  dims.GetCommonStyle(v.Rec);
  int32_t k = v.Rec.Kind;
  // A mix of kinds of one family takes the family's code.
  if (!KnownStyle(k)) k = v.Rec.Selected;
  if (!KnownStyle(k) || PageOfStyle(k) < 0) return false;
  // Rec.Kind itself keeps its mixed marker, which ApplyDimensionEdit reads to decide whether to
  // write the kind.
  v.StyleKind = k;
  v.Page = PageOfStyle(k);
  const std::string differs = ProgramText(TKottaModTaszk::kTextDiffers);
  if (k == dkAnnotation) {
    dims.GetCommonValueText(v.Texts);
    MarkDiffering(v.Texts, differs);
  }
  dims.GetCommonFont(v.Font);
  if (k != dkAnnotation && k != dkResultLabel) {
    v.Sample = 1.234;
    v.PrefixChoice = 0;
    dims.GetCommonPrefix(v.Prefix);
    MarkDiffering(v.Prefix, differs);
    dims.GetCommonPostfix(v.Postfix);
    MarkDiffering(v.Postfix, differs);
    const int32_t shown = dims.GetCommonValueShown();
    // 3 means a grayed box; a value other than 1 or 3 shows as unchecked.
    v.ValueShown = shown == 1 ? 1 : shown == 3 ? 3 : 0;
    const uint8_t unit = v.Rec.ShowUnit;
    v.ShowUnit = unit == 1 ? 1 : unit == kDimBoolMixed ? 3 : 0;
  }
  return true;
}

void ApplyDimensionEdit(TDBDimensionObj& dims, const TDimensionEditValues& v) {
  const int32_t k = v.StyleKind;
  const bool label = k == dkAnnotation || k == dkResultLabel;
  const std::string differs = ProgramText(TKottaModTaszk::kTextDiffers);
  TDimensionRec r = v.Rec;
  if (!label && v.ShowUnit != 3) r.ShowUnit = v.ShowUnit == 1 ? 1 : 0;
  // Records of different kinds keep theirs.
  if (v.Rec.Kind != kDimByteMixed) r.Kind = uint8_t(k);
  // In the common record this field can carry a family code, so it is reset rather than passed on
  // as a selection state.
  r.Selected = kDimByteUnset;
  dims.ApplyStyleToSelected(r);
  if (label) {
    // Trimming both sides keeps surrounding blanks or line ends from counting as an edit of the
    // body.
    if (Trimmed(v.Texts) != Trimmed(differs)) dims.SetLabelBodyOfSelected(v.Texts);
    dims.SetFontOfSelected(v.Font, {k});
    return;
  }
  // An automatic prefix takes precedence, and the typed prefix is then ignored.
  if (v.PrefixChoice == 1 || v.PrefixChoice == 2)
    dims.SetAutoPrefixOfSelected(v.PrefixChoice);
  else if (v.Prefix != differs)
    dims.SetPrefixOfSelected(v.Prefix);
  if (v.Postfix != differs) dims.SetPostfixOfSelected(v.Postfix);
  if (v.ValueShown != 3) dims.SetValueShownOfSelected(v.ValueShown == 1);
}

TKottaModTaszk::TKottaModTaszk(int32_t level, int32_t index) : TKorvTaszk(level), DimIndex(index) {}

void TKottaModTaszk::Activate() {
  TKorvTaszk::Activate();
  SetPickKinds(GeometryPickKinds());
}

void TKottaModTaszk::Start() {
  TKorvTaszk::Start();
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = d ? d->Database.get() : nullptr;
  // Confirmed or not, the edit ends with no selection and fresh views.
  TScopeExit done{[this, d, db] {
    // Runs on each return below, including a missing database or a cancelled dialog, so the task
    // is freed in those cases too.
    if (db) {
      db->SelectAll(false);
      db->Dimensions().SelectAll(false);
    }
    if (d) d->UpdateAllViews({0});
    Free();
  }};
  if (!db) return;
  TDBDimensionObj& dims = db->Dimensions();
  TDimensionEditValues values;
  if (!PrepareDimensionEdit(dims, DimIndex, values)) return;
  auto& dialog = DimensionEditDialog();
  if (!dialog || !dialog(values)) return;
  const int64_t count = dims.SelectedCount();
  // Must come before ApplyDimensionEdit, so the step holds the records as they were, and after the
  // dialog, so cancelling creates no step.
  SaveUndoStep(ProgramText(DimensionEditStepText(values.StyleKind)), kDimensionUndoMask);
  ApplyDimensionEdit(dims, values);
  db->Changed({ckModified});
  d->MarkModelChanged();
  char tail[32];
  std::snprintf(tail, sizeof tail, "(%lld)", static_cast<long long>(count));
  // The step saved above gets the number of selected records appended to its name, such as (3).
  d->AppendUndoStepName(tail);
}
