/*
 * Turns text typed into small floating windows into an angle or three scale factors, and back. The
 * base class handles the font, the placement beside the coordinate window and the Enter key, while
 * each subclass creates and wires its own controls. A subclass constructor sets ready_ once its
 * controls exist and then applies the font, which runs the first layout. Later font changes and
 * placements come back to the subclass's Arrange. Values are not pushed out: Enter sends a
 * notification, and the numbers are parsed from the fields when asked for.
 */
#include "edit/geometry/frmTrafFloat.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/text/FloatText.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/InputState.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr int32_t kAngleQuantity = 3, kDegreeUnit = 0;
constexpr double kDegree = std::numbers::pi / 180;

// Empty text, text that does not parse and infinite or NaN results all give 0, so the callers get
// a finite number without checking.
double ReadNumber(const std::string& text) {
  if (text.empty()) return 0;
  const double v = StrToFloatDef(text, 0);
  return std::isfinite(v) ? v : 0;
}

// While it lives, the commands of the window that holds a field (the main
// window, for a window floating in it) keep no Delete shortcut: its actions,
// the delete one and the popup's, and menu items with a shortcut of their
// own. A Delete typed into the field then edits the field. Every shortcut
// taken is given back when it goes.
class TDeleteShortcutsAside {
 public:
  explicit TDeleteShortcutsAside(const TControl* field) {
    if (TForm* form = GetParentForm(field)) Walk(form);
  }
  ~TDeleteShortcutsAside() {
    for (TAction* a : actions_) a->SetShortCut(kDelete);
    for (TMenuItem* i : items_) i->SetShortCut(kDelete);
  }
  TDeleteShortcutsAside(const TDeleteShortcutsAside&) = delete;
  TDeleteShortcutsAside& operator=(const TDeleteShortcutsAside&) = delete;

 private:
  static constexpr TShortCut kDelete = VK_DELETE;
  void Walk(TComponent* owner) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      TComponent* c = owner->Components(i);
      if (auto* list = dynamic_cast<TActionList*>(c)) {
        for (int k = 0; k < list->ActionCount(); ++k)
          if (TAction* a = list->Actions(k); a->GetShortCut() == kDelete) {
            actions_.push_back(a);
            a->SetShortCut(scNone);
          }
      } else if (auto* menu = dynamic_cast<TMenu*>(c)) {
        Items(menu->Items());
      }
      // Goes down into what each component owns, so action lists and menus of nested frames and
      // forms are found too.
      Walk(c);
    }
  }
  // Items that follow an action lost the shortcut with it already.
  void Items(TMenuItem* item) {
    for (int k = 0; k < item->Count(); ++k) {
      TMenuItem* i = item->Items(k);
      if (i->GetShortCut() == kDelete) {
        items_.push_back(i);
        i->SetShortCut(scNone);
      }
      Items(i);
    }
  }
  std::vector<TAction*> actions_;
  std::vector<TMenuItem*> items_;
};

}  // namespace

// The middle of the coordinate window decides the side. In a parent 800 high, a window from 100 to
// 300 has its middle at 200, above 400, so top is 300. One from 500 to 700 with h = 50 gives top
// 450, so the new window ends where the other begins.
TRect PlaceBesideCoordWindow(const TRect& coord, int32_t parentHeight, int32_t h) {
  const bool upper = (coord.Top + coord.Bottom) / 2 < parentHeight / 2;
  const int32_t top = upper ? coord.Bottom : coord.Top - h;
  return TRect{coord.Left, top, coord.Right, top + h};
}

TfrmTrafFloat::TfrmTrafFloat(TComponent* AOwner) : TFloatingForm(AOwner) {
  AutoAnchors = false;
  OnCreate = [this](TObject* s) { TFloatingForm::FormCreate(s); };
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    ApplyWindowFont();
  };
}

// Works on a copy of the current font, so an empty name or a height of 0 in the settings leaves
// that part as it was. The finished copy is assigned in one step and the layout follows, since the
// label sizes it uses depend on the font.
void TfrmTrafFloat::ApplyWindowFont() {
  const TFontSetting& font = ProgramFonts[feCoordinateWindow];
  TFont f = Font();
  if (!font.name.empty()) f.Name = font.name;
  f.Color = font.color;
  if (font.height != 0) f.SetHeight(font.height);
  // Keeps the four low style bits and, two lines on, caps the pitch at 2, so odd bytes in the
  // settings cannot give values outside these ranges.
  f.Style = TFontStyles(font.style & 0x0F);
  f.Charset = font.charset;
  f.Pitch = TFontPitch(std::min<uint8_t>(font.pitch, 2));
  Font().Assign(f);
  Rearrange();
}

