/*
 * Runs the floating tool window for dimension lines, angle and level marks, annotations and result
 * labels. A style number from 0 to 6 links the tool buttons, the styles in the model's dimension
 * table and the task that draws. Starting a tool loads its style into Working, the record for the
 * next item; finished records gather in Pending, and the pieces of a split line in Chain. The text
 * field shows a composed label, but typing in it replaces prefix, value and postfix by the typed
 * text. Layer, plane and level choices follow the active view and are refreshed on showing.
 */
#include "edit/geometry/frmKotta.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/KottaTaszk.h"
#include "edit/geometry/SzintKottaTaszk.h"
#include "edit/geometry/SzogKottaTaszk.h"
#include "edit/geometry/TextKottaTaszk.h"
#include "edit/geometry/frmKottaPar.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextMarks.h"
#include "foundation/background/GeomList.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

// Points to the window constructed last; the constructor sets it and the destructor clears it.
TfrmKotta* FrmKotta = nullptr;

namespace {

constexpr int32_t kButton = 26, kGap = 4;
// Tool button groups: the kinds, and the planes.
constexpr int32_t kToolGroup = 1, kPlaneGroup = 2;

}  // namespace

TfrmKotta::TfrmKotta(TComponent* AOwner, TModellViewDesktop* desktop) : TFloatingForm(AOwner), Desktop(desktop) {
  SetName("frmKotta");
  const int32_t x0 = Header ? Header->Width() + kGap : kGap;
  int32_t x = x0;
  // Returns the left edge for the next button and moves on by one button width, so the order of
  // the calls below is the order on screen.
  const auto next = [&x] {
    const int32_t at = x;
    x += kButton;
    return at;
  };
  tbOrtho = MakeButton("tbOrtho", "|-|", next(), kGap, kToolGroup);
  tbOrtho->SetHint(ProgramText(kHintOrtho));
  tbAligned = MakeButton("tbAligned", "/", next(), kGap, kToolGroup);
  tbAligned->SetHint(ProgramText(kHintAligned));
  tbAngle = MakeButton("tbAngle", "<", next(), kGap, kToolGroup);
  tbAngle->SetHint(ProgramText(kHintAngle));
  tbLevel = MakeButton("tbLevel", "v", next(), kGap, kToolGroup);
  tbLevel->SetHint(ProgramText(kHintLevel));
  // The Tag holds the style number that a click passes on. The level button stands for two styles,
  // 3 for plan and 4 for elevation, and UpdateLevelTool switches its Tag between them.
  tbLevel->Tag = 4;
  tbAnnotation = MakeButton("tbAnnotation", "A", next(), kGap, kToolGroup);
  tbAnnotation->SetHint(ProgramText(kHintAnnotation));
  tbAnnotation->Tag = 5;
  tbResult = MakeButton("tbResult", "R", next(), kGap, kToolGroup);
  tbResult->SetHint(ProgramText(kHintResult));
  tbResult->Tag = 6;
  tbOrtho->Tag = 0;
  tbAligned->Tag = 1;
  tbAngle->Tag = 2;
  tbResult->SetEnabled(false);
  x += kGap;
  tbPar = MakeButton("tbPar", "...", next(), kGap, 0);
  tbPar->SetHint(ProgramText(kHintPar));
  tbPar->OnClick = [this](TObject*) { EditParameters(0); };
  const int32_t row2 = kGap + kButton + kGap;
  x = x0;
  tbPlaneX = MakeButton("tbPlaneX", "X", next(), row2, kPlaneGroup);
  tbPlaneY = MakeButton("tbPlaneY", "Y", next(), row2, kPlaneGroup);
  tbPlaneZ = MakeButton("tbPlaneZ", "Z", next(), row2, kPlaneGroup);
  for (TSpeedButton* b : {tbPlaneX, tbPlaneY, tbPlaneZ})
    b->OnClick = [](TObject*) {
      if (TaskManager) TaskManager->Notify(kNotifyDimensionPlane, nullptr, 0, 0);
    };
  tbSmart = MakeButton("tbSmart", "+|+", next(), row2, 0);
  tbSmart->SetHint(ProgramText(kHintSmart));
  // A group of its own with AllowAllUp makes this a button that stays down until it is clicked
  // again.
  tbSmart->SetGroupIndex(3);
  tbSmart->AllowAllUp = true;
  x += kGap;
  coLayers = new TComboBox(this);
  coLayers->SetName("coLayers");
  coLayers->SetParent(this);
  coLayers->SetStyle(TComboBoxStyle::csDropDownList);
  // Sorting means that the list index says nothing about a layer's position, so the position is
  // read from the item's object instead.
  coLayers->SetSorted(true);
  coLayers->SetBounds(x, row2, 110, kButton - 2);
  coLayers->OnChange = [this](TObject*) { LayerChanged(); };
  x += 110;
  // Opens the layer manager once it exists.
  sbLayers = MakeButton("sbLayers", "L", next(), row2, 0);
  teDimText = new TEdit(this);
  teDimText->SetName("teDimText");
  teDimText->SetParent(this);
  teDimText->SetBounds(tbPar->Left() + kButton + kGap, kGap, 170, kButton - 2);
  teDimText->OnChange = [this](TObject*) { TextChanged(); };
  btnCloseBig = MakeButton("btnCloseBig", "x", teDimText->Left() + 170 + kGap, kGap, 0);
  btnCloseBig->SetHint(ProgramText(kHintClose));
  btnCloseBig->OnClick = [this](TObject*) { CloseTool(); };
  OnBtnClose = [this](TObject*) { CloseTool(); };
  SetClientWidth(std::max(btnCloseBig->Left() + kButton, x) + kGap);
  SetClientHeight(row2 + kButton + 8);
  OnCreate = [this](TObject* s) { TFloatingForm::FormCreate(s); };
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    FormShow();
  };
  OnHide = [this](TObject*) { FormHide(); };
  if (const TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr) Tolerance = db->ModelTolerance();
  ShowValue(0);
  SetVisible(false);
  FrmKotta = this;
}

