/*
 * Builds and runs the modal dialog that edits one dimension record: its marks, sizes, pens,
 * colour, layer, font and label text. A caller fills Record, LabelFont and the text members first,
 * then calls Run; showing the form loads them into the controls, and OK makes StoreControls write
 * them back. Marker values for "mixed" or "unset" travel the same path: they show as an empty
 * field, an empty choice, a grey box or a striped colour, and a control left in that state leaves
 * the record's marker alone. EditValues wraps all this for callers that have only a bundle of
 * values; there the choices made for the floating window, such as saving defaults, are hidden.
 */
#include "edit/geometry/frmKottaPar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "edit/geometry/KottaModTaszk.h"
#include "edit/geometry/frmKotta.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/text/TextMarks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/ColorBox.h"
#include "ui/views/ScopeExit.h"

// Fields show a thousand times the stored number: 0.0025 appears as 2.5, since %g keeps six digits
// and so drops the float's rounding tail. The two markers give an empty field, which ReadSize
// later takes as "keep the old value".
void TfrmKottaPar::ShowSize(TEdit* e, float v) {
  if (v == kDimSingleMixed || v == kDimSingleUnset) {
    e->SetText("");
    return;
  }
  char b[32];
  std::snprintf(b, sizeof b, "%g", double(v) * 1000);
  e->SetText(b);
}

// The inverse of ShowSize: "2.5" becomes 0.0025. An empty field, or text that does not begin with
// a number, returns keep unchanged, so a marker in the record survives an untouched field.
float TfrmKottaPar::ReadSize(const TEdit* e, float keep) {
  const std::string t = e->Text();
  if (t.empty()) return keep;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // strtod also accepts words such as "inf" and "nan", so the finite test is needed beside the
  // test that something was parsed.
  if (end == t.c_str() || !std::isfinite(v)) return keep;
  return float(v / 1000);
}

// With 0 as the fallback, empty text, unreadable text and a typed zero all give 0, so one
// comparison rejects the three cases.
bool TfrmKottaPar::SizeHoldsValue(const TEdit* e) {
  const float v = ReadSize(e, 0);
  return v != 0;
}

namespace {

// Also used for Record.Layer, which carries the same integer markers as a colour.
bool ColorMixed(int32_t c) { return c == kDimIntMixed || c == kDimIntUnset; }

TFontSetting FontSettingOf(const TFontDef& d) {
  TFontSetting f;
  f.charset = d.Charset;
  f.color = TColor(d.Color);
  f.size = d.Size;
  f.height = d.Height;
  f.name = d.Name.Get();
  f.pitch = d.Pitch;
  f.style = uint8_t(d.Style & 0x0F);
  return f;
}

// Leaves the font's own size or name in place where the definition holds none, so a partly filled
// definition still gives a usable font.
void FontDefToFont(const TFontDef& d, TFont& f) {
  f.Charset = d.Charset;
  f.Color = TColor(d.Color);
  // A height takes precedence over a size. FontToFontDef stores both, so a font that has been
  // through the dialog comes back by its height.
  if (d.Height != 0) f.SetHeight(d.Height);
  else if (d.Size > 0) f.SetSize(d.Size);
  const std::string name = d.Name.Get();
  if (!name.empty()) f.Name = name;
  // The pitch is a raw byte in the definition; values above 2 fall outside the three pitches of
  // the enum and become the default one.
  f.Pitch = d.Pitch <= 2 ? TFontPitch(d.Pitch) : TFontPitch::fpDefault;
  f.Style = TFontStyles(d.Style & 0x0F);
}

void FontToFontDef(const TFont& f, TFontDef& d) {
  d.Charset = f.Charset;
  d.Color = uint32_t(f.Color);
  d.Size = f.Size();
  d.Height = f.Height();
  d.Name.Set(f.Name);
  d.Pitch = uint8_t(f.Pitch);
  d.Style = uint8_t(f.Style & 0x0F);
}

}  // namespace

// Holds the units dialog as a function that other code can install through the returned reference.
// Being a local static it exists from the first call on, whatever the order in which other globals
// are set up. It may be empty, so test it before calling, as UnitsClick does.
std::function<bool()>& DimensionUnitsDialog() {
  static std::function<bool()> dialog;
  return dialog;
}

