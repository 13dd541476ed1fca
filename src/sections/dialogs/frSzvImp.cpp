/*
 * Runs a modal browser for section libraries: a tree of libraries leads to a list of sections, and
 * the focused section feeds a property list and a preview. Create scans the folder and has to run
 * before show, which builds the tree from that file list, the filter and SectionBrowseMemory.
 * After that TreeView1Change opens a library and ListBox1Click loads the focused section. Picked
 * holds the result: ListBox1Click fills it for a single selection, FormCloseOwn for several.
 * Library indexes and FocusedSection count from 1, with 0 for none, while list box items count
 * from 0.
 */
#include "sections/dialogs/frSzvImp.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"
#include "sections/drawing/SectionDrawing.h"
#include "ui/controls/TabList.h"

namespace {

// TColor keeps blue in its highest colour byte, so 0x800000 is half-strength blue and not red.
constexpr TColor kGroupColor = 0x800000;  // navy
// These are indexes into DrawColors, not colour values.
constexpr int32_t kBoxColor = 2, kFrameColor = 68;

void Bold(TControl* c) { c->Font().Style |= fsBold; }

}  // namespace

TfrmSzelvenyImport::TfrmSzelvenyImport(TComponent* AOwner, std::string folder)
    : TfrmPara(AOwner), folder_(std::move(folder)) {
  SetName("frmSzelvenyImport");
  SetClientWidth(620);
  SetClientHeight(420);

  TreeView1 = new TTreeView(this);
  TreeView1->SetName("TreeView1");
  TreeView1->SetParent(this);
  TreeView1->SetBounds(8, 24, 200, 388);
  TreeView1->ReadOnly = true;
  TreeView1->OnChange = [this](TObject*, TTreeNode*) { TreeView1Change(); };
  TreeView1->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { TreeView1KeyDown(key); };
  // The order of the tests matters: disabled wins over group, and group over selected, so a
  // selected group node keeps the group colour. With defaultDraw left true the control still draws
  // the item itself, using the colours and style set here.
  TreeView1->OnCustomDrawItem = [this](TObject*, TTreeNode* n, TOwnerDrawState state, bool& defaultDraw) {
    defaultDraw = true;
    TCanvas* c = TreeView1->Canvas();
    if (!c || !n) return;
    const bool group = IsGroupNode(n);
    if (!TreeView1->Enabled()) {
      c->Font.Color = clGrayText;
    } else if (group) {
      c->Font.Color = kGroupColor;
    } else if (state & odSelected) {
      c->Brush.Color = clHighlight;
      c->Font.Color = clHighlightText;
    } else {
      c->Font.Color = TreeView1->Font().Color;
    }
    c->Font.Style = group ? TFontStyles(c->Font.Style | fsBold) : TFontStyles(c->Font.Style & ~fsBold);
  };

  ListBox1 = new TListBox(this);
  ListBox1->SetName("ListBox1");
  ListBox1->SetParent(this);
  ListBox1->SetBounds(216, 24, 130, 388);
  ListBox1->SetMultiSelect(true);
  ListBox1->OnClick = [this](TObject*) { ListBox1Click(); };
  ListBox1->OnDblClick = [this](TObject*) { ListBox1DblClick(); };

  TabList1 = new TTabList(this);
  TabList1->SetName("TabList1");
  TabList1->SetParent(this);
  TabList1->SetBounds(354, 24, 258, 150);
  TabList1->SetAlign1(TAlignment::taLeftJustify);
  TabList1->SetAlign2(TAlignment::taRightJustify);
  // Keeps the scroll position of the property list, so that ListBox1Click can restore it after
  // refilling the list for another section.
  TabList1->OnMouseMove = [this](TObject*, TShiftState, int, int) { propertyTopRow_ = TabList1->TopIndex(); };

  DrawBox1->SetVisible(true);
  DrawBox1->SetBounds(354, 180, 258, 166);
  DrawBox1->OnDraw = [this](TObject*) { DrawBox1Paint(); };

  TLabel** labels[] = {&LbSzlvTbl, &LbSzlv, &LbParam};
  const char* const labelNames[] = {"LbSzlvTbl", "LbSzlv", "LbParam"};
  const int lefts[] = {8, 216, 354};
  for (int i = 0; i < 3; ++i) {
    auto* l = new TLabel(this);
    l->SetName(labelNames[i]);
    l->SetParent(this);
    l->SetBounds(lefts[i], 6, 120, 16);
    *labels[i] = l;
  }

  RGBetMod = new TGroupBox(this);
  RGBetMod->SetName("RGBetMod");
  RGBetMod->SetParent(this);
  RGBetMod->SetBounds(354, 354, 258, 22 + 14);
  RBHozzaad = new TRadioButton(this);
  RBHozzaad->SetName("RBHozzaad");
  RBHozzaad->SetParent(RGBetMod);
  RBHozzaad->SetBounds(8, 15, 110, 18);
  RBFelulir = new TRadioButton(this);
  RBFelulir->SetName("RBFelulir");
  RBFelulir->SetParent(RGBetMod);
  RBFelulir->SetBounds(126, 15, 126, 18);

  // At a client width of 620 OK starts at 434 and Cancel at 524; with buttons 82 wide that leaves
  // a gap of 8 pixels.
  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, ClientHeight() - 33, 82, 25);
  KeyPreview = true;
  OnKeyPress = [this](TObject*, char32_t& key) { FormKeyPress(key); };
  // The base form's handler runs first in each of these three, then the steps of this dialog. They
  // are assigned in the constructor because a derived constructor copies OnCreate and OnShow in
  // order to wrap them.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    FormCreateOwn();
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    FormShowOwn();
  };
  OnClose = [this](TObject* s, TCloseAction& a) {
    TfrmPara::FormClose(s, a);
    FormCloseOwn();
  };
}

