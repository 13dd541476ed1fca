/*
 * Runs the modal layer dialog: a tree of own layers and DXF drawings on the left, a panel with the
 * properties of one entry on the right. The tree nodes hold only a kind, group and item; names,
 * visibility and pens are read from the layer manager and written to it at once, inside an undo
 * step that opens when the dialog is shown and is settled when it closes. panelEntry_ is the node
 * the panel edits, and updating_ silences the handlers while code fills the controls. Operations
 * that change the set of layers or their order refill the tree, which ends the life of every node
 * pointer, so entries are found again by kind, group and item.
 */
#include "ui/main/frmLayers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/ColorBox.h"
#include "ui/controls/IconTreeView.h"
#include "ui/controls/LineweightCombo.h"
#include "ui/main/MessageBoxes.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

// Set only while ShowLayerManager runs the dialog, null otherwise.
TfrmLayers* frmLayers = nullptr;
// Kept for the run of the program, so the pen dialog opens with the choices it was last closed
// with.
TPenFromLayer TfrmResetLayer::Remembered{};

namespace {

constexpr int32_t kTextStructure = 5454, kTextOwnAdd = 5433, kTextDelete = 222, kTextClearAllOwn = 5434,
                  kTextClearAllDxf = 5435, kTextPanel = 5436, kTextVisible = 5427, kTextIdent = 5428,
                  kTextColor = 5429, kTextWeight = 5430, kTextStyle = 5431, kTextName = 5432,
                  kTextMultiColor = 5437, kTextReset = 5438, kTextClearEmptyOwn = 5439, kTextClearEmptyDxf = 5440,
                  kTextFullPath = 5447, kTextRefresh = 1014, kTextAllViews = 2375, kTextResetCaption = 5449,
                  kTextResetHeading = 5450, kTextResetColor = 5451, kTextResetStyle = 5452, kTextResetWidth = 5453;
// The structure entry's children: text and whether the model has such items.
constexpr int32_t kStructureTexts[] = {3181, 1300, 2699, 2700, 394, 2695, 3187, 1307, 1805, 1500, 1675, 2778};

// Picture cells: 0 visible, 1 hidden, 2 partly visible; 3 identifiable, 4 not, 5 partly.
std::unique_ptr<TImageList> MakeStateImages() {
  auto list = std::make_unique<TImageList>(nullptr);
  constexpr uint32_t kClear = 0x010101, kOn = 0x008000, kOff = 0xA0A0A0, kSome = 0x80C080, kPick = 0xC00000,
                     kPickSome = 0xE0A080;
  const uint32_t colours[6] = {kOn, kOff, kSome, kPick, kOff, kPickSome};
  for (int k = 0; k < 6; ++k) {
    // Each picture starts filled with a colour that none of the drawn parts use.
    std::vector<uint32_t> px(16 * 16, kClear);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int dx = x - 8, dy = y - 8;
        // Pictures 0 to 2 are a disc around (8, 8); pictures 3 to 5 are a cross with arms three
        // pixels wide, its ends cut by a circle.
        const bool inside = k < 3 ? dx * dx + dy * dy <= 30 : (std::abs(dx) <= 1 || std::abs(dy) <= 1) && dx * dx + dy * dy <= 42;
        const bool ring = k < 3 && dx * dx + dy * dy <= 42 && !inside;
        // The partly visible picture has only its left half in colour. For k = 2 the pixel (10, 8)
        // lies inside the disc, but x is not below 8, so it falls to the next branch and turns
        // dark grey like the ring. The partly identifiable cross (k = 5) is filled whole, in a
        // paler colour.
        if (inside && (k % 3 != 2 || x < 8 || k >= 3)) px[size_t(y * 16 + x)] = colours[k];
        else if (ring || (inside && k % 3 == 2)) px[size_t(y * 16 + x)] = k < 3 ? 0x404040 : colours[k];
      }
    list->AddPixels(16, 16, px.data());
  }
  return list;
}

// Declared ahead because FillTree needs it; the body stands at the end of the file, in the same
// unnamed namespace.
bool HasStructureItems(const TKorvDataBase& db, int32_t text);

}  // namespace

// The record belongs to the node and does not outlive a refill of the tree. Methods that refill it
// therefore copy the record first and work on the copy.
TLayerTreeData* TfrmLayers::Data(const TTreeNode* node) {
  return node ? static_cast<TLayerTreeData*>(node->Data) : nullptr;
}

