/*
 * Runs the dialog that sets how one result component is coloured: the level count, the way the
 * levels are found, the levels themselves and named sets of them. values_[1] to values_[count_]
 * hold the levels from lowest to highest in base units, while the list shows the highest on top. A
 * change goes into these fields first, then the list and the colour strip follow, and ApplyToViews
 * writes the fields to the views, at once or on OK. SaveViewStates keeps what RestoreViews needs
 * to undo this on Cancel. Named sets are changed in sets_ and reach the file on OK.
 */
#include "display/frMapper.h"

#include <algorithm>
#include <cmath>

#include "display/LegendScale.h"
#include "display/ScaleSets.h"
#include "display/frColorMap.h"
#include "display/frMaps.h"
#include "display/frVasSzam.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ResultLabels.h"
#include "ui/controls/EditListBox3D.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// The list's row height in pixels. pbColorsPaint steps by the same amount, which keeps the colour
// boxes beside their rows.
constexpr int32_t kItemHeight = 14;
constexpr int32_t kNameLength = 18;

// The key of a set combo item: its text before the first "|".
std::string ComboKey(const TTmrCombo& combo, int index) {
  // "A|B" gives "A". Without a bar, find returns npos and substr keeps the whole text.
  const std::string& t = combo.Items()->Strings(index);
  return t.substr(0, t.find('|'));
}

std::string ErrorText(int32_t id, const std::vector<std::string>& args) {
  return ProgramText(kTextErrorTitle) + "|" + FormatTextArgs(ProgramText(id), args);
}

}  // namespace