TfrmKotta::~TfrmKotta() {
  // Guarded because a window made later may have taken over the pointer, and that one must stay
  // registered.
  if (FrmKotta == this) FrmKotta = nullptr;
}

TSpeedButton* TfrmKotta::MakeButton(const char* name, const std::string& caption, int32_t left, int32_t top,
                                    int32_t group) {
  auto* b = new TSpeedButton(this);
  b->SetName(name);
  b->SetParent(this);
  b->SetBounds(left, top, kButton, kButton);
  b->SetFlat(true);
  b->SetShowHint(true);
  b->SetCaption(caption);
  if (group) {
    b->SetGroupIndex(group);
    // The kind buttons may all be up, while a click can't raise the pressed plane button. Group 0
    // gives a plain push button.
    b->AllowAllUp = group == kToolGroup;
  }
  // The Tag is read at the click and not captured as a number, because it is set after this call
  // and changes for the level button.
  if (group == kToolGroup) b->OnClick = [this, b](TObject*) { ToolClick(int32_t(b->Tag)); };
  return b;
}

TDBDimensionObj* TfrmKotta::DimensionTable() const {
  return Desktop && Desktop->Database ? &Desktop->Database->Dimensions() : nullptr;
}

TSpeedButton* TfrmKotta::ToolButton(int32_t style) const {
  switch (style) {
    case 0: return tbOrtho;
    case 1: return tbAligned;
    case 2: return tbAngle;
    case 3:
    case 4: return tbLevel;
    case 5: return tbAnnotation;
    default: return tbResult;
  }
}

// Not a pure query: it refreshes the level button's Tag from the active view first, and if no
// usable tool is pressed it presses the annotation button and returns 5.
int32_t TfrmKotta::CurrentTool() {
  if (tbLevel->Down()) UpdateLevelTool(nullptr);
  for (TSpeedButton* b : {tbOrtho, tbAligned, tbAngle, tbLevel, tbAnnotation})
    if (b->Down()) return int32_t(b->Tag);
  if (tbResult->Enabled() && tbResult->Down()) return int32_t(tbResult->Tag);
  tbAnnotation->SetDown(true);
  return int32_t(tbAnnotation->Tag);
}

void TfrmKotta::SetTool(int32_t style) {
  style = std::clamp(style, 0, 6);
  // Holds until the next CurrentTool call, which chooses between 3 and 4 again from the active
  // view.
  if (style == 3 || style == 4) tbLevel->Tag = style;
  for (TSpeedButton* b : {tbOrtho, tbAligned, tbAngle, tbLevel, tbAnnotation, tbResult}) b->SetDown(false);
  ToolButton(style)->SetDown(true);
}