// Creates the controls directly on the form at provisional places; BuildTabs then moves them onto
// the tabs and sets the final height. Keep that order, because BuildTabs works on the controls
// that exist when it runs.
TfrmKottaPar::TfrmKottaPar(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmKottaPar");
  DrawBox1->SetVisible(false);
  SetCaption(ProgramText(kTextCaption));
  SetClientWidth(470);
  SetClientHeight(370);
  static const char* const kMarkNames[kMarkCount] = {"tbTick", "tbTickStrong", "tbArrow", "tbTriangle",
                                                     "tbTriangleStr", "tbTriangleFilled", "tbCircleStr",
                                                     "tbCircleFilled", "tbPlus"};
  static const char* const kMarkCaptions[kMarkCount] = {"/", "//", "->", "|>", "|>|", "#>", "o", "*", "+"};
  for (int i = 0; i < kMarkCount; ++i) {
    auto* b = new TSpeedButton(this);
    b->SetName(kMarkNames[i]);
    b->SetParent(this);
    b->SetBounds(8 + i * 28, 8, 26, 26);
    b->SetGroupIndex(1);
    // Lets the group stand with no button down. LoadControls needs this when the record's mark
    // matches no index, and StoreControls then leaves the mark as it was.
    b->AllowAllUp = true;
    b->SetCaption(kMarkCaptions[i]);
    tbMarks[i] = b;
  }
  // Each group of exclusive choices in a frame of its own.
  const auto group = [this](const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto* g = new TGroupBox(this);
    g->SetName(name);
    g->SetParent(this);
    g->SetBounds(x, y, w, h);
    return g;
  };
  const auto radio = [this](TWinControl* parent, const char* name, const std::string& caption, int32_t x,
                            int32_t y) {
    auto* r = new TRadioButton(this);
    r->SetName(name);
    r->SetParent(parent);
    r->SetCaption(caption);
    r->SetBounds(x, y, 150, 20);
    return r;
  };
  const auto check = [this](const char* name, const std::string& caption, int32_t x, int32_t y, int32_t w) {
    auto* c = new TCheckBox(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetCaption(caption);
    c->SetBounds(x, y, w, 20);
    return c;
  };
  const auto edit = [this](const char* name, const std::string& caption, int32_t x, int32_t y) {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetCaption(caption);
    l->SetBounds(x, y + 3, 40, 16);
    auto* e = new TEdit(this);
    e->SetName(name);
    e->SetParent(this);
    e->SetBounds(x + 42, y, 60, 22);
    return e;
  };
  TGroupBox* place = group("gbPlace", 8, 38, 150, 50);
  rbInside = radio(place, "rbInside", ProgramText(kTextInside), 6, 4);
  rbOutside = radio(place, "rbOutside", ProgramText(kTextOutside), 6, 26);
  TGroupBox* orient = group("gbOrientation", 164, 38, 298, 50);
  rbAuto = radio(orient, "rbAuto", ProgramText(kTextAuto), 6, 4);
  rbHoriz = radio(orient, "rbHoriz", ProgramText(kTextHorizontal), 6, 26);
  rbVertik = radio(orient, "rbVertik", ProgramText(kTextVertical), 150, 4);
  rbAligned = radio(orient, "rbAligned", ProgramText(kTextParallel), 150, 26);
  cbSeged = check("cbSeged", ProgramText(kTextExtension), 8, 94, 200);
  lmd = edit("lmd", "d", 8, 118);
  lmx = edit("lmx", "x", 164, 118);
  lmy = edit("lmy", "y", 320, 118);
  lmh = edit("lmh", "h", 8, 144);
  lmz = edit("lmz", "z", 164, 144);
  cbByLayer = check("cbByLayer", ProgramText(kTextByLayer), 320, 146, 140);
  const auto combo = [this](const char* name, int32_t x, int32_t y, int32_t w) {
    auto* c = new TComboBox(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetStyle(TComboBoxStyle::csDropDownList);
    c->SetBounds(x, y, w, 22);
    return c;
  };
  pscMain = combo("pscMain", 8, 170, 96);
  pscExt = combo("pscExt", 108, 170, 96);
  lwcMain = combo("lwcMain", 214, 170, 80);
  lwcExt = combo("lwcExt", 298, 170, 80);
  // The order of the items is part of the data: item 0 is "by layer" (stored as -1) and item n is
  // pen style n - 1. A new style must go at the end, and the limits in LoadControls must grow with
  // it.
  for (TComboBox* c : {pscMain, pscExt}) {
    c->Items()->Add(ProgramText(kTextByLayer));
    for (const char* style : {"_______", "_ _ _ _", ". . . .", "_ . _ .", "_ . . _"}) c->Items()->Add(style);
  }
  for (TComboBox* c : {lwcMain, lwcExt}) {
    c->Items()->Add(ProgramText(kTextByLayer));
    // The weights follow "by layer", so item n belongs to kLineWeights[n - 1]; WeightItem and
    // StoreControls both count on this shift by one.
    for (double w : kLineWeights) {
      char b[16];
      std::snprintf(b, sizeof b, "%.2f", w);
      c->Items()->Add(b);
    }
  }
  cbValue = check("cbValue", ProgramText(kTextValue), 8, 202, 140);
  cbUnit = check("cbUnit", ProgramText(kTextUnit), 164, 202, 140);
  TGroupBox* prefix = group("gbPrefix", 8, 224, 454, 28);
  rbSmall = radio(prefix, "rbSmall", ProgramText(kTextSmall), 4, 4);
  rbCapitals = radio(prefix, "rbCapitals", ProgramText(kTextCapitals), 156, 4);
  rbUser = radio(prefix, "rbUser", ProgramText(kTextUser), 308, 4);
  coPrefix = new TComboBox(this);
  coPrefix->SetName("coPrefix");
  coPrefix->SetParent(this);
  coPrefix->SetBounds(8, 258, 100, 22);
  for (const char* s : {"dX=", "dY=", "dZ=", "dL=", "DX=", "DY=", "DZ=", "DL=", "X=", "Y=", "Z=", "L="})
    coPrefix->Items()->Add(s);
  coPostfix = new TComboBox(this);
  coPostfix->SetName("coPostfix");
  coPostfix->SetParent(this);
  coPostfix->SetBounds(120, 258, 100, 22);
  for (const char* s : {"*", "**", "***", "****"}) coPostfix->Items()->Add(s);
  laText = new TLabel(this);
  laText->SetName("laText");
  laText->SetParent(this);
  laText->SetBounds(240, 261, 220, 16);
  cbAll = check("cbAll", ProgramText(kTextAll), 8, 294, 220);
  cbDef = check("cbDef", ProgramText(kTextDefault), 8, 316, 220);
  btnDef = new TButton(this);
  btnDef->SetName("btnDef");
  btnDef->SetParent(this);
  btnDef->SetCaption(ProgramText(kTextRestore));
  btnDef->SetBounds(240, 294, 120, 25);
  btnDef->OnClick = [this](TObject*) { RestoreDefaults(); };
  btnOK->SetCaption(ProgramText(kTextOK));
  btnCancel->SetCaption(ProgramText(kTextCancel));
  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, ClientHeight() - 33, 82, 25);
  BuildTabs();
  const auto preview = [this](TObject*) { UpdatePreview(); };
  for (TRadioButton* r : {rbSmall, rbCapitals, rbUser}) r->OnClick = preview;
  cbValue->OnClick = preview;
  cbUnit->OnClick = preview;
  coPrefix->OnChange = preview;
  coPostfix->OnChange = preview;
  BuildKindPages();
  OnCreate = [this](TObject* s) { TfrmPara::FormCreate(s); };
  // The layers come before the controls: FillLayers may create the first layer, and LoadControls
  // reads the current layer's colour for a record coloured by layer.
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FillLayers();
    LoadControls();
  };
  OnCloseQuery = [this](TObject*, bool& canClose) {
    // Only OK is checked, and only for the floating window. EditValues clears that flag, because
    // an empty size there can stand for records that differ and must not hold the dialog open.
    if (ModalResult() != mrOk || !FloatingWindowShown) return;
    if (TEdit* e = Invalid()) {
      canClose = false;
      // The size lies on the settings tab.
      PageControl1->SetActivePage(tsSettings);
      e->SetFocus();
    }
  };
}