TfrmLayers::TfrmLayers(TComponent* AOwner, TModellViewDesktop* desktop)
    : TfrmPara(AOwner), Desktop(desktop), manager_(std::make_unique<TLayerManager>(*desktop)) {
  SetName("frmLayers");
  DrawBox1->SetVisible(false);
  SetClientWidth(640);
  SetClientHeight(440);
  images_ = MakeStateImages();

  TV = new TIconTreeView(this);
  TV->SetName("TV");
  TV->SetParent(this);
  TV->SetBounds(8, 8, 330, 392);
  TV->HideSelection = false;
  // Cell 1 shows visibility and cell 2 identifiability; TVGetItemImage and TVImageClicked rely on
  // these numbers.
  TV->SetImageCellCount(2);
  TV->SetImageList(images_.get());
  // In the VCL, form streaming calls Loaded once the stored properties are read. These controls
  // are made in code, so it is called by hand after their properties are set.
  TV->Loaded();
  TV->OnChange = [this](TObject*, TTreeNode*) { TVChange(); };
  TV->OnEditing = [this](TObject*, TTreeNode* n, bool& allow) { TVEditing(n, allow); };
  TV->OnEdited = [this](TObject*, TTreeNode* n, std::string& s) { TVEdited(n, s); };
  TV->OnImageClicked = [this](TObject*, TTreeNode* n, int cell) { TVImageClicked(n, cell); };
  TV->OnGetItemImage = [this](TObject*, TTreeNode* n, int cell, int& image) { TVGetItemImage(n, cell, image); };

  LayerPanel = new TGroupBox(this);
  LayerPanel->SetName("LayerPanel");
  LayerPanel->SetParent(this);
  LayerPanel->SetBounds(346, 8, 286, 214);
  auto check = [this](const char* name, TWinControl* parent, int x, int y, int w) {
    auto* c = new TCheckBox(this);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(x, y, w, 20);
    return c;
  };
  auto label = [this](const char* name, int x, int y) {
    auto* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(LayerPanel);
    l->SetBounds(x, y, 90, 16);
    return l;
  };
  cbVisible = check("cbVisible", LayerPanel, 12, 22, 120);
  cbSenzored = check("cbSenzored", LayerPanel, 140, 22, 140);
  cbVisible->OnClick = [this](TObject*) { cbVisibleClick(); };
  cbSenzored->OnClick = [this](TObject*) { cbSenzoredClick(); };
  lSzin = label("lSzin", 12, 56);
  shpColor = new TShape(this);
  shpColor->SetName("shpColor");
  shpColor->SetParent(LayerPanel);
  shpColor->SetBounds(110, 52, 160, 22);
  shpColor->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) { shpColorMouseDown(x, y); };
  lMultiColor = new TLabel(this);
  lMultiColor->SetName("lMultiColor");
  lMultiColor->SetParent(LayerPanel);
  lMultiColor->SetBounds(116, 55, 150, 16);
  lMultiColor->SetVisible(false);
  // The label lies on top of the colour field and would swallow clicks there, so it shares the
  // handler. The copy has to come after the field's handler is assigned.
  lMultiColor->OnMouseDown = shpColor->OnMouseDown;
  lVonalTipus = label("lVonalTipus", 12, 86);
  coPenStyle = new TPenStyleCombo(this);
  coPenStyle->SetName("coPenStyle");
  coPenStyle->SetParent(LayerPanel);
  coPenStyle->SetBounds(110, 82, 160, 22);
  coPenStyle->Loaded();
  coPenStyle->OnChange = [this](TObject*) { coPenStyleChange(); };
  lVonalVast = label("lVonalVast", 12, 116);
  coLineweight = new TLineweightCombo2(this);
  coLineweight->SetName("coLineweight");
  coLineweight->SetParent(LayerPanel);
  coLineweight->SetBounds(110, 112, 160, 22);
  coLineweight->Loaded();
  coLineweight->OnChange = [this](TObject*) { coLineweightChange(); };
  lLayerNev = label("lLayerNev", 12, 146);
  eLayerName = new TEdit(this);
  eLayerName->SetName("eLayerName");
  eLayerName->SetParent(LayerPanel);
  eLayerName->SetBounds(110, 142, 160, 22);
  eLayerName->OnChange = [this](TObject*) { eLayerNameChange(); };
  eLayerName->OnExit = [this](TObject*) { eLayerNameExit(); };
  btnResetToLayer = new TButton(this);
  btnResetToLayer->SetName("btnResetToLayer");
  btnResetToLayer->SetParent(LayerPanel);
  btnResetToLayer->SetBounds(110, 176, 160, 25);
  btnResetToLayer->OnClick = [this](TObject*) { btnResetToLayerClick(); };

  auto button = [this](const char* name, int x, int y, int w, std::function<void()> click) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x, y, w, 25);
    // The click function is copied into the handler, as the parameter is gone once the button is
    // made.
    b->OnClick = [click](TObject*) { click(); };
    return b;
  };
  btnAddLayer = button("btnAddLayer", 346, 230, 140, [this] { btnAddLayerClick(); });
  btnDelete = button("btnDelete", 492, 230, 140, [this] { btnDeleteClick(); });
  btnClearAllKorvLayer = button("btnClearAllKorvLayer", 346, 262, 140, [this] { btnClearAllKorvLayerClick(); });
  btnClearAllDXFLayer = button("btnClearAllDXFLayer", 492, 262, 140, [this] { btnClearAllDXFLayerClick(); });
  btnClearEmptyKorvLayers =
      button("btnClearEmptyKorvLayers", 346, 294, 140, [this] { btnClearEmptyKorvLayersClick(); });
  btnClearEmptyDXFLayers = button("btnClearEmptyDXFLayers", 492, 294, 140, [this] { btnClearEmptyDXFLayersClick(); });
  cbFullPath = check("cbFullPath", this, 346, 330, 280);
  cbFrissites = check("cbFrissites", this, 346, 352, 280);
  cbMindenhol = check("cbMindenhol", this, 346, 374, 280);
  cbFullPath->OnClick = [this](TObject*) { cbFullPathClick(); };
  cbFrissites->OnClick = [this](TObject*) { cbFrissitesClick(); };
  cbMindenhol->OnClick = [this](TObject*) { manager_->AllViews = cbMindenhol->Checked(); };

  // Placed from the client size, so this must follow the size set above. With 640 by 440 OK starts
  // at 454 and Cancel at 544, both at height 407.
  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, ClientHeight() - 33, 82, 25);
  // The event holds a single handler, so the base class's part is called from inside it; the same
  // goes for showing and closing below.
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    SetFormNumber(kFormNumber);
    panelEntry_ = nullptr;
    SetCaption(ProgramText(kTextCaption));
    LayerPanel->SetCaption(ProgramText(kTextPanel));
    cbVisible->SetCaption(ProgramText(kTextVisible));
    cbSenzored->SetCaption(ProgramText(kTextIdent));
    lSzin->SetCaption(ProgramText(kTextColor));
    lVonalVast->SetCaption(ProgramText(kTextWeight));
    lVonalTipus->SetCaption(ProgramText(kTextStyle));
    lLayerNev->SetCaption(ProgramText(kTextName));
    lMultiColor->SetCaption(ProgramText(kTextMultiColor));
    btnResetToLayer->SetCaption(ProgramText(kTextReset));
    btnAddLayer->SetCaption(ProgramText(kTextOwnAdd));
    btnDelete->SetCaption(ProgramText(kTextDelete));
    btnClearAllKorvLayer->SetCaption(ProgramText(kTextClearAllOwn));
    btnClearAllDXFLayer->SetCaption(ProgramText(kTextClearAllDxf));
    btnClearEmptyKorvLayers->SetCaption(ProgramText(kTextClearEmptyOwn));
    btnClearEmptyDXFLayers->SetCaption(ProgramText(kTextClearEmptyDxf));
    cbFullPath->SetCaption(ProgramText(kTextFullPath));
    cbFrissites->SetCaption(ProgramText(kTextRefresh));
    cbMindenhol->SetCaption(ProgramText(kTextAllViews));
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