// Copies the style fields one by one, not the whole record, so that the layer, the offset and the
// node references already in Working survive a change of style.
void TfrmKotta::LoadStyle(int32_t style) {
  TDBDimensionObj* t = DimensionTable();
  if (!t) return;
  style = std::clamp(style, 0, 6);
  const TDimensionRec& s = t->Styles[style];
  Working.Kind = uint8_t(TDBDimensionObj::KindOfStyle(style));
  Working.Color = s.Color;
  Working.ShowUnit = s.ShowUnit;
  Working.LabelPos = s.LabelPos;
  Working.LabelOrientation = s.LabelOrientation;
  Working.Mark = s.Mark;
  Working.Gap = s.Gap;
  Working.EndX = s.EndX;
  Working.EndY = s.EndY;
  Working.TickSize = s.TickSize;
  Working.TextGap = s.TextGap;
  Working.MainPenStyle = s.MainPenStyle;
  Working.ExtPenStyle = s.ExtPenStyle;
  Working.MainPenWidth = s.MainPenWidth;
  Working.ExtPenWidth = s.ExtPenWidth;
  Working.Decimals = s.Decimals;
  // A negative count stands for the default: styles 0 and 1 take it from the length quantity, 2
  // from the angle, 3 and 4 from the level, while 5 gets 2 and 6 gets 0.
  if (Working.Decimals < 0) {
    if (style <= 1) Working.Decimals = DimensionLengthQuantity().Decimals;
    else if (style == 2) Working.Decimals = DimensionAngleQuantity().Decimals;
    else if (style <= 4) Working.Decimals = LevelQuantity().Decimals;
    else if (style == 5) Working.Decimals = 2;
    else Working.Decimals = 0;
  }
  PrefixStyle = t->PrefixStyles[style];
}

void TfrmKotta::StartTool() {
  const int32_t t = CurrentTool();
  LoadStyle(t);
  PrefixText.clear();
  PostfixText.clear();
  if (TDBDimensionObj* table = DimensionTable()) PrefixStyle = table->PrefixStyles[t];
  // Muted so that clearing the field isn't taken for typing, which would set the prefix style and
  // the unit display in the table to 0.
  muteText_ = true;
  teDimText->SetText("");
  muteText_ = false;
  // Worked out before PreviousTool is overwritten below. It is true just for a change between
  // orthogonal and aligned, the two kinds served by the same task class.
  const bool switching = (t == 0 && PreviousTool == 1) || (t == 1 && PreviousTool == 0);
  if (t <= 1) {
    UpdatePlaneButtons({0, 0, 0});
    const int32_t* hints = t == 0 ? kOrthoPlaneHints : kAlignedPlaneHints;
    tbPlaneX->SetHint(ProgramText(hints[0]));
    tbPlaneY->SetHint(ProgramText(hints[1]));
    tbPlaneZ->SetHint(ProgramText(hints[2]));
    tbSmart->SetEnabled(true);
    PreviousTool = t;
    // A running task of that class is told of the new kind and goes on; otherwise a new one is
    // started if the manager allows it.
    if (switching && TaskManager && dynamic_cast<TKottaOrthoTaszk*>(TaskManager->CurrentTask)) {
      TaskManager->Notify(kNotifyDimensionKindSwitch, nullptr, 0, 0);
    } else if (TaskManager && TaskManager->CanStart(kLevelEditor)) {
      TaskManager->StartTask(std::make_unique<TKottaOrthoTaszk>(kLevelEditor));
    }
  } else {
    // The planes and the splitting at nodes apply to styles 0 and 1, so here the buttons are
    // raised as well as disabled, and PlaneButton then returns 0.
    for (TSpeedButton* b : {tbPlaneX, tbPlaneY, tbPlaneZ, tbSmart}) {
      b->SetHint("");
      b->SetEnabled(false);
      b->SetDown(false);
    }
    PreviousTool = t;
    // The field was cleared above, so this leaves a single empty line in Texts, which LabelText
    // reports as no text.
    if (t == 5 || t == 6) TextsFromField();
    if (TaskManager && TaskManager->CanStart(kLevelEditor)) {
      if (t == 2) TaskManager->StartTask(std::make_unique<TSzogKottaTaszk>(kLevelEditor));
      else if (t == 3 || t == 4) TaskManager->StartTask(std::make_unique<TSzintKottaTaszk>(kLevelEditor));
      else TaskManager->StartTask(std::make_unique<TTextKottaTaszk>(kLevelEditor, t == 6));
    }
  }
  if (TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr) v->Invalidate({0});
}