TfrmMapper::TfrmMapper(TComponent* AOwner, TfrmColorMap* legend) : TfrmDefault(AOwner), legend_(legend) {
  SetClientWidth(400);
  SetClientHeight(baseHeight_);
  auto label = [this](const char* name, int32_t text, int x, int y) {
    auto* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(this);
    l->SetCaption(ProgramText(text));
    l->SetBounds(x, y, l->Width(), l->Height());
    return l;
  };
  // The mode is the number the views use: FormShow picks the radio from v->ScaleMode and
  // ApplyToViews writes the number back, so the numbers here and the cases there must stay in
  // step.
  auto radio = [this](const char* name, int32_t text, int y, uint8_t mode) {
    auto* r = new TRadioButton(this);
    r->SetName(name);
    r->SetParent(this);
    r->SetCaption(ProgramText(text));
    r->SetBounds(150, y, 245, 18);
    r->OnClick = [this, r, mode](TObject*) {
      if (r->Checked()) SetMode(mode);
    };
    return r;
  };
  auto check = [this](const char* name, int32_t text, int y) {
    auto* c = new TCheckBox(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetCaption(ProgramText(text));
    c->SetBounds(150, y, 245, 18);
    return c;
  };
  auto button = [this](const char* name, const std::string& caption, int x, int y, int w) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetCaption(caption);
    b->SetBounds(x, y, w, 24);
    return b;
  };
  pbColors = new TPaintBox(this);
  pbColors->SetName("pbColors");
  pbColors->SetParent(this);
  pbColors->SetBounds(0, 0, 26, baseHeight_);
  pbColors->OnPaint = [this](TObject* s) { pbColorsPaint(s); };
  laSzam = label("laSzam", kTextLevelCount, 150, 8);
  teSzint = new TTmrSpinEdit(this);
  teSzint->SetName("teSzint");
  teSzint->SetParent(this);
  teSzint->SetEditType(edtCardinal);
  teSzint->SetBounds(300, 4, 50, 22);
  teSzint->SetMinValue(1);
  teSzint->SetMaxValue(kMaxLevelCount);
  teSzint->UpdateOnButtons = true;
  teSzint->OnUpdate = [this](TObject* s) { teSzintUpdate(s); };
  teSzint->OnOverflow = [this](TObject* s) {
    teSzint->SetValueInt(kMaxLevelCount);
    teSzintUpdate(s);
  };
  teSzint->OnUnderflow = [this](TObject* s) {
    teSzint->SetValueInt(1);
    teSzintUpdate(s);
  };
  laErtekskala = label("laErtekskala", kTextValueScale, 150, 34);
  laErtekskala->SetParentFont(false);
  laErtekskala->Font().Style = fsBold;
  rbAMT = radio("rbAMT", TfrmColorMap::kTextAbsWhole, 52, 0);
  rbAMR = radio("rbAMR", TfrmColorMap::kTextAbsShown, 72, 1);
  rbMMT = radio("rbMMT", TfrmColorMap::kTextMinMaxWhole, 92, 3);
  rbMMR = radio("rbMMR", TfrmColorMap::kTextMinMaxShown, 112, 4);
  rbEgyedi = radio("rbEgyedi", kTextCustom, 132, 2);
  // Replaces the handler that radio() has just set. SetMode would interpolate the levels afresh;
  // rbEgyediClick leaves them as they are or loads the set chosen in the combo.
  rbEgyedi->OnClick = [this](TObject* s) {
    if (rbEgyedi->Checked()) rbEgyediClick(s);
  };
  cbAutoInt = check("cbAutoInt", kTextAutoInterpolate, 152);
  coSet = new TTmrCombo(this);
  coSet->SetName("coSet");
  coSet->SetParent(this);
  coSet->SetBounds(150, 174, 180, 22);
  coSet->SetSorted(true);
  coSet->OnChange = [this](TObject* s) { coSetChange(s); };
  btnSetup = button("btnSetup", ". . .", 334, 174, 26);
  btnSetup->SetHint(ProgramText(kTextSetupHint));
  btnSetup->OnClick = [this](TObject* s) { btnSetupClick(s); };
  btnSave = button("btnSave", ProgramText(kTextSaveButton), 150, 200, 180);
  btnSave->OnClick = [this](TObject* s) { btnSaveClick(s); };
  cbFrissites = check("cbFrissites", kTextRefreshAtOnce, 236);
  cbMegj = check("cbMegj", kTextShowLegend, 256);
  // Set before OnClick is assigned, so this starting value cannot reach the views through
  // cbMegjClick.
  cbMegj->SetChecked(true);
  cbMegj->OnClick = [this](TObject* s) { cbMegjClick(s); };
  cbMindenhol = check("cbMindenhol", kTextAllViews, 276);
  elbSkala = new TEditListBox3D(this);
  elbSkala->SetName("elbSkala");
  elbSkala->SetParent(this);
  elbSkala->SetBounds(28, 4, 116, 200);
  elbSkala->SetEditType(edtFloat);
  elbSkala->AutoAddNew = false;
  elbSkala->CanMultiple = true;
  elbSkala->SetItemHeight(kItemHeight);
  elbSkala->OnEdit = [this](TObject* s) { elbSkalaEdit(s); };
  elbSkala->OnWrite = [this](TObject* s) { elbSkalaWrite(s); };
  btnVasSzamitas = button("btnVasSzamitas", ProgramText(kTextRebarButton), 150, 300, 240);
  btnVasSzamitas->OnClick = [this](TObject* s) { btnVasSzamitasClick(s); };
  btnOK = button("btnOK", ProgramText(220), 220, baseHeight_ - 32, 80);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnCancel = button("btnCancel", ProgramText(221), 310, baseHeight_ - 32, 80);
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  SetCaption(ProgramText(kTextMapperCaption));
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) {
    FormShow(s);
    TfrmDefault::FormShow(s);
    // The group's title stays bold in the dialog's font.
    TFont bold;
    bold.Assign(Font());
    bold.Style = fsBold;
    laErtekskala->Font().Assign(bold);
  };
  OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TfrmMapper::~TfrmMapper() = default;