TfrmLayers::~TfrmLayers() = default;

// ---- showing and closing ----

void TfrmLayers::FormShowOwn() {
  // Opened before any edit can be made, so that closing the dialog can keep or take back the whole
  // session as one step.
  Desktop->BeginUndoStep(ProgramText(kTextCaption), kUndoMask);
  undoBegun_ = true;
  // Setting a check box from code fires its click handler too; the flag makes those handlers
  // return at once.
  updating_ = true;
  // Without program settings the views refresh at once and drawings show their file name only.
  cbFrissites->SetChecked(ProgramSettings ? ProgramSettings->GetRefreshView() : true);
  cbFullPath->SetChecked(ProgramSettings ? ProgramSettings->GetDXFFullPath() : false);
  updating_ = false;
  // The click handler was silenced above, so the manager gets the value here, and the all-views
  // box its enabled state.
  manager_->Refresh = cbFrissites->Checked();
  cbMindenhol->SetEnabled(cbFrissites->Checked());
  FillTree();
  ShowEntry(nullptr);
}

void TfrmLayers::FormCloseOwn() {
  // Nothing to settle when the dialog was never shown, or when closing has already been dealt
  // with.
  if (!undoBegun_) return;
  undoBegun_ = false;
  // If the panel shows an own layer, it becomes the selected one of the model's own layers. This
  // comes before the undo step is settled.
  if (const TLayerTreeData* d = Data(panelEntry_); d && d->Kind == ltOwnLayer) {
    TKorvLayers& own = manager_->Geometry().UserLayers();
    own.SelectLayer(d->Item);
  }
  // These two are habits of the user and not model data, so they are stored whichever button
  // closed the dialog.
  if (ProgramSettings) {
    ProgramSettings->SetRefreshView(cbFrissites->Checked());
    ProgramSettings->SetDXFFullPath(cbFullPath->Checked());
  }
  // Any result other than OK counts as a cancel. A rollback is made only if the manager recorded a
  // change; the discard after it runs on every path.
  if (ModalResult() == mrOk) {
    Desktop->EndUndoStep("");
  } else if (manager_->Changed) {
    Desktop->RollBackUndoStep();
  }
  Desktop->DiscardUndoStep();
  // Tested after both branches, so a session that was rolled back is redrawn as well.
  if (manager_->Changed) {
    if (TViewPanel* v = Desktop->ActiveView()) v->Invalidate({0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 37, 38});
    Desktop->Database->Changed({ckModified});
  }
}

// ---- the tree ----

