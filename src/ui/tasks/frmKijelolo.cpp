/*
 * Puts the selection state on screen as a small window of buttons. Clicks go into state_, and
 * ShowState copies mode, shape and enabled flags back to the buttons; state_ in turn reaches the
 * window through the callbacks bound in the constructor. The constructor publishes both state and
 * window through global pointers, and the destructor withdraws them. MoveInto lends the window and
 * its shape palette to another host and later returns them.
 */
#include "ui/tasks/frmKijelolo.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Buttons.h"
#include "ui/tasks/frmJelTip.h"
#include "ui/tasks/frmTreeSzuro.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"

TfrmKijelolo* frmKijelolo = nullptr;

namespace {

constexpr int32_t kButton = 24;
constexpr int32_t kModeGroup = 1;

struct TPaletteButtonRow {
  const char* Name;
  const char* Glyph;
  int32_t ShortHint, LongHint;
};
// Same order as the fields array in the constructor, which stores button i through entry i.
constexpr TPaletteButtonRow kRows[] = {
    {"btnKival", "SEL_SELECT", 1280, 1281},  {"btnVisszavon", "SEL_DESELECT", 1282, 1283},
    {"btnInvert", "SEL_INVERT", 1284, 1285}, {"btnTipus", "SHAPE_BOX", 1286, 1287},
    {"btnOsszes", "SEL_ALL", 1288, 1289},    {"btnElozo", "SEL_PREVIOUS", 1290, 1291},
    {"btnReszlet", "SEL_PARTS", 1297, 1296}, {"btnSzuro", "SEL_FILTER", 1292, 1293},
};

std::string PaletteHint(int32_t shortText, int32_t longText) { return ProgramText(shortText) + "|" + ProgramText(longText); }

}  // namespace

const char* TfrmKijelolo::ShapeGlyph(uint8_t shape) {
  // Indexed by shape number, not by the order of the buttons in the strip: the polygon comes last
  // here.
  static constexpr const char* kGlyphs[] = {"SHAPE_BOX", "SHAPE_SKEWBOX", "SHAPE_SECTOR", "SHAPE_RING", "SHAPE_POLYGON"};
  return shape < 5 ? kGlyphs[shape] : nullptr;
}

TfrmKijelolo::TfrmKijelolo(TComponent* AOwner) : TFloatingForm(AOwner) {
  SetName("frmKijelolo");
  HelpContext = kSelectionPaletteHelp;
  TSpeedButton** fields[] = {&btnKival, &btnVisszavon, &btnInvert, &btnTipus,
                             &btnOsszes, &btnElozo, &btnReszlet, &btnSzuro};
  int32_t left = Header->Width() + 2;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    auto* b = new TSpeedButton(this);
    b->SetName(kRows[i].Name);
    b->SetParent(this);
    b->SetBounds(left, 2, kButton, kButton);
    b->SetFlat(true);
    b->SetGlyphFile(PictureFolder() + kRows[i].Glyph + ".bmp");
    b->SetHint(PaletteHint(kRows[i].ShortHint, kRows[i].LongHint));
    b->SetShowHint(true);
    *fields[i] = b;
    // The extra 6 pixels after the third and fourth buttons set the shape button apart. Counted
    // from the first button, the lefts are 0, 24, 48, 78, 108, 132, 156 and 180.
    left += kButton + (i == 2 || i == 3 ? 6 : 0);
  }
  for (TSpeedButton* b : {btnKival, btnVisszavon, btnInvert}) {
    b->SetGroupIndex(kModeGroup);
    b->AllowAllUp = true;
  }
  btnKival->OnClick = [this](TObject*) { ModeClick(TKijeloloState::kSelect); };
  btnVisszavon->OnClick = [this](TObject*) { ModeClick(TKijeloloState::kDeselect); };
  btnInvert->OnClick = [this](TObject*) { ModeClick(TKijeloloState::kInvert); };
  btnOsszes->OnClick = [this](TObject*) {
    if (state_.OnSelectAll) state_.OnSelectAll();
  };
  btnElozo->OnClick = [this](TObject*) {
    if (state_.OnPreviousSelection) state_.OnPreviousSelection();
  };
  btnTipus->OnClick = [this](TObject*) { btnTipusRoll(); };
  btnSzuro->OnClick = [this](TObject*) { EditPaletteFilter(this); };
  btnReszlet->OnClick = [this](TObject*) {
    if (OnPartsButton) OnPartsButton(btnReszlet);
  };

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetCaption(ProgramText(220));
  btnOK->SetHint(ProgramText(1294));
  btnOK->Default = true;
  btnOK->OnClick = [this](TObject*) {
    // The result is in place before the state is told, so code reached from ClickOK can already
    // read it.
    SetModalResult(mrOk);
    state_.ClickOK();
  };
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption(ProgramText(221));
  btnCancel->SetHint(ProgramText(1295));
  btnCancel->OnClick = [this](TObject*) {
    SetModalResult(mrCancel);
    state_.ClickCancel();
  };
  btnOK->SetBounds(left + 4, 2, 56, kButton);
  btnCancel->SetBounds(left + 64, 2, 56, kButton);
  SetClientHeight(kButton + 4);
  ShowModalButtons(false);

  // These callbacks capture this window, so the destructor has to clear them.
  state_.OnShown = [this] { ShowState(); };
  state_.IsVisible = [this] { return Visible(); };
  state_.OnModalChanged = [this](bool modal) { ShowModalButtons(modal); };
  state_.OnShowWindow = [this](bool show) { SetVisible(show); };
  // The close button ends a selection tool like Cancel.
  OnBtnClose = [this](TObject*) {
    if (state_.Modal)
      state_.ClickClose();
    else
      Hide();
  };
  // Reset comes after the buttons and callbacks exist, and before the palette is published, so
  // other code first meets it in its starting state.
  state_.Reset();
  ShowState();
  SelectionPalette = &state_;
  frmKijelolo = this;
}