TViewPanel* TfrmMapper::View() const { return legend_ ? legend_->View : nullptr; }
int32_t TfrmMapper::Component() const { return View() ? View()->Component : 0; }
const TMertekObj* TfrmMapper::Unit() const { return legend_ ? legend_->GetUnit() : nullptr; }
bool TfrmMapper::Immediate() const { return cbFrissites->Checked(); }

// The desktop numbers its views from 1. The dialog's own view is added when the desktop does not
// list it or there is no such desktop, so the result is empty only when there is no own view.
std::vector<TViewPanel*> TfrmMapper::Views() const {
  std::vector<TViewPanel*> out;
  TViewPanel* own = View();
  if (own)
    if (auto* desktop = dynamic_cast<TModellViewDesktop*>(own->Desktop))
      for (int32_t i = 1; i <= desktop->ViewCount(); ++i)
        if (TViewPanel* v = desktop->View(i)) out.push_back(v);
  if (own && std::find(out.begin(), out.end(), own) == out.end()) out.push_back(own);
  return out;
}

void TfrmMapper::FormCreate(TObject*) {
  if (ProgramSettings) {
    cbFrissites->SetChecked(ProgramSettings->GetRefreshView());
    cbAutoInt->SetChecked(ProgramSettings->GetAutoInterpolateColorRanges());
  }
  sets_.Create();
  untouched_.Create();
  // A damaged file is read as far as it goes and said so; its original is
  // kept beside it when the sets are written.
  if (sets_.LoadColorMaps() == TSkalaObj::lrDamaged) ShowError(ErrorText(kTextScaleFileDamaged, {sets_.DamageText()}));
  // The state as read from the file. SaveSets compares sets_ with it to tell the user's changes
  // from those another copy of the program made, so nothing else may alter it.
  untouched_.Assign(sets_);
}

// Keeps mode, count, levels and legend switch of all the views, not just the own one, because "all
// views" can be ticked at any later moment. The entries hold bare pointers, so the views must live
// until the dialog has closed.
void TfrmMapper::SaveViewStates() {
  saved_.clear();
  const int32_t c = Component();
  for (TViewPanel* v : Views()) {
    TSavedView s{v, v->GetComponentScaleMode(c), v->GetComponentColourCount(c), {}, v->Switches.On(swLegend)};
    v->GetComponentLevels(c, s.values);
    saved_.push_back(s);
  }
}

void TfrmMapper::FormShow(TObject*) {
  TViewPanel* v = View();
  if (!v) return;
  // Must come before the radios are set: their handlers can already write to the views when
  // immediate refresh is on.
  SaveViewStates();
  const int32_t c = Component();
  const bool rebar = c >= 81 && c <= 86;
  // Visibility is settled before the radios are checked, because SetMode and rbEgyediClick enable
  // or disable the button only while it is visible.
  btnVasSzamitas->SetVisible(rebar);
  // Makes room for the button, which ends at 324; OK and Cancel then stand at 400 - 32 = 368.
  // UpdateLayout below puts the new height into effect.
  if (rebar) baseHeight_ = 400;
  count_ = ClampLevelCount(v->ColourCount);
  lineDisplay_ = v->DisplayKind == 2;
  reverse_ = v->AnimReversed;
  mode_ = v->ScaleMode;
  if (mode_ == 2) {
    values_ = v->Levels;
    lowest_ = values_[1];
    highest_ = values_[size_t(count_)];
  }
  settingCount_ = true;
  teSzint->SetValueInt(count_);
  settingCount_ = false;
  switch (mode_) {
    case 0: rbAMT->SetChecked(true); break;
    case 1: rbAMR->SetChecked(true); break;
    case 3: rbMMT->SetChecked(true); break;
    case 4: rbMMR->SetChecked(true); break;
    default:
      rbEgyedi->SetChecked(true);
      break;
  }
  // Checking a radio runs its handler, which may change mode_ and recompute values_. Mode and
  // custom levels are therefore read from the view once more, so that the list shows what the view
  // really has.
  mode_ = v->ScaleMode;
  if (mode_ == 2) {
    values_ = v->Levels;
    lowest_ = values_[1];
    highest_ = values_[size_t(count_)];
    FillValueList();
  }
  cbAutoInt->SetEnabled(mode_ == 2);
  cbMegj->SetChecked(v->Switches.On(swLegend));
  RecomputeColours();
  UpdateLayout();
  // Filled after the radios: on the first show the combo is still empty when the custom radio is
  // checked, so rbEgyediClick finds no set to load over the view's own levels.
  FillSetCombo();
  if (mode_ == 2) SelectMatchingSet();
  btnSetup->SetEnabled(coSet->Items()->Count() > 0);
}