std::string TfrmLayers::EntryText(const TLayerTreeData& d) const {
  // The stored text of an entry, which the name field and the node's text are compared with and
  // reset to. Groups and structure entries give an empty text.
  switch (d.Kind) {
    case ltOwnLayer: return manager_->LayerName(d.Item);
    case ltDxfLayer: return manager_->LayerName(manager_->FileLayer(d.Group, d.Item));
    case ltDxfFile: {
      const std::string path = manager_->FilePath(d.Group);
      if (cbFullPath->Checked()) return path;
      // Both kinds of slash count, and the last one decides: plans/new\floor.dxf is shown as
      // floor.dxf. A path without a slash is shown whole.
      const size_t slash = path.find_last_of("\\/");
      return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    default: return {};
  }
}

// Turns an entry into the manager's layer number. Item means different things by kind: for an own
// layer it is the number itself, for a DXF layer only its position within the drawing, which must
// be translated. Zero stands for an entry that is not a single layer.
int32_t TfrmLayers::LayerOf(const TLayerTreeData& d) const {
  if (d.Kind == ltOwnLayer) return d.Item;
  if (d.Kind == ltDxfLayer) return manager_->FileLayer(d.Group, d.Item);
  return 0;
}

// Fills the tree from scratch and leaves nothing in the panel. Callers must select an entry and
// call ShowEntry afterwards, as Rebuild and SelectAfterDelete do.
void TfrmLayers::FillTree() {
  TKorvDataBase& db = *Desktop->Database;
  // Makes a node with its record; the last argument says whether the node has image cells, which
  // the two group headings lack.
  auto add = [this](TTreeNode* parent, const std::string& text, int32_t kind, int32_t group, int32_t item, bool cells) {
    auto* d = static_cast<TLayerTreeData*>(TIconTreeView::NewNodeData(sizeof(TLayerTreeData), cells));
    d->Kind = kind;
    d->Group = group;
    d->State = 0;
    d->Item = item;
    return parent ? TV->AddChildNode(parent, text, d) : TV->AddNode(nullptr, text, d);
  };
  updating_ = true;
  TScopeExit done{[this] { updating_ = false; }};
  TV->Items()->BeginUpdate();
  TV->Items()->Clear();
  // The node it pointed to has just been cleared away.
  panelEntry_ = nullptr;
  // The own group: the structure entry and the own layers, by name.
  TTreeNode* own = add(nullptr, ProgramText(kTextOwnGroup), ltOwnGroup, 0, 0, false);
  // The structure entry joins the list under layer 0, so it is sorted among the own layers by its
  // caption. The order is by bytes, so "Zone" comes before "axis", and equal names keep the order
  // they were added in.
  std::vector<std::pair<std::string, int32_t>> entries{{ProgramText(kTextStructure), 0}};
  for (int32_t l : manager_->SortedOwnLayers()) entries.emplace_back(manager_->LayerName(l), l);
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, layer] : entries) {
    if (layer != 0) {
      add(own, name, ltOwnLayer, 0, layer, true);
      continue;
    }
    TTreeNode* s = add(own, name, ltStructure, 0, 0, true);
    for (int32_t text : kStructureTexts)
      if (HasStructureItems(db, text)) add(s, ProgramText(text), ltStructure, 0, text, true);
  }
  // Opens this level only, so the structure entry's children stay folded; the DXF group below is
  // opened with all its drawings.
  own->Expand(false);
  // The DXF group with its drawings, each with its layers by name.
  if (manager_->FileCount() > 0) {
    TTreeNode* dxf = add(nullptr, ProgramText(kTextDxfGroup), ltDxfGroup, 0, 0, false);
    for (int32_t f = 0; f < manager_->FileCount(); ++f) {
      // A temporary record lets EntryText choose between full path and file name, as it does
      // elsewhere. The group number is the drawing's index, so it holds only until drawings are
      // removed.
      TLayerTreeData fd{0, ltDxfFile, f, 0, 0};
      TTreeNode* file = add(dxf, EntryText(fd), ltDxfFile, f, 0, true);
      for (int32_t p : manager_->SortedFileLayers(f))
        add(file, manager_->LayerName(manager_->FileLayer(f, p)), ltDxfLayer, f, p, true);
    }
    dxf->Expand(true);
  }
  TV->Items()->EndUpdate();
  UpdateFileStates();
  UpdateClearButtons();
}

void TfrmLayers::UpdateFileStates() {
  for (TTreeNode* n = TV->Items()->GetFirstNode(); n; n = n->GetNext()) {
    TLayerTreeData* d = Data(n);
    if (!d || d->Kind != ltDxfFile) continue;
    // Two shares are packed into one number: visibility in bits 2 and 3, identifiability in bits 0
    // and 1. Shares 2 and 1 give 2 << 2 | 1 = 9, and TVGetItemImage gets them back as 9 >> 2 & 3 =
    // 2 and 9 & 3 = 1. A share must stay below 4 to fit.
    d->State = int32_t(manager_->FileVisibility(d->Group)) << 2 | int32_t(manager_->FileIdentifiability(d->Group));
    TV->RefreshImageCells(n);
  }
  // Layer nodes store no state of their own; their pictures are worked out from the manager, so
  // their cells have to be refreshed as well.
  for (TTreeNode* n = TV->Items()->GetFirstNode(); n; n = n->GetNext()) TV->RefreshImageCells(n);
}

void TfrmLayers::UpdateClearButtons() {
  // Clearing is offered only for a group that has something in it. FillTree calls this too, so a
  // refill keeps the buttons right.
  const bool own = manager_->OwnLayerCount() > 0, dxf = manager_->FileCount() > 0;
  btnClearAllKorvLayer->SetEnabled(own);
  btnClearEmptyKorvLayers->SetEnabled(own);
  btnClearAllDXFLayer->SetEnabled(dxf);
  btnClearEmptyDXFLayers->SetEnabled(dxf);
}

// Walks the whole tree, nested nodes included, and returns null if no entry matches. The three
// numbers survive a refill, which a node pointer does not.
TTreeNode* TfrmLayers::FindEntry(int32_t kind, int32_t group, int32_t item) const {
  for (TTreeNode* n = TV->Items()->GetFirstNode(); n; n = n->GetNext()) {
    const TLayerTreeData* d = Data(n);
    if (d && d->Kind == kind && d->Group == group && d->Item == item) return n;
  }
  return nullptr;
}

// Refills the tree and brings the given entry back into the selection and the panel; if it no
// longer exists, both end up empty.
void TfrmLayers::Rebuild(int32_t kind, int32_t group, int32_t item) {
  FillTree();
  TTreeNode* n = FindEntry(kind, group, item);
  // FillTree has lowered the flag on leaving, so it is raised again. Otherwise the selection would
  // run TVChange, which is meant for the user's own moves and checks the name field.
  updating_ = true;
  TV->SetSelected(n);
  updating_ = false;
  ShowEntry(n);
}