// The tree state is saved in the destructor body, before the members and base parts are destroyed,
// while the nodes can still be read.
TfrmSzelvenyImport::~TfrmSzelvenyImport() {
  if (remembered_) return;
  RememberTree();
}

// Resets the filter to kFilterAll, so a different filter has to be set after this has run and
// before the dialog is shown.
void TfrmSzelvenyImport::FormCreateOwn() {
  SetFormNumber(kFormNumber);
  filterMode_ = kFilterAll;
  LibraryFiles.Create(folder_, 1);
  groupEnabled_.fill(false);
  Picked.CreatePlain();
  if (!NoLibrary()) return;
  // Drops trailing slashes for the message but keeps a lone "/": "/data/lib//" is shown as
  // "/data/lib".
  std::string shown = folder_;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  ShowError(ProgramText(kTextNoLibraryTitle) + "|" + Format(ProgramText(kTextNoLibrary), shown));
  SetModalResult(mrCancel);
}

// A mode outside the range is ignored and the earlier one stays. The tree is filtered while
// FormShowOwn builds it, so a later change does not rebuild it.
void TfrmSzelvenyImport::SetFilterMode(int32_t mode) {
  if (mode >= kFilterComposed && mode <= kFilterAll) filterMode_ = mode;
}

void TfrmSzelvenyImport::HideLoadMode() {
  RGBetMod->SetVisible(false);
  RBHozzaad->SetVisible(false);
  RBFelulir->SetVisible(false);
}

void TfrmSzelvenyImport::SetPropertyListHeight(int32_t h) { TabList1->SetHeight(h); }
void TfrmSzelvenyImport::SetPreviewTop(int32_t top) { DrawBox1->SetTop(top); }

// FormShowOwn calls this before it adds nodes. Here all groups are shown, even those that end up
// without a library; an override can leave some out.
void TfrmSzelvenyImport::EnableGroups() { groupEnabled_.fill(true); }