void TfrmTrafFloat::FontChanged() {
  TFloatingForm::FontChanged();
  Rearrange();
}

void TfrmTrafFloat::Rearrange() {
  // Arrange is pure virtual here and its overrides use the subclass's labels and fields, so
  // nothing may be laid out before those exist.
  if (!ready_) return;
  const int32_t x0 = Header ? Header->Width() : 0;
  Arrange(ClientWidth() - x0);
}

TfrmTrafFloat::~TfrmTrafFloat() {
  // The subclass part is already destroyed when this runs, so the callback may drop its pointer to
  // the window but must not read values from it.
  if (OnGone) OnGone();
}

void TfrmTrafFloat::WireField(TTmrEdit* e) {
  e->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { FieldKeyDown(key); };
}

void TfrmTrafFloat::FieldKeyDown(WORD& key) {
  if (key != VK_RETURN) return;
  // Clears the key so that Enter counts as handled and is not processed further as a keystroke.
  key = 0;
  if (TaskManager) TaskManager->Notify(kNotifyValueTyped, this, 0, 0);
}

void TfrmTrafFloat::PlaceBesideCoordinates() {
  auto* k = CoordWindow ? dynamic_cast<TfrmKoord*>(CoordWindow->Display) : nullptr;
  TWinControl* parent = Parent();
  // Without a visible coordinate window or a parent the window stays where it is.
  if (!k || !parent || !k->Visible()) return;
  TRect coord{k->Left(), k->Top(), k->Left() + k->Width(), k->Top() + k->Height()};
  // The two windows may have different parents. The corner then goes through screen coordinates
  // into this parent's client area, while width and height carry over unchanged.
  if (k->Parent() && k->Parent() != parent) {
    const TPoint a = parent->ScreenToClient(k->Parent()->ClientToScreen(TPoint{coord.Left, coord.Top}));
    coord = TRect{a.x, a.y, a.x + k->Width(), a.y + k->Height()};
  }
  // The panel as wide as the coordinate window less the header; the height
  // follows the font, so the place is found after the layout.
  if (ready_) Arrange(k->Width() - (Header ? Header->Width() : 0));
  const TRect r = PlaceBesideCoordWindow(coord, parent->ClientHeight(), Height());
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// --- the angle ---

TfrmForgSzog::TfrmForgSzog(TComponent* AOwner) : TfrmTrafFloat(AOwner) {
  SetName("frmForgSzog");
  lmAlfa = new TLabel(this);
  lmAlfa->SetName("lmAlfa");
  lmAlfa->SetParent(this);
  teAlfa = new TTmrEdit(this);
  teAlfa->SetName("teAlfa");
  teAlfa->SetParent(this);
  teAlfa->SetEditType(edtFloat);
  teAlfa->SetText("0");
  WireField(teAlfa);
  degrees_.BaseUnit = kDegreeUnit;
  degrees_.DisplayUnit = kDegreeUnit;
  // The quantity object supplies the unit and decimals to show; without one the field works in
  // degrees.
  if (const TMertekObj* angle = GetQuantityObject(kAngleQuantity)) {
    degrees_.DisplayUnit = angle->DisplayUnit;
    degrees_.Decimals = angle->Decimals;
  }
  lmAlfa->SetCaption("\xCE\xB1 [" + degrees_.GetUnitName() + "]");
  // Must come before ApplyWindowFont, whose closing Rearrange does nothing while ready_ is false.
  ready_ = true;
  ApplyWindowFont();
}

void TfrmForgSzog::Arrange(int32_t panelWidth) {
  const int32_t x0 = Header ? Header->Width() : 0;
  constexpr int32_t kGap = 6;
  // The field as high as the label's text and 2 pixels, twice as wide as the label.
  const int32_t lw = std::max(lmAlfa->Width(), 1), h = std::max(lmAlfa->Height(), 1) + 2;
  const int32_t fw = 2 * lw;
  // The panel grows when the controls need more than was offered. A label 30 wide and 15 high
  // gives a field of 60 by 17 and a least width of 6 + 30 + 6 + 60 + 6 = 108, so a panelWidth of
  // 90 becomes 108.
  const int32_t width = std::max(panelWidth, kGap + lw + kGap + fw + kGap);
  lmAlfa->SetBounds(x0 + kGap, kGap / 2 + 1, lw, lmAlfa->Height());
  teAlfa->SetBounds(x0 + kGap + lw + kGap, kGap / 2, fw, h);
  SetClientHeight(h + kGap);
  SetClientWidth(x0 + width);
}

// Goes from the displayed unit to degrees and then to radians: with degrees shown, "90" gives
// about 1.5708.
double TfrmForgSzog::Angle() const {
  const double shown = ReadNumber(teAlfa->Text());
  return degrees_.DisplayToBase(shown) * kDegree;
}

// The inverse of Angle, but rounded to three decimals: with degrees shown, 1 radian is written as
// "57.296", so reading it back gives a slightly different number. A value that is not finite shows
// as 0.
void TfrmForgSzog::SetAngle(double radians) {
  if (!std::isfinite(radians)) radians = 0;
  teAlfa->SetText(FormatFloat("0.###", degrees_.BaseToDisplay(radians / kDegree)));
}

// --- the factors ---

TfrmSkSzorzo::TfrmSkSzorzo(TComponent* AOwner) : TfrmTrafFloat(AOwner) {
  SetName("frmSkSzorzo");
  auto label = [this](const char* name, const char* caption) {
    auto* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(this);
    l->SetCaption(caption);
    return l;
  };
  auto field = [this](const char* name) {
    auto* e = new TTmrEdit(this);
    e->SetName(name);
    e->SetParent(this);
    e->SetEditType(edtFloat);
    // 100 percent is a factor of 1, so an untouched field leaves its axis unscaled.
    e->SetText("100");
    WireField(e);
    return e;
  };
  laX = label("laX", "X %");
  teX = field("teX");
  laY = label("laY", "Y %");
  teY = field("teY");
  laZ = label("laZ", "Z %");
  teZ = field("teZ");
  for (TTmrEdit* e : {teX, teY, teZ}) WireKeys(e);
  ready_ = true;
  ApplyWindowFont();
}

void TfrmSkSzorzo::WireKeys(TTmrEdit* e) {
  // The old procedure is copied before it is replaced; the wrapper passes each message on to that
  // copy rather than to itself.
  TWndMethod inner = e->WindowProc;
  e->WindowProc = [e, inner](TMessage& m) {
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_DELETE) {
      // The guard spans just this one call, so the shortcuts return as soon as the field has
      // handled the key, even if the call throws.
      const TDeleteShortcutsAside aside(e);
      inner(m);
      return;
    }
    inner(m);
  };
}

