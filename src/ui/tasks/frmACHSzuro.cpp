/*
 * Runs the window that filters architectural objects by kind and thickness. The controls and the
 * program-wide ArchKindFilter mirror each other: Reset and ShowFullRanges copy from the filter to
 * the controls, Recount copies back, has the filter count the model's objects and shows the
 * result. RefreshLists renews ranges and availability before it recounts. The live_ flag is off
 * while code fills the controls, so their change events do not start a recount each. The selection
 * palette gets the choice from EditArchFilter, after OK.
 */
#include "ui/tasks/frmACHSzuro.h"

#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/arch/ArchModell.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

TfrmACHSzuro* frmACHSzuro = nullptr;

namespace {
constexpr int32_t kArchFilterWidth = 420, kArchRowHeight = 46;
constexpr int32_t kArchFilterLengthQuantity = 1;
// Rows top to bottom: columns, beams, walls, slabs, roofs; the check box
// texts and the thickness texts (section size for members).
struct TArchFilterRowDef {
  int32_t Kind, Text, ThicknessText;
  const char* Name;
};
// The order here is the order on the screen and of the edit tags; Kind is the index into Rows and
// the filter. The two differ, so a row must be reached through its Kind and not its place in this
// table.
constexpr TArchFilterRowDef kArchFilterRows[] = {{akColumn, 4143, 4149, "Oszlop"},
                                                 {akBeam, 4147, 4149, "Gerenda"},
                                                 {akWall, 4144, 4150, "Fal"},
                                                 {akSlab, 4145, 4150, "Fodem"},
                                                 {akRoof, 4146, 4150, "Teto"}};

TKorvDataBase* ArchFilterDatabase() {
  TModellViewDesktop* d = TModellViewDesktop::Current();
  return d ? d->Database.get() : nullptr;
}

// Without an active view the default switches stand in, so callers need no test of their own.
TViewSwitches ArchFilterSwitches() {
  TModellViewDesktop* d = TModellViewDesktop::Current();
  const TViewPanel* v = d ? d->ActiveView() : nullptr;
  return v ? v->Switches : TViewSwitches{};
}

TMertekObj* ArchFilterUnit() { return GetQuantityObject(kArchFilterLengthQuantity); }

// Shows a base value in the display unit with six significant digits, or unconverted without a
// unit. If one base unit is 100 display units, 0.25 is shown as 25, and ArchEditLength turns 25
// back into 0.25.
std::string ArchLengthText(double x) {
  TMertekObj* u = ArchFilterUnit();
  return FloatToStrF(u ? u->BaseToDisplay(x) : x, TFloatFormat::ffGeneral, 6, 0);
}

// The edit's length in internal units; false when it holds none.
bool ArchEditLength(const TEdit* e, double& x) {
  if (!e || !TryStrToFloat(e->Text(), x)) return false;
  if (TMertekObj* u = ArchFilterUnit()) x = u->DisplayToBase(x);
  return true;
}

// The form owns the control and frees it, while the parent, often a row's group box, is what it is
// placed in.
template <class T>
T* ArchFilterControl(TWinControl* parent, TComponent* owner, const std::string& name, int32_t l, int32_t t, int32_t w,
                     int32_t h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}
}  // namespace

TfrmACHSzuro::TfrmACHSzuro(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmACHSzuro");
  SetClientWidth(kArchFilterWidth);
  DrawBox1->SetVisible(false);
  int32_t top = 6, tag = 1;
  // The check box is tagged with its kind, the edits with a running number: 1 and 2 for columns, 3
  // and 4 for beams, up to 10 for roofs. CheckClick and EditUpdate find their row from these tags.
  for (const TArchFilterRowDef& d : kArchFilterRows) {
    TRow& r = Rows[size_t(d.Kind)];
    const std::string n = d.Name;
    r.Group = ArchFilterControl<TGroupBox>(this, this, "gb" + n, 8, top, kArchFilterWidth - 16, kArchRowHeight - 4);
    r.Check = ArchFilterControl<TCheckBox>(r.Group, this, "cb" + n, 8, 14, 100, 20);
    r.Check->Tag = d.Kind;
    r.Thickness = ArchFilterControl<TLabel>(r.Group, this, "la" + n, 112, 17, 110, 16);
    r.Lower = ArchFilterControl<TEdit>(r.Group, this, "ed" + n + "1", 226, 13, 56, 22);
    r.Upper = ArchFilterControl<TEdit>(r.Group, this, "ed" + n + "2", 286, 13, 56, 22);
    r.Lower->Tag = tag++;
    r.Upper->Tag = tag++;
    r.Counts = ArchFilterControl<TLabel>(r.Group, this, "lc" + n, 348, 17, 30, 16);
    r.Sample = ArchFilterControl<TShape>(r.Group, this, "sh" + n, kArchFilterWidth - 16 - 24, 16, 14, 14);
    r.Check->OnClick = [this](TObject* s) { CheckClick(s); };
    for (TEdit* e : {r.Lower, r.Upper}) {
      // Leaving an edit updates at once, live or not; typing does so while live_ is on, which
      // keeps out texts set by the code.
      e->OnExit = [this](TObject* s) { EditUpdate(s); };
      e->OnChange = [this](TObject* s) {
        if (live_) EditUpdate(s);
      };
    }
    top += kArchRowHeight;
  }
  btnFullRange = ArchFilterControl<TButton>(this, this, "btnFullRange", 8, top + 6, 140, 25);
  btnFullRange->OnClick = [this](TObject*) { btnFullRangeClick(); };
  // After five rows top is 6 + 5 * 46 = 236, so the buttons stand at 242 and the window is 276
  // high.
  SetClientHeight(top + 40);
  btnOK->SetTop(top + 6);
  btnCancel->SetTop(top + 6);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  // The first window made becomes the program's one; a further one would not replace it, and the
  // destructor clears the pointer just for the window it names.
  if (!frmACHSzuro) frmACHSzuro = this;
}