// Lines have one colour per level, filled bands one per gap between levels: 5 levels make 5 lines
// but 4 bands. topBox_ is also the number of boxes pbColorsPaint draws.
void TfrmMapper::RecomputeColours() {
  topBox_ = lineDisplay_ ? count_ : count_ - 1;
  if (topBox_ >= 0) ChooseScaleColours(topBox_, colours_, false, reverse_);
}

// Row i shows values_[count_ - i]: with 5 levels row 0 is values_[5] and row 4 is values_[1]. The
// selected row is kept, or moved to the last one when the list has become shorter.
void TfrmMapper::FillValueList() {
  const int selected = elbSkala->ItemIndex();
  elbSkala->Items()->Clear();
  const TMertekObj* unit = Unit();
  for (int32_t i = 0; i < count_; ++i) {
    const double v = values_[size_t(count_ - i)];
    elbSkala->Items()->Add(unit ? unit->FormatValue(v, false) : FloatToStrF(v, TFloatFormat::ffGeneral, 7, 0));
  }
  elbSkala->SetItemIndex(selected < count_ ? selected : count_ - 1);
}

// The window grows only when the list no longer fits above the buttons. With a base height of 400,
// 24 levels need 340 and leave it at 400, while 25 need 354, not less than 350, and give 404.
void TfrmMapper::UpdateLayout() {
  const int32_t h = kItemHeight * count_ + 4;
  elbSkala->SetHeight(h);
  SetClientHeight(h >= baseHeight_ - 50 ? h + 50 : baseHeight_);
  btnOK->SetTop(ClientHeight() - 32);
  btnCancel->SetTop(ClientHeight() - 32);
  pbColors->SetHeight(ClientHeight());
  RecomputeColours();
  pbColors->Invalidate();
}

// Boxes run from the top down, so box 1 takes colours_[topBox_] and the last one colours_[1]. With
// the list at top 4, line boxes start at 8, level with row 1; band boxes start half a row lower,
// at 15, between two rows. Both the colour index and the palette index are held within 0 to 30.
void TfrmMapper::pbColorsPaint(TObject*) {
  TCanvas* c = pbColors->Canvas();
  if (!c) return;
  const int32_t t = kItemHeight;
  const int32_t y0 = elbSkala->Top() - t + 2 + (lineDisplay_ ? 0 : t / 2);
  for (int32_t i = 1; i <= topBox_; ++i) {
    const TRect box{9, y0 + i * t + 2, t + 5, y0 + i * t + t - 3};
    c->Brush.Color = MapPalette[size_t(std::clamp(colours_[size_t(std::clamp(topBox_ - i + 1, 0, 30))], 0, 30))];
    c->FillRect(box);
    c->Pen.Color = clBtnShadow;
    c->MoveTo(box.Left - 1, box.Bottom);
    c->LineTo(box.Left - 1, box.Top - 1);
    c->LineTo(box.Right + 1, box.Top - 1);
  }
}

// Order matters: the levels are made for the new count before the layout, the search for a
// matching set and the views use them. settingCount_ keeps a count set by the program from being
// applied to the views here.
void TfrmMapper::teSzintUpdate(TObject*) {
  count_ = ClampLevelCount(teSzint->ValueInt());
  RecomputeLevels();
  UpdateLayout();
  if (mode_ == 2) SelectMatchingSet();
  if (Immediate() && !settingCount_) ApplyToViews();
}

