/*
 * Builds the floating coordinate window and ties its nine rows of label, relative mark and edit to
 * a TKoordObj. Field numbers run from 1 and the arrays from 0, so field n sits at index n - 1.
 * Typed text goes from the edits' handlers into the object through SetFieldText; the object
 * answers through its Display pointer, which leads back to the methods that show texts, locks and
 * layout. The showing_ flag keeps these two directions apart, so that text put in by ShowFields is
 * not taken for typing. Units, captions and availability must be set before ArrangeControls, which
 * measures and places what they yield.
 */
#include "ui/tasks/frKoord.h"

#include <algorithm>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/ModelRecords.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"

namespace {

enum : int32_t {
  kTextX = 236, kTextY = 237, kTextZ = 238, kTextL = 245, kTextAlfa = 246, kTextBeta = 247, kTextRelative = 248,
  kTextHengR = 249, kTextGombR = 250, kTexth = 251, kTextHide = 3985,
};
// The program's coordinate length and angle quantities.
constexpr int32_t kCoordQuantity = 2, kAngleQuantity = 3;
// The views redraw their origin mark while this display switch is on.
constexpr int32_t kOriginMarkSwitch = 53;
constexpr int32_t kMargin = 4;

// A field keeps Tab: it goes round the window's fields rather than leaving it.
class TKoordEdit : public TTmrEdit {
 public:
  using TTmrEdit::TTmrEdit;

 protected:
  bool WantsKey(WORD key) const override { return key == VK_TAB || TTmrEdit::WantsKey(key); }
};

}  // namespace

// Builds all controls before the object gets its Display pointer, because the display methods
// index fields_, labels_ and marks_ without null checks.
TfrmKoord::TfrmKoord(TComponent* AOwner) : TFloatingForm(AOwner), koord_(std::make_unique<TKoordObj>()) {
  SetName("frmKoord");
  koord_->Sender = this;
  pmKoord = new TPopupMenu(this);
  Kikapcs1 = new TMenuItem(pmKoord);
  Kikapcs1->SetCaption(ProgramText(kTextHide));
  Kikapcs1->OnClick = [this](TObject* s) { Kikapcs1Click(s); };
  pmKoord->Items()->Add(Kikapcs1);
  GridKurzor1 = new TMenuItem(pmKoord);
  GridKurzor1->SetVisible(false);
  pmKoord->Items()->Add(GridKurzor1);
  SetPopupMenu(pmKoord);

  // Each button has a group index of its own, and AllowAllUp lets the single button of a group
  // come up again, so the two work as independent on/off switches.
  auto button = [this](int32_t group) {
    auto* b = new TSpeedButton(this);
    b->SetParent(this);
    b->SetGroupIndex(group);
    b->AllowAllUp = true;
    b->SetDown(true);  // both groups start relative
    b->SetPopupMenu(pmKoord);
    return b;
  };
  btnXYZ = button(1);
  btnXYZ->SetCaption("xyz");
  btnXYZ->OnClick = [this](TObject* s) { btnXYZClick(s); };
  btnAlfa = button(2);
  btnAlfa->SetCaption("\xCE\xB1");
  btnAlfa->OnClick = [this](TObject* s) { btnAlfaClick(s); };
  Bevel1 = new TBevel(this);
  Bevel1->SetParent(this);
  Bevel1->SetShape(TBevelShape::bsFrame);

  auto label = [this] {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetPopupMenu(pmKoord);
    return l;
  };
  for (int32_t n = 1; n <= TKoordObj::kFieldCount; ++n) {
    labels_[size_t(n - 1)] = label();
    marks_[size_t(n - 1)] = label();
    auto* e = new TKoordEdit(this);
    e->SetParent(this);
    e->SetEditType(edtFloat);
    e->ReflectTimer = false;
    e->SetPopupMenu(pmKoord);
    // Tab from elsewhere does not stop here. Once a field is entered, OnEnter makes all the fields
    // tab stops, and OnExit takes that back.
    e->SetTabStop(false);
    // Setting the caption in ShowFields can raise this event too; showing_ then keeps the
    // displayed text from being stored as if the user had typed it. The handler captures n by
    // value, since it outlives the loop.
    e->OnChange = [this, n](TObject*) {
      if (!showing_) koord_->SetFieldText(n, fields_[size_t(n - 1)]->Caption());
    };
    // Entering any one field opens both groups for typing, whatever was editable before.
    e->OnEnter = [this](TObject*) {
      SuspendDeleteShortcuts(true);
      for (TTmrEdit* f : fields_) f->SetTabStop(true);
      koord_->SetXYZEditable(true);
      koord_->SetPolarEditable(true);
    };
    // The final text is stored before ExitField, so the object deals with the leaving of a field
    // whose text it already has. When the focus moves on to another field, that field's OnEnter
    // suspends the shortcuts and sets the tab stops again.
    e->OnExit = [this, n](TObject*) {
      SuspendDeleteShortcuts(false);
      koord_->SetFieldText(n, fields_[size_t(n - 1)]->Caption());
      for (TTmrEdit* f : fields_) f->SetTabStop(false);
      koord_->ExitField(n);
    };
    e->OnKeyDown = [this, n](TObject*, WORD& key, TShiftState shift) { FieldKeyDown(n, key, shift); };
    e->OnOtherKey = [this, n](TObject*, char32_t key) { FieldOtherKey(n, key); };
    fields_[size_t(n - 1)] = e;
  }
  // The named pointers are second names for the array entries, which the form owns. Their order is
  // the field numbering of TKoordObj: X, Y, Z and L first, then the polar fields; changing one
  // side alone would put values beside the wrong labels.
  lbX = labels_[0], lbY = labels_[1], lbZ = labels_[2], lbL = labels_[3], lbHengR = labels_[4];
  lbAlfa = labels_[5], lbh = labels_[6], lbGombR = labels_[7], lbBeta = labels_[8];
  lb_dx = marks_[0], lb_dy = marks_[1], lb_dz = marks_[2], lb_dL = marks_[3], lb_dHengR = marks_[4];
  lb_da = marks_[5], lb_dh = marks_[6], lb_dGombR = marks_[7], lb_dBeta = marks_[8];
  edX = fields_[0], edY = fields_[1], edZ = fields_[2], edL = fields_[3], edHengR = fields_[4];
  edAlfa = fields_[5], edh = fields_[6], edGombR = fields_[7], edBeta = fields_[8];

  // The units come before UpdateCaptions, which writes their names into the labels, and the labels
  // before the last ArrangeControls, which takes the column width from the longest caption.
  koord_->LengthUnit = GetQuantityObject(kCoordQuantity);
  koord_->AngleUnit = GetQuantityObject(kAngleQuantity);
  if (ProgramSettings) {
    TFontSettings fonts = ProgramFonts;
    SetWindowFont(fonts[feCoordinateWindow]);
  }
  koord_->Display = this;
  UpdateCaptions();
  koord_->Redisplay();
  ArrangeControls();
}