void TfrmKottaPar::BuildTabs() {
  // The settings of the kind on the first tab, the label's text pieces on
  // the second; the layer, the scope boxes and the buttons stay below them.
  SetClientHeight(430);
  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetBounds(4, 4, ClientWidth() - 8, 300);
  tsSettings = new TTabSheet(this);
  tsSettings->SetName("tsSettings");
  tsSettings->SetPageControl(PageControl1);
  tsSettings->SetCaption(ProgramText(kTextSettingsTab));
  tsText = new TTabSheet(this);
  tsText->SetName("tsText");
  tsText->SetPageControl(PageControl1);
  tsText->SetCaption(ProgramText(kTextTextTab));
  const auto move = [](TControl* c, TWinControl* parent, int32_t x, int32_t y) {
    c->SetParent(parent);
    c->SetBounds(x, y, c->Width(), c->Height());
  };
  // The frame of the prefix buttons is kept in no member, so it is found through one of its
  // buttons.
  TControl* prefixGroup = rbSmall->Parent();
  // The list is copied first because SetParent takes a control out of the form's own list; moving
  // controls while counting through that list would skip some.
  std::vector<TControl*> own;
  for (int i = 0; i < ControlCount(); ++i) own.push_back(Controls(i));
  for (TControl* c : own) {
    // These stay on the form, either because they serve both tabs or because they are the tabs
    // themselves. Whatever has no case of its own below lands on the settings tab, so a control
    // added in the constructor goes there by default.
    if (c == PageControl1 || c == DrawBox1 || c == btnOK || c == btnCancel || c == cbAll || c == cbDef ||
        c == btnDef)
      continue;
    if (c == cbValue) move(c, tsText, 8, 8);
    else if (c == cbUnit) move(c, tsText, 164, 8);
    else if (c == prefixGroup) move(c, tsText, 8, 34);
    else if (c == coPrefix) move(c, tsText, 8, 70);
    else if (c == coPostfix) move(c, tsText, 120, 70);
    else if (c == laText) continue;
    else c->SetParent(tsSettings);
  }
  btnUnitsFormats = new TButton(this);
  btnUnitsFormats->SetName("btnUnitsFormats");
  btnUnitsFormats->SetParent(tsText);
  btnUnitsFormats->SetCaption(ProgramText(kTextUnitsFormats));
  btnUnitsFormats->SetBounds(240, 68, 160, 25);
  btnUnitsFormats->OnClick = [this](TObject*) { UnitsClick(); };
  // The preview on a shape of its own colour.
  shPreview = new TShape(this);
  shPreview->SetName("shPreview");
  shPreview->SetParent(tsText);
  shPreview->SetBounds(8, 110, 436, 40);
  shPreview->Brush().Color = clWhite;
  laText->SetParent(tsText);
  laText->SetBounds(16, 122, 420, 16);
  // The colour beside the by-layer box; the picture of mixed colours over it.
  shSzin = new TShape(this);
  shSzin->SetName("shSzin");
  shSzin->SetParent(tsSettings);
  shSzin->SetBounds(390, 170, 50, 22);
  shSzin->OnClick = [this](TObject*) { ColorClick(); };
  shSzin->SetHint(ProgramText(kTextColor));
  shSzin->SetShowHint(true);
  imMulti = new TPaintBox(this);
  imMulti->SetName("imMulti");
  imMulti->SetParent(tsSettings);
  // Takes the same rectangle as shSzin; the code that shows one of the two hides the other.
  imMulti->SetBounds(390, 170, 50, 22);
  imMulti->SetVisible(false);
  imMulti->OnClick = [this](TObject*) { ColorClick(); };
  imMulti->OnPaint = [this](TObject*) {
    TCanvas* c = imMulti->Canvas();
    if (!c) return;
    const TColor colors[4] = {clRed, clLime, clBlue, clYellow};
    // The division drops a remainder, so the last stripe runs to the full width: at 50 wide the
    // stripes are 12 each and the fourth covers 36 to 50.
    const int32_t w = imMulti->Width() / 4;
    for (int i = 0; i < 4; ++i) {
      c->Brush.Color = colors[i];
      c->FillRect(TRect{i * w, 0, i == 3 ? imMulti->Width() : (i + 1) * w, imMulti->Height()});
    }
  };
  cbByLayer->OnClick = [this](TObject*) { ByLayerClick(); };
  btnFonts = new TButton(this);
  btnFonts->SetName("btnFonts");
  btnFonts->SetParent(tsSettings);
  btnFonts->SetBounds(8, 236, 300, 25);
  btnFonts->OnClick = [this](TObject*) { FontsClick(); };
  btnFonts->SetVisible(false);
  // Below the tabs: the layer, the scope boxes, the defaults.
  auto* laLayer = new TLabel(this);
  laLayer->SetParent(this);
  laLayer->SetCaption(ProgramText(kTextLayer));
  laLayer->SetBounds(8, 313, 60, 16);
  coLayers = new TComboBox(this);
  coLayers->SetName("coLayers");
  coLayers->SetParent(this);
  coLayers->SetStyle(TComboBoxStyle::csDropDownList);
  coLayers->SetBounds(70, 310, 150, 22);
  coLayers->OnChange = [this](TObject*) { LayerChanged(); };
  sbLayers = new TSpeedButton(this);
  sbLayers->SetName("sbLayers");
  sbLayers->SetParent(this);
  sbLayers->SetCaption("L");
  sbLayers->SetHint(ProgramText(kTextLayersHint));
  sbLayers->SetShowHint(true);
  sbLayers->SetBounds(224, 310, 22, 22);
  // The layers dialog is not part of the program yet: the button does nothing.
  cbAll->SetBounds(8, 340, cbAll->Width(), cbAll->Height());
  cbDef->SetBounds(8, 362, cbDef->Width(), cbDef->Height());
  btnDef->SetBounds(260, 340, btnDef->Width(), btnDef->Height());
  // Placed again because the form grew since the constructor put the buttons down: at a client
  // height of 430 their top is 397, and at a width of 470 OK starts at 284.
  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, ClientHeight() - 33, 82, 25);
  PageControl1->SetActivePage(tsSettings);
}