TfrmACHSzuro::~TfrmACHSzuro() {
  if (frmACHSzuro == this) frmACHSzuro = nullptr;
}

void TfrmACHSzuro::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kHelpContext;
  SetCaption(ProgramText(kCaptionText));
  btnFullRange->SetCaption(ProgramText(kFullRangeHint));
  btnFullRange->SetHint(ProgramText(kFullRangeHint));
  TMertekObj* unit = ArchFilterUnit();
  const std::string unitName = unit ? " [" + unit->GetUnitName() + "]" : std::string();
  for (const TArchFilterRowDef& d : kArchFilterRows) {
    TRow& r = Rows[size_t(d.Kind)];
    r.Check->SetCaption(ProgramText(d.Text));
    r.Check->Font().Style = fsBold;
    r.Thickness->SetCaption(ProgramText(d.ThicknessText) + unitName);
    r.Counts->Font().Color = clNavy;
    r.Counts->SetCaption("0");
  }
  live_ = false;
}

// RefreshLists restores live_ as it found it, here false, and counts once itself; user changes are
// followed from then on.
void TfrmACHSzuro::FormShow(TObject* Sender) {
  live_ = false;
  TfrmPara::FormShow(Sender);
  RefreshLists();
  live_ = true;
}

// Works from the model outwards: tolerance, marks and ranges first, then the rows, then one count.
// The previous live_ is put back at the end, so it can be called with the window open or closed.
void TfrmACHSzuro::RefreshLists() {
  const bool wasLive = live_;
  live_ = false;
  TKorvDataBase* db = ArchFilterDatabase();
  tolerance_ = db ? db->ModelTolerance() : 0;
  TArchKindFilter& f = ArchKindFilter();
  // The boxes and edits of a new window start from the view, as do marks
  // that no longer fit the model.
  if (db && (!shown_ || !f.MarksFit(db->Arch()))) Reset();
  if (db) shown_ = true;
  if (db) f.ComputeRanges(db->Arch());
  for (int32_t k = 1; k < TArchKindFilter::kKinds; ++k) {
    // A kind without objects cannot be chosen.
    const bool any = f.Rows[size_t(k)].Count > 0;
    // A kind without objects is unchecked as well as greyed, because Recount reads the box whether
    // it is enabled or not.
    Rows[size_t(k)].Check->SetEnabled(any);
    if (!any) Rows[size_t(k)].Check->SetChecked(false);
    SetRowEnabled(k, Rows[size_t(k)].Check->Checked());
  }
  Recount();
  live_ = wasLive;
}

// Without a model nothing changes. Otherwise the filter is reset first, since boxes and edits are
// then filled from it. The count labels are left to the next Recount, which RefreshLists does
// itself.
void TfrmACHSzuro::Reset() {
  TKorvDataBase* db = ArchFilterDatabase();
  if (!db) return;
  const bool wasLive = live_;
  live_ = false;
  TArchKindFilter& f = ArchKindFilter();
  f.Reset(db->Arch(), ArchFilterSwitches());
  for (int32_t k = 1; k < TArchKindFilter::kKinds; ++k) Rows[size_t(k)].Check->SetChecked(f.Rows[size_t(k)].Checked);
  ShowFullRanges();
  live_ = wasLive;
}

// Changes the look of the row and nothing in the filter; whoever calls it must see to the recount.
void TfrmACHSzuro::SetRowEnabled(int32_t kind, bool on) {
  TRow& r = Rows[size_t(kind)];
  for (TControl* c : {static_cast<TControl*>(r.Thickness), static_cast<TControl*>(r.Lower),
                      static_cast<TControl*>(r.Upper), static_cast<TControl*>(r.Counts),
                      static_cast<TControl*>(r.Sample)})
    c->SetEnabled(on);
  for (TEdit* e : {r.Lower, r.Upper}) e->SetColor(on ? clWindow : clBtnFace);
  r.Thickness->Font().Color = on ? clBtnText : clBtnShadow;
  // The colours the views draw the kinds in; grey while the row is off.
  r.Sample->Brush().Color = on ? DrawColor(79 + kind) : clBtnShadow;
  r.Sample->Invalidate();
}

void TfrmACHSzuro::CheckClick(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box || box->Tag < 1 || box->Tag >= TArchKindFilter::kKinds) return;
  SetRowEnabled(box->Tag, box->Checked());
  if (live_) Recount();
}

