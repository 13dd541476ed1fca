/*
 * Shows the values found at one place of a result view in a small modal window near an anchor
 * point. Each Show method has a row function turn its request into a page, and ShowPage then
 * fills, sizes and places the window and runs it until it closes. Filling and sizing go in a fixed
 * order, since the sizes depend on the row counts, the title labels and the measured text widths.
 * The notebook has a separate page of controls for each layout. The title labels, the last hit and
 * the stored window size are shared between these steps and the parameters button.
 */
#include "display/frErtek.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "display/DisplayRegister.h"
#include "display/ErtekBarRows.h"
#include "display/ErtekPointRows.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/TabList.h"

namespace {

// The order matters: the constructor puts its controls on pages by index 0 to 3, while ArrangePage
// picks the page to show by name. A renamed entry must still match the name ArrangeErtekPage
// returns, apart from letter case.
constexpr const char* kPageNames[] = {"KetOszlopos", "Hatasabra", "EgyOszlopos", "Rezges"};
// The notebook moves down this far when a title stands above the columns.
constexpr int32_t kTitleHeight = 17;
// The room a list keeps between the label and the value of a row.
constexpr int32_t kColumnGap = 4;

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 127 can have. Bytes are compared one by one, so the equal length
  // checked above keeps b[i] in range.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Replaces the rows of a list and then fits the list to them. The rows must be in before either
// branch measures. Without auto size the height is the row count times the item height, so 3 rows
// of 16 give 48, and an empty list keeps the height of one row.
void FillList(TTabList* list, const std::vector<std::string>& rows, bool autoSize) {
  list->Items()->BeginUpdate();
  list->Items()->Clear();
  for (const std::string& row : rows) list->Items()->Add(row);
  list->Items()->EndUpdate();
  if (autoSize) {
    list->AutoSize();
  } else {
    list->MeasureColumns();
    // Every row shows: the window grows to the list, never the list scrolls.
    list->SetHeight(std::max<int32_t>(1, list->Items()->Count()) * list->ItemHeight());
  }
}

}  // namespace