void TfrmKotta::ToolClick(int32_t style) {
  SetTool(style);
  // A second click on the tool already started opens its parameters. SetTool has pressed the
  // button again by then, since the click itself may have raised it. If the active view changed
  // from plan to elevation, the level style goes from 3 to 4, the comparison fails and the tool
  // starts anew.
  if (TDBDimensionObj::KindOfStyle(CurrentTool()) == Working.Kind && PreviousTool >= 0 &&
      (PreviousTool == CurrentTool()))
    EditParameters(0);
  else
    StartTool();
}

void TfrmKotta::CloseTool() {
  if (FrameTask && TaskManager) {
    TTaskObj* frame = FrameTask;
    // Cleared before the task is freed, so a CloseTool reached from within Free finds no task and
    // can't free it twice.
    FrameTask = nullptr;
    TTaskManager::TDispatch dispatch(TaskManager);
    frame->Free();
  }
  SetVisible(false);
}

// The dialog works on copies of the current style, texts and font, and they are taken back here
// only on OK. The dialog object is freed on leaving, whatever the result, and the view is
// repainted in both cases.
bool TfrmKotta::EditParameters(int32_t page) {
  auto* form = NewForm<TfrmKottaPar>(this);
  TScopeExit freed{[form] { form->Free(); }};
  TfrmKottaPar& dlg = *form;
  dlg.FloatingWindowShown = Visible();
  dlg.Page = page;
  dlg.SetPrefixStyle(PrefixStyle);
  dlg.PrefixText = PrefixText;
  dlg.PostfixText = PostfixText;
  dlg.ValueShown = ValueShown;
  dlg.StyleIndex = CurrentTool();
  // Working may differ from the table's style, because LoadStyle has put real numbers in place of
  // negative decimals.
  dlg.Record = Working;
  dlg.SetSampleValue(LastValue);
  dlg.Table = DimensionTable();
  dlg.Layers = Layers();
  LabelFont(dlg.LabelFont);
  if (dlg.Table) {
    // Both level styles go along, since either can be edited whichever of them is current.
    dlg.PlanLevel = dlg.Table->Styles[3];
    dlg.ElevationLevel = dlg.Table->Styles[4];
  }
  dlg.TextLines = Texts;
  const bool ok = dlg.Run();
  if (ok) {
    // The window's layer combo takes the layer the dialog made current.
    if (Visible()) FillLayers();
    // Must come before Working is replaced below: the font belongs to the kind that was current
    // when the dialog opened.
    if (TDBDimensionObj* t = DimensionTable(); t && dlg.FontChosen)
      (Working.Kind == dkResultLabel ? t->ResultLabelFont : t->AnnotationFont) = dlg.LabelFont;
    Working = dlg.Record;
    if (TDBDimensionObj* t = DimensionTable()) {
      t->Styles[std::clamp(dlg.StyleIndex, 0, 6)] = Working;
      t->PrefixStyles[std::clamp(dlg.StyleIndex, 0, 6)] = dlg.GetPrefixStyle();
      // The level page edits both level styles.
      if (dlg.StyleIndex == 3) t->Styles[4] = dlg.ElevationLevel;
      if (dlg.StyleIndex == 4) t->Styles[3] = dlg.PlanLevel;
    }
    PrefixStyle = dlg.GetPrefixStyle();
    PrefixText = dlg.PrefixText;
    PostfixText = dlg.PostfixText;
    ValueShown = dlg.ValueShown;
    // Reads the style back from the table just written, which turns negative decimals into the
    // quantity's default once more.
    LoadStyle(dlg.StyleIndex);
    // The next typed character counts as a first edit again and saves the settings chosen here.
    TextEdited = false;
    if (dlg.KindPage() == 3) {
      std::string lines;
      // Joined with line breaks because SetLabelLines takes one text; it splits it again and
      // updates the field.
      for (size_t i = 0; i < dlg.TextLines.size(); ++i) lines += (i ? "\r\n" : "") + dlg.TextLines[i];
      SetLabelLines(lines);
    } else {
      ShowValue(dlg.SampleValue());
    }
    ApplyStyleToPending();
  }
  if (TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr) v->Invalidate({0});
  return ok;
}