void TfrmLayers::TVGetItemImage(TTreeNode* node, int cell, int& image) {
  const TLayerTreeData* d = Data(node);
  if (!d) return;
  switch (d->Kind) {
    // The structure cannot be switched here, so its entries always show the partly visible and
    // partly identifiable pictures.
    case ltStructure: image = cell == 1 ? 2 : 5; break;
    case ltOwnLayer:
    case ltDxfLayer: {
      const int32_t l = LayerOf(*d);
      image = cell == 1 ? (manager_->IsVisible(l) ? 0 : 1) : (manager_->IsIdentifiable(l) ? 3 : 4);
      break;
    }
    case ltDxfFile: {
      const int32_t share = cell == 1 ? d->State >> 2 & 3 : d->State & 3;
      const int32_t base = cell == 1 ? 0 : 3;
      // The first picture of the cell's set plus 0 for all, 1 for none and 2 for some. A drawing
      // with some of its layers identifiable gets 3 + 2 = 5 in its second cell.
      image = base + (share == lsAll ? 0 : share == lsNone ? 1 : 2);
      break;
    }
    default: break;
  }
}

// Both clicks in the tree and the panel's check boxes end here. The manager flips its own stored
// state, and the pictures and boxes are then set from it. Groups and structure entries are
// ignored.
void TfrmLayers::TVImageClicked(TTreeNode* node, int cell) {
  const TLayerTreeData* d = Data(node);
  if (!d) return;
  if (d->Kind == ltOwnLayer || d->Kind == ltDxfLayer) {
    if (cell == 1) manager_->ToggleVisible(LayerOf(*d), d->Kind == ltOwnLayer);
    else manager_->ToggleIdentifiable(LayerOf(*d), d->Kind == ltOwnLayer);
  } else if (d->Kind == ltDxfFile) {
    if (cell == 1) manager_->ToggleFileVisible(d->Group);
    else manager_->ToggleFileIdentifiable(d->Group);
  } else {
    return;
  }
  // One layer's change can alter the share of its whole drawing, for example from all visible to
  // partly visible, so the drawings are counted again.
  UpdateFileStates();
  if (node == panelEntry_) ShowEntry(node);
}

// ---- the panel ----

std::vector<int32_t> TfrmLayers::PanelLayers() const {
  // The layers that an edit in the panel applies to: all layers of a drawing, a single layer, or
  // none while the panel is empty. The pen and colour setters get this list, so they need not tell
  // the cases apart.
  const TLayerTreeData* d = Data(panelEntry_);
  if (!d) return {};
  if (d->Kind == ltDxfFile) return manager_->FileLayers(d->Group);
  const int32_t l = LayerOf(*d);
  return l > 0 ? std::vector<int32_t>{l} : std::vector<int32_t>{};
}

// Fills the panel from the given node and makes it the entry being edited. Null, a group or a
// structure entry empties and disables the panel.
void TfrmLayers::ShowEntry(TTreeNode* node) {
  updating_ = true;
  TScopeExit done{[this] { updating_ = false; }};
  const TLayerTreeData* d = Data(node);
  const bool layer = d && (d->Kind == ltOwnLayer || d->Kind == ltDxfLayer);
  const bool file = d && d->Kind == ltDxfFile;
  // Set before PanelLayers is called below, which reads it.
  panelEntry_ = layer || file ? node : nullptr;
  for (TWinControl* c : std::initializer_list<TWinControl*>{LayerPanel, cbVisible, cbSenzored, coPenStyle, coLineweight,
                                                             eLayerName, btnResetToLayer})
    c->SetEnabled(layer || file);
  btnDelete->SetEnabled(layer || file);
  lMultiColor->SetVisible(false);
  if (!layer && !file) {
    cbVisible->SetState(TCheckBoxState::cbUnchecked);
    cbSenzored->SetState(TCheckBoxState::cbUnchecked);
    eLayerName->SetText("");
    shpColor->Brush().Color = Color();
    shpColor->Invalidate();
    return;
  }
  const std::vector<int32_t> layers = PanelLayers();
  if (layer) {
    const int32_t l = layers.empty() ? 0 : layers[0];
    // A single layer is either on or off, so the third state is taken away again in case a drawing
    // was shown before.
    cbVisible->SetAllowGrayed(false);
    cbSenzored->SetAllowGrayed(false);
    cbVisible->SetChecked(manager_->IsVisible(l));
    cbSenzored->SetChecked(manager_->IsIdentifiable(l));
    eLayerName->SetText(manager_->LayerName(l));
    // The name 0 is reserved in DXF and is kept fixed here, as TVEditing does for editing in the
    // tree.
    eLayerName->SetEnabled(manager_->LayerName(l) != "0");
  } else {
    auto state = [](int32_t share) {
      return share == lsAll ? TCheckBoxState::cbChecked : share == lsNone ? TCheckBoxState::cbUnchecked : TCheckBoxState::cbGrayed;
    };
    // The grey state stands for a drawing whose layers differ, and has to be allowed before it can
    // be set.
    cbVisible->SetAllowGrayed(true);
    cbSenzored->SetAllowGrayed(true);
    cbVisible->SetState(state(manager_->FileVisibility(d->Group)));
    cbSenzored->SetState(state(manager_->FileIdentifiability(d->Group)));
    eLayerName->SetText(EntryText(*d));
  }
  // The first layer stands for all of them; each of its values is used only if the manager finds
  // the whole list agreeing on it.
  const TLayerRec first = manager_->Layer(layers.empty() ? 0 : layers[0]);
  // Layers that differ leave the list without a choice. The change handlers return on a negative
  // index, so nothing is written until the user picks a style or weight.
  if (manager_->SamePenStyle(layers)) coPenStyle->SetStyleOrByLayer(first.PenStyle);
  else coPenStyle->SetItemIndex(-1);
  if (manager_->SameLineWeight(layers)) coLineweight->SetLineweight(first.LineWeight);
  else coLineweight->SetItemIndex(-1);
  if (manager_->SameColor(layers)) {
    shpColor->Brush().Color = TColor(first.Color);
  } else {
    // With mixed colours the field takes the form's own colour and the label on top says so.
    shpColor->Brush().Color = Color();
    lMultiColor->SetVisible(true);
  }
  shpColor->Invalidate();
}