bool TfrmSzelvenyImport::IsGroupNode(const TTreeNode* n) const {
  // The null test has to come first: groups that are not shown are nullptr in groupNodes_, so a
  // null node would otherwise be found there.
  return n && std::find(groupNodes_.begin(), groupNodes_.end(), n) != groupNodes_.end();
}

// The tree has two levels, groups and libraries, so the parent of a node that is not a group is
// its group.
TTreeNode* TfrmSzelvenyImport::GroupOfNode(TTreeNode* n) const {
  if (!n) return nullptr;
  return IsGroupNode(n) ? n : n->Parent();
}

void TfrmSzelvenyImport::FormShowOwn() {
  EnableGroups();
  if (NoLibrary()) {
    // Shown all the same: it closes as cancelled.
    SetModalResult(mrCancel);
    return;
  }
  TSectionBrowseMemory& memory = SectionBrowseMemory();
  // A group that is not enabled keeps nullptr here, and the loops over groupNodes_ rely on that to
  // skip it.
  groupNodes_.fill(nullptr);
  TreeView1->Items()->BeginUpdate();
  for (int32_t g = 0; g < kFamilyGroupCount; ++g) {
    if (!groupEnabled_[size_t(g)]) continue;
    groupNodes_[size_t(g)] = TreeView1->Items()->Add(nullptr, ProgramText(kTextFamilyGroupFirst + g));
  }
  for (int32_t i = 1; i <= LibraryFiles.Count(); ++i) {
    TSzelvLibHeader header{};
    // A library is left out when its header cannot be had, its family belongs to no group, its
    // group is not shown, or none of its sections passes the filter. The last test comes after the
    // others, so files already ruled out are not examined for sections.
    if (!LibraryFiles.GetHeader(i, header)) continue;
    const int32_t g = FamilyGroupOf(Val(header.Family));
    if (g < 0 || !groupNodes_[size_t(g)]) continue;
    if (!LibraryHasAcceptedSection(LibraryFiles.GetFileName(i), filterMode_)) continue;
    TreeView1->Items()->AddChild(groupNodes_[size_t(g)], LibraryFiles.GetTitle(i));
  }
  TreeView1->Items()->EndUpdate();

  SetCaption(ProgramText(kTextCaption));
  for (TLabel* l : {LbSzlvTbl, LbSzlv, LbParam}) Bold(l);
  LbSzlvTbl->SetCaption(ProgramText(kTextLibraries));
  LbSzlv->SetCaption(ProgramText(kTextSections));
  LbParam->SetCaption(ProgramText(kTextParameters));
  RGBetMod->SetCaption(" " + ProgramText(kTextLoadMode) + " ");
  Bold(RGBetMod);
  RBHozzaad->SetCaption(" " + ProgramText(kTextAdd));
  RBFelulir->SetCaption(" " + ProgramText(kTextOverwrite));
  RBHozzaad->SetChecked(true);
  TabList1->Font().SetHeight(-11);

  // The library used last is looked up by title. If it is no longer in the tree, the first library
  // of the first group that has one is taken.
  TTreeNode* chosen = nullptr;
  if (!memory.LastLibraryTitle.empty())
    for (TTreeNode* g : groupNodes_)
      for (int k = 0; g && !chosen && k < g->Count(); ++k)
        if (g->Item(k)->Text() == memory.LastLibraryTitle) chosen = g->Item(k);
  if (!chosen)
    for (int32_t g = 0; g < kFamilyGroupCount && !chosen; ++g)
      if (TTreeNode* n = groupNodes_[size_t(g)]; n && n->HasChildren()) {
        chosen = n->Item(0);
        // With no remembered title the chosen library's group is marked open. This must precede
        // the loop below, which applies the flags to the nodes.
        if (memory.LastLibraryTitle.empty()) memory.GroupExpanded[size_t(g)] = true;
      }
  for (int32_t g = 0; g < kFamilyGroupCount; ++g)
    if (TTreeNode* n = groupNodes_[size_t(g)]) n->SetExpanded(memory.GroupExpanded[size_t(g)]);
  // The remembered position is an absolute node index, which fits just the unfiltered tree; a
  // filtered tree has other nodes at the same index. Index 0 needs no scrolling.
  if (filterMode_ == kFilterAll && memory.LastTopIndex > 0 && memory.LastTopIndex < TreeView1->Items()->Count())
    TreeView1->Items()->Item(memory.LastTopIndex)->MakeVisible();
  if (chosen) {
    TreeView1->SetSelected(chosen);
    // If SetSelected has already raised OnChange and the library is open, this call returns at
    // once because the title equals browsedTitle_.
    TreeView1Change();
  }
  SelectRememberedSection();
  ListBox1Click();
}