// Brings records not yet in the table to the new look: marks, label placement, gaps, sizes and
// pens. Kind, colour, layer, unit display and decimals are left as each record has them.
void TfrmKotta::ApplyStyleToPending() {
  const auto take = [this](TDimensionRec& r) {
    r.Mark = Working.Mark;
    r.LabelPos = Working.LabelPos;
    r.LabelOrientation = Working.LabelOrientation;
    r.Gap = Working.Gap;
    r.EndX = Working.EndX;
    r.EndY = Working.EndY;
    r.TickSize = Working.TickSize;
    r.TextGap = Working.TextGap;
    r.MainPenStyle = Working.MainPenStyle;
    r.ExtPenStyle = Working.ExtPenStyle;
    r.MainPenWidth = Working.MainPenWidth;
    r.ExtPenWidth = Working.ExtPenWidth;
  };
  for (TDimensionRec& r : Pending) take(r);
  for (TDimensionRec& r : Chain) take(r);
}

void TfrmKotta::CommitCurrent() {
  // With splitting on, the pieces stand in for the whole line. An empty chain falls back to
  // Working, so a line without pieces is still added.
  if (tbSmart->Down() && !Chain.empty()) {
    Pending.insert(Pending.end(), Chain.begin(), Chain.end());
    Chain.clear();
  } else {
    Pending.push_back(Working);
  }
}

// Rebuilt from nothing at each call, so pieces of an earlier position can't remain. With splitting
// off the chain stays empty, which makes CommitCurrent take the undivided line.
void TfrmKotta::BuildChain() {
  Chain.clear();
  if (!tbSmart->Down() || !Desktop || !Desktop->Database) return;
  TKorvDataBase& db = *Desktop->Database;
  const TViewPanel* view = Desktop->ActiveView();
  // Nodes hidden in the active view don't split the line; without a view no node is left out for
  // that reason.
  const std::vector<TChainNode> nodes =
      NodesOnSegment(db.Nodes(), DimPoint(Working, 1), DimPoint(Working, 2), db.ModelTolerance(), Working.Ref1,
                     Working.Ref2, [view](int32_t n) { return !view || view->IsNodeShown(n); });
  Chain = ChainPieces(Working, nodes);
}

// Indices count from 1 as in the dimension table. One outside the list gives a blank record, not
// an error.
void TfrmKotta::GetPending(size_t i, TDimensionRec& r) const {
  r = i >= 1 && i <= Pending.size() ? Pending[i - 1] : TDimensionRec{};
}

void TfrmKotta::SetPending(size_t i, const TDimensionRec& r) {
  if (i < 1) return;
  // Writing past the end fills the gap with blank records: with two held, setting the fourth
  // leaves the third blank.
  if (i > Pending.size()) Pending.resize(i);
  Pending[i - 1] = r;
}

// Fills Pending and Texts in step, so the record and the text of one selected item share an index.
// Both are emptied first, even when there is no table.
void TfrmKotta::LoadSelected() {
  Pending.clear();
  Texts.clear();
  TDBDimensionObj* t = DimensionTable();
  if (!t) return;
  for (int64_t i = 1; i <= t->Count(); ++i) {
    if (!t->IsSelected(i)) continue;
    TDimensionRec r{};
    t->GetDimension(i, r);
    Pending.push_back(r);
    Texts.push_back(t->GetText(i));
  }
}

void TfrmKotta::LabelFont(TFontDef& font) const {
  const TDBDimensionObj* t = DimensionTable();
  if (!t) return;
  font = Working.Kind == dkAnnotation ? t->AnnotationFont : t->ResultLabelFont;
}

// An index outside 1 to the size is ignored. The value is narrowed to float for the record.
void TfrmKotta::SetPendingOffset(size_t i, double value) {
  if (i >= 1 && i <= Pending.size()) Pending[i - 1].Offset = float(value);
}

TKorvLayers* TfrmKotta::Layers() const {
  return Desktop && Desktop->Database ? &Desktop->Database->Background().UserLayers() : nullptr;
}