// A custom scale is spread again between its two ends. In the other modes the view computes the
// levels, and their ends are remembered, so a later change to custom starts from the range last
// shown. A single level has no range: it becomes 0 and the former ends stay.
void TfrmMapper::RecomputeLevels() {
  if (mode_ == 2) {
    InterpolateLevels(values_, count_, lowest_, highest_);
  } else if (TViewPanel* v = View()) {
    v->ComputeLevels(mode_, count_, values_);
    if (count_ > 1) {
      highest_ = values_[size_t(count_)];
      lowest_ = values_[1];
    } else {
      values_[1] = 0;
    }
  }
  FillValueList();
}

void TfrmMapper::SetMode(uint8_t mode) {
  cbAutoInt->SetEnabled(mode == 2);
  mode_ = mode;
  RecomputeLevels();
  if (Immediate()) ApplyToViews();
  if (btnVasSzamitas->Visible()) btnVasSzamitas->SetEnabled(mode == 2);
}

// The levels of the former mode stay as the starting point unless a set is selected. Writing to
// the views is left to LoadSetValues or to the next edit.
void TfrmMapper::rbEgyediClick(TObject*) {
  cbAutoInt->SetEnabled(true);
  mode_ = 2;
  if (btnVasSzamitas->Visible()) btnVasSzamitas->SetEnabled(true);
  if (coSet->ItemIndex() >= 0) coSetChange(coSet);
}

// The own view takes the values for the component it shows now; the "all views" branch names the
// component, as another view may be showing a different one. appliedTo_ records how far changes
// went: 0 nowhere, 1 the own view, 2 all. It must not fall from 2 to 1, or Cancel would leave the
// other views changed.
void TfrmMapper::ApplyToViews() {
  const int32_t c = Component();
  if (cbMindenhol->Checked()) {
    for (TViewPanel* v : Views()) {
      v->SetComponentScaleMode(c, mode_);
      v->SetComponentColourCount(c, count_);
      v->SetComponentLevels(c, values_);
    }
    appliedTo_ = 2;
  } else if (TViewPanel* v = View()) {
    v->SetScaleMode(mode_);
    v->SetColourCount(count_);
    if (mode_ == 2) v->SetLevels(values_);
    if (appliedTo_ == 0) appliedTo_ = 1;
  }
}

void TfrmMapper::RestoreViews() {
  const int32_t c = Component();
  for (const TSavedView& s : saved_) {
    // Views this dialog has not written to are left alone.
    if (appliedTo_ != 2 && s.view != View()) continue;
    // The values too: a custom scale typed here never outlives a Cancel.
    s.view->SetComponentScaleMode(c, s.mode);
    s.view->SetComponentColourCount(c, s.count);
    s.view->SetComponentLevels(c, s.values);
    s.view->SetSwitch(swLegend, s.legend ? 1 : 0);
    if (s.view == View()) mode_ = s.mode;
  }
}

// The legend switches at once, whatever the immediate refresh box says, so appliedTo_ is raised
// here too; otherwise Cancel would not put the legend back.
void TfrmMapper::cbMegjClick(TObject*) {
  const uint8_t on = cbMegj->Checked() ? 1 : 0;
  if (cbMindenhol->Checked()) {
    for (TViewPanel* v : Views()) v->SetSwitch(swLegend, on);
    appliedTo_ = 2;
  } else if (TViewPanel* v = View()) {
    v->SetSwitch(swLegend, on);
    if (appliedTo_ == 0) appliedTo_ = 1;
  }
}

// Starting to edit a value makes the scale custom. Checking the radio runs rbEgyediClick, which
// also loads the set selected in the combo, if there is one.
void TfrmMapper::elbSkalaEdit(TObject*) {
  if (!rbEgyedi->Checked()) rbEgyedi->SetChecked(true);
}