// If the window goes while a field has the keyboard, the Delete shortcuts are given back here.
// Display is cleared because koord_ is destroyed after this body and must not call into a window
// that is half gone.
TfrmKoord::~TfrmKoord() {
  SuspendDeleteShortcuts(false);
  koord_->Display = nullptr;
}

// Passes on changes of state and drops repeats, so an exit without a matching enter, or the
// destructor's call, does not give the shortcuts back twice.
void TfrmKoord::SuspendDeleteShortcuts(bool suspend) {
  if (suspend == deleteSuspended_) return;
  deleteSuspended_ = suspend;
  if (OnSuspendDeleteShortcuts) OnSuspendDeleteShortcuts(suspend);
}

TTmrEdit* TfrmKoord::Field(int32_t field) const {
  return TKoordObj::ValidField(field) ? fields_[size_t(field - 1)] : nullptr;
}

// By the time of the click Down already holds the new state. Down means relative, hence the
// negation here and in Arrange.
void TfrmKoord::btnXYZClick(TObject*) { koord_->SetXYZAbsolute(!btnXYZ->Down()); }
void TfrmKoord::btnAlfaClick(TObject*) { koord_->SetPolarAbsolute(!btnAlfa->Down()); }
void TfrmKoord::Kikapcs1Click(TObject*) { SetVisible(false); }

// An empty name or a height of 0 keeps the present value. The pitch is capped at 2, the last of
// the three font pitches. The controls are arranged again because all their sizes are measured
// from this font.
void TfrmKoord::SetWindowFont(const TFontSetting& font) {
  TFont f = Font();
  if (!font.name.empty()) f.Name = font.name;
  f.Color = font.color;
  if (font.height != 0) f.SetHeight(font.height);
  f.Style = TFontStyles(font.style);
  f.Charset = font.charset;
  f.Pitch = TFontPitch(std::min<uint8_t>(font.pitch, 2));
  Font().Assign(f);
  ArrangeControls();
}

