/*
 * Lets the user edit a working copy of the program's preferences, values_, on four tab pages. The
 * constructor builds the controls and their handlers, FormCreate reads the settings into values_
 * and fills the controls, and FormShow adds the colour scheme and the font previews. Scheme, fonts
 * and the auto-save interval go into values_ as soon as they change, while the other controls are
 * read in FormClose. The settings are written there too, and only after OK, so cancelling leaves
 * them as they were.
 */
#include "ui/main/frmPref.h"

#include <string>

#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Dialogs.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/DialogLook.h"
#include "ui/main/MainMenus.h"
#include "ui/main/SettingsDialogFrame.h"

namespace {

constexpr int32_t kClientWidth = 460;
constexpr int32_t kClientHeight = 330;
constexpr int32_t kBottomHeight = 40;

enum TPrefText : int32_t {
  kTextCaption = 2246,
  kTextDataSafety = 2247,
  kTextColours = 2249,
  kTextLanguagePage = 2252,
  kTextRecentFiles = 2254,
  kTextRecentCount = 2255,
  kTextOpenLast = 2256,
  kTextAutoSave = 2257,
  kTextAutoSaveEvery = 2258,
  kTextMinutes = 2259,
  kTextBackup = 2260,
  kTextUndo = 2261,
  kTextUndoLevels = 2262,
  kTextGroupUndo = 2263,
  kTextLanguage = 2268,
  kTextFonts = 2279,
  kTextDrawingLabels = 2284,
  kTextCoordWindow = 1383,
  kTextDefaultFonts = 3730,
  kTextOK = 220,
  kTextCancel = 221,
};

// The documentation languages by number, with the text of each name.
constexpr int32_t kLanguageTexts[kDocumentLanguageCount] = {2270, 2269, 2272, 2271, 2273,
                                                            2274, 2275, 2276, 2277, 2278};
// The background of each colour scheme's picture.
constexpr TColor kSchemeColours[4] = {clWhite, 0xD0D0D0, 0x606060, clBlack};
// One row for each scheme: the names of its picture, its radio button and the frame around the
// picture. The rows run in the order of kSchemeColours, and row k belongs to scheme number k + 1.
constexpr const char* kSchemeNames[4][3] = {{"imFeher", "rbFeher", "shFeher"},
                                            {"imVilSzurke", "rbVilSzurke", "shVilSzurke"},
                                            {"imSotSzurke", "rbSotSzurke", "shSotSzurke"},
                                            {"imFekete", "rbFekete", "shFekete"}};

// Carries a plain number in a list item's object pointer. Such a pointer must never be
// dereferenced or freed; ObjectInt turns it back into the number.
TObject* AsObject(int32_t v) { return reinterpret_cast<TObject*>(intptr_t(v)); }
int32_t ObjectInt(TObject* o) { return int32_t(reinterpret_cast<intptr_t>(o)); }

// A stored pitch above 2 falls back to the default pitch, and only the low four style bits are
// taken over. The size comes from the height alone; the setting's size field is not read.
TFont ToFont(const TFontSetting& s) {
  TFont f;
  f.Charset = s.charset;
  f.Color = s.color;
  f.Name = s.name;
  f.Pitch = s.pitch <= 2 ? TFontPitch(s.pitch) : TFontPitch::fpDefault;
  f.Style = s.style & 0x0F;
  f.SetHeight(s.height);
  return f;
}

// The reverse of ToFont, except that the name is cut to kFontNameLength characters and the size is
// recorded beside the height.
TFontSetting ToSetting(const TFont& f) {
  TFontSetting s;
  s.charset = uint8_t(f.Charset);
  s.color = f.Color;
  s.size = f.Size();
  s.height = f.Height();
  s.name = f.Name.substr(0, kFontNameLength);
  s.pitch = uint8_t(f.Pitch);
  s.style = uint8_t(f.Style & 0x0F);
  return s;
}

}  // namespace