int32_t TfrmKotta::CurrentLayer() const {
  const int i = coLayers ? coLayers->ItemIndex() : -1;
  const TKorvLayers* layers = Layers();
  if (i < 0 || !layers) return 0;
  // The item's object is not a real pointer but the layer's position, counted from 1. It is
  // checked against the count because the layers may have changed since the list was filled; 0
  // means no layer.
  const int32_t pos = int32_t(reinterpret_cast<intptr_t>(coLayers->Items()->Objects(i)));
  return pos >= 1 && pos <= layers->Count() ? layers->LayerAt(pos) : 0;
}

void TfrmKotta::FillLayers() {
  TKorvLayers* layers = Layers();
  if (!layers) return;
  layers->EnsureDefaultLayer();
  layers->FillCombo(*coLayers->Items());
  const int i = coLayers->Items()->IndexOfObject(reinterpret_cast<TObject*>(uintptr_t(uint32_t(layers->Current()))));
  coLayers->SetItemIndex(i);
  // Called directly so that Working.Layer and the view's layer visibility follow the selection
  // made in code.
  LayerChanged();
}

void TfrmKotta::LayerChanged() {
  TKorvLayers* layers = Layers();
  const int i = coLayers->ItemIndex();
  if (!layers || i < 0) return;
  layers->SetCurrent(int32_t(reinterpret_cast<intptr_t>(coLayers->Items()->Objects(i))));
  Working.Layer = layers->CurrentLayer();
  // A hidden layer shows again in the active view, where the new lines go.
  TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr;
  const int32_t layer = Working.Layer;
  // The view's lists may be shorter than the layer number. For layer 5 and three entries, entries
  // 4 and 5 are added as hidden, then 5 alone is switched on.
  if (v && layer >= 1 && (layer > v->LayerVisible.Count() || !v->LayerVisible.GetValue(layer))) {
    while (v->LayerVisible.Count() < layer) v->LayerVisible.Add(false);
    while (v->LayerIdent.Count() < layer) v->LayerIdent.Add(false);
    v->LayerVisible.SetValue(layer, true);
    v->LayerIdent.SetValue(layer, true);
    v->Invalidate({0});
  }
}

void TfrmKotta::GetPrefix(std::string& text) const {
  // Style 0 means the user's own prefix text; other styles build the prefix from the kind and the
  // measured axis.
  if (PrefixStyle == 0) {
    text = PrefixText;
    return;
  }
  TDBDimensionObj::AutoPrefix(Working.Kind, PrefixStyle, text, MeasuredAxis);
}

// Puts a mark where the number belongs, so the text stays valid when the measured value changes.
// ValueLabel builds the same text with the number filled in.
void TfrmKotta::GetLabelText(std::string& text) const {
  GetPrefix(text);
  if (ValueShown) text += kDimensionValueMarkUtf8;
  text += PostfixText;
}

std::string TfrmKotta::ValueLabel(double value) const {
  std::string text;
  GetPrefix(text);
  if (ValueShown) {
    if (Working.Kind == dkOrthogonal || Working.Kind == dkAligned) {
      text += DimensionLengthQuantity().FormatValue(value, Working.ShowUnit == 1, true);
    } else if (Working.Kind == dkAngle) {
      text += DimensionAngleQuantity().FormatValue(value, Working.ShowUnit == 1, true);
    } else if (Working.Kind == dkPlanLevel || Working.Kind == dkElevationLevel) {
      // With this label position the level gets an explicit sign. At a tolerance of 0.001, a value
      // of 0.0004 gets the plus-minus sign and 2.5 a plus; a negative value gets nothing added
      // here.
      if (Working.LabelPos == 1) {
        if (std::fabs(value) < Tolerance) text += "\xC2\xB1";
        else if (value > 0) text += "+";
      }
      text += LevelQuantity().FormatValue(value, Working.ShowUnit == 1, false, false);
    }
  }
  return text + PostfixText;
}

void TfrmKotta::ShowValue(double value) {
  LastValue = value;
  const std::string text = ValueLabel(value);
  // Without muting, the number put in by the program would be taken for typed text, and the label
  // would stop following the measured value.
  muteText_ = true;
  if (teDimText) teDimText->SetText(text);
  muteText_ = false;
}