// Opens the library of the selected node and refills the section list. Group nodes and the library
// already open are ignored, so moving onto a group leaves the current sections in place.
void TfrmSzelvenyImport::TreeView1Change() {
  TTreeNode* n = TreeView1->Selected();
  if (!n || n->HasChildren() || IsGroupNode(n) || n->Text() == browsedTitle_) return;
  SectionBrowseMemory().LastLibraryTitle = n->Text();
  TreeView1->HideSelection = false;
  int32_t found = 0;
  // A node carries just the title, so the file is found by searching for it, and the first match
  // is used.
  for (int32_t i = 1; i <= LibraryFiles.Count() && !found; ++i)
    if (LibraryFiles.GetTitle(i) == n->Text()) found = i;
  BrowsedLibrary.reset();
  browsedTitle_.clear();
  ListBox1->Items()->Clear();
  hasFocused_ = false;
  if (found) {
    try {
      // The file is opened through a local pointer and handed over afterwards. If Open throws,
      // BrowsedLibrary stays null and browsedTitle_ empty, so selecting the node again makes a new
      // attempt.
      auto lib = std::make_unique<TSzelvenyDBFile>();
      lib->Open(LibraryFiles.GetFileName(found));
      BrowsedLibrary = std::move(lib);
      browsedTitle_ = n->Text();
    } catch (const std::exception&) {
      // A library damaged since the folder was read lists nothing.
    }
  }
  if (BrowsedLibrary) {
    TSzelvenyRec rec;
    for (int32_t i = 1; i <= BrowsedLibrary->Count(); ++i)
      if (BrowsedLibrary->GetSection(i, rec) && SectionAccepted(rec, *BrowsedLibrary, filterMode_))
        ListBox1->Items()->Add(rec.Name.Get());
  }
  SelectRememberedSection();
  ListBox1Click();
}

// Leaves exactly one item selected: the remembered section, or the first when IndexOf gives -1 for
// a missing name. The callers follow it with ListBox1Click to load that section.
void TfrmSzelvenyImport::SelectRememberedSection() {
  const int count = ListBox1->Items()->Count();
  if (count == 0) return;
  int index = 0;
  if (browsedTitle_ == SectionBrowseMemory().LastLibraryTitle)
    index = std::max(0, ListBox1->Items()->IndexOf(SectionBrowseMemory().LastSectionName));
  for (int i = 0; i < count; ++i) ListBox1->SetSelected(i, i == index);
  ListBox1->SetItemIndex(index);
}