// The shape's brush is also where the chosen colour is kept: ShownColor reads it back and
// StoreControls saves it. The preview text is given the same colour.
void TfrmKottaPar::ShowColor(TColor color) {
  shSzin->Brush().Color = color;
  shSzin->Invalidate();
  laText->Font().Color = color;
  laText->Invalidate();
}

TColor TfrmKottaPar::ShownColor() const { return shSzin->Brush().Color; }

void TfrmKottaPar::ColorClick() {
  const TColor chosen = PickColor(GetCursorPos(), ShownColor());
  // Picking the colour already shown changes nothing, so "by layer" stays ticked. While the
  // striped picture is up no single colour is shown, so any result counts as a choice.
  if (chosen == ShownColor() && !imMulti->Visible()) return;
  // Lets StoreControls overwrite a mixed colour; without it the record would keep its marker.
  colorChosen_ = true;
  cbByLayer->SetChecked(false);
  imMulti->SetVisible(false);
  shSzin->SetVisible(true);
  ShowColor(chosen);
}

void TfrmKottaPar::ByLayerClick() {
  // The flag stops the tick set by LoadControls from acting like a click of the user, which would
  // hide the striped picture or change the colour during loading.
  if (loading_ || !cbByLayer->Checked()) return;
  // By layer: the current layer's colour shows.
  TLayerRec layer{};
  if (Layers && Layers->Current() > 0) {
    Layers->GetCurrentLayerRecord(layer);
    ShowColor(TColor(layer.Color));
  }
  imMulti->SetVisible(false);
  shSzin->SetVisible(true);
}