int32_t TfrmKotta::PlaneButton() const {
  if (tbPlaneX->Down()) return 1;
  if (tbPlaneY->Down()) return 2;
  if (tbPlaneZ->Down()) return 3;
  return 0;
}

void TfrmKotta::PressPlaneButton(int32_t axis) {
  TSpeedButton* b[3] = {tbPlaneX, tbPlaneY, tbPlaneZ};
  if (axis >= 1 && axis <= 3) b[axis - 1]->SetDown(true);
}

// Decides which planes fit the direction d of the measured line, then keeps one of the allowed
// ones pressed. Working.Kind must be current, because the two length kinds follow different rules,
// and for other kinds the enabling is left as it is.
void TfrmKotta::UpdatePlaneButtons(const TVector3& d) {
  TSpeedButton* b[3] = {tbPlaneX, tbPlaneY, tbPlaneZ};
  // Read before the enabling changes, because a button that becomes disabled is raised below and
  // the user's choice would be lost.
  const int32_t remembered = PlaneButton();
  const double tol = Tolerance;
  const int32_t n = ::ComponentCount(d, tol);
  const TViewPanel* view = Desktop ? Desktop->ActiveView() : nullptr;
  const bool general = !view || !view->IsOrthoView();
  int32_t v = 0;
  if (!general) {
    int32_t h = 1, vert = 2, depth = 3;
    ViewKindAxes(view->GetViewKind(), h, vert, depth);
    // The axis the view looks along, or 0 in a general view, where it excludes no plane.
    v = depth;
  }
  if (Working.Kind == dkOrthogonal) {
    for (int k = 0; k < 3; ++k) b[k]->SetEnabled(n == 3);
  } else if (Working.Kind == dkAligned) {
    int32_t largest = 1;
    for (int k = 2; k <= 3; ++k)
      if (std::fabs(d[k - 1]) > std::fabs(d[largest - 1])) largest = k;
    // For d = (5, 0, 0) in a view along Y, X is off for its length and Y for the view, which
    // leaves Z. For d = (3, 4, 0) in a general view, the largest component turns Y off and leaves
    // X and Z. On a tie the lower axis counts as the largest.
    for (int k = 1; k <= 3; ++k) {
      bool on;
      if (n == 1)
        on = std::fabs(d[k - 1]) < tol && v != k;
      else if (n == 2)
        on = general && k != largest;
      else
        on = v != k;
      b[k - 1]->SetEnabled(on);
    }
  }
  for (TSpeedButton* x : b)
    if (!x->Enabled()) x->SetDown(false);
  // An orthogonal line with fewer than three components has no plane to choose, so the buttons
  // stay disabled and raised.
  if (Working.Kind == dkOrthogonal && n < 3) return;
  // The earlier choice is kept where it is still allowed; otherwise the first enabled button in
  // the order X, Y, Z is pressed.
  if (remembered && b[remembered - 1]->Enabled()) {
    b[remembered - 1]->SetDown(true);
  } else {
    for (TSpeedButton* x : b)
      if (x->Enabled()) {
        x->SetDown(true);
        break;
      }
  }
}

void TfrmKotta::UpdateLevelTool(int32_t view) {
  if (!Desktop || !Desktop->Database) return;
  // A number above 0 names a view, and others mean the active one. If there is no such view the
  // Tag is left alone, since passing null on would make the other overload use the active view.
  if (TViewPanel* v = view > 0 ? Desktop->View(view) : Desktop->ActiveView()) UpdateLevelTool(v);
}

void TfrmKotta::SaveTextSettings() {
  saved_ = {PrefixText, PostfixText, PrefixStyle, ValueShown, Working.ShowUnit};
}

void TfrmKotta::RestoreTextSettings() {
  PrefixText = saved_.Prefix;
  PostfixText = saved_.Postfix;
  PrefixStyle = saved_.PrefixStyle;
  ValueShown = saved_.ValueShown;
  Working.ShowUnit = saved_.ShowUnit;
  // The table is restored as well as Working, because TextChanged zeroes the unit display and the
  // prefix style in both.
  if (TDBDimensionObj* t = DimensionTable()) {
    const int32_t s = std::clamp(CurrentTool(), 0, 6);
    t->Styles[s].ShowUnit = saved_.ShowUnit;
    t->PrefixStyles[s] = saved_.PrefixStyle;
  }
}

