/*
 * Builds the floating palettes that change what the active view shows, with the controls made once
 * and their state fetched anew. A switch palette creates one control per table row in its
 * constructor. Prepare must run before the palette is of use: it picks the rows the model needs,
 * stacks them and copies the view's switches into the boxes, and CheckClick carries a user's tick
 * back to the view. The display-mode palette sends its clicks to the view's render mode, and
 * UpdateActions reads that mode back into its actions and buttons.
 */
#include "ui/main/frmDisplayPalettes.h"

#include <algorithm>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

TfrmSwitchPalette::TfrmSwitchPalette(TComponent* AOwner, TSwitchPalette kind, TModellViewDesktop* desktop)
    : TFloatingTool(AOwner), Kind(kind), desktop_(desktop) {
  AutoHide = true;
  HideOnClick = false;
  MouseBorder = 0;
  SetBorderStyle(TFormBorderStyle::bsNone);
  // This bitmap is never drawn; its canvas only measures the captions in the palette's font, so
  // every row can get the width of the widest one.
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas().Font = Font();
  int32_t widest = 0;
  for (const TSwitchRow& r : SwitchPaletteRows(kind)) {
    const std::string caption = r.Text > 0 ? ProgramText(r.Text) : std::string();
    widest = std::max(widest, measure.Canvas().TextWidth(caption));
    // A row without a switch number becomes a plain label. It still goes into Rows, because
    // Prepare pairs Rows[i] with the table's row i.
    if (r.Switch == 0) {
      auto* l = new TLabel(this);
      l->SetName(r.Name);
      l->SetParent(this);
      l->SetCaption(caption);
      l->Font().Color = clNavy;
      Rows.push_back(l);
      continue;
    }
    auto* c = new TCheckBox(this);
    c->SetName(r.Name);
    c->SetParent(this);
    c->SetCaption(caption);
    // CheckClick reads the switch number back from the Tag.
    c->Tag = r.Switch;
    c->OnClick = [this, c](TObject*) { CheckClick(c); };
    Rows.push_back(c);
  }
  for (TControl* c : Rows) c->SetBounds(0, 0, widest + 22, kRowHeight);
  SetClientWidth(widest + 22);
  SetClientHeight(kRowHeight);
}

// Null both for an unknown name and for a row that is a label, since the cast then fails.
TCheckBox* TfrmSwitchPalette::Box(const char* name) const {
  for (TControl* c : Rows)
    if (c->Name() == name) return dynamic_cast<TCheckBox*>(c);
  return nullptr;
}

void TfrmSwitchPalette::Prepare() {
  TKorvDataBase* db = desktop_ ? desktop_->Database.get() : nullptr;
  TViewPanel* v = desktop_ ? desktop_->ActiveView() : nullptr;
  if (!db || !v) return;
  // The numbering rows count lines, surfaces and supports as they are now.
  if (Kind == spNumbering) db->ProcessChanges({ckLineElements, ckSurfaceElements, ckSupports});
  // With no ValueLabels function set, value labels count as not applying.
  const std::vector<bool> shown = ShownSwitchRows(Kind, *db, ValueLabels && ValueLabels());
  const std::vector<TSwitchRow>& rows = SwitchPaletteRows(Kind);
  TLayerVisibility layers;
  layers.Own = v->OwnLayersVisible();
  layers.Dxf = v->DxfLayersVisible();
  layers.Arch = v->ArchObjectsVisible();
  preparing_ = true;
  int32_t top = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    TControl* c = Rows[i];
    c->SetVisible(shown[i]);
    // Hidden rows take no height. With rows shown, hidden, shown the tops are 0, 0 and 16, and the
    // client height becomes 32.
    c->SetTop(shown[i] ? top : 0);
    if (shown[i]) top += kRowHeight;
    if (auto* box = dynamic_cast<TCheckBox*>(c)) box->SetChecked(SwitchRowChecked(Kind, rows[i], v->Switches, layers));
  }
  preparing_ = false;
  // With no row shown the height stays at one pixel, not zero.
  SetClientHeight(std::max(top, 1));
}