TfrmKijelolo::~TfrmKijelolo() {
  // The tests matter if a newer palette has taken over the globals: destroying the older one must
  // not unhook it.
  if (SelectionPalette == &state_) SelectionPalette = nullptr;
  if (frmKijelolo == this) frmKijelolo = nullptr;
  state_.OnShown = nullptr;
  state_.IsVisible = nullptr;
  state_.OnModalChanged = nullptr;
  state_.OnShowWindow = nullptr;
}

void TfrmKijelolo::SetModal(bool modal) { state_.SetModal(modal); }

void TfrmKijelolo::MoveInto(TWinControl* host, TWinControl* focus) {
  // A palette cannot become its own parent, nor a child of the shape palette that moves along with
  // it.
  if (host == this || (host && ShapePalette && host == ShapePalette)) return;
  if (!host) {
    // Giving the palettes back twice does nothing the second time.
    if (!moved_) return;
    moved_ = false;
    if (ShapePalette) {
      ShapePalette->SetVisible(false);
      ShapePalette->SetParent(shapeHome_);
      ShapePalette->SetNextFocus(shapeFocus_);
    }
    SetParent(home_);
    home_ = shapeHome_ = shapeFocus_ = nullptr;
    return;
  }
  // Home is recorded on the first move alone. Going from home to A and then to B keeps the
  // original home, so nullptr leads back there and not to A.
  if (!moved_) {
    home_ = Parent();
    shapeHome_ = ShapePalette ? ShapePalette->Parent() : nullptr;
    shapeFocus_ = ShapePalette ? ShapePalette->NextFocus() : nullptr;
    moved_ = true;
  }
  if (Parent() != host) SetParent(host);
  if (ShapePalette && ShapePalette->Parent() != host) {
    // The strip is closed before it changes parent, as its position was worked out for the old
    // one.
    ShapePalette->SetVisible(false);
    ShapePalette->SetParent(host);
  }
  if (ShapePalette && focus) ShapePalette->SetNextFocus(focus);
  BringToFront();
}

void TfrmKijelolo::ShowModalButtons(bool modal) {
  btnOK->SetVisible(modal);
  btnCancel->SetVisible(modal);
  // The window ends behind the last visible button. From the first button's left, the filter
  // button ends at 180 + 24 = 204 and Cancel at 204 + 64 + 56 = 324.
  const int32_t right = modal ? btnCancel->Left() + btnCancel->Width() : btnSzuro->Left() + btnSzuro->Width();
  SetClientWidth(right + 3);
}

void TfrmKijelolo::ModeClick(uint8_t mode) {
  // A click on the button that is down keeps it down: one mode is always on.
  state_.SetMode(mode);
  ShowState();
}

void TfrmKijelolo::ShowState() {
  const uint8_t mode = state_.GetMode();
  // All three are set from the stored mode, whatever the click itself did to the buttons.
  btnKival->SetDown(mode == TKijeloloState::kSelect);
  btnVisszavon->SetDown(mode == TKijeloloState::kDeselect);
  btnInvert->SetDown(mode == TKijeloloState::kInvert);
  btnSzuro->SetEnabled(state_.FilterEnabled);
  btnElozo->SetEnabled(state_.PreviousEnabled);
  btnReszlet->SetEnabled(state_.PartsEnabled);
  const uint8_t shape = state_.GetShape();
  // The picture file is loaded again only when the shape differs from the one shown. The starting
  // value 255 makes the first call load it; an unknown shape leaves picture and shownShape_ alone.
  if (shape != shownShape_)
    if (const char* glyph = ShapeGlyph(shape)) {
      btnTipus->SetGlyphFile(PictureFolder() + glyph + ".bmp");
      shownShape_ = shape;
    }
}

void TfrmKijelolo::btnTipusRoll() {
  if (!ShapePalette) return;
  ShapePalette->SetVisible(true);
  // In the VCL, focusing a control that cannot take the focus raises an exception, hence the test.
  if (ShapePalette->CanFocus()) ShapePalette->SetFocus();
}

void TfrmKijelolo::PlaceDefault() {
  if (TModellViewDesktop* d = TModellViewDesktop::Current()) {
    const TPoint p = d->ClientToScreen(Point(5, 5));
    // Bounds count from the parent's client area, so the screen point is converted: screen (125,
    // 145) in a parent whose client area starts at (100, 80) gives (25, 65). Without a parent,
    // screen coordinates are used as they are.
    const TPoint q = Parent() ? Parent()->ScreenToClient(p) : p;
    SetBounds(q.x, q.y, Width(), Height());
  }
}