// A plain flag, not a counter: one unmute ends it, and so do ShowValue and SetLabelLines, which
// clear it when they finish.
void TfrmKotta::MuteTextChange() { muteText_ = true; }
void TfrmKotta::UnmuteTextChange() { muteText_ = false; }

void TfrmKotta::TextChanged() {
  if (muteText_) return;
  // Saved at the first change only; by the second one the settings already hold the values that
  // typing has put there.
  if (!TextEdited) SaveTextSettings();
  // The typed text becomes the entire label. After typing "abc" the prefix is "abc", the style is
  // 0 and no value is shown, so ValueLabel returns just "abc" for any measurement.
  PrefixText = teDimText->Text();
  PostfixText.clear();
  ValueShown = false;
  Working.ShowUnit = 0;
  PrefixStyle = 0;
  if (TDBDimensionObj* t = DimensionTable()) {
    const int32_t s = std::clamp(CurrentTool(), 0, 6);
    t->Styles[s].ShowUnit = 0;
    t->PrefixStyles[s] = 0;
  }
  TextEdited = true;
  Texts.assign(1, PrefixText);
}

void TfrmKotta::PlaceOverDesktop() {
  TWinControl* parent = Parent();
  if (!Desktop || !parent) return;
  const TPoint at = parent->ScreenToClient(Desktop->ClientToScreen(TPoint{0, 0}));
  // Centred across the desktop, 3 pixels below its top: 400 wide over 1000 gives an offset of 300.
  // A window wider than the desktop starts at its left edge.
  SetBounds(at.x + std::max(0, (Desktop->Width() - Width()) / 2), at.y + 3, Width(), Height());
}

void TfrmKotta::UpdateLevelTool(TViewPanel* view) {
  if (!view && Desktop) view = Desktop->ActiveView();
  const TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr;
  tbLevel->Tag = IsPlanView(view, GravityAxis(db)) ? 3 : 4;
}

void TfrmKotta::UpdateResultButton() {
  const TKorvDataBase* db = Desktop ? Desktop->Database.get() : nullptr;
  const bool results = db && db->ResultSetTotal() >= 1;
  tbResult->SetEnabled(results);
  // Raised as well as disabled, so the button doesn't look chosen when the model has no results.
  if (!results) tbResult->SetDown(false);
}

std::string TfrmKotta::LabelText() const {
  // A single empty line counts as no text, the same as an empty list.
  if (Texts.empty() || (Texts.size() == 1 && Texts[0].empty())) return std::string();
  std::string text;
  for (size_t i = 0; i < Texts.size(); ++i) {
    if (i) text += "\r\n";
    text += Texts[i];
  }
  return text;
}

void TfrmKotta::TextsFromField() { Texts.assign(1, teDimText->Text()); }

void TfrmKotta::SetLabelLines(const std::string& text) {
  Texts.clear();
  size_t from = 0;
  // The comparison includes the end, so an empty text still gives one empty line and Texts[0]
  // below exists. "a\r\nb" gives "a" and "b", and a final line break gives an empty last line.
  while (from <= text.size()) {
    size_t lf = text.find('\n', from);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(from, lf - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Texts.push_back(line);
    from = lf + 1;
  }
  muteText_ = true;
  // The field has room for one line, so further lines are hinted at with dots. Muting keeps this
  // shortened form from being stored as the text.
  teDimText->SetText(Texts.size() > 1 ? Texts[0] + "..." : Texts[0]);
  muteText_ = false;
}

void TfrmKotta::FormShow() {
  PlaceOverDesktop();
  UpdateLevelTool(nullptr);
  UpdateResultButton();
  // Taken again because the model may have changed since construction, and before
  // UpdatePlaneButtons below, which measures against it.
  if (Desktop && Desktop->Database) Tolerance = Desktop->Database->ModelTolerance();
  // The dimension lines show in the active view while the tool runs.
  if (TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr; v && !v->Switches.On(swOwnLayersShown)) {
    v->SetSwitch(swOwnLayersShown, 1);
    v->Invalidate({0});
  }
  FillLayers();
  UpdatePlaneButtons({0, 0, 0});
}

void TfrmKotta::FormHide() {
  if (TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr) v->Invalidate({0});
}