// Brings the focused record, Picked, the load mode buttons, the property rows and the preview
// scale into line with the list.
void TfrmSzelvenyImport::ListBox1Click() {
  if (IsGroupNode(TreeView1->Selected()) || !BrowsedLibrary) return;
  const int item = ListBox1->ItemIndex();
  if (item < 0) {
    TabList1->Items()->Clear();
    hasFocused_ = false;
    DrawBox1->Invalidate();
    return;
  }
  const std::string name = ListBox1->Items()->Strings(item);
  SectionBrowseMemory().LastSectionName = name;
  FocusedSection = 0;
  TSzelvenyRec rec;
  // The filter may have left sections out, so an item's position is not its library index. The
  // section is searched by name, and FocusedSection stays 0 if none matches.
  for (int32_t i = 1; i <= BrowsedLibrary->Count() && !FocusedSection; ++i)
    if (BrowsedLibrary->GetSection(i, rec) && rec.Name.Get() == name) FocusedSection = i;
  hasFocused_ = FocusedSection > 0 && BrowsedLibrary->GetSection(FocusedSection, focusedRec_);

  // Up to one selected section goes into Picked at once. With several, overwriting is ruled out
  // and adding is chosen, and Picked is not rebuilt until FormCloseOwn.
  if (ListBox1->SelCount() < 2) {
    RBFelulir->SetEnabled(true);
    Picked.Clear();
    if (FocusedSection > 0) Picked.AddFrom(*BrowsedLibrary, FocusedSection);
  } else {
    RBFelulir->SetChecked(false);
    RBFelulir->SetEnabled(false);
    RBHozzaad->SetChecked(true);
  }

  TabList1->Items()->BeginUpdate();
  TabList1->Items()->Clear();
  if (hasFocused_)
    for (const std::string& row : SectionPropertyRows(focusedRec_)) TabList1->Items()->Add(row);
  TabList1->Items()->EndUpdate();
  if (propertyTopRow_ < TabList1->Items()->Count()) TabList1->SetTopIndex(propertyTopRow_);

  window_ = 1;
  if (hasFocused_) {
    // window_ is half the side of the square shown, so the larger dimension fills 1/1.6 of it. For
    // B = 0.2 and H = 0.4 it is 1.6 * 0.4 / 2 = 0.32, a window 0.64 wide. A zero or non-finite
    // size keeps 1, which avoids an empty window.
    const double d = std::max(Val(focusedRec_.B), Val(focusedRec_.H));
    if (std::isfinite(d) && d > 0) window_ = kPreviewScale * d / 2;
  }
  DrawBox1->Invalidate();
}

// Loads the clicked section into Picked before the result is set to OK.
void TfrmSzelvenyImport::ListBox1DblClick() {
  ListBox1Click();
  SetModalResult(mrOk);
}

// Rebuilds Picked in list order when several sections are selected on OK. For a single one
// ListBox1Click has already filled it.
void TfrmSzelvenyImport::FormCloseOwn() {
  if (ModalResult() != mrOk || !BrowsedLibrary || ListBox1->SelCount() < 2) return;
  Picked.Clear();
  TSzelvenyRec rec;
  for (int item = 0; item < ListBox1->Items()->Count(); ++item) {
    if (!ListBox1->Selected(item)) continue;
    const std::string name = ListBox1->Items()->Strings(item);
    for (int32_t i = 1; i <= BrowsedLibrary->Count(); ++i)
      if (BrowsedLibrary->GetSection(i, rec) && rec.Name.Get() == name) {
        Picked.AddFrom(*BrowsedLibrary, i);
        break;
      }
  }
}

// If the dialog was never shown, the group nodes are all nullptr and the remembered expansion
// flags stay as they were.
void TfrmSzelvenyImport::RememberTree() {
  remembered_ = true;
  TSectionBrowseMemory& memory = SectionBrowseMemory();
  if (TTreeNode* top = TreeView1->TopItem()) memory.LastTopIndex = top->AbsoluteIndex();
  for (int32_t g = 0; g < kFamilyGroupCount; ++g)
    if (groupEnabled_[size_t(g)] && groupNodes_[size_t(g)])
      memory.GroupExpanded[size_t(g)] = groupNodes_[size_t(g)]->Expanded();
}

