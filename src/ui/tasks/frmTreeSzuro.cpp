/*
 * Edits the selection palette's kind filter as a tree of check boxes. EditPaletteFilter is the way
 * in: it loads the allowed kinds and the current filter, shows the dialog modally and writes the
 * result back on OK. Between loading and reading, the check states live in the tree's nodes;
 * TKindFilterTree objects are short-lived helpers that convert between states and kind sets. Which
 * families are folded is kept in the program settings, apart from the filter.
 */
#include "ui/tasks/frmTreeSzuro.h"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/CheckTree.h"
#include "ui/tasks/frmACHSzuro.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

// Starts empty; until a function is set here, FormShow keeps the properties button disabled.
std::function<void(TfrmTreeSzuro& beside, const TObjKindSet& kinds)> PropertyFilterProc;

namespace {

constexpr int32_t kClientWidth = 300;
constexpr int32_t kBoxSize = 16;

// The check boxes of the states: unchecked, partly, checked, then the same
// greyed; index 0 is never shown.
void DrawStateImages(TImageList& images) {
  // The image's position in the list is the state index, so the images must be added in this
  // order.
  for (int32_t i = 0; i < 7; ++i) {
    std::vector<uint32_t> px(size_t(kBoxSize * kBoxSize), 0xFFFFFF);
    const uint32_t ink = i > 3 ? 0xA0A0A0 : 0x000000;
    // Draws the four sides of the frame in one pass, on rows and columns 2 and 13.
    for (int32_t k = 2; k < 14; ++k)
      px[size_t(2 * kBoxSize + k)] = px[size_t(13 * kBoxSize + k)] = px[size_t(k * kBoxSize + 2)] =
          px[size_t(k * kBoxSize + 13)] = ink;
    // Grey states reuse the marks of the normal ones: image 5 gets mark 2, the partly checked
    // pattern.
    const int32_t mark = i > 3 ? i - 3 : i;
    // The mark fills a 6 by 6 square. For partly checked only pixels with an even x + y are inked:
    // (5, 5) is, (6, 5) is not.
    for (int32_t y = 5; y < 11; ++y)
      for (int32_t x = 5; x < 11; ++x)
        if (mark == 3 || (mark == 2 && (x + y) % 2 == 0)) px[size_t(y * kBoxSize + x)] = ink;
    images.AddPixels(kBoxSize, kBoxSize, px.data());
  }
}

// Bars, surface elements of an element kind, or domains.
bool ModelHasFilterableElements() {
  TModellViewDesktop* desktop = TModellViewDesktop::Current();
  TKorvDataBase* db = desktop ? desktop->Database.get() : nullptr;
  if (!db) return false;
  std::array<int32_t, 10> lines{};
  db->Lines().CountByKind(lines, false);
  if (lines[lkTruss] + lines[lkBeam] + lines[lkRib] > 0) return true;
  // Surface numbers start at 1. The search stops at the first surface whose kind is not 0.
  for (int64_t i = 1; i <= db->Surfaces().Count(); ++i)
    if (db->Surfaces().Surface(i).Kind != 0) return true;
  return db->Domains().Count() > 0;
}

// Node i of the tree, in the order of the kinds' table.
TTreeNode* KindNode(const TCheckTree* tree, int32_t i) { return tree->Items()->Item(i); }

}  // namespace