void TfrmKottaPar::FillLayers() {
  coLayers->Items()->Clear();
  if (!Layers) return;
  // The layer list gets a first layer when it has none.
  Layers->EnsureDefaultLayer();
  Layers->FillCombo(*coLayers->Items());
  int32_t pos = 0;
  // The floating window starts from the model's current layer. Otherwise the record's layer is
  // looked up; a mixed or unknown one leaves pos at 0 and nothing is chosen, so StoreControls
  // keeps the record's layer.
  if (FloatingWindowShown) {
    pos = Layers->Current();
  } else if (!ColorMixed(Record.Layer)) {
    const int32_t layer = Record.Layer;
    for (int32_t i = 1; i <= Layers->Count(); ++i)
      if (Layers->LayerAt(i) == layer) pos = i;
  }
  loading_ = true;
  // Each item's object slot carries the layer's position, counted from 1, as a number cast to a
  // pointer. It must only be cast back, as LayerChanged and StoreControls do, and never followed.
  coLayers->SetItemIndex(pos > 0 ? coLayers->Items()->IndexOfObject(reinterpret_cast<TObject*>(intptr_t(pos))) : -1);
  loading_ = false;
}

void TfrmKottaPar::LayerChanged() {
  const int i = coLayers->ItemIndex();
  if (!Layers || i < 0) return;
  Layers->SetCurrent(int32_t(reinterpret_cast<intptr_t>(coLayers->Items()->Objects(i))));
  // The new layer is current by now, so the same handler can fetch its colour for a dimension
  // coloured by layer.
  if (cbByLayer->Checked()) ByLayerClick();
}

void TfrmKottaPar::ShowFontButton() {
  TFont f;
  FontDefToFont(LabelFont, f);
  // A size of the mixed marker: the labels' fonts differ.
  const bool differ = LabelFont.Size == kDimIntMixed || LabelFont.Height == kDimIntMixed;
  btnFonts->SetCaption((differ ? ProgramText(kTextFontsDiffer) : FontDescription(f)) + "...");
}

void TfrmKottaPar::FontsClick() {
  TFontDialog dialog(this);
  FontDefToFont(LabelFont, dialog.Font);
  if (!dialog.Execute()) return;
  FontToFontDef(dialog.Font, LabelFont);
  FontChosen = true;
  ShowFontButton();
  // A font colour of its own becomes the label's colour.
  if (dialog.Font.Color != ShownColor()) {
    colorChosen_ = true;
    cbByLayer->SetChecked(false);
    imMulti->SetVisible(false);
    shSzin->SetVisible(true);
    ShowColor(dialog.Font.Color);
  }
}

void TfrmKottaPar::UnitsClick() {
  auto& dialog = DimensionUnitsDialog();
  if (dialog) dialog();
  // Redrawn even when no dialog is installed or it was cancelled; the sample value is formatted
  // afresh, so changed units show at once.
  UpdatePreview();
}

// Gives the combo item for a stored width: -1 (no choice) for the markers, 0 for any other
// negative width, meaning by layer, else the nearest table weight plus one. The markers are tested
// first so that they cannot pass for a width.
int32_t TfrmKottaPar::WeightItem(float weight) {
  if (weight == kDimSingleMixed || weight == kDimSingleUnset) return -1;
  if (weight < 0) return 0;
  const double mm = double(weight) * 1000;
  int32_t best = 0;
  // The strict comparison keeps the earlier entry when two weights are equally near. The limit 24
  // must match the length of kLineWeights.
  for (int32_t i = 1; i < 24; ++i)
    if (std::fabs(kLineWeights[i] - mm) < std::fabs(kLineWeights[best] - mm)) best = i;
  return best + 1;
}

// 1 is small, 2 is capitals and any other number is the user's own prefix. The number is also
// remembered, because LoadControls sets the buttons again from it when the form shows.
void TfrmKottaPar::SetPrefixStyle(int32_t style) {
  prefixStyle_ = style;
  if (rbUser) {
    rbSmall->SetChecked(style == 1);
    rbCapitals->SetChecked(style == 2);
    rbUser->SetChecked(style != 1 && style != 2);
  }
}

int32_t TfrmKottaPar::GetPrefixStyle() const {
  if (rbSmall->Checked()) return 1;
  if (rbCapitals->Checked()) return 2;
  return 0;
}