// Builds the window in code. Every control has the form as its owner, which frees it, and a
// notebook page or the form itself as its parent, which sets the origin of its coordinates. The
// sizes given here are starting values that ArrangePage and WidenToRows change for the page shown.
TfrmErtek::TfrmErtek(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmErtek");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  BorderIcons = biSystemMenu;
  SetClientWidth(280);

  Notebook = new TNotebook(this);
  Notebook->SetName("Notebook");
  Notebook->SetParent(this);
  Notebook->SetBounds(0, 0, 281, 225);
  // Clearing first makes the added names start at index 0, which the page indexes below rely on.
  Notebook->Pages()->Clear();
  for (const char* name : kPageNames) Notebook->Pages()->Add(name);
  auto page = [this](int i) { return Notebook->Page(i); };

  auto label = [this](TWinControl* parent, const char* name, int32_t left, int32_t top) {
    auto* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(parent);
    l->SetLeft(left);
    l->SetTop(top);
    return l;
  };
  auto edit = [this](TWinControl* parent, const char* name, int32_t left, int32_t width) {
    auto* e = new TTmrEdit(this);
    e->SetName(name);
    e->SetParent(parent);
    e->SetEditType(edtChar);
    e->SetBounds(left, 10, width, 18);
    return e;
  };
  auto list = [this](TWinControl* parent, const char* name, int32_t left, int32_t top, int32_t width) {
    auto* l = new TTabList(this);
    l->SetName(name);
    l->SetParent(parent);
    l->SetBounds(left, top, width, 16);
    l->SetItemHeight(16);
    l->SetColor(clBtnFace);
    l->BoldBackColor = clBtnFace;
    l->BoldColor = clNavy;
    // A disabled list takes no mouse or keyboard input, so it serves purely as a display.
    l->SetEnabled(false);
    l->SetAlign1(TAlignment::taRightJustify);
    l->SetAlign2(TAlignment::taRightJustify);
    l->SetDefaultAlign(TAlignment::taLeftJustify);
    l->SetUseTeX(true);
    l->SetUseBold(true);
    return l;
  };

  // The case labels end just before their fields, whatever the length of
  // their text.
  auto caseLabel = [&](TWinControl* parent, const char* name, int32_t fieldLeft) {
    TLabel* l = label(parent, name, 0, 12);
    // Auto size must be off, or the label would shrink to its text and right alignment would have
    // no effect. With a field at 56 the label starts at 2 and is 50 wide, so its text ends at 52,
    // four pixels before the field.
    l->SetAutoSize(false);
    l->SetAlignment(TAlignment::taRightJustify);
    l->SetBounds(2, 12, fieldLeft - 6, 15);
    return l;
  };
  // Two columns.
  lbEset2 = caseLabel(page(0), "lbEset2", 56);
  edEsetEdit21 = edit(page(0), "edEsetEdit21", 56, 105);
  edEsetEdit22 = edit(page(0), "edEsetEdit22", 168, 105);
  tlErtekek21 = list(page(0), "tlErtekek21", 8, 40, 153);
  tlErtekek22 = list(page(0), "tlErtekek22", 168, 40, 105);
  lb2ColCaption1 = label(page(0), "lb2ColCaption1", 16, 16);
  // The column captions stay hidden until PlaceColumnCaptions gives them a text and a position.
  lb2ColCaption1->SetVisible(false);
  lb2ColCaption2 = label(page(0), "lb2ColCaption2", 160, 16);
  lb2ColCaption2->SetVisible(false);
  // An influence line value.
  tlErtekek3 = list(page(1), "tlErtekek3", 8, 8, 153);
  // One column.
  lbEset1 = caseLabel(page(2), "lbEset1", 50);
  edEsetEdit11 = edit(page(2), "edEsetEdit11", 50, 99);
  tlErtekek11 = list(page(2), "tlErtekek11", 8, 40, 153);
  lb1ColCaption1 = label(page(2), "lb1ColCaption1", 160, 8);
  lb1ColCaption1->SetVisible(false);
  // A list without a case field.
  tlErtekek4 = list(page(3), "tlErtekek4", 7, 9, 106);

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(104, 232, 75, 25);
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btParam = new TButton(this);
  btParam->SetName("btParam");
  btParam->SetParent(this);
  btParam->SetBounds(8, 232, 75, 25);
  btParam->OnClick = [this](TObject* s) { btParamClick(s); };

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

TfrmErtek::~TfrmErtek() = default;

// Sets what depends on the program's texts and the starting state. The parameters button stays
// hidden until ApplyPage gets a page that asks for it.
void TfrmErtek::FormCreate(TObject*) {
  btnOK->SetCaption(ProgramText(kTextOK));
  btParam->SetCaption(ProgramText(kTextParameters));
  btParam->SetVisible(false);
  lbEset1->SetCaption(ProgramText(kTextCase));
  lbEset2->SetCaption(ProgramText(kTextCase));
  // The mouse goes to OK when the window shows and back where it was when
  // it closes.
  MoveCursorOnShow = true;
  RememberCursor = true;
  CursorButton = btnOK;
  SetActiveControl(btnOK);
  tlErtekek11->Color1 = clBlack;
  tlErtekek21->Color1 = clBlack;
  tlErtekek22->Color1 = clBlack;
  stopped_ = false;
}

// The base class goes first, then the case fields get their height again and become read-only, as
// they just show the case names.
void TfrmErtek::FormShow(TObject* Sender) {
  TfrmDefault::FormShow(Sender);
  for (TTmrEdit* e : {edEsetEdit11, edEsetEdit21, edEsetEdit22}) {
    e->SetHeight(18);
    e->SetReadOnly(true);
  }
}

void TfrmErtek::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmDefault::FormClose(Sender, Action);
  FreeTitles();
}

// Escape closes the window with the same modal result as OK, so stopped_ is what tells the two
// apart.
void TfrmErtek::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  TfrmDefault::FormKeyDown(Sender, Key, Shift);
  if (Key == VK_ESCAPE) {
    stopped_ = true;
    SetModalResult(mrOk);
  }
}