void TfrmACHSzuro::EditUpdate(TObject* Sender) {
  auto* edit = dynamic_cast<TEdit*>(Sender);
  // Ten edits, two per row. Tag 6 gives (6 - 1) / 2 = 2, the third table row, walls, and being
  // even it is the upper bound.
  if (!edit || edit->Tag < 1 || edit->Tag > 10) return;
  // Tags run 1, 2 for the first row, 3, 4 for the second...
  const TArchFilterRowDef& d = kArchFilterRows[(edit->Tag - 1) / 2];
  TRow& r = Rows[size_t(d.Kind)];
  const bool upper = edit->Tag % 2 == 0;
  double lo = 0, hi = 0;
  const bool hasLo = ArchEditLength(r.Lower, lo), hasHi = ArchEditLength(r.Upper, hi);
  const bool live = live_;
  // Off while one edit corrects the other, so SetText does not enter this method again through
  // OnChange. A lower edit emptied here holds no number, which Recount reads as no lower limit.
  live_ = false;
  // An upper bound below the lower one lifts the lower; a lower bound above
  // the upper one puts the upper at the kind's largest thickness.
  if (upper && hasLo && hasHi && hi < lo) r.Lower->SetText("");
  if (!upper && hasLo && hasHi && lo > hi) r.Upper->SetText(ArchLengthText(ArchKindFilter().Rows[size_t(d.Kind)].Largest));
  live_ = live;
  Recount();
}

void TfrmACHSzuro::btnFullRangeClick() {
  ShowFullRanges();
  if (live_) Recount();
}

// Fills ten edits without a recount for each; callers follow with one where they need it. The
// values are the filter's Smallest and Largest as last computed.
void TfrmACHSzuro::ShowFullRanges() {
  const bool live = live_;
  live_ = false;
  for (int32_t k = 1; k < TArchKindFilter::kKinds; ++k) {
    const TArchKindFilter::TKindRow& f = ArchKindFilter().Rows[size_t(k)];
    Rows[size_t(k)].Lower->SetText(ArchLengthText(f.Smallest));
    Rows[size_t(k)].Upper->SetText(ArchLengthText(f.Largest));
  }
  live_ = live;
}

void TfrmACHSzuro::Recount() {
  TKorvDataBase* db = ArchFilterDatabase();
  if (!db) return;
  TArchKindFilter& f = ArchKindFilter();
  for (int32_t k = 1; k < TArchKindFilter::kKinds; ++k) {
    TArchKindFilter::TKindRow& row = f.Rows[size_t(k)];
    const TRow& r = Rows[size_t(k)];
    row.Checked = r.Check->Checked();
    double x = 0;
    // Bounds are widened by the model tolerance, so an object exactly at a bound still passes.
    // With a tolerance of 0.001, edits of 0.2 and 0.3 let through 0.199 to 0.301. An empty or
    // unreadable edit sets no limit on its side.
    row.Lower = ArchEditLength(r.Lower, x) ? x - tolerance_ : -TArchKindFilter::kNoLimit;
    row.Upper = ArchEditLength(r.Upper, x) ? x + tolerance_ : TArchKindFilter::kNoLimit;
  }
  // Runs once all the rows are stored, as it counts over every kind together. The labels below
  // then read like 3 / 12, passing of present, or stay blank for a kind without objects.
  f.Count(db->Arch(), ArchFilterSwitches());
  for (int32_t k = 1; k < TArchKindFilter::kKinds; ++k) {
    const TArchKindFilter::TKindRow& row = f.Rows[size_t(k)];
    Rows[size_t(k)].Counts->SetCaption(
        row.Count > 0 ? std::to_string(row.Passing) + " / " + std::to_string(row.Count) : std::string());
  }
}

// Without a palette no window is made. The filter takes in changes while the window is open; what
// OK adds is handing them to the palette, and any other result leaves the palette's set as it was.
bool EditArchFilter() {
  TKijeloloState* palette = SelectionPalette;
  if (!palette) return false;
  // The result of NewForm is not kept, because the constructor itself sets frmACHSzuro. Owned by
  // the application, the window lives on after closing and keeps its choice.
  if (!frmACHSzuro) NewForm<TfrmACHSzuro>(static_cast<TComponent*>(Application));
  if (frmACHSzuro->ShowModal() != mrOk) return false;
  // Starts from the palette's current set, so members that WriteFilter does not touch are kept.
  TObjKindSet filter = palette->Filter();
  frmACHSzuro->WriteFilter(filter);
  palette->SetFilter(filter);
  return true;
}

// With a window its Reset brings filter and controls back together. Without one the filter is
// reset directly, provided a model is loaded.
void ResetArchFilter() {
  if (frmACHSzuro) {
    frmACHSzuro->Reset();
    return;
  }
  TModellViewDesktop* d = TModellViewDesktop::Current();
  if (d && d->Database) ArchKindFilter().Reset(d->Database->Arch(), ArchFilterSwitches());
}

void RefreshArchFilter() {
  if (frmACHSzuro) frmACHSzuro->RefreshLists();
}