// Plus on an expanded group opens all groups, and minus on a collapsed group closes them all; on a
// library, minus closes its group. Plus on a collapsed group and minus on an expanded one do
// nothing here.
void TfrmSzelvenyImport::TreeView1KeyDown(WORD& key) {
  TTreeNode* n = TreeView1->Selected();
  if (!n) return;
  if ((key == VK_RETURN || key == VK_SPACE) && IsGroupNode(n)) {
    n->SetExpanded(!n->Expanded());
  } else if (key == VK_ADD) {
    if (IsGroupNode(n) && n->Expanded()) {
      for (TTreeNode* g : groupNodes_)
        if (g) g->SetExpanded(true);
      n->MakeVisible();
    }
  } else if (key == VK_SUBTRACT) {
    if (IsGroupNode(n) && !n->Expanded()) {
      for (TTreeNode* g : groupNodes_)
        if (g) g->SetExpanded(false);
    } else if (!IsGroupNode(n) && n->Parent()) {
      n->Parent()->SetExpanded(false);
    }
  }
}

// The first "+" opens the group and selects its first library; a second finds the group open and
// opens the rest. "-" works the same way in reverse, without moving the selection.
void TfrmSzelvenyImport::FormKeyPress(char32_t& key) {
  if (key != U'+' && key != U'-') return;
  TTreeNode* g = GroupOfNode(TreeView1->Selected());
  if (!g) return;
  if (key == U'+') {
    if (g->Expanded()) {
      for (TTreeNode* n : groupNodes_)
        if (n) n->SetExpanded(true);
    } else {
      g->SetExpanded(true);
      if (g->HasChildren()) {
        TreeView1->SetSelected(g->Item(0));
        TreeView1Change();
      }
    }
  } else if (g->Expanded()) {
    g->SetExpanded(false);
  } else {
    for (TTreeNode* n : groupNodes_)
      if (n) n->SetExpanded(false);
  }
  // A zero key marks the character as handled, so the focused control does not receive it.
  key = 0;
}

void TfrmSzelvenyImport::DrawBox1Paint() {
  DrawBox1->ClearCanvas();
  TCanvas& c = DrawBox1->DrCanvas();
  const int32_t w = DrawBox1->Width(), h = DrawBox1->Height();
  c.Brush.Color = DrawColors[kBoxColor];
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(0, 0, w, h));
  c.Pen.Color = DrawColors[kBoxColor];
  c.FrameRect(Rect(0, 0, w, h));
  // Emptied before the early returns, so no positions of an earlier drawing remain when nothing is
  // drawn.
  PointPositions.clear();
  if (!hasFocused_) return;
  TSzelvGeomRec g{};
  const int32_t geom = Val(focusedRec_.GeomIndex);
  // A section without geometry gets a cross from corner to corner. This path leaves preview_ as it
  // was, so a device alone does not prove that a section was drawn.
  if (geom == 0 || !BrowsedLibrary->GetGeometryHeader(geom, g)) {
    c.Pen.Color = DrawColors[kFrameColor];
    c.MoveTo(0, 0);
    c.LineTo(w - 1, h - 1);
    c.MoveTo(w - 1, 0);
    c.LineTo(0, h - 1);
    return;
  }
  ApplyColorScheme(0, 0);
  preview_ = std::make_unique<TPnlPaintDevice>();
  preview_->Create(&c, w, h, false);
  // The world window is centred on the origin and the viewport keeps a margin of 10 pixels for the
  // frame.
  const int32_t vp = preview_->AddViewport(10, 10, w - 10, h - 10, -window_, -window_, window_, window_);
  preview_->SelectViewport(vp);
  BrowsedLibrary->DrawSection(*preview_, FocusedSection, 0, 0, nullptr, 0, DrawColors[kBoxColor], 0, kDrawFill, 0,
                              0, RotationDegrees(), 0, 0);
  c.Pen.Color = DrawColors[kFrameColor];
  c.Brush.Style = TBrushStyle::bsClear;
  // Rectangle leaves out its right and bottom edges, hence the + 1. World y points up, so the top
  // edge is mapped from +window_.
  c.Rectangle(preview_->MapX(-window_), preview_->MapY(window_), preview_->MapX(window_) + 1,
              preview_->MapY(-window_) + 1);
}