// Brings every control in line with Record and the text members, discarding unsaved input; it runs
// when the form shows and again after RestoreDefaults.
void TfrmKottaPar::LoadControls() {
  const TDimensionRec& r = Record;
  for (int i = 0; i < kMarkCount; ++i) tbMarks[i]->SetDown(r.Mark == i);
  rbInside->SetChecked(r.LabelPos == 0);
  rbOutside->SetChecked(r.LabelPos == 1);
  rbAuto->SetChecked(r.LabelOrientation == 0);
  rbHoriz->SetChecked(r.LabelOrientation == 1);
  rbVertik->SetChecked(r.LabelOrientation == 2);
  rbAligned->SetChecked(r.LabelOrientation == 3);
  if (r.Gap == kDimSingleMixed) {
    // Lets the user click back to the grey state after trying the other two, and so still leave
    // differing gaps alone.
    cbSeged->SetAllowGrayed(true);
    cbSeged->SetState(TCheckBoxState::cbGrayed);
    lmd->SetText("");
  } else {
    // A negative gap means no extension. The field then shows 0, so ticking the box without typing
    // stores a gap of 0.
    cbSeged->SetChecked(r.Gap >= 0);
    ShowSize(lmd, r.Gap < 0 ? 0.0f : r.Gap);
  }
  ShowSize(lmx, r.EndX);
  ShowSize(lmy, r.EndY);
  ShowSize(lmh, r.TickSize);
  ShowSize(lmz, r.TextGap);
  loading_ = true;
  cbByLayer->SetChecked(r.Color == -1);
  loading_ = false;
  colorChosen_ = false;
  // Mixed colours show as the many-coloured picture until one is chosen.
  const bool mixed = ColorMixed(r.Color);
  imMulti->SetVisible(mixed);
  shSzin->SetVisible(!mixed);
  // By layer shows the current layer's colour, or the table's default colour when there is no
  // layer to ask.
  if (r.Color == -1) {
    TLayerRec layer{};
    if (Layers && Layers->Current() > 0) Layers->GetCurrentLayerRecord(layer);
    ShowColor(Layers && Layers->Current() > 0 ? TColor(layer.Color) : TColor(TDBDimensionObj::kDefaultColor));
  } else if (!mixed) {
    ShowColor(TColor(r.Color));
  }
  btnFonts->SetVisible(r.Kind == dkAnnotation || r.Kind == dkResultLabel);
  ShowFontButton();
  // The text options are no part of a label's settings.
  tsText->SetTabVisible(r.Kind != dkAnnotation && r.Kind != dkResultLabel);
  // The text tab opens only when it was asked for and this kind has it; labels fall back to the
  // settings.
  PageControl1->SetActivePage(Page == 1 && tsText->TabVisible() ? tsText : tsSettings);
  const auto penItem = [](int32_t style) {
    if (style == kDimIntMixed || style == kDimIntUnset) return -1;
    // A negative style is by layer, item 0; style 2 gives item 3, and styles above 4 share the
    // last item.
    return style < 0 ? 0 : std::min(style, 4) + 1;
  };
  pscMain->SetItemIndex(penItem(r.MainPenStyle));
  pscExt->SetItemIndex(penItem(r.ExtPenStyle));
  lwcMain->SetItemIndex(WeightItem(r.MainPenWidth));
  lwcExt->SetItemIndex(WeightItem(r.ExtPenWidth));
  cbValue->SetChecked(ValueShown);
  cbUnit->SetChecked(r.ShowUnit == 1);
  coPrefix->SetText(PrefixText);
  coPostfix->SetText(PostfixText);
  // The automatic prefixes are for the linear kinds only.
  const bool linear = r.Kind == dkOrthogonal || r.Kind == dkAligned;
  rbSmall->SetEnabled(linear);
  rbCapitals->SetEnabled(linear);
  SetPrefixStyle(prefixStyle_);
  // The preview comes last, since it reads the buttons and fields set before it.
  ShowKindPage();
  LoadKindPage();
  UpdatePreview();
}

void TfrmKottaPar::UpdatePreview() {
  coPrefix->SetEnabled(rbUser->Checked());
  cbUnit->SetEnabled(cbValue->Checked());
  std::string text;
  if (rbUser->Checked())
    text = coPrefix->Text();
  else
    text = rbSmall->Checked() ? "dX =" : "DX =";
  // The number is a sample, not a measured dimension, formatted by the quantity that fits the
  // kind: angle, level or length.
  if (cbValue->Checked()) {
    const bool unit = cbUnit->Checked() && cbUnit->Enabled();
    if (Record.Kind == dkAngle) {
      text += DimensionAngleQuantity().FormatValue(sample_, unit);
    } else if (Record.Kind == dkPlanLevel || Record.Kind == dkElevationLevel) {
      // Plan and elevation levels have a plus option each. The sign is added only to a sample
      // above zero, so 0 appears without one.
      const bool sign = (Record.Kind == dkPlanLevel ? rbSzintPlusz : rbMagasPlusz)->Checked();
      text += (sign && sample_ > 0 ? "+" : "") + LevelQuantity().FormatValue(sample_, unit, false, false);
    } else {
      text += DimensionLengthQuantity().FormatValue(sample_, unit);
    }
  }
  text += coPostfix->Text();
  laText->SetCaption(text);
}