// A caption reads text, unit in brackets, colon; without a unit object the brackets stay empty.
// The relative marks are given their text here too, while ArrangeControls decides whether they
// show.
void TfrmKoord::UpdateCaptions() {
  const auto caption = [](int32_t text, const TMertekObj* unit) {
    return ProgramText(text) + "[" + (unit ? unit->GetUnitName() : std::string()) + "] : ";
  };
  const TMertekObj* length = koord_->LengthUnit;
  const TMertekObj* angle = koord_->AngleUnit;
  lbX->SetCaption(caption(kTextX, length));
  lbY->SetCaption(caption(kTextY, length));
  lbZ->SetCaption(caption(kTextZ, length));
  lbL->SetCaption(caption(kTextL, length));
  lbHengR->SetCaption(caption(kTextHengR, length));
  lbGombR->SetCaption(caption(kTextGombR, length));
  lbh->SetCaption(caption(kTexth, length));
  lbAlfa->SetCaption(caption(kTextAlfa, angle));
  lbBeta->SetCaption(caption(kTextBeta, angle));
  for (TLabel* m : marks_) m->SetCaption(ProgramText(kTextRelative));
}

// Measures one common size for labels, marks and edits, hides all nine rows, then lets each column
// show its available fields. Hiding first matters when the coordinate kind changes: the fields of
// the other kind are in neither column and would otherwise stay on the window.
void TfrmKoord::ArrangeControls() {
  if (!koord_) return;
  // Measured in the window's own font, on a scratch picture: the window
  // may not be on the screen yet.
  TBitmap scratch(1, 1);
  TCanvas* c = &scratch.Canvas();
  c->Font.Assign(Font());
  // Room for eight digits and the edit's border; each edit gets this same width.
  const int32_t editWidth = c->TextWidth("88888888") + 6;
  const int32_t rowHeight = c->TextHeight("1") + 4;
  int32_t labelWidth = 0;
  for (TLabel* l : labels_) labelWidth = std::max(labelWidth, c->TextWidth(l->Caption()));
  const int32_t markWidth = c->TextWidth(ProgramText(kTextRelative)) + 2;
  const int32_t buttonWidth = rowHeight + 8;
  const bool spherical = koord_->CoordKind == 1;
  const std::array<int32_t, 4> cartesian{TKoordObj::fX, TKoordObj::fY, TKoordObj::fZ, TKoordObj::fL};
  const std::array<int32_t, 3> polar = spherical
      ? std::array<int32_t, 3>{TKoordObj::fGombR, TKoordObj::fAlfa, TKoordObj::fBeta}
      : std::array<int32_t, 3>{TKoordObj::fHengR, TKoordObj::fAlfa, TKoordObj::fh};
  for (int32_t n = 1; n <= TKoordObj::kFieldCount; ++n) {
    labels_[size_t(n - 1)]->SetVisible(false);
    marks_[size_t(n - 1)]->SetVisible(false);
    fields_[size_t(n - 1)]->SetVisible(false);
  }
  const int32_t left0 = Header->Width() + kMargin;
  // The 3 * 2 is the three gaps of 2 pixels that the column leaves between button, mark, label and
  // edit.
  const int32_t columnWidth = buttonWidth + markWidth + labelWidth + editWidth + 3 * 2;
  int32_t rows = 0;
  auto column = [&](auto& fields, int32_t left, TSpeedButton* button, bool relative) {
    button->SetBounds(left, kMargin, buttonWidth, rowHeight);
    int32_t row = 0;
    for (int32_t n : fields) {
      // A field out of use does not advance row, so the next one moves up and leaves no hole.
      if (!koord_->FieldAvailable[size_t(n - 1)]) continue;
      const int32_t top = kMargin + row * (rowHeight + 2);
      const int32_t x = left + buttonWidth + 2;
      TLabel* mark = marks_[size_t(n - 1)];
      mark->SetBounds(x, top + 2, markWidth, rowHeight);
      mark->SetVisible(relative);
      labels_[size_t(n - 1)]->SetBounds(x + markWidth + 2, top + 2, labelWidth, rowHeight);
      labels_[size_t(n - 1)]->SetVisible(true);
      fields_[size_t(n - 1)]->SetBounds(x + markWidth + labelWidth + 4, top, editWidth, rowHeight);
      fields_[size_t(n - 1)]->SetVisible(true);
      ++row;
    }
    rows = std::max(rows, row);
  };
  column(cartesian, left0, btnXYZ, !koord_->XYZAbsolute);
  column(polar, left0 + columnWidth + kMargin, btnAlfa, !koord_->PolarAbsolute);
  // At least one row is counted, so the buttons fit even with no field available. With a row
  // height of 17 and four rows the height is 8 + 4 * 19 = 84.
  const int32_t height = 2 * kMargin + std::max(1, rows) * (rowHeight + 2);
  const int32_t width = left0 + 2 * columnWidth + 2 * kMargin;
  Bevel1->SetBounds(left0 - 2, 1, width - left0, height - 2);
  SetClientWidth(width);
  SetClientHeight(height);
  Header->SetHeight(height);
}