void TfrmSwitchPalette::CheckClick(TCheckBox* box) {
  // Setting the states while laying out fires clicks: they change nothing.
  if (preparing_ || !Visible() || !desktop_) return;
  TViewPanel* v = desktop_->ActiveView();
  if (!v) return;
  v->SetSwitch(int32_t(box->Tag), box->Checked() ? 1 : 0);
  v->Invalidate({0});
  // The switches are stored with the model's views.
  desktop_->Database->Changed({ckModified});
}

// ---- the display-mode palette ----

std::string DisplayModeGlyph(int32_t mode) {
  static const char* const names[] = {"MODE_DROTVAZ", "MODE_TAKART", "MODE_TEST", "MODE_LATVANY"};
  return names[mode >= 0 && mode <= 3 ? mode : 3];
}

TfrmAbrMod::TfrmAbrMod(TComponent* AOwner, TModellViewDesktop* desktop) : TFloatingTool(AOwner), desktop_(desktop) {
  HelpContext = kHelpContext;
  AutoHide = true;
  MouseBorder = 1;
  SetBorderStyle(TFormBorderStyle::bsNone);
  ActionList1 = new TActionList(this);
  struct TModeRow {
    const char *Button, *Action;
    int32_t Hint;
    TSpeedButton** Field;
    TAction** ActionField;
  };
  const TModeRow rows[] = {{"btnDrotvaz", "acDrotvaz", 1557, &btnDrotvaz, &acDrotvaz},
                           {"btnTakart", "acTakart", 1558, &btnTakart, &acTakart},
                           {"btnTest", "acTest", 5479, &btnTest, &acTest},
                           {"btnLatvany", "acLatvany", 1559, &btnLatvany, &acLatvany}};
  // Only visible buttons move this on: wireframe sits at 0, hidden lines at 29, rendered at 58,
  // and the final width is 87.
  int32_t left = 0;
  for (int32_t mode = 0; mode < 4; ++mode) {
    const TModeRow& r = rows[mode];
    TAction* action = nullptr;
    TSpeedButton* b = AddToolButton(ActionList1, r.Button, r.Action, mode, StripMenuCaption(ProgramText(r.Hint)), "",
                                    left, 29, 28,
                                    [this, mode] {
                                      // The row's index is the render mode itself, so the order of
                                      // the rows table must not change. The view is looked up at
                                      // the click, not when the palette is built.
                                      if (TViewPanel* v = desktop_->ActiveView()) v->SetRenderMode(uint8_t(mode));
                                      UpdateActions();
                                    },
                                    action);
    // All buttons may be up at once, which is the state UpdateActions needs when there is no
    // active view.
    b->AllowAllUp = true;
    b->SetGlyphFile(PictureFolder() + DisplayModeGlyph(mode) + ".bmp");
    *r.Field = b;
    *r.ActionField = action;
    // Solid display has no button of its own; its action still follows the mode.
    if (mode == 2) b->SetVisible(false);
    else left += 29;
  }
  SetClientWidth(left);
  SetClientHeight(28);
}

void TfrmAbrMod::UpdateActions() {
  const TViewPanel* v = desktop_ ? desktop_->ActiveView() : nullptr;
  // The value -1 equals no mode, so without a view every action is unchecked and every button is
  // up.
  const int32_t mode = v ? v->RenderMode : -1;
  TAction* actions[] = {acDrotvaz, acTakart, acTest, acLatvany};
  TSpeedButton* buttons[] = {btnDrotvaz, btnTakart, btnTest, btnLatvany};
  for (int32_t m = 0; m < 4; ++m) {
    actions[m]->SetChecked(mode == m);
    buttons[m]->SetDown(mode == m);
  }
}