void TfrmMapper::elbSkalaWrite(TObject*) {
  // A refused edit leaves this false, so it is set again for each write.
  elbSkala->AcceptWrite = true;
  const int32_t a = elbSkala->EditTag();
  if (a < 0 || a >= count_) return;
  // Unchanged text keeps the stored level. Reading the text back would replace it with its rounded
  // display value.
  if (elbSkala->EditText() == elbSkala->Items()->Strings(a)) return;
  const TMertekObj* unit = Unit();
  const double typed = elbSkala->ValueExt();
  const float x = float(unit ? unit->DisplayToBase(typed) : typed);
  if (!AcceptLevelEdit(values_, count_, a, x, Immediate(), cbAutoInt->Checked())) {
    elbSkala->AcceptWrite = false;
    return;
  }
  TakeLevelEdit(a, x);
}

// Row a belongs to values_[count_ - a]; with 5 levels an edit in row 1 goes to values_[4]. The
// typed value is stored after the interpolation, so it stands exactly as typed, and the ends are
// read again because the edit may have moved them.
void TfrmMapper::TakeLevelEdit(int32_t a, float x) {
  if (!rbEgyedi->Checked()) rbEgyedi->SetChecked(true);
  mode_ = 2;
  if (cbAutoInt->Checked()) InterpolateFrom(values_, count_, a, x);
  values_[size_t(count_ - a)] = x;
  lowest_ = values_[1];
  highest_ = values_[size_t(count_)];
  FillValueList();
  SelectMatchingSet();
  // Levels out of order stay in the dialog and do not reach the views from here; FormCloseQuery
  // refuses OK until they are put right.
  if (FindOrderError(values_, count_) < 0 && Immediate()) {
    ApplyToViews();
    appliedTo_ = cbMindenhol->Checked() ? 2 : std::max<uint8_t>(appliedTo_, 1);
  }
}

// The radio is checked first because its handler may load the selected set into values_ and
// count_; the given levels must be stored after that. The ends follow the clamped count.
void TfrmMapper::SetCustomLevels(const TLevels& values, int32_t count) {
  if (!rbEgyedi->Checked()) rbEgyedi->SetChecked(true);
  mode_ = 2;
  values_ = values;
  count_ = ClampLevelCount(count);
  lowest_ = values_[1];
  highest_ = values_[size_t(count_)];
  settingCount_ = true;
  teSzint->SetValueInt(count_);
  settingCount_ = false;
  FillValueList();
  UpdateLayout();
  SelectMatchingSet();
  if (Immediate()) ApplyToViews();
}

// Only OK is held back. Cancel must work with levels in any order, since they are thrown away.
// FindOrderError gives a list row, or a negative number when the order is right, so the faulty row
// can be selected directly.
void TfrmMapper::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) return;
  const int32_t bad = FindOrderError(values_, count_);
  if (bad < 0) return;
  CanClose = false;
  ShowError(ProgramText(kTextErrorTitle) + "|" + ProgramText(kTextOrderError));
  elbSkala->SelectItem(bad);
}

void TfrmMapper::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  // The two check boxes are remembered after Cancel as well; they are habits of the user, not part
  // of the scale.
  if (ProgramSettings) {
    ProgramSettings->SetRefreshView(cbFrissites->Checked());
    ProgramSettings->SetAutoInterpolateColorRanges(cbAutoInt->Checked());
  }
  if (ModalResult() == mrOk) {
    // With immediate refresh the views already have the changes. A failed write of the sets is
    // reported, but the dialog still closes and the views keep the new scale.
    if (!Immediate()) ApplyToViews();
    try {
      SaveSets();
    } catch (const std::exception& e) {
      ShowError(ErrorText(kTextScaleFileNotWritten, {e.what()}));
    }
    return;
  }
  // Cancel writes nothing: the file may hold sets that another copy of the
  // program saved since this dialog read it.
  if (appliedTo_ != 0) RestoreViews();
}