void TfrmErtek::btParamClick(TObject*) {
  // The surface comes from the hit given to SetHit, so that must be set before the button is
  // pressed. Zero means there is no surface to show, and the click does nothing.
  const int32_t surface = ParamSurfaceOfHit(hit_);
  if (surface == 0) return;
  // The button's upper left corner in screen coordinates is the position handed on, together with
  // the window size that ArrangePage and WidenToRows stored.
  const TPoint p = btParam->ClientToScreen(TPoint{0, 0});
  paramX_ = p.x;
  paramY_ = p.y;
  // The hook may be unset, in which case the button has no further effect.
  if (ShowReinforcementInfoProc)
    ShowReinforcementInfoProc(this, surface, paramX_, paramY_, paramWidth_, paramHeight_);
}

void TfrmErtek::SetHit(const TAzonositasRec& hit) { hit_ = hit; }

// Makes a centred title directly on the form, not on a notebook page, so it stands above whichever
// page shows. The caller keeps the pointer for FreeTitles.
TLabel* TfrmErtek::MakeTitle(int32_t left, int32_t width, const std::string& text) {
  auto* l = new TLabel(this);
  l->SetParent(this);
  l->SetAutoSize(false);
  l->Font().Color = clNavy;
  l->Font().Style = fsBold;
  l->Font().Changed();
  l->SetAlignment(TAlignment::taCenter);
  l->SetBounds(left, 5, width, 15);
  l->SetCaption(text);
  l->SetVisible(true);
  return l;
}

void TfrmErtek::FreeTitles() {
  delete title1_;
  delete title2_;
  // Clearing the pointers makes a second call harmless, as happens when ApplyPage follows
  // FormClose, and lets WidenToRows test whether a title exists.
  title1_ = title2_ = nullptr;
}

// Brings the whole window in line with a page. The lists are filled before ArrangePage counts
// their rows, the titles are made before it reads the notebook's top and before WidenToRows
// adjusts them, and the column captions come last because they align to the final list widths.
void TfrmErtek::ApplyPage(const TErtekPage& page) {
  SetCaption(page.Caption);
  edEsetEdit11->SetText(page.CaseName1);
  edEsetEdit21->SetText(page.CaseName1);
  edEsetEdit22->SetText(page.CaseName2);
  for (TControl* c : std::initializer_list<TControl*>{lbEset1, edEsetEdit11, lbEset2, edEsetEdit21, edEsetEdit22})
    c->SetVisible(page.CaseShown);
  btParam->SetVisible(page.ParamButton);
  switch (page.PageKind) {
    case epTwoColumns:
      FillList(tlErtekek21, page.Rows1, page.AutoSizeList);
      FillList(tlErtekek22, page.Rows2, page.AutoSizeList);
      break;
    case epInfluence: FillList(tlErtekek3, page.Rows1, page.AutoSizeList); break;
    case epList: FillList(tlErtekek4, page.Rows1, page.AutoSizeList); break;
    // The one-column, parameter and crack pages all share this list, as WidenToRows also assumes.
    default: FillList(tlErtekek11, page.Rows1, page.AutoSizeList); break;
  }
  FreeTitles();
  for (TLabel* l : {lb1ColCaption1, lb2ColCaption1, lb2ColCaption2}) l->SetVisible(false);
  // Titles above the notebook and captions over the columns exclude each other: ColumnCaptions
  // decides which of the two shows Title1 and Title2.
  if (!page.ColumnCaptions && !page.Title1.empty()) {
    Notebook->SetTop(kTitleHeight);
    title1_ = MakeTitle(page.Title1Left, page.Title1Width, page.Title1);
    // The title is centred on x = 220, about the middle of the second list, which is built from
    // 168 to 273.
    if (page.PageKind == epTwoColumns) title2_ = MakeTitle(170, 100, page.Title2);
  }
  ArrangePage(page.PageKind);
  WidenToRows(page.PageKind);
  if (page.ColumnCaptions) PlaceColumnCaptions(page);
}