// Returns the field that keeps OK from closing the form, or null. On page 0 that is the tick size,
// which must not be zero or empty; other pages judge their own fields.
TEdit* TfrmKottaPar::Invalid() const {
  if (KindPage() != 0) return InvalidKindPage();
  return SizeHoldsValue(lmh) ? nullptr : lmh;
}

// Writes the controls into Record, then passes the result to the table as far as the boxes ask.
// Each field falls back to the record's present value, so Record must still hold what LoadControls
// showed.
void TfrmKottaPar::StoreControls() {
  TDimensionRec& r = Record;
  // Mixed colours stay unwritten unless a colour (or by layer) was chosen.
  if (cbByLayer->Checked()) r.Color = -1;
  else if (colorChosen_ || !ColorMixed(r.Color)) r.Color = int32_t(ColorToRGB(ShownColor()) & 0x00FFFFFF);
  if (Layers && coLayers->ItemIndex() >= 0) {
    const int32_t pos = int32_t(reinterpret_cast<intptr_t>(coLayers->Items()->Objects(coLayers->ItemIndex())));
    if (pos >= 1 && pos <= Layers->Count()) r.Layer = Layers->LayerAt(pos);
  }
  const int32_t page = KindPage();
  if (page <= 1)
    for (int i = 0; i < kMarkCount; ++i)
      if (tbMarks[i]->Down()) r.Mark = uint8_t(i);
  // The linear page's own controls; the other pages store theirs below.
  if (page == 0) {
    if (rbInside->Checked()) r.LabelPos = 0;
    if (rbOutside->Checked()) r.LabelPos = 1;
    TRadioButton* orient[4] = {rbAuto, rbHoriz, rbVertik, rbAligned};
    for (int i = 0; i < 4; ++i)
      if (orient[i]->Checked()) r.LabelOrientation = uint8_t(i);
    switch (cbSeged->State()) {
      case TCheckBoxState::cbUnchecked: r.Gap = -1; break;
      // Text that cannot be read keeps the old gap, or 0 if the extension was off before; a
      // negative fallback would switch it off again despite the tick.
      case TCheckBoxState::cbChecked: r.Gap = ReadSize(lmd, r.Gap < 0 ? 0.0f : r.Gap); break;
      default: break;  // grayed: the records keep their own
    }
    r.EndX = ReadSize(lmx, r.EndX);
    r.EndY = ReadSize(lmy, r.EndY);
    r.TickSize = ReadSize(lmh, r.TickSize);
    r.TextGap = ReadSize(lmz, r.TextGap);
  }
  if (page <= 1) {
    // An undecided combo (mixed records) leaves the records' own values.
    if (pscMain->ItemIndex() >= 0) r.MainPenStyle = pscMain->ItemIndex() - 1;
    if (pscExt->ItemIndex() >= 0) r.ExtPenStyle = pscExt->ItemIndex() - 1;
    // The reverse of WeightItem: item 0 stores -1, and a table weight of 0.25 is stored as
    // 0.00025.
    if (lwcMain->ItemIndex() >= 0)
      r.MainPenWidth = lwcMain->ItemIndex() == 0 ? -1.0f : float(kLineWeights[lwcMain->ItemIndex() - 1] / 1000);
    if (lwcExt->ItemIndex() >= 0)
      r.ExtPenWidth = lwcExt->ItemIndex() == 0 ? -1.0f : float(kLineWeights[lwcExt->ItemIndex() - 1] / 1000);
  }
  // A unit without a value makes no sense, so it is saved only while the value box allows it. On
  // page 3 the record keeps its own setting.
  if (page != 3) r.ShowUnit = cbUnit->Checked() && cbUnit->Enabled() ? 1 : 0;
  StoreKindPage();
  ValueShown = cbValue->Checked();
  PrefixText = coPrefix->Text();
  PostfixText = coPostfix->Text();
  prefixStyle_ = GetPrefixStyle();
  if (Table) {
    if (cbAll->Checked()) {
      Table->ApplyStyleToFamily(r);
      // The family's text is a pattern in which a marker stands for each dimension's value: prefix
      // "L=" and postfix "*" give "L=", marker, "*". For the automatic prefixes the pattern has
      // none, and the style number goes along separately.
      std::string text = GetPrefixStyle() == 0 ? PrefixText : std::string();
      if (ValueShown) text += kDimensionValueMarkUtf8;
      text += PostfixText;
      // Level marks and labels keep their own texts.
      if (page <= 1) Table->ApplyTextToFamily(r.Kind, GetPrefixStyle(), text);
    }
    // The box is also tested for being visible, so a tick left on a hidden box has no effect.
    if (cbFontAll->Visible() && cbFontAll->Checked()) Table->ApplyFontAndColor(LabelFont, r);
    if (cbDef->Checked()) {
      Table->SaveStyle(StyleIndex, r);
      // A label's font is its kind's default font from now on.
      if (ProgramSettings && (r.Kind == dkAnnotation || r.Kind == dkResultLabel)) {
        const TFontSetting font = FontSettingOf(LabelFont);
        if (r.Kind == dkAnnotation) ProgramSettings->SetAnnotationFont(font);
        else ProgramSettings->SetResultFont(font);
      }
      // The level page's other symbol is kept with it.
      if (r.Kind == dkPlanLevel) Table->SaveLevelSymbol(4, ElevationLevel);
      if (r.Kind == dkElevationLevel) Table->SaveLevelSymbol(3, PlanLevel);
    }
  }
}