TfrmPref::TfrmPref(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmPref");
  const TSettingsDialogFrame frame =
      MakeSettingsDialogFrame(this, kClientWidth, kClientHeight, kBottomHeight, "pcBeall",
                              {{&tsFile, "tsFile"}, {&tsSzinek, "tsSzinek"}, {&tsFontok, "tsFontok"}, {&tsDok, "tsDok"}});
  pnlBottom = frame.Bottom;
  btnOK = frame.OK;
  btnCancel = frame.Cancel;
  pcBeall = frame.Pages;
  // Shows the caption of the current page in bold; pcBeallChange keeps it in step with the tabs.
  laLap = MakeControl<TLabel>(this, pnlBottom, "laLap", 10, 12, 200, 16);
  laLap->Font().Style = fsBold;
  pcBeall->OnChange = [this](TObject* s) { pcBeallChange(s); };

  // Data safety: three groups, each under a bold heading.
  laUtFile = MakeControl<TLabel>(this, tsFile, "laUtFile", 8, 8, 300, 16);
  laUtFilSz = MakeControl<TLabel>(this, tsFile, "laUtFilSz", 24, 30, 260, 16);
  seUtFilSz = MakeControl<TSpinEdit>(this, tsFile, "seUtFilSz", 300, 26, 50, 22);
  seUtFilSz->SetMinValue(1);
  seUtFilSz->SetMaxValue(kMaxRecentFiles);
  seUtFilSz->SetMaxLength(1);
  cbUtFileBet = MakeControl<TCheckBox>(this, tsFile, "cbUtFileBet", 24, 54, 380, 18);
  laAutMent = MakeControl<TLabel>(this, tsFile, "laAutMent", 8, 84, 300, 16);
  cbAutMent = MakeControl<TCheckBox>(this, tsFile, "cbAutMent", 24, 106, 270, 18);
  cbAutMent->OnClick = [this](TObject* s) { cbAutMentClick(s); };
  seAutoSaveMinutes = MakeControl<TTmrSpinEdit>(this, tsFile, "seAutoSaveMinutes", 300, 104, 50, 22);
  seAutoSaveMinutes->SetEditType(TEditType::edtInteger);
  seAutoSaveMinutes->OnChange = [this](TObject* s) { seAutoSaveMinutesChange(s); };
  laPerc = MakeControl<TLabel>(this, tsFile, "laPerc", 356, 108, 80, 16);
  cbBizt = MakeControl<TCheckBox>(this, tsFile, "cbBizt", 24, 130, 380, 18);
  laUndo = MakeControl<TLabel>(this, tsFile, "laUndo", 8, 160, 300, 16);
  laUndoSz = MakeControl<TLabel>(this, tsFile, "laUndoSz", 24, 182, 260, 16);
  seUndoSz = MakeControl<TSpinEdit>(this, tsFile, "seUndoSz", 300, 178, 50, 22);
  seUndoSz->SetMinValue(0);
  seUndoSz->SetMaxValue(kMaxUndoLevels);
  seUndoSz->SetMaxLength(2);
  cbCsopUndo = MakeControl<TCheckBox>(this, tsFile, "cbCsopUndo", 24, 206, 380, 18);
  for (TLabel* heading : {laUtFile, laAutMent, laUndo}) heading->Font().Style = fsBold;

  // Colour schemes: a picture of each with its radio button below, and a
  // frame around the chosen one.
  for (int32_t k = 0; k < 4; ++k) {
    // Columns start at 16, 124, 232 and 340. The frame begins 4 pixels outside the picture and is
    // 8 wider and higher, so an even border shows around it.
    const int32_t left = 16 + k * 108;
    Markers[size_t(k)] = MakeControl<TShape>(this, tsSzinek, kSchemeNames[k][2], left - 4, 12, 96, 80);
    Markers[size_t(k)]->Pen().Color = clNavy;
    Markers[size_t(k)]->Pen().Width = 2;
    Markers[size_t(k)]->Brush().Style = TBrushStyle::bsClear;
    Pictures[size_t(k)] = MakeControl<TShape>(this, tsSzinek, kSchemeNames[k][0], left, 16, 88, 72);
    Pictures[size_t(k)]->Brush().Color = kSchemeColours[k];
    // The picture and the radio button share one handler; k counts from 0 but schemes from 1,
    // hence k + 1.
    Pictures[size_t(k)]->OnClick = [this, k](TObject*) { ChooseScheme(k + 1); };
    SchemeButtons[size_t(k)] = MakeControl<TRadioButton>(this, tsSzinek, kSchemeNames[k][1], left, 98, 96, 18);
    SchemeButtons[size_t(k)]->OnClick = [this, k](TObject*) { ChooseScheme(k + 1); };
  }

  // Fonts: a description and a preview of each; a click on either chooses it.
  laRajzfel = MakeControl<TLabel>(this, tsFontok, "laRajzfel", 8, 10, 200, 16);
  // The tag tells ChangeFont which font a click is for: 1 for the drawing labels, 2 for the
  // coordinate window. The label and the preview of one font carry the same tag.
  laRajzfel->Tag = 1;
  laRajzfelF = MakeControl<TLabel>(this, tsFontok, "laRajzfelF", 210, 10, 220, 16);
  shRajzfel = MakeControl<TShape>(this, tsFontok, "shRajzfel", 6, 30, 424, 54);
  pbRajzfel = MakeControl<TPaintBox>(this, tsFontok, "pbRajzfel", 8, 32, 420, 50);
  pbRajzfel->Tag = 1;
  laInfAbl = MakeControl<TLabel>(this, tsFontok, "laInfAbl", 8, 98, 200, 16);
  laInfAbl->Tag = 2;
  laInfAblF = MakeControl<TLabel>(this, tsFontok, "laInfAblF", 210, 98, 220, 16);
  shInfAbl = MakeControl<TShape>(this, tsFontok, "shInfAbl", 6, 118, 424, 54);
  pbInfAbl = MakeControl<TPaintBox>(this, tsFontok, "pbInfAbl", 8, 120, 420, 50);
  pbInfAbl->Tag = 2;
  for (TShape* frame : {shRajzfel, shInfAbl}) {
    frame->Pen().Color = clHighlight;
    frame->Brush().Style = TBrushStyle::bsClear;
    frame->SetVisible(false);
  }
  // The list type is spelled out because labels and paint boxes have different pointer types and
  // need their common base.
  for (TControl* c : std::initializer_list<TControl*>{laRajzfel, pbRajzfel, laInfAbl, pbInfAbl})
    c->OnClick = [this](TObject* s) { ChangeFont(s); };
  for (TPaintBox* box : {pbRajzfel, pbInfAbl}) {
    box->OnPaint = [this](TObject* s) { Painting(s); };
    // The frame follows the mouse: it shows around the preview under the pointer, and a move over
    // the bare page hides both frames again.
    box->OnMouseMove = [this, box](TObject*, TShiftState, int, int) {
      shRajzfel->SetVisible(box == pbRajzfel);
      shInfAbl->SetVisible(box == pbInfAbl);
    };
  }
  tsFontok->OnMouseMove = [this](TObject*, TShiftState, int, int) {
    shRajzfel->SetVisible(false);
    shInfAbl->SetVisible(false);
  };
  btnDef = MakeControl<TButton>(this, tsFontok, "btnDef", 8, 186, 160, 25);
  btnDef->OnClick = [this](TObject* s) { btnDefClick(s); };

  laNyelv = MakeControl<TLabel>(this, tsDok, "laNyelv", 8, 12, 300, 16);
  coNyelv = MakeControl<TComboBox>(this, tsDok, "coNyelv", 8, 32, 220, 22);
  coNyelv->SetStyle(TComboBoxStyle::csDropDownList);
  // Sorting puts the languages in the order of their names, so an item's index is not its language
  // number. The number travels with the item as its object.
  coNyelv->SetSorted(true);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TfrmPref::FormCreate(TObject*) {
  HelpContext = kPrefHelpContext;
  SetFormNumber(kPrefFormNumber);
  // The font is assigned before any caption is set, and Changed then tells the form that its font
  // is a new one.
  AssignDialogFont(Font());
  Font().Changed();
  if (ProgramSettings) {
    values_ = ReadPreferences(*ProgramSettings, ProgramFonts);
  } else {
    // Without settings only the two fonts come from the running program; the other values stay as
    // values_ was initialised.
    values_.DrawingFont = ProgramFonts[feScreen];
    values_.WindowFont = ProgramFonts[feCoordinateWindow];
  }

  for (int32_t n = 0; n < kDocumentLanguageCount; ++n)
    coNyelv->Items()->AddObject(ProgramText(kLanguageTexts[n]), AsObject(n));
  // The first item stays selected if the stored language matches none. Otherwise the loop finds
  // the item by its number, wherever sorting has put it.
  coNyelv->SetItemIndex(0);
  for (int32_t i = 0; i < coNyelv->Items()->Count(); ++i)
    if (ObjectInt(coNyelv->Items()->Objects(i)) == values_.Language) coNyelv->SetItemIndex(i);

  pcBeall->SetActivePageIndex(values_.Page);
  cbUtFileBet->SetChecked(values_.OpenLastFile);
  seUtFilSz->SetValue(values_.RecentFiles);
  cbBizt->SetChecked(values_.Backup);
  seUndoSz->SetValue(values_.UndoLevels);
  cbCsopUndo->SetChecked(values_.GroupUndo);
  cbAutMent->SetChecked(values_.AutoSave);
  // Called directly as well, since setting the box to a state it already has need not raise a
  // click, and the minutes field must get its range and value in either case.
  cbAutMentClick(cbAutMent);

  SetCaption(ProgramText(kTextCaption));
  tsFile->SetCaption(ProgramText(kTextDataSafety));
  tsSzinek->SetCaption(ProgramText(kTextColours));
  tsFontok->SetCaption(ProgramText(kTextFonts));
  tsDok->SetCaption(ProgramText(kTextLanguagePage));
  laUtFile->SetCaption(ProgramText(kTextRecentFiles));
  laUtFilSz->SetCaption(ProgramText(kTextRecentCount));
  cbUtFileBet->SetCaption(ProgramText(kTextOpenLast));
  laAutMent->SetCaption(ProgramText(kTextAutoSave));
  cbAutMent->SetCaption(ProgramText(kTextAutoSaveEvery));
  laPerc->SetCaption(ProgramText(kTextMinutes));
  cbBizt->SetCaption(ProgramText(kTextBackup));
  laUndo->SetCaption(ProgramText(kTextUndo));
  laUndoSz->SetCaption(ProgramText(kTextUndoLevels));
  cbCsopUndo->SetCaption(ProgramText(kTextGroupUndo));
  laNyelv->SetCaption(ProgramText(kTextLanguage));
  btnDef->SetCaption(ProgramText(kTextDefaultFonts));
  btnOK->SetCaption(ProgramText(kTextOK));
  btnCancel->SetCaption(ProgramText(kTextCancel));
  // The dialog font was assigned after the constructor had made these headings bold, so the style
  // is set once more.
  for (TLabel* heading : {laUtFile, laAutMent, laUndo}) heading->Font().Style = fsBold;
  SetActiveControl(btnOK);
  // Comes after the page captions are set, because it copies the current one into the heading at
  // the bottom.
  pcBeallChange(pcBeall);
}

void TfrmPref::FormShow(TObject*) {
  ChooseScheme(values_.Scheme);
  laRajzfel->SetCaption(ProgramText(kTextDrawingLabels));
  laInfAbl->SetCaption(ShortPart(ProgramText(kTextCoordWindow)));
  ShowFonts();
}

// The paint boxes hold the chosen fonts themselves: the descriptions are made from them and
// Painting draws with them. Every change of a font in values_ has to be followed by this call to
// become visible.
void TfrmPref::ShowFonts() {
  pbRajzfel->Font().Assign(ToFont(values_.DrawingFont));
  pbInfAbl->Font().Assign(ToFont(values_.WindowFont));
  laRajzfelF->SetCaption(FontDescription(pbRajzfel->Font()));
  laInfAblF->SetCaption(FontDescription(pbInfAbl->Font()));
  pbRajzfel->Invalidate();
  pbInfAbl->Invalidate();
}

void TfrmPref::pcBeallChange(TObject*) {
  if (TTabSheet* p = pcBeall->ActivePage()) laLap->SetCaption(p->Caption());
}

// Unticking shows 0 and disables the field, but values_ keeps the interval: with 15 minutes set,
// the field goes to 0 and ticking again brings back 15. The range is changed before the value, so
// that the new value lies within it.
void TfrmPref::cbAutMentClick(TObject*) {
  const bool on = cbAutMent->Checked();
  seAutoSaveMinutes->SetEnabled(on);
  laPerc->SetEnabled(on);
  if (on) {
    seAutoSaveMinutes->MinValueF = 1;
    seAutoSaveMinutes->MaxValueF = kMaxAutoSaveMinutes;
    seAutoSaveMinutes->SetValueInt(values_.AutoSaveMinutes);
  } else {
    seAutoSaveMinutes->MinValueF = 0;
    seAutoSaveMinutes->MaxValueF = 0;
    seAutoSaveMinutes->SetValueInt(0);
  }
}

void TfrmPref::seAutoSaveMinutesChange(TObject*) {
  // Every interval shown while ticked is the one that ticking again brings back.
  if (const int32_t v = seAutoSaveMinutes->ValueInt(); v != 0 && cbAutMent->Checked()) values_.AutoSaveMinutes = v;
}

// A number outside 1 to 4, such as an unset 0, becomes scheme 1. A button already checked is left
// alone, so a click that SetChecked may raise comes back with the same scheme and goes no further.
void TfrmPref::ChooseScheme(int32_t scheme) {
  if (scheme < 1 || scheme > 4) scheme = 1;
  values_.Scheme = scheme;
  for (int32_t k = 0; k < 4; ++k) {
    if (k + 1 == scheme && !SchemeButtons[size_t(k)]->Checked()) SchemeButtons[size_t(k)]->SetChecked(true);
    Markers[size_t(k)]->SetVisible(k + 1 == scheme);
  }
}

void TfrmPref::ChangeFont(TObject* Sender) {
  const auto* c = dynamic_cast<TControl*>(Sender);
  // Controls with another tag are ignored, so the choice below is between exactly two fonts.
  if (!c || (c->Tag != 1 && c->Tag != 2)) return;
  const bool drawing = c->Tag == 1;
  TFontDialog dialog(this);
  dialog.Font = ToFont(drawing ? values_.DrawingFont : values_.WindowFont);
  // Cancelling the font dialog leaves values_ and its change flags untouched.
  if (!dialog.Execute()) return;
  (drawing ? values_.DrawingFont : values_.WindowFont) = ToSetting(dialog.Font);
  values_.FontsChanged = true;
  if (drawing) values_.DrawingFontChosen = true;
  ShowFonts();
}

// Puts both default fonts into the working copy only; the program's own fonts change when the
// dialog is closed with OK.
void TfrmPref::btnDefClick(TObject*) {
  values_.FontsChanged = true;
  values_.WindowFont = DefaultWindowFont();
  values_.DrawingFont = DefaultDrawingFont();
  ShowFonts();
}

// The sample text is the short part of the matching label's caption, drawn in the font that
// ShowFonts put into the box. The background is filled first so that nothing of an earlier, larger
// font remains.
void TfrmPref::Painting(TObject* Sender) {
  auto* box = dynamic_cast<TPaintBox*>(Sender);
  if (!box || !box->Canvas()) return;
  TCanvas& c = *box->Canvas();
  c.Brush.Color = clWindow;
  c.FillRect(TRect{0, 0, box->Width(), box->Height()});
  c.Font.Assign(box->Font());
  const TLabel* label = box == pbRajzfel ? laRajzfel : laInfAbl;
  c.TextOut(4, 4, ShortPart(label->Caption()));
}

void TfrmPref::FormClose(TObject*, TCloseAction&) {
  // Any other way of closing ends here, and the edits in values_ are dropped.
  if (ModalResult() != mrOk) return;
  values_.RecentFiles = seUtFilSz->Value();
  values_.OpenLastFile = cbUtFileBet->Checked();
  values_.AutoSave = cbAutMent->Checked();
  // With auto-save off the field shows 0, so it is not read; the interval in values_ is then
  // written back unchanged.
  if (values_.AutoSave) values_.AutoSaveMinutes = seAutoSaveMinutes->ValueInt();
  values_.Backup = cbBizt->Checked();
  values_.UndoLevels = seUndoSz->Value();
  values_.GroupUndo = cbCsopUndo->Checked();
  values_.Page = pcBeall->ActivePageIndex();
  // The language number is taken from the item's object, not its index; -1 stands for no
  // selection.
  values_.Language = coNyelv->ItemIndex() >= 0 ? ObjectInt(coNyelv->Items()->Objects(coNyelv->ItemIndex())) : -1;
  if (ProgramSettings) ApplyPreferences(values_, *ProgramSettings, ProgramFonts, Effects);
}
