#include "ui/main/ResultPageControls.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/texts/CaseCaptions.h"
#include "results/texts/CaseNames.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/ResultComponentCombo.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/StructCombo.h"

namespace {

enum TPageText : int32_t {
  kTextFirstOrderVibration = 4309,
  kTextSecondOrderVibration = 4310,
  kTextLinearResults = 1515,
  kTextNonlinearResults = 1516,
  kTextDesignCombinations = 1555,
  kTextEnvelopeTitle = 1504,
  kTextEnvelopeNothingIncluded = 1505,
  kTextEnvelopeHowToInclude = 1506,
};
// The envelope (1-3) and governing (4-6) entries of a static list.
constexpr int32_t kSpecialEntryTexts[6] = {1434, 1435, 1436, 1437, 1438, 1439};

// The display combo's kinds in order, with their texts; none (0) comes last.
struct TDisplayKindText {
  uint8_t kind;
  int32_t text;
};
constexpr TDisplayKindText kDisplayKinds[] = {{1, 1452}, {4, 1453}, {2, 1459}, {3, 1460}, {5, 3907}};
constexpr int32_t kTextNoDisplay = 1462;

// The load factor of a nonlinear increment lies after its first 8 bytes.
constexpr size_t kIncrementFactorAt = 8;

// Change kinds that leave the lists empty or without the design combinations.
constexpr int kAllResultsStale = 20, kLinearResultsStale = 21, kMaterialResultsStale = 26;

constexpr uint8_t kSteelOnNonlinearResults = 32;

double ReadDouble(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A case id the model can name: a load case or combination, a generic
// special entry or a critical combination of the design code; with none,
// also 0 (a vibration of the masses alone).
bool KnownCaseId(TKorvDataBase& db, int32_t id, bool none = false) {
  if (id == 0) return none;
  if (id >= 1) return int64_t(id) <= db.LoadCases().Count() + db.CombinationCount();
  return IsGenericSpecialCase(id) || db.DesignCode().IsCriticalCombinationId(id);
}

// The name of a nonlinear increment; false when it would show a load factor
// that is not a number.
bool IncrementName(TKorvDataBase& db, int32_t caseId, double factor, std::string& text) {
  const bool showsFactor = !IsGenericSpecialCase(caseId) && !db.DesignCode().IsCriticalCombinationId(caseId);
  if (showsFactor && !std::isfinite(float(factor))) return false;
  GetLoadCaseLongNameWithFactor(caseId, text, float(factor));
  return true;
}

class TCaseItemBuilder {
 public:
  TCaseItemBuilder(TKorvDataBase& db, TResultCaseList& list, std::vector<TComboItem>& items)
      : db_(db), list_(list), items_(items) {}

  void Header(const std::string& caption) { items_.push_back({caption, 0}); }
  void Entry(const std::string& caption, const TResultCaseItem& r) { items_.push_back({caption, list_.Add(r)}); }
  size_t Size() const { return items_.size(); }
  void DropFrom(size_t n) { items_.resize(n); }

  void Vibration(const TRezgesIEredmObj* set, uint8_t kind, int32_t headerText) {
    if (!set || set->EntryCount() <= 0) return;
    Header(ProgramText(headerText));
    std::vector<uint8_t> mode;
    std::string name;
    for (int32_t e = 1; e <= set->EntryCount(); ++e) {
      const int32_t id = set->GetEntryCase(e);
      if (!KnownCaseId(db_, id, true)) continue;
      const size_t start = Size();
      GetLoadCaseLongName(id, 1, name);
      Header("_" + name);
      for (int32_t m = 1; m <= set->GetModeCount(e); ++m) {
        // Modes are numbered on through the entries: past the stored records
        // every later one is missing too.
        if (!set->GetMode(set->GetResultNumber(e, m), mode)) break;
        const double frequency = ReadDouble(mode.data());
        if (!std::isfinite(frequency)) continue;
        VibrationModeCaption(m, name, frequency);
        Entry("__" + name, {kind, 0, id, e, m});
      }
      if (Size() == start + 1) DropFrom(start);
    }
  }

  void Buckling(const TStabilitasEredmObj* set) {
    if (!set) return;
    std::vector<uint8_t> mode;
    std::string name;
    for (int32_t e = 1; e <= set->EntryCount(); ++e) {
      const int32_t id = set->GetEntryCase(e);
      if (!KnownCaseId(db_, id)) continue;
      const size_t start = Size();
      GetLoadCaseLongName(id, 2, name);
      Header(name);
      for (int32_t m = 1; m <= set->GetModeCount(e); ++m) {
        if (!set->GetMode(set->GetResultNumber(e, m), mode)) break;
        const double factor = ReadDouble(mode.data());
        if (!std::isfinite(factor)) continue;
        BucklingModeCaption(m, name, factor);
        Entry("_" + name, {5, 0, id, e, m});
      }
      if (Size() == start + 1) DropFrom(start);
    }
  }

  void Static(int32_t pageKind) {
    const TResultSets* sets = db_.ResultSets();
    if (!sets) return;
    const bool withExtremes = pageKind == rpStatic || pageKind == rpConcrete;
    if (const TStatikaIEredmObj* linear = sets->StatikaI.get(); linear && linear->EntryCount() > 0) {
      Header(ProgramText(kTextLinearResults));
      std::string name;
      for (int32_t e = 1; e <= linear->EntryCount(); ++e) {
        // Entries are the case ids in order: past the model's cases and
        // combinations none is known, and the object numbers stay the entries.
        const int32_t id = linear->GetEntryCase(e);
        if (!KnownCaseId(db_, id)) break;
        GetLoadCaseLongName(id, 0, name);
        Entry("_" + name, {1, 0, id, e, 1});
      }
      if (db_.EnvelopeFlags(false).CountIncluded() > 0) Specials(1, withExtremes ? 1 : 3, 3);
      if (db_.LoadGroups().Count() > 0) Specials(1, withExtremes ? 4 : 6, 6);
    }
    const TStatikaIIEredmObj* nonlinear = sets->StatikaII.get();
    if (!nonlinear || nonlinear->EntryCount() <= 0) return;
    if (pageKind == rpSteel && !db_.DesignCode().GetFlags().Has(kSteelOnNonlinearResults)) return;
    Nonlinear(*nonlinear, pageKind);
  }

 private:
  void Specials(uint8_t kind, uint8_t first, uint8_t last) {
    for (uint8_t s = first; s <= last; ++s)
      Entry("_" + ProgramText(kSpecialEntryTexts[s - 1]), {kind, s, -int32_t(s), 1, 1});
  }

  double Factor(const TStatikaIIEredmObj& set, int32_t entry, int32_t step) const {
    TStepRec inc;
    set.GetIncrement(set.GetResultNumber(entry, step), inc);
    return ReadDouble(&inc[kIncrementFactorAt]);
  }

  // A case's increments: one item at depth, or a header and its increments
  // one deeper. False when nothing was listed.
  bool Increments(const TStatikaIIEredmObj& set, int32_t e, int32_t id, int32_t count, const std::string& depth) {
    std::string name;
    if (count == 1) {
      if (!IncrementName(db_, id, Factor(set, e, 1), name)) return false;
      Entry(depth + name, {2, 0, id, e, 1});
      return true;
    }
    const size_t start = Size();
    GetLoadCaseLongName(id, 0, name);
    Header(depth + name);
    for (int32_t h = 1; h <= count; ++h)
      if (IncrementName(db_, id, Factor(set, e, h), name)) Entry(depth + "_" + name, {2, 0, id, e, h});
    if (Size() > start + 1) return true;
    DropFrom(start);
    return false;
  }

  void Nonlinear(const TStatikaIIEredmObj& set, int32_t pageKind) {
    const size_t header = Size();
    Header(ProgramText(kTextNonlinearResults));
    bool plainListed = false;
    const int32_t entries = set.EntryCount();
    for (int pass = 1; pass <= 2; ++pass)
      for (int32_t e = 1; e <= entries; ++e) {
        const int32_t id = set.GetEntryCase(e), count = set.GetResultCount(e);
        if (set.GetCaseParamFlag(e) != 0 || !KnownCaseId(db_, id) || count < 1) continue;
        if ((pass == 1) != (count == 1)) continue;
        plainListed = Increments(set, e, id, count, "_") || plainListed;
      }
    if (pageKind == rpStatic && !db_.PendingChanges.Has(kMaterialResultsStale)) DesignCombinations(set);
    if (Size() == header + 1) {
      DropFrom(header);
      return;
    }
    if (plainListed && db_.EnvelopeFlags(true).CountIncluded() > 0) Specials(2, 1, 3);
  }

  void DesignCombinations(const TStatikaIIEredmObj& set) {
    bool headed = false;
    int32_t previousIndex = 0, previousEntry = 0;
    std::string name;
    for (int32_t e = 1; e <= set.EntryCount(); ++e) {
      const int32_t id = set.GetEntryCase(e), count = set.GetResultCount(e);
      if (set.GetCaseParamFlag(e) == 0 || !KnownCaseId(db_, id) || count < 1) continue;
      if (!headed) {
        Header("_" + ProgramText(kTextDesignCombinations));
        headed = true;
      }
      if (IsGenericSpecialCase(id)) {
        const int32_t index = SpecialCaseIndex(id);
        if (index == 4 || index == 5) {
          SpecialCaseName(id, name);
          Entry("__" + name, {2, uint8_t(index), id, e, 1});
        }
        if (index == 5 && previousIndex == 4) {
          SpecialCaseName(-6, name);
          Entry("__" + name, {2, 6, -6, previousEntry, 1});
        }
        previousIndex = index;
        previousEntry = e;
        continue;
      }
      previousIndex = 0;
      if (db_.DesignCode().IsCriticalCombinationId(id)) {
        // The run's last increment, where a view lands after the run.
        GetLoadCaseLongName(id, 0, name);
        Entry("__" + name, {2, 0, id, e, count});
      } else {
        Increments(set, e, id, count, "__");
      }
    }
  }

  TKorvDataBase& db_;
  TResultCaseList& list_;
  std::vector<TComboItem>& items_;
};

// Runs a control's change event unless it is detached.
template <class C>
void RunChange(C& control) {
  if (control.OnChange) control.OnChange(&control);
}

// Detaches a control's change event while its own handler runs.
template <class C>
class TDetachChange {
 public:
  explicit TDetachChange(C& control) : control_(control), saved_(std::move(control.OnChange)) {
    control_.OnChange = nullptr;
  }
  ~TDetachChange() { control_.OnChange = std::move(saved_); }
  TDetachChange(const TDetachChange&) = delete;
  TDetachChange& operator=(const TDetachChange&) = delete;

 private:
  C& control_;
  decltype(C::OnChange) saved_;
};

int32_t ItemOfObject(const TStrings& items, int32_t object) { return items.IndexOfObject(StructItemId(object)); }

}  // namespace

// ---- the case lists ----

int32_t TResultCaseList::Add(const TResultCaseItem& item) {
  items_.push_back(item);
  return Count();
}

bool TResultCaseList::Get(int32_t i, TResultCaseItem& item) const {
  if (i < 1 || i > Count()) {
    item = TResultCaseItem{0, 0, 0, 0, 0};
    return false;
  }
  item = items_[size_t(i - 1)];
  return true;
}

TResultCaseList& TScratchCaseLists::OfPage(int32_t pageKind) {
  return pageKind == rpVibration ? Vibration : pageKind == rpBuckling ? Buckling : Static;
}

const TResultCaseList& TScratchCaseLists::OfPage(int32_t pageKind) const {
  return pageKind == rpVibration ? Vibration : pageKind == rpBuckling ? Buckling : Static;
}

void BuildCaseItems(TKorvDataBase& db, int32_t pageKind, TScratchCaseLists& lists, std::vector<TComboItem>& items) {
  items.clear();
  TResultCaseList& list = lists.OfPage(pageKind);
  list.Clear();
  if (db.PendingChanges.Has(kAllResultsStale) || db.PendingChanges.Has(kLinearResultsStale)) return;
  const TResultSets* sets = db.ResultSets();
  if (!sets) return;
  TCaseItemBuilder b(db, list, items);
  switch (pageKind) {
    case rpVibration:
      b.Vibration(sets->RezgesI.get(), 3, kTextFirstOrderVibration);
      b.Vibration(sets->RezgesII.get(), 4, kTextSecondOrderVibration);
      break;
    case rpBuckling: b.Buckling(sets->Stabilitas.get()); break;
    case rpStatic:
    case rpConcrete:
    case rpSteel: b.Static(pageKind); break;
    default: break;
  }
}

// ---- finding a view's entry ----

int32_t FindStaticCaseItem(const TResultCaseList& list, uint8_t kind, uint8_t special, int32_t entry, int32_t step) {
  TResultCaseItem r;
  for (int32_t i = 1; i <= list.Count(); ++i) {
    list.Get(i, r);
    if (r.SpecialKind != special) continue;
    if (special != 0) {
      if (r.AnalysisKind == kind) return i;
      continue;
    }
    if (r.AnalysisKind == kind && r.CaseEntry == entry && (kind != 2 || r.Step == step)) return i;
  }
  return -1;
}

int32_t FindVibrationCaseItem(const TResultCaseList& list, uint8_t kind, int32_t entry, int32_t mode) {
  TResultCaseItem r;
  for (int32_t i = 1; i <= list.Count(); ++i) {
    list.Get(i, r);
    if (r.AnalysisKind == kind && r.CaseEntry == entry && r.Step == mode) return i;
  }
  return -1;
}

int32_t FindBucklingCaseItem(const TResultCaseList& list, uint8_t kind, int32_t entry, int32_t mode) {
  return FindVibrationCaseItem(list, kind, entry, mode);
}

// ---- display kinds, refusals, scales ----

std::vector<uint8_t> OfferedDisplayKinds(int32_t component, uint8_t special) {
  std::vector<uint8_t> kinds;
  for (const TDisplayKindText& k : kDisplayKinds)
    if (IsDisplayKindAllowed(component, special, k.kind)) kinds.push_back(k.kind);
  kinds.push_back(0);
  return kinds;
}

uint8_t FallbackDisplayKind(uint8_t present, int32_t component, uint8_t special) {
  // No such kind (a damaged stored view): nothing is drawn.
  if (present > 5) return 0;
  if (IsDisplayKindAllowed(component, special, present)) return present;
  static const std::vector<uint8_t> kTried[6] = {{}, {2, 3}, {3, 1}, {2, 1}, {1, 2, 3}, {2, 1}};
  for (uint8_t k : kTried[present])
    if (IsDisplayKindAllowed(component, special, k)) return k;
  return 0;
}

bool EnvelopeChoiceAllowed(TKorvDataBase& db, const TResultCaseItem& item) {
  if (item.SpecialKind < 1 || item.SpecialKind > 3) return true;
  return db.EnvelopeFlags(item.AnalysisKind != 1).CountIncluded() > 0;
}

std::string EnvelopeRefusedText() {
  return ProgramText(kTextEnvelopeTitle) + "|" + ProgramText(kTextEnvelopeNothingIncluded) + "\r\n" +
         ProgramText(kTextEnvelopeHowToInclude);
}

bool AcceptResultScale(double value, float& scale) {
  if (!std::isfinite(value) || value <= 0 || value > double(std::numeric_limits<float>::max())) return false;
  const float f = float(value);
  if (!(f > 0)) return false;
  scale = f;
  return true;
}

// ---- the controls ----

std::vector<TViewData*> TResultPageControls::AllViews() const {
  std::vector<TViewData*> views = Views ? Views() : std::vector<TViewData*>{};
  std::erase(views, nullptr);
  return views;
}

int32_t TResultPageControls::FindStaticCaseItem(uint8_t kind, uint8_t special, int32_t entry, int32_t step) const {
  return ::FindStaticCaseItem(ScratchCaseLists.Static, kind, special, entry, step);
}

int32_t TResultPageControls::FindVibrationCaseItem(uint8_t kind, int32_t entry, int32_t mode) const {
  return ::FindVibrationCaseItem(ScratchCaseLists.Vibration, kind, entry, mode);
}

int32_t TResultPageControls::FindBucklingCaseItem(uint8_t kind, int32_t entry, int32_t mode) const {
  return ::FindBucklingCaseItem(ScratchCaseLists.Buckling, kind, entry, mode);
}

void TResultPageControls::FillCaseCombo(int32_t pageKind, TStructCombo& combo) {
  std::vector<TComboItem> items;
  if (TKorvDataBase* db = Db()) BuildCaseItems(*db, pageKind, ScratchCaseLists, items);
  else ScratchCaseLists.OfPage(pageKind).Clear();
  combo.SetObjectIndex(-1);
  TStringList list;
  list.BeginUpdate();
  for (const TComboItem& item : items) list.AddObject(item.Caption, StructItemId(item.Object));
  list.EndUpdate();
  combo.SetItems(list);
}

void TResultPageControls::RefillCaseCombo(bool sync) {
  if (TStructCombo* combo = Page().Cases) FillCaseCombo(PageIndex(), *combo);
  if (sync) SyncResultControls();
}

void TResultPageControls::FillComponentCombo(bool sync) {
  TKorvDataBase* db = Db();
  TViewData* view = Active();
  if (TStructCombo* combo = Page().Components; combo && db && view) {
    const int32_t page = PageIndex();
    const TViewChoice c = ViewChoice(*view, page);
    const uint8_t special = page == rpVibration || page == rpBuckling ? 0 : c.EnvelopeKind;
    FillResultComponents(*db, page, *combo, c.AnalysisKind, c.CaseId, special);
  }
  if (!sync) return;
  SyncResultControls();
  FillDisplayCombo(true);
}

void TResultPageControls::FillDisplayCombo(bool sync) {
  TViewData* view = Active();
  if (TTmrCombo* combo = Page().Display) {
    std::vector<uint8_t> kinds{0};
    if (view) {
      const TViewChoice c = ViewChoice(*view, PageIndex());
      kinds = OfferedDisplayKinds(c.Component, c.EnvelopeKind);
    }
    TStrings& items = *combo->Items();
    items.BeginUpdate();
    items.Clear();
    for (uint8_t k : kinds) {
      int32_t text = kTextNoDisplay;
      for (const TDisplayKindText& t : kDisplayKinds)
        if (t.kind == k) text = t.text;
      items.AddObject(" " + ProgramText(text), StructItemId(k));
    }
    items.EndUpdate();
  }
  for (TViewData* v : AllViews()) {
    const TViewChoice c = ViewChoice(*v, PageIndex());
    const uint8_t kind = FallbackDisplayKind(c.DisplayKind, c.Component, c.EnvelopeKind);
    if (kind != c.DisplayKind) SetViewDisplayKind(*v, kind);
  }
  if (sync) SyncResultControls();
}

void TResultPageControls::SyncResultControls() {
  TViewData* view = Active();
  if (!view) return;
  const int32_t page = PageIndex();
  const TViewChoice c = ViewChoice(*view, page);
  if (c.AnalysisKind == 0) return;
  const TPage& controls = Pages[size_t(page)];
  if (TStructCombo* combo = controls.Cases) {
    const int32_t entry = c.Page.Case, step = c.Page.Step;
    int32_t found = page == rpVibration  ? FindVibrationCaseItem(c.AnalysisKind, entry, step)
                    : page == rpBuckling ? FindBucklingCaseItem(c.AnalysisKind, entry, step)
                                         : FindStaticCaseItem(c.AnalysisKind, c.Page.EnvelopeKind, entry, step);
    if (found < 1 && combo->Items()->Count() > 0) found = combo->FirstLeafObject();
    if (found != combo->ObjectIndex()) {
      combo->SetObjectIndex(found);
      RunChange(*combo);
    }
  }
  SyncComponentCombo();
  SyncDisplayCombo();
  // The active view's component may have changed on the way.
  if (TTmrSpinEdit* edit = controls.Scale; edit && Active()) {
    const double scale = ViewChoice(*Active(), page).Scale;
    if (edit->ValueExt() != scale) edit->SetValueExt(scale);
  }
}

void TResultPageControls::SyncComponentCombo() {
  TStructCombo* combo = Page().Components;
  if (!combo) return;
  const TStrings& items = *combo->Items();
  const int32_t first = combo->FirstLeafObject();
  if (first >= 1)
    for (TViewData* v : AllViews())
      if (ItemOfObject(items, ViewChoice(*v, PageIndex()).Component) < 0) SetViewComponent(*v, first);
  TViewData* view = Active();
  if (!view) return;
  const int32_t remembered = ViewChoice(*view, PageIndex()).Page.Component;
  const int32_t shown = remembered >= 1 && ItemOfObject(items, remembered) >= 0 ? remembered : first;
  if (shown == combo->ObjectIndex()) return;
  combo->SetObjectIndex(shown);
  RunChange(*combo);
}

void TResultPageControls::SyncDisplayCombo() {
  TTmrCombo* combo = Page().Display;
  if (!combo) return;
  const TStrings& items = *combo->Items();
  for (TViewData* v : AllViews())
    if (ItemOfObject(items, ViewChoice(*v, PageIndex()).DisplayKind) < 0) SetViewDisplayKind(*v, 0);
  TViewData* view = Active();
  if (!view) return;
  const int32_t remembered = ViewChoice(*view, PageIndex()).Page.DisplayKind;
  int32_t index = ItemOfObject(items, remembered);
  if (index < 0) index = items.Count() > 0 ? 0 : -1;
  if (index == combo->ItemIndex()) return;
  combo->SetItemIndex(index);
  RunChange(*combo);
}

void TResultPageControls::CaseComboChange(TStructCombo& combo) {
  const int32_t index = combo.ObjectIndex();
  if (index <= 0) return;
  TDetachChange<TStructCombo> detached(combo);
  const int32_t page = &combo == Pages[rpVibration].Cases ? rpVibration
                       : &combo == Pages[rpBuckling].Cases ? rpBuckling
                                                           : rpStatic;
  TResultCaseItem r;
  if (!ScratchCaseLists.OfPage(page).Get(index, r)) return;
  TKorvDataBase* db = Db();
  if (db && !EnvelopeChoiceAllowed(*db, r)) {
    if (ShowTaskMessage) ShowTaskMessage(EnvelopeRefusedText());
    SyncResultControls();
    return;
  }
  const uint8_t kind = r.AnalysisKind, special = r.SpecialKind;
  const int32_t entry = r.CaseEntry, step = r.Step;
  for (TViewData* v : AllViews()) SetViewResultCase(*v, kind, entry, special, step);
  FillComponentCombo(true);
}

void TResultPageControls::ComponentComboChange(TStructCombo& combo) {
  const int32_t index = combo.ObjectIndex();
  if (index <= 0) return;
  TDetachChange<TStructCombo> detached(combo);
  TViewData* view = Active();
  if (view) SetViewComponent(*view, index);
  FillDisplayCombo(true);
  if (TKorvDataBase* db = Db()) SaveComponentTreeState(*db, combo);
  if (RefreshInfoWindow) RefreshInfoWindow();
  if (view) InvalidateView(*view);
}

void TResultPageControls::DisplayComboChange(TTmrCombo& combo) {
  const int index = combo.ItemIndex();
  if (index < 0 || index >= combo.Items()->Count()) return;
  TViewData* view = Active();
  TKorvDataBase* db = Db();
  if (!view || !db) return;
  const int32_t object = StructItemIdOf(combo.Items()->Objects(index));
  std::string message;
  const uint8_t kind = CheckSectionDisplayKind(*db, *view, uint8_t(object), message);
  SetViewDisplayKind(*view, kind);
  if (message.empty()) return;
  {
    // The combo shows the kind the view kept.
    TDetachChange<TTmrCombo> detached(combo);
    combo.SetItemIndex(ItemOfObject(*combo.Items(), kind));
  }
  if (FocusActiveView) FocusActiveView();
  if (ShowTaskMessage) ShowTaskMessage(message);
}

void TResultPageControls::ScaleEditUpdate(TTmrSpinEdit& edit) {
  TViewData* view = Active();
  if (!view) return;
  float scale;
  if (AcceptResultScale(edit.ValueExt(), scale)) SetViewScale(*view, scale);
  else edit.SetValueExt(ViewChoice(*view, PageIndex()).Scale);
  if (FocusActiveView) FocusActiveView();
}

void TResultPageControls::ScaleEditKeyDown(uint16_t& key) {
  if (key != kEnterKey) return;
  key = 0;
  if (FocusActiveView) FocusActiveView();
}

void TResultPageControls::BindEvents() {
  for (TPage& p : Pages) {
    if (p.Cases) p.Cases->OnChange = [this](TObject* s) { CaseComboChange(*static_cast<TStructCombo*>(s)); };
    if (p.Components)
      p.Components->OnChange = [this](TObject* s) { ComponentComboChange(*static_cast<TStructCombo*>(s)); };
    if (p.Display) p.Display->OnChange = [this](TObject* s) { DisplayComboChange(*static_cast<TTmrCombo*>(s)); };
    if (p.Scale) p.Scale->OnUpdate = [this](TObject* s) { ScaleEditUpdate(*static_cast<TTmrSpinEdit*>(s)); };
  }
}