// Without settings the scroll bar counts as 13 pixels. In a parent 800 wide, with a scroll bar of
// 16 and a window of 300, the left edge comes to 800 - 4 - 16 - 300 = 480.
void TfrmKoord::PlaceDefault() {
  if (!Parent()) return;
  const int32_t s = ProgramSettings ? ProgramSettings->GetScrollButtonSize() : 13;
  const TRect c = Parent()->ClientRect();
  SetBounds(c.Right - 4 - s - Width(), c.Bottom - 4 - s - Height(), Width(), Height());
}

void TfrmKoord::GetAllowedRect(TRect& r) {
  TFloatingForm::GetAllowedRect(r);
  if (!Parent()) return;
  // Clear of the status bar at the bottom.
  r.Right -= 1;
  r.Bottom -= 1;
}

void TfrmKoord::GetWindowState(TCoordWindowState& state) { koord_->GetState(state, Left(), Top(), Visible()); }

// Takes over place and visibility but not size, which follows from font and fields. The window is
// brought inside the parent before it is shown, so it does not appear at a stored place that is
// out of reach.
void TfrmKoord::SetWindowState(const TCoordWindowState& state) {
  const TKoordWindowPlace place = koord_->SetState(state);
  SetBounds(place.Left, place.Top, Width(), Height());
  KeepInside();
  SetVisible(place.Visible);
}

// --- what the object shows ---

void TfrmKoord::ShowFields() {
  // Held for the whole loop, since each SetCaption may raise OnChange.
  showing_ = true;
  for (int32_t n = 1; n <= TKoordObj::kFieldCount; ++n) {
    TTmrEdit* e = fields_[size_t(n - 1)];
    // The field being typed in keeps its text, and the object reads it.
    if (e->Focused()) {
      koord_->SetFieldText(n, e->Caption());
      continue;
    }
    e->SetCaption(koord_->FieldText(n));
  }
  showing_ = false;
}

void TfrmKoord::Arrange() {
  btnXYZ->SetDown(!koord_->XYZAbsolute);
  btnAlfa->SetDown(!koord_->PolarAbsolute);
  UpdateCaptions();
  ArrangeControls();
}

// Works on a copy of the font and flips the bold bit alone, so colour and other styles stay. With
// ParentFont off the edit keeps this font instead of taking the window's.
void TfrmKoord::ShowLock(int32_t field, bool locked) {
  TTmrEdit* e = Field(field);
  if (!e) return;
  // A locked field stands out by its bold text.
  TFont f = e->Font();
  f.Style = locked ? TFontStyles(f.Style | fsBold) : TFontStyles(f.Style & ~fsBold);
  e->Font().Assign(f);
  e->SetParentFont(false);
}

// The fields up to fL follow the Cartesian switch and the later ones the polar switch. A closed
// field can still be focused, but it is read-only and grey.
void TfrmKoord::ShowEditable() {
  for (int32_t n = 1; n <= TKoordObj::kFieldCount; ++n) {
    const bool editable = n <= TKoordObj::fL ? koord_->XYZEditable : koord_->PolarEditable;
    TTmrEdit* e = fields_[size_t(n - 1)];
    e->SetReadOnly(!editable);
    TFont f = e->Font();
    f.Color = editable ? Font().Color : clGrayText;
    e->Font().Assign(f);
    e->SetParentFont(false);
  }
}

// The mark is drawn by the views themselves, so this asks for a repaint, and just when a mark is
// wanted and switched on. A call with draw false does nothing.
void TfrmKoord::OriginMark(bool draw) {
  TModellViewDesktop* desktop = TModellViewDesktop::Current();
  if (draw && desktop && desktop->GetActiveSwitch(kOriginMarkSwitch)) desktop->InvalidateAllViews({0});
}

void TfrmKoord::FocusActiveView() {
  TModellViewDesktop* desktop = TModellViewDesktop::Current();
  if (TViewPanel* view = desktop ? desktop->ActiveView() : nullptr)
    if (view->CanFocus()) view->SetFocus();
}