// ---- named sets ----

void TfrmMapper::SaveSets() {
  // Another running copy may have saved sets since this dialog read the
  // file: the dialog's changes are made on the file as it is now, by name.
  TSkalaObj now, merged;
  now.Create();
  merged.Create();
  now.LoadColorMaps();  // a damaged file is kept beside it by the save
  // Three states are compared: the file as first read, the dialog's sets and the file as it is
  // now. The user is asked about a set that the callback is called for, by name, before it is
  // replaced or deleted.
  MergeScaleSets(untouched_, sets_, now, merged, [](const std::string& name, bool deleted) {
    return AskYesNo(FormatTextArgs(ProgramText(deleted ? kTextDeleteChangedSet : kTextReplaceChangedSet), {name}), 0);
  });
  now.Assign(merged);
  now.SaveColorMaps();
}

// The combo is sorted, so an item's position says nothing about its set. The set's number, counted
// from 1, travels in the item's object pointer. It is a plain number and must not be dereferenced.
// Deleting or adding sets can make these numbers stale, so the combo is filled again after such
// changes.
void TfrmMapper::FillSetCombo() {
  coSet->Items()->Clear();
  for (int64_t i = 1; i <= sets_.Count(); ++i) {
    TColorScaleRec r{};
    if (!sets_.GetScale(i, r)) continue;
    coSet->Items()->AddObject(SetComboText(r, sets_.GetSubCount(i)), reinterpret_cast<TObject*>(intptr_t(i)));
  }
  coSet->AdjustDropDownWidth();
}

// Selects the set whose component and values equal the present levels, or no item when none does.
// This keeps the combo from naming a set that the user has since edited away from.
void TfrmMapper::SelectMatchingSet() {
  const int64_t found = sets_.FindScale(Component(), GetSetValues(values_, count_, Unit()));
  int index = -1;
  for (int i = 0; i < coSet->Items()->Count(); ++i)
    if (reinterpret_cast<intptr_t>(coSet->Items()->Objects(i)) == found) index = i;
  coSet->SetItemIndex(index);
}

bool TfrmMapper::LoadSetValues(int64_t set) {
  TSkalaAdatA stored;
  sets_.GetValues(set, stored);
  int32_t n = count_;
  // The :: is needed, as the member function of the same name hides the free one. The count goes
  // through n, so count_ changes only when the set could be used.
  const TSetFault fault = ::LoadSetValues(stored, Unit(), values_, n);
  if (fault != TSetFault::None) {
    TColorScaleRec r{};
    sets_.GetScale(set, r);
    ShowError(ErrorText(SetFaultText(fault), {r.Name.Get()}));
    return false;
  }
  count_ = n;
  highest_ = values_[size_t(count_)];
  lowest_ = values_[1];
  settingCount_ = true;
  teSzint->SetValueInt(count_);
  settingCount_ = false;
  FillValueList();
  UpdateLayout();
  if (Immediate()) ApplyToViews();
  return true;
}

// Does nothing without a selection. In another mode the first call only checks the custom radio;
// its handler calls this again, now with the radio checked, and the set is loaded once.
void TfrmMapper::coSetChange(TObject*) {
  const int index = coSet->ItemIndex();
  if (index < 0) return;
  if (!rbEgyedi->Checked()) {
    rbEgyedi->SetChecked(true);
    return;  // the custom button loads the chosen set
  }
  mode_ = 2;
  LoadSetValues(reinterpret_cast<intptr_t>(coSet->Items()->Objects(index)));
}