void TfrmSkSzorzo::Arrange(int32_t panelWidth) {
  const int32_t x0 = Header ? Header->Width() : 0;
  constexpr int32_t kLeastGap = 4, kTop = 3;
  // Fields as high as a label and twice as wide as the first one; the six
  // controls spread over the panel with seven equal gaps.
  const int32_t h = std::max(laX->Height(), 1), fw = 2 * std::max(laX->Width(), 1);
  const int32_t used = laX->Width() + laY->Width() + laZ->Width() + 3 * fw;
  const int32_t width = std::max(panelWidth, used + 7 * kLeastGap);
  // With labels 20 wide the fields are 40, used is 180 and the least width 208. A panel of 250
  // leaves 70, so each gap is 10. The division rounds down, and up to 6 spare pixels stay at the
  // right edge.
  const int32_t gap = (width - used) / 7;
  int32_t x = x0 + gap;
  for (auto [l, e] : {std::pair{laX, teX}, std::pair{laY, teY}, std::pair{laZ, teZ}}) {
    l->SetBounds(x, kTop + 1, l->Width(), l->Height());
    x += l->Width() + gap;
    e->SetBounds(x, kTop, fw, h);
    x += fw + gap;
  }
  SetClientHeight(h + 2 * kTop);
  SetClientWidth(x0 + width);
}

// Gives percent, whereas SetFactors takes plain factors: after setting 0.5 this returns 50, and
// the caller has to divide by 100.
std::array<double, 3> TfrmSkSzorzo::Percent() const {
  return {ReadNumber(teX->Text()), ReadNumber(teY->Text()), ReadNumber(teZ->Text())};
}

void TfrmSkSzorzo::SetFactors(const std::array<double, 3>& f) {
  TTmrEdit* fields[3] = {teX, teY, teZ};
  // A factor that is not finite shows as 100, which means no scaling on that axis.
  for (size_t j = 0; j < 3; ++j) fields[j]->SetText(FormatFloat("0.00", std::isfinite(f[j]) ? f[j] * 100 : 100));
}

bool TfrmSkSzorzo::FocusAxis(char32_t key) {
  TTmrEdit* e = nullptr;
  if (key == 'x' || key == 'X') e = teX;
  else if (key == 'y' || key == 'Y') e = teY;
  else if (key == 'z' || key == 'Z') e = teZ;
  // A hidden window refuses the key as well, so focus is not sent to a field that cannot be seen.
  if (!e || !Visible()) return false;
  e->SetFocus();
  // With the old text selected, the next digit typed replaces it.
  e->SelectAll();
  return true;
}