void TfrmKottaPar::RestoreDefaults() {
  if (!Table) return;
  // The default style replaces the whole record, but the layer is a matter of where the dimension
  // lies and is put back.
  const int32_t layer = Record.Layer;
  Table->GetDefaultStyle(StyleIndex, Record);
  Record.Layer = layer;
  if (Record.Kind == dkAnnotation || Record.Kind == dkResultLabel) {
    LabelFont = Table->DefaultLabelFont;
    FontChosen = true;
  }
  PrefixText.clear();
  PostfixText.clear();
  prefixStyle_ = 0;
  ValueShown = true;
  // Only the dialog changes here; the table is written when OK leads to StoreControls.
  LoadControls();
}

// True only on OK. After a cancel Record and LabelFont may already differ, through RestoreDefaults
// or the font dialog, so a caller must take the results only when this returns true.
bool TfrmKottaPar::Run() {
  ShowModal();
  if (ModalResult() != mrOk) return false;
  StoreControls();
  return true;
}

// Edits the bundle v in a form of its own. It returns false with v untouched when the kind has no
// style or the user cancels; v is written only after Run has succeeded.
bool TfrmKottaPar::EditValues(TComponent* owner, TDimensionEditValues& v) {
  if (TDBDimensionObj::StyleOfKind(v.StyleKind) < 0) return false;
  auto* form = NewForm<TfrmKottaPar>(owner);
  // Frees the form on each way out below, including the early returns.
  TScopeExit freed{[form] { form->Free(); }};
  TfrmKottaPar& dlg = *form;
  dlg.FloatingWindowShown = false;
  dlg.Page = 0;
  dlg.StyleIndex = TDBDimensionObj::StyleOfKind(v.StyleKind);
  // The edit applies the result itself: the family and default boxes are the window's.
  for (TCheckBox* c : {dlg.cbAll, dlg.cbDef, dlg.cbFontAll}) c->SetVisible(false);
  const bool label = v.StyleKind == dkAnnotation || v.StyleKind == dkResultLabel;
  if (label) {
    dlg.TextLines.clear();
    size_t from = 0;
    // The "less or equal" gives empty text one empty line and keeps an empty last line after a
    // final line feed. "A\r\nB" yields "A", its carriage return removed, then "B", and ends when
    // from reaches 5.
    while (from <= v.Texts.size()) {
      size_t lf = v.Texts.find('\n', from);
      if (lf == std::string::npos) lf = v.Texts.size();
      std::string line = v.Texts.substr(from, lf - from);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      dlg.TextLines.push_back(line);
      from = lf + 1;
    }
  }
  dlg.Record = v.Rec;
  dlg.SetPrefixStyle(v.PrefixChoice);
  dlg.PrefixText = v.Prefix;
  dlg.PostfixText = v.Postfix;
  // Any value but 0 ticks the box, so the mixed state 3 starts out ticked; the starting state is
  // kept to see later whether the user changed it.
  const bool valueShown = v.ValueShown != 0;
  dlg.ValueShown = valueShown;
  dlg.SetSampleValue(v.Sample);
  dlg.LabelFont = v.Font;
  if (FrmKotta) dlg.Layers = FrmKotta->Layers();
  if (!dlg.Run()) return false;
  // The font is handed back only if it was chosen, so a definition with mixed sizes is not written
  // over the labels by accident.
  if (dlg.FontChosen) v.Font = dlg.LabelFont;
  if (label) {
    v.Texts.clear();
    for (size_t i = 0; i < dlg.TextLines.size(); ++i) v.Texts += (i ? "\r\n" : "") + dlg.TextLines[i];
    v.Rec = dlg.Record;
    // A label has no prefix, value or unit choices, so those members of v stay as the caller gave
    // them.
    return true;
  }
  v.Rec = dlg.Record;
  v.PrefixChoice = dlg.GetPrefixStyle();
  v.Prefix = dlg.PrefixText;
  v.Postfix = dlg.PostfixText;
  // A mixed 3 survives as long as the box ends as it began; unticking it gives 0. A plain 0 or 1
  // simply follows the box.
  if (v.ValueShown != 3 || dlg.ValueShown != valueShown) v.ValueShown = dlg.ValueShown ? 1 : 0;
  const uint8_t unit = v.Rec.ShowUnit;
  v.ShowUnit = unit == 1 ? 1 : unit == kDimBoolMixed ? 3 : 0;
  return true;
}