// Asks until the name is usable or the user gives up: an empty name or a No to replacing asks
// again. The new set lives in sets_ alone until OK, so Cancel drops it.
void TfrmMapper::btnSaveClick(TObject*) {
  std::string name;
  if (coSet->ItemIndex() >= 0) name = ComboKey(*coSet, coSet->ItemIndex());
  for (;;) {
    if (!InputQuery(ProgramText(kTextSaveTitle), ProgramText(kTextSaveMessage) + "\n" + ProgramText(kTextSaveLabel),
                    name))
      return;
    // Cut before the lookup, so that a long name is compared in the form it is stored in. Two
    // names that share their first 18 bytes count as the same set.
    name = name.substr(0, kNameLength);
    if (name.empty()) continue;
    const int64_t existing = sets_.IndexOfName(name);
    if (existing == 0) break;
    if (AskYesNo(FormatTextArgs(ProgramText(kTextReplaceSet), {name}), 0)) {
      sets_.Delete(existing);
      break;
    }
  }
  TColorScaleRec r{};
  r.Name.Set(name);
  r.Component = Component();
  std::string component;
  GetResultLabelDoc(Component(), false, 0, component);
  r.ComponentName.Set(component.substr(0, kNameLength));
  // The levels are stored as GetSetValues gives them for the shown unit; SelectMatchingSet
  // searches with the same form, so the two must agree.
  sets_.AddScale(r, GetSetValues(values_, count_, Unit()));
  FillSetCombo();
  for (int i = 0; i < coSet->Items()->Count(); ++i)
    if (ComboKey(*coSet, i) == name) coSet->SetItemIndex(i);
  btnSetup->SetEnabled(coSet->Items()->Count() > 0);
}

void TfrmMapper::btnSetupClick(TObject*) {
  TfrmMaps* maps = NewForm<TfrmMaps>(this);
  maps->SetTop(Top());
  maps->SetLeft(std::max(0, Left() - maps->Width()));
  // The set dialog works on a copy, taken back only after OK with a change. Its Cancel therefore
  // leaves sets_ as it was.
  maps->Sets().Assign(sets_);
  maps->Unit = Unit();
  maps->Selected = coSet->ItemIndex() >= 0 ? reinterpret_cast<intptr_t>(coSet->Items()->Objects(coSet->ItemIndex())) : 0;
  if (maps->ShowModal() == mrOk) {
    if (maps->Changed) {
      sets_.Assign(maps->Sets());
      FillSetCombo();
      btnSetup->SetEnabled(coSet->Items()->Count() > 0);
    }
    // Set numbers may have shifted in the other dialog, so the choice is looked up in the refilled
    // combo. If it is not there, the set matching the present levels is taken; without one,
    // coSetChange returns at once.
    const int64_t chosen = maps->SelectedSet();
    int index = -1;
    for (int i = 0; i < coSet->Items()->Count(); ++i)
      if (reinterpret_cast<intptr_t>(coSet->Items()->Objects(i)) == chosen) index = i;
    if (index >= 0) {
      coSet->SetItemIndex(index);
    } else {
      SelectMatchingSet();
    }
    coSetChange(coSet);
  }
  // The dialog is owned by this one and would otherwise stay in memory until this one is
  // destroyed.
  maps->Free();
}

// Opens with its lower right corner at the button's upper right corner.
void TfrmMapper::btnVasSzamitasClick(TObject*) {
  TfrmVasSzam* dialog = NewForm<TfrmVasSzam>(this, View() ? View()->DataBase : nullptr);
  const TPoint corner = btnVasSzamitas->ClientToScreen(TPoint{btnVasSzamitas->Width(), 0});
  dialog->SetLeft(corner.x - dialog->Width());
  dialog->SetTop(corner.y - dialog->Height());
  if (dialog->ShowModal() == mrOk) {
    // The result goes into the editor of the selected row, or of the first when none is selected,
    // as if it had been typed. The row must be selected and in edit before the text is set;
    // elbSkalaWrite then checks and takes it like any other edit.
    const int index = std::max(0, elbSkala->ItemIndex());
    elbSkala->SelectItem(index);
    elbSkala->EditItem(index);
    elbSkala->SetEditText(dialog->ResultText);
  }
  dialog->Free();
}