void TfrmLayers::TVChange() {
  if (updating_) return;
  // Has to come before ShowEntry: the pending text belongs to the old entry, and panelEntry_ still
  // points to it here.
  if (RefusePendingName()) return;
  ShowEntry(TV->Selected());
}

// Settles text typed into the name field but not yet stored. Text that is allowed is stored here
// and the result is false, so the caller goes on; only refused text gives true, after the old name
// and the old selection have been put back.
bool TfrmLayers::RefusePendingName() {
  const TLayerTreeData* d = Data(panelEntry_);
  if (!d) return false;
  const std::string typed = eLayerName->Text();
  const std::string stored = EntryText(*d);
  // StoreName writes to the model, so it must run only if the text really differs; the order of
  // the two tests sees to that.
  if (typed == stored || StoreName(*d, typed)) return false;
  TTreeNode* back = panelEntry_;
  // Without the flag, selecting the old node would call TVChange again from within itself.
  updating_ = true;
  eLayerName->SetText(stored);
  back->SetText(stored);
  TV->SetSelected(back);
  updating_ = false;
  shell::ShowError(ProgramText(d->Kind == ltDxfFile ? kTextPathRefused : kTextNameRefused), 0);
  return true;
}

// Checks the text and stores it in one go. On false the model is unchanged and the caller must
// restore the shown text and report the refusal; the three callers do this each in their own way.
bool TfrmLayers::StoreName(const TLayerTreeData& d, const std::string& text) {
  if (d.Kind == ltDxfFile) {
    // The typed text is first made into a path, with regard to whether full paths are shown. The
    // check and the storing both use that path and not the raw text.
    const std::string path = manager_->TypedPath(d.Group, text, cbFullPath->Checked());
    if (!manager_->IsPathAllowed(d.Group, path)) return false;
    manager_->SetFilePath(d.Group, path);
    return true;
  }
  const int32_t l = LayerOf(d);
  // A DXF layer's name is checked with its drawing's number, an own layer's without one.
  const bool allowed = d.Kind == ltOwnLayer ? manager_->IsOwnNameAllowed(l, text)
                                            : manager_->IsFileLayerNameAllowed(d.Group, l, text);
  if (!allowed) return false;
  manager_->Rename(l, text);
  return true;
}

void TfrmLayers::TVEditing(TTreeNode* node, bool& allow) {
  const TLayerTreeData* d = Data(node);
  // Group headings and structure entries have program texts and cannot be renamed, nor can a layer
  // called 0.
  allow = d && (d->Kind == ltOwnLayer || d->Kind == ltDxfLayer || d->Kind == ltDxfFile) && node->Text() != "0";
}

void TfrmLayers::TVEdited(TTreeNode* node, std::string& text) {
  const TLayerTreeData* d = Data(node);
  if (!d) return;
  // Copied because Rebuild clears the nodes and their records.
  const TLayerTreeData keep = *d;
  if (!StoreName(keep, text)) {
    // The tree takes its final text from this reference, so putting the stored text here undoes
    // the edit.
    text = EntryText(keep);
    shell::ShowError(ProgramText(keep.Kind == ltDxfFile ? kTextPathRefused : kTextNameRefused), 0);
    return;
  }
  // Read back from the manager, since a drawing's stored path can differ from what was typed.
  text = EntryText(keep);
  // The group sorted again, the entry kept.
  Rebuild(keep.Kind, keep.Group, keep.Item);
}

void TfrmLayers::cbVisibleClick() {
  if (updating_ || !panelEntry_) return;
  // The box's new state is not used: the manager toggles, and ShowEntry then sets the box from the
  // result. That also settles a click on a grey box.
  TVImageClicked(panelEntry_, 1);
}

void TfrmLayers::cbSenzoredClick() {
  if (updating_ || !panelEntry_) return;
  TVImageClicked(panelEntry_, 2);
}

void TfrmLayers::coPenStyleChange() {
  if (updating_ || coPenStyle->ItemIndex() < 0) return;
  // Clamped before the narrowing to a byte; a style of -1 would otherwise turn into 255.
  manager_->SetPenStyle(PanelLayers(), uint8_t(std::max(coPenStyle->StyleOrByLayer(), 0)));
}

void TfrmLayers::coLineweightChange() {
  if (updating_ || coLineweight->ItemIndex() < 0) return;
  manager_->SetLineWeight(PanelLayers(), coLineweight->Lineweight());
}

void TfrmLayers::shpColorMouseDown(int x, int y) {
  // A click on a shape does not take the focus from the name field, so its exit handler has not
  // run and the typed name is settled here.
  if (!panelEntry_ || RefusePendingName()) return;
  const TColor old = shpColor->Brush().Color;
  const TColor chosen = PickColor(shpColor->ClientToScreen(TPoint{x, y}), old);
  if (chosen == old && !lMultiColor->Visible()) return;
  manager_->SetColor(PanelLayers(), uint32_t(chosen));
  ShowEntry(panelEntry_);
}

void TfrmLayers::eLayerNameChange() {
  if (updating_ || !panelEntry_) return;
  // The entry shows what is typed; it is checked when the field is left.
  panelEntry_->SetText(eLayerName->Text());
}