void TfrmErtek::WidenToRows(int32_t pageKind) {
  // The design widths hold the labels at the design font; a wider font or a
  // longer unit name would write a row's value over its label, so a list
  // too narrow for its rows widens, and the window with it.
  auto excess = [](TTabList* list) {
    // The list must hold both its widest whole line and its widest label beside its widest value,
    // even if these are in different rows. With a label of 90 and a value of 70 the second need is
    // 2 + 90 + 4 + 70 = 166, so a list 153 wide lacks 13.
    const int32_t need = std::max(list->WidestLine() + 4, 2 + list->WidestLeft() + kColumnGap + list->WidestRight());
    return std::max(0, need - list->Width());
  };
  int32_t first = 0, second = 0;
  switch (pageKind) {
    case epOneColumn: case epParamColumn: case epCrackColumn: first = excess(tlErtekek11); break;
    case epTwoColumns:
      first = excess(tlErtekek21);
      second = excess(tlErtekek22);
      break;
    default: return;  // the other lists size themselves or hold one short row
  }
  if (first == 0 && second == 0) return;
  // Widening the first column pushes everything of the second to the right. With 10 missing in the
  // first and 6 in the second, the second list, its field and its title move by 10, the second
  // list grows by 6, and the window by 16.
  if (pageKind == epTwoColumns) {
    tlErtekek21->SetWidth(tlErtekek21->Width() + first);
    tlErtekek22->SetBounds(tlErtekek22->Left() + first, tlErtekek22->Top(), tlErtekek22->Width() + second,
                           tlErtekek22->Height());
    edEsetEdit22->SetLeft(edEsetEdit22->Left() + first);
    if (title2_) title2_->SetLeft(title2_->Left() + first);
  } else {
    tlErtekek11->SetWidth(tlErtekek11->Width() + first);
    if (title1_) title1_->SetWidth(title1_->Width() + first);
  }
  const int32_t extra = first + second;
  Notebook->SetWidth(Notebook->Width() + extra);
  SetClientWidth(ClientWidth() + extra);
  // OK keeps its place from the right edge beside the parameters button,
  // else its place in the middle.
  btnOK->SetLeft(btnOK->Left() + (pageKind == epParamColumn ? extra : extra / 2));
  // ArrangePage stored the width before this widening, so it is taken again for the parameters
  // window.
  if (pageKind == epParamColumn) paramWidth_ = Width();
}

void TfrmErtek::PlaceColumnCaptions(const TErtekPage& page) {
  // Each caption's right edge meets its column's.
  auto caption = [](TLabel* l, TControl* column, const std::string& text) {
    l->SetAlignment(TAlignment::taLeftJustify);
    l->Font().Color = clNavy;
    l->Font().Style = fsBold;
    l->Font().Changed();
    l->SetCaption(text);
    // The label's width is read after its font and caption are set, because both change it. A
    // column from 8 with width 153 ends at 161, so a caption 40 wide starts at 121. Label and list
    // share a notebook page, so their coordinates compare directly.
    l->SetLeft(column->Left() + column->Width() - l->Width());
    l->SetVisible(true);
  };
  if (!page.Title1.empty()) caption(lb1ColCaption1, tlErtekek11, page.Title1);
  if (!page.Title2.empty() && page.PageKind == epTwoColumns) {
    caption(lb2ColCaption1, tlErtekek21, page.Title1);
    caption(lb2ColCaption2, tlErtekek22, page.Title2);
  }
}

// The window is placed after ApplyPage because PlaceNear needs its final size. ShowModal returns
// when the window closes, by which time FormClose has freed the titles.
void TfrmErtek::ShowPage(const TErtekPage& page, int32_t anchorX, int32_t anchorY) {
  ApplyPage(page);
  PlaceNear(anchorX, anchorY);
  ShowModal();
}