// A field out of use is refused before the window is shown. Showing comes before the focus,
// because a control in a hidden window cannot take it.
void TfrmKoord::FocusField(int32_t field) {
  TTmrEdit* e = Field(field);
  if (!e || !koord_->FieldAvailable[size_t(field - 1)]) return;
  SetVisible(true);
  if (e->CanFocus()) e->SetFocus();
}

// --- keys ---

void TfrmKoord::FieldKeyDown(int32_t field, WORD& key, TShiftState shift) {
  if (key == VK_TAB && !(shift & (ssAlt | ssCtrl))) {
    const int32_t step = (shift & ssShift) ? -1 : 1;
    for (int32_t k = 1; k < TKoordObj::kFieldCount; ++k) {
      // Adding the field count keeps the remainder from going negative. Shift+Tab from field 1
      // gives (0 - 1 + 9) % 9 + 1 = 9, and Tab from field 9 gives (8 + 1 + 9) % 9 + 1 = 1. Hidden
      // or unavailable fields are passed over by the next k.
      const int32_t n = (field - 1 + step * k + TKoordObj::kFieldCount) % TKoordObj::kFieldCount + 1;
      TTmrEdit* e = fields_[size_t(n - 1)];
      if (e->Visible() && koord_->FieldAvailable[size_t(n - 1)] && e->CanFocus()) {
        e->SetFocus();
        break;
      }
    }
    // Tab is used up even when no other field could take the focus.
    key = 0;
    return;
  }
  if (!(shift & ssAlt)) return;
  const char32_t letter = key == VK_SPACE ? U' ' : char32_t(key);
  if (letter == U' ' || koord_->FieldOfLetter(letter)) {
    // The text is stored first, so the lock applies to what stands in the field now. Alt keys that
    // name no field are left untouched for others to handle.
    koord_->SetFieldText(field, fields_[size_t(field - 1)]->Caption());
    koord_->ToggleLockByLetter(letter);
    key = 0;
  }
}

// Enter stores the text and then has the object act on it; the order matters as in OnExit. Another
// character moves the focus if it is the letter of a field, and is otherwise ignored.
void TfrmKoord::FieldOtherKey(int32_t field, char32_t key) {
  if (key == U'\r') {
    koord_->SetFieldText(field, fields_[size_t(field - 1)]->Caption());
    koord_->EnterField(field);
    return;
  }
  if (const int32_t target = koord_->FieldOfLetter(key)) FocusField(target);
}

namespace {

// The quantity object of a unit key; null when there is none.
TMertekObj* SectionPlaneQuantity(const char* key) {
  // Kinds are numbered from 1 and may have gaps, which the null test skips. The key is wrapped in
  // a string so that text is compared, not addresses.
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

// The X, Y and Z labels of the section plane's fields (document texts).
constexpr int32_t kSectionPlaneLabels[3] = {254, 255, 256};

}  // namespace

// Availability is written straight into the object's array, so the window is refreshed and
// arranged explicitly at the end. With kind 0 the left column keeps Y, Z and L, the right one
// HengR and Alfa, so the window is three rows high.
void TfrmKoord::InitSectionPlaneFields() {
  TKoordObj& k = Koord();
  k.SetCoordKind(0);
  k.SetLengthUnit(SectionPlaneQuantity("XSECTIONSIZE"));
  k.SetAngleUnit(SectionPlaneQuantity("ANGLE"));
  k.SetViewPlane(kViewYZ);
  k.SetFieldText(TKoordObj::fX, "");
  k.SetFieldText(TKoordObj::fh, "");
  k.SetXYZAbsolute(false);
  k.SetPolarAbsolute(false);
  for (int32_t f = 1; f <= TKoordObj::kFieldCount; ++f)
    k.FieldAvailable[size_t(f - 1)] = f != TKoordObj::fX && f != TKoordObj::fh;
  ShowFields();
  Arrange();
}

// The order matters: UpdateCaptions writes all the labels, and the three document texts then
// replace its X, Y and Z. Arrange calls UpdateCaptions as well, so this has to run after it for
// these texts to stay.
void TfrmKoord::UpdateSectionPlaneCaptions() {
  UpdateCaptions();
  const TMertekObj* unit = Koord().LengthUnit;
  const std::string name = unit ? unit->GetUnitName() : std::string();
  TLabel* labels[3] = {lbX, lbY, lbZ};
  for (int i = 0; i < 3; ++i)
    if (labels[i]) labels[i]->SetCaption(DocumentText(kSectionPlaneLabels[i]) + "[" + name + "] : ");
}