// Stores the typed name when the field loses the focus. Unlike RefusePendingName it refills the
// tree on success, so the entry moves to its sorted place, and on refusal it tries to put the
// focus back into the field.
void TfrmLayers::eLayerNameExit() {
  if (updating_) return;
  const TLayerTreeData* d = Data(panelEntry_);
  if (!d) return;
  const TLayerTreeData keep = *d;
  if (eLayerName->Text() == EntryText(keep)) return;
  if (!StoreName(keep, eLayerName->Text())) {
    updating_ = true;
    eLayerName->SetText(EntryText(keep));
    panelEntry_->SetText(EntryText(keep));
    updating_ = false;
    shell::ShowError(ProgramText(keep.Kind == ltDxfFile ? kTextPathRefused : kTextNameRefused), 0);
    if (eLayerName->CanFocus()) SetActiveControl(eLayerName);
    return;
  }
  Rebuild(keep.Kind, keep.Group, keep.Item);
}

// ---- adding, deleting and clearing ----

void TfrmLayers::btnAddLayerClick() {
  // Settled first, because the refill would drop the typed text together with the entry it belongs
  // to.
  if (RefusePendingName()) return;
  const int32_t layer = manager_->AddOwnLayer();
  Rebuild(ltOwnLayer, 0, layer);
  // The new layer's name is focused and fully selected, so that typing replaces it.
  if (eLayerName->CanFocus()) {
    SetActiveControl(eLayerName);
    eLayerName->SelectAll();
  }
}

// Refills the tree and selects a neighbour of what was deleted. Position is the old index among
// the siblings; for own layers that count includes the structure entry.
void TfrmLayers::SelectAfterDelete(int32_t kind, int32_t group, int32_t position) {
  FillTree();
  // The entry now at the deleted one's place among its siblings, or the one before.
  TTreeNode* parent = nullptr;
  if (kind == ltOwnLayer) parent = FindEntry(ltOwnGroup, 0, 0);
  else if (kind == ltDxfLayer) parent = FindEntry(ltDxfFile, group, 0);
  else if (kind == ltDxfFile) parent = FindEntry(ltDxfGroup, 0, 0);
  TTreeNode* n = nullptr;
  // With three entries, deleting position 1 selects the one that moved up to 1; deleting position
  // 2 leaves two entries, and min(2, 1) selects the new last one. If the parent itself is gone,
  // nothing is selected.
  if (parent && parent->Count() > 0) n = parent->Item(std::min(position, parent->Count() - 1));
  updating_ = true;
  TV->SetSelected(n);
  updating_ = false;
  ShowEntry(n);
}

void TfrmLayers::btnDeleteClick() {
  TTreeNode* node = TV->Selected();
  const TLayerTreeData* d = Data(node);
  if (d) {
    // The record, index and text are taken now, as the node is gone after the refill.
    const TLayerTreeData keep = *d;
    const int32_t position = node->Index();
    const std::string text = node->Text();
    if (keep.Kind == ltDxfFile) {
      if (!shell::AskYesNo(FormatTextArgs(ProgramText(kTextAskDeleteFile), {text}), 0)) return;
      manager_->DeleteFile(keep.Group);
      SelectAfterDelete(keep.Kind, keep.Group, position);
      UpdateClearButtons();
      return;
    }
    // Layer 0 of a drawing is refused before any question is asked.
    if (keep.Kind == ltDxfLayer && text == "0") {
      shell::ShowError(ProgramText(kTextLayerZero), 0);
      return;
    }
    if (keep.Kind == ltDxfLayer || keep.Kind == ltOwnLayer) {
      if (!shell::AskYesNo(FormatTextArgs(ProgramText(kTextAskDeleteLayer), {text}), 0)) return;
      // Has to be counted before the deletion. When the drawing loses its last layer, the
      // selection is looked for among the drawings, where the drawing's index is also its
      // position.
      const bool lastOfFile = keep.Kind == ltDxfLayer && manager_->FileLayers(keep.Group).size() == 1;
      manager_->DeleteLayers({LayerOf(keep)});
      if (lastOfFile) SelectAfterDelete(ltDxfFile, keep.Group, keep.Group);
      else SelectAfterDelete(keep.Kind, keep.Group, position);
      UpdateClearButtons();
      return;
    }
  }
  // Nothing that can go was selected: the views and the buttons all the same.
  manager_->Changed = true;
  manager_->RedrawAll();
  UpdateClearButtons();
}

void TfrmLayers::btnClearAllKorvLayerClick() {
  if (!shell::AskYesNo(ProgramText(kTextAskClearOwn), 0)) return;
  manager_->ClearAllOwn();
  // The panel's entry may be one of those cleared, so the tree is filled anew; that also brings
  // the clear buttons up to date.
  Rebuild(0, 0, 0);
}

void TfrmLayers::btnClearAllDXFLayerClick() {
  if (!shell::AskYesNo(ProgramText(kTextAskClearDxf), 0)) return;
  manager_->ClearAllDxf();
  Rebuild(0, 0, 0);
}

void TfrmLayers::btnClearEmptyKorvLayersClick() {
  // Empty layers go without a question, and the user is told afterwards how many there were.
  const int32_t n = manager_->ClearEmptyOwn();
  Rebuild(0, 0, 0);
  shell::ShowListsMessage(ProgramText(kTextEmptyOwn), {ProgramText(kTextDeletedLayers)}, {std::to_string(n)}, clBlack,
                   clBlack, 0);
}

void TfrmLayers::btnClearEmptyDXFLayersClick() {
  // Two counts come back, layers and drawings; they must stay in the order of the captions in the
  // message.
  const auto [layers, files] = manager_->ClearEmptyDxf();
  Rebuild(0, 0, 0);
  shell::ShowListsMessage(ProgramText(kTextEmptyDxf), {ProgramText(kTextDeletedLayers), ProgramText(kTextDeletedFiles)},
                   {std::to_string(layers), std::to_string(files)}, clBlack, clBlack, 0);
}