// Gathers the sizes of the controls, lets ArrangeErtekPage compute the layout and applies the
// result. On a two-column page the first list alone gives the row count, so Rows1 sets the height
// for both.
void TfrmErtek::ArrangePage(int32_t pageKind) {
  TTabList* counted = tlErtekek11;
  switch (pageKind) {
    case epTwoColumns: counted = tlErtekek21; break;
    case epInfluence: counted = tlErtekek3; break;
    case epList: counted = tlErtekek4; break;
    default: break;
  }
  TErtekMetrics m;
  // The row height is taken from one list for every kind of page, which works because the
  // constructor gives all lists the same item height.
  m.RowHeight = tlErtekek11->ItemHeight();
  m.ValueListTop = tlErtekek11->Top();
  m.ListTop = tlErtekek4->Top();
  m.ListLeft = tlErtekek4->Left();
  m.ListWidth = tlErtekek4->Width();
  m.InfluenceTop = tlErtekek3->Top();
  // This is the lowered top when ApplyPage has made a title, so it must be read after that.
  m.NotebookTop = Notebook->Top();
  m.ButtonWidth = btnOK->Width();
  m.ButtonHeight = btnOK->Height();
  const TErtekArrangement a = ArrangeErtekPage(pageKind, counted->Items()->Count(), m);
  // The page is found by name, ignoring case. If no name matches, the notebook stays on its
  // current page.
  if (a.PageChanged)
    for (int i = 0; i < Notebook->Pages()->Count(); ++i)
      if (SameName(Notebook->Pages()->Strings(i), a.PageName)) Notebook->SetPageIndex(i);
  if (a.WidthChanged) SetClientWidth(a.ClientWidth);
  if (a.ButtonMoved) btnOK->SetLeft(a.ButtonLeft);
  // A negative position means the parameters button keeps its place.
  if (a.ParamLeft >= 0) btParam->SetLeft(a.ParamLeft);
  Notebook->SetHeight(a.NotebookHeight);
  btnOK->SetTop(a.ButtonTop);
  if (pageKind == epParamColumn) btParam->SetTop(a.ButtonTop);
  SetClientHeight(a.ClientHeight);
  if (pageKind == epParamColumn) {
    // Width and Height are the outer sizes with the frame, so they are read after the client size
    // is set.
    paramWidth_ = Width();
    paramHeight_ = Height();
  }
}

// The computed position depends on the window's current outer size and the screen size, so a later
// change of size would need a new call.
void TfrmErtek::PlaceNear(int32_t x, int32_t y) {
  int32_t left = 0, top = 0;
  PlaceErtekNear(x, y, Width(), Height(), Screen->Width(), Screen->Height(), left, top);
  SetLeft(left);
  SetTop(top);
}

void TfrmErtek::ShowDisplacement(const TErtekRequest& r) { ShowPage(DisplacementRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowInfluenceValue(const TErtekRequest& r) { ShowPage(InfluenceRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowNodalSupportForces(const TErtekRequest& r) {
  ShowPage(NodalSupportRows(r), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowLineSupportForces(const TErtekRequest& r) { ShowPage(LineSupportRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowSurfaceSupportForces(const TErtekRequest& r) {
  ShowPage(SurfaceSupportRows(r), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowSpringForces(const TErtekRequest& r) { ShowPage(SpringRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowGapForce(const TErtekRequest& r) { ShowPage(GapRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowBucklingShape(const TErtekRequest& r) { ShowPage(BucklingShapeRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowModeShape(const TErtekRequest& r) { ShowPage(ModeShapeRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowBarForces(const TErtekRequest& r) { ShowPage(BarForceRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowBarStresses(const TErtekRequest& r) { ShowPage(BarStressRows(r), r.AnchorX, r.AnchorY); }
void TfrmErtek::ShowSteelCheckFirst(const TErtekRequest& r) {
  ShowPage(SteelCheckFirstRows(r), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowSteelCheckSecond(const TErtekRequest& r) {
  ShowPage(SteelCheckSecondRows(r), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowSteelCheckThird(const TErtekRequest& r) {
  ShowPage(SteelCheckThirdRows(r), r.AnchorX, r.AnchorY);
}
void TfrmErtek::ShowSteelUtilisation(const TErtekRequest& r) {
  ShowPage(SteelUtilisationRows(r), r.AnchorX, r.AnchorY);
}

namespace {
std::unique_ptr<TResultValueWindow> CreateValueWindow() {
  // The window gets no owner, so the returned pointer is the one that deletes it.
  // AfterConstruction runs once the constructor has assigned OnCreate, the event it raises in the
  // VCL.
  auto* w = new TfrmErtek(nullptr);
  w->AfterConstruction();
  return std::unique_ptr<TResultValueWindow>(w);
}
}  // namespace

// Must run before a view asks MakeResultValueWindow for this window, since the assignment is what
// links the two.
void InstallResultValueWindow() { MakeResultValueWindow = CreateValueWindow; }