TfrmTreeSzuro::TfrmTreeSzuro(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmTreeSzuro");
  SetClientWidth(kClientWidth);
  DrawBox1->SetVisible(false);
  stateImages_ = std::make_unique<TImageList>(nullptr);
  DrawStateImages(*stateImages_);
  ctSzuro = new TCheckTree(this);
  ctSzuro->SetName("ctSzuro");
  ctSzuro->SetParent(this);
  ctSzuro->SetBounds(8, 8, kClientWidth - 16, 200);
  // The tree borrows the image list, which stays owned by the form.
  ctSzuro->SetStateImages(stateImages_.get());
  TTreeNodes* nodes = ctSzuro->Items();
  std::vector<TTreeNode*> made(TKindFilterTree::kNodeCount, nullptr);
  for (int32_t i = 0; i < TKindFilterTree::kNodeCount; ++i) {
    const TKindFilterTree::TNode& n = TKindFilterTree::Node(i);
    // A parent must stand before its children in the table; otherwise its slot is still null here
    // and the child would land at the top level.
    TTreeNode* parent = n.Parent >= 0 ? made[size_t(n.Parent)] : nullptr;
    // KindNode later finds nodes by table index, so the table has to list each branch in full
    // before the next, as the tree counts its nodes.
    made[size_t(i)] = parent ? nodes->AddChild(parent, "") : nodes->Add(nullptr, "");
    made[size_t(i)]->SetStateIndex(TKindFilterTree::kUnchecked);
  }
  // The root stays open: only the families fold.
  auto resize = [this](TObject*, TTreeNode*) { SizeToTree(); };
  ctSzuro->OnExpanded = resize;
  ctSzuro->OnCollapsed = resize;
  btnTulaj = new TButton(this);
  btnTulaj->SetName("btnTulaj");
  btnTulaj->SetParent(this);
  btnTulaj->SetBounds(8, 220, 82, 25);
  btnTulaj->SetEnabled(false);
  btnTulaj->OnClick = [this](TObject*) { btnTulajClick(); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TfrmTreeSzuro::~TfrmTreeSzuro() {
  // The member image list is destroyed before the base class frees the tree it owns. The tree must
  // therefore let go of the list, and of the handlers that call back into this form.
  if (ctSzuro) {
    ctSzuro->OnExpanded = nullptr;
    ctSzuro->OnCollapsed = nullptr;
    ctSzuro->SetStateImages(nullptr);
  }
}

void TfrmTreeSzuro::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  HelpContext = kHelpContext;
  SetCaption(ProgramText(kCaptionText));
  btnTulaj->SetCaption(ProgramText(kPropertiesText));
  for (int32_t i = 0; i < TKindFilterTree::kNodeCount; ++i)
    KindNode(ctSzuro, i)->SetText(ProgramText(TKindFilterTree::Node(i).Text));
}

void TfrmTreeSzuro::LoadKinds(const TObjKindSet& allowed, const TObjKindSet& filter) {
  // A temporary object works out the states from the two sets; just the resulting state numbers
  // are copied to the nodes.
  TKindFilterTree tree;
  tree.LoadKinds(allowed, filter);
  for (int32_t i = 0; i < TKindFilterTree::kNodeCount; ++i) KindNode(ctSzuro, i)->SetStateIndex(tree.State(i));
}

TObjKindSet TfrmTreeSzuro::ReadFilter() const {
  TKindFilterTree tree;
  // The reverse of LoadKinds: the states go back into a fresh object, which turns them into a set
  // of kinds.
  for (int32_t i = 0; i < TKindFilterTree::kNodeCount; ++i) tree.States[size_t(i)] = KindNode(ctSzuro, i)->StateIndex();
  return tree.ReadFilter();
}

uint32_t TfrmTreeSzuro::CollapsedFamilies() const {
  uint32_t mask = 0;
  const auto& families = TKindFilterTree::CollapsibleFamilies();
  // Bit k stands for the k-th collapsible family: with the first and third folded the mask is 1 +
  // 4 = 5. FormShow reads the bits in the same order, so reordering the families changes what a
  // stored mask means.
  for (size_t k = 0; k < families.size(); ++k)
    if (!KindNode(ctSzuro, families[k])->Expanded()) mask |= 1u << k;
  return mask;
}

void TfrmTreeSzuro::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // Everything is opened first, so that afterwards just the families marked in the mask need
  // folding.
  ctSzuro->FullExpand();
  const uint32_t collapsed = ProgramSettings ? ReadCollapsedFamilies(*ProgramSettings) : 0;
  const auto& families = TKindFilterTree::CollapsibleFamilies();
  for (size_t k = 0; k < families.size(); ++k)
    if (collapsed & (1u << k)) KindNode(ctSzuro, families[k])->Collapse(false);
  // Sizing comes before placing, because the position above the palette depends on the form's
  // height.
  SizeToTree();
  // Below the palette's filter button; above the palette when it lies in
  // the lower half of the main window.
  if (TfrmKijelolo* palette = frmKijelolo; palette && palette->Visible() && palette->btnSzuro) {
    SetLeft(palette->Left() + palette->btnSzuro->Left());
    int32_t top = palette->Top() + palette->Height() + 4;
    // With the main window at top 0 and 800 high, a palette at 500 lies below the middle at 400; a
    // dialog 300 high then goes to 500 - 300 - 4 = 196.
    if (TForm* main = Application->MainForm(); main && palette->Top() > main->Top() + main->Height() / 2)
      top = palette->Top() - Height() - 4;
    SetTop(std::max(0, top));
  }
  SetActiveControl(ctSzuro);
  btnTulaj->SetEnabled(PropertyFilterProc && ModelHasFilterableElements());
}

void TfrmTreeSzuro::btnTulajClick() {
  // Passes the filter as ticked now, even though the palette receives it only after OK.
  if (PropertyFilterProc) PropertyFilterProc(*this, ReadFilter());
}

void TfrmTreeSzuro::SizeToTree() {
  TTreeNode* last = KindNode(ctSzuro, TKindFilterTree::kNodeCount - 1);
  // Scrolled to the root first, so that the last row's bottom edge measures the height of the
  // whole tree.
  KindNode(ctSzuro, 0)->MakeVisible();
  // Every row shown at once while it is measured.
  ctSzuro->SetHeight(kMaxTreeHeight + 200);
  const TRect r = last->DisplayRect(false);
  // A last row ending at 150 gives 156. The lower bound is 22, and beyond kMaxTreeHeight the tree
  // stops growing.
  const int32_t height = std::min(std::max(r.Bottom, 16) + 6, kMaxTreeHeight);
  ctSzuro->SetHeight(height);
  SetClientHeight(height + kFormExtra - 30);
  // The buttons are moved by hand to stay 33 pixels above the new bottom edge.
  btnOK->SetTop(ClientHeight() - 33);
  btnCancel->SetTop(ClientHeight() - 33);
  btnTulaj->SetTop(ClientHeight() - 33);
}

void TfrmTreeSzuro::FormClose(TObject* Sender, TCloseAction& Action) {
  // Saved on Cancel too, since folding is a matter of display and not part of the filter.
  if (ProgramSettings) WriteCollapsedFamilies(*ProgramSettings, CollapsedFamilies());
  TfrmPara::FormClose(Sender, Action);
}

// True means a filter was accepted; no palette or a cancelled dialog gives false. One allowed kind
// from 32 to 36 is enough to hand the whole job, result included, to EditArchFilter.
bool EditPaletteFilter(TComponent* owner) {
  TKijeloloState* palette = SelectionPalette;
  if (!palette) return false;
  // Architectural objects are chosen by kind and thickness instead.
  for (int k = 32; k <= 36; ++k)
    if (palette->AllowedKinds().Has(k)) return EditArchFilter();
  auto* dialog = NewForm<TfrmTreeSzuro>(owner);
  // Frees the dialog on both returns below, and only after ReadFilter has taken the states from
  // its tree.
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->LoadKinds(palette->AllowedKinds(), palette->Filter());
  if (dialog->ShowModal() != mrOk) return false;
  palette->SetFilter(dialog->ReadFilter());
  return true;
}