void TfrmLayers::btnResetToLayerClick() {
  if (PanelLayers().empty()) return;
  auto* f = NewForm<TfrmResetLayer>(this);
  TScopeExit freed{[f] { f->Free(); }};
  f->ShowModal();
  // However the dialog closed, its choices count.
  TfrmResetLayer::Remembered = {f->cbColorByLayer->Checked(), f->cbPenStyleByLayer->Checked(),
                                f->cbPenWidthByLayer->Checked()};
  manager_->TakePenFromLayer(PanelLayers(), TfrmResetLayer::Remembered);
}

void TfrmLayers::cbFrissitesClick() {
  if (updating_) return;
  // The all-views choice has an effect only while the views are refreshed, so its box follows this
  // one.
  manager_->Refresh = cbFrissites->Checked();
  cbMindenhol->SetEnabled(cbFrissites->Checked());
}

void TfrmLayers::cbFullPathClick() {
  if (updating_) return;
  const TLayerTreeData* d = Data(panelEntry_);
  // The node texts hold the path or the bare file name, so the tree is refilled and the same entry
  // shown again. An empty record stands in if the panel had none.
  const TLayerTreeData keep = d ? *d : TLayerTreeData{};
  Rebuild(keep.Kind, keep.Group, keep.Item);
}

// ---- the pen-from-layer dialog ----

TfrmResetLayer::TfrmResetLayer(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmResetLayer");
  DrawBox1->SetVisible(false);
  SetClientWidth(260);
  SetClientHeight(150);
  lPanelName = new TLabel(this);
  lPanelName->SetName("lPanelName");
  lPanelName->SetParent(this);
  lPanelName->SetBounds(12, 10, 240, 16);
  // The addresses of the fields let one loop create all three boxes; names and fields must be in
  // the same order.
  TCheckBox** boxes[] = {&cbColorByLayer, &cbPenStyleByLayer, &cbPenWidthByLayer};
  const char* const names[] = {"cbColorByLayer", "cbPenStyleByLayer", "cbPenWidthByLayer"};
  for (int i = 0; i < 3; ++i) {
    auto* c = new TCheckBox(this);
    c->SetName(names[i]);
    c->SetParent(this);
    c->SetBounds(20, 34 + 24 * i, 230, 20);
    *boxes[i] = c;
  }
  btnOK->SetBounds(ClientWidth() - 2 * 90 - 6, ClientHeight() - 33, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 6, ClientHeight() - 33, 82, 25);
  OnCreate = [this](TObject* s) {
    TfrmPara::FormCreate(s);
    SetFormNumber(kFormNumber);
    SetCaption(ProgramText(kTextResetCaption));
    lPanelName->SetCaption(ProgramText(kTextResetHeading));
    // Bold is added to the style the font already has.
    lPanelName->Font().Style = TFontStyles(lPanelName->Font().Style | fsBold);
    cbColorByLayer->SetCaption(ProgramText(kTextResetColor));
    cbPenStyleByLayer->SetCaption(ProgramText(kTextResetStyle));
    cbPenWidthByLayer->SetCaption(ProgramText(kTextResetWidth));
  };
  OnShow = [this](TObject* s) {
    TfrmPara::FormShow(s);
    // Done on showing, so the boxes start from the last choices, which btnResetToLayerClick stores
    // after the dialog closes.
    cbColorByLayer->SetChecked(Remembered.Color);
    cbPenStyleByLayer->SetChecked(Remembered.PenStyle);
    cbPenWidthByLayer->SetChecked(Remembered.Width);
  };
}

// ---- the entry point ----

int32_t ShowLayerManager(TComponent* owner, TModellViewDesktop* desktop) {
  // The form takes the desktop by reference and uses its model without checking, so both must
  // exist. A missing one reads as a cancelled dialog.
  if (!desktop || !desktop->Database) return mrCancel;
  frmLayers = NewForm<TfrmLayers>(owner, desktop);
  // The global pointer is cleared before the form is freed, so it never points to a form being
  // destroyed. This runs after the modal result has been taken for the return value.
  TScopeExit freed{[] {
    TfrmLayers* f = frmLayers;
    frmLayers = nullptr;
    f->Free();
  }};
  return frmLayers->ShowModal();
}

namespace {

bool HasStructureItems(const TKorvDataBase& db, int32_t text) {
  // Lines are numbered from 1. The search stops at the first line of a wanted kind, and goes
  // through all of them only if there is none.
  auto anyLineOf = [&db](std::initializer_list<uint8_t> kinds) {
    const TDBVonalObj& lines = db.Lines();
    for (int64_t i = 1; i <= lines.Count(); ++i)
      if (std::find(kinds.begin(), kinds.end(), lines.GetKind(i)) != kinds.end()) return true;
    return false;
  };
  // The text number of a caption doubles as the key here. An entry added to kStructureTexts needs
  // a case of its own, or the default keeps it out of the tree.
  switch (text) {
    case 3181: return db.Nodes().Count() > 0;
    case 1300: return db.Lines().Count() > 0;
    case 2699: return anyLineOf({lkTruss, lkBeam, lkRib});
    case 2700: return db.Surfaces().Count() > 0;
    case 394: return db.Domains().Count() > 0;
    case 2695: return db.Loads().Count() > 0;
    case 3187: return db.References().Count() > 0;
    case 1307: return db.Supports().Count() > 0;
    case 1805: return db.Interfaces().Count() > 0;
    case 1500: return anyLineOf({lkGap});
    case 1675: return anyLineOf({lkSpring});
    case 2778: return db.RigidBodies().Count() > 0;
    default: return false;
  }
}

}  // namespace
