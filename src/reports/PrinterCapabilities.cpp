/*
 * Builds the dialog that shows the selected printer's capabilities and saves them as text on
 * request. When the form is created, BuildTree reads the values, BuildCapsNodes turns them into a
 * flat list of rows with levels, and FillTree hangs those rows into the tree. rows_ keeps a copy
 * of each row and a node's Data holds its number there, which is how painting and saving get from
 * a node back to its row. Nodes and rows_ must therefore be cleared and filled together.
 */
#include "reports/PrinterCapabilities.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ImageList.h"

namespace {

constexpr int32_t kCapsDialogImageSize = 16;
constexpr int32_t kCapsDialogWidth = 420;
constexpr int32_t kCapsDialogHeight = 460;

// The state pictures: 0 never shown, 1 a green tick (supported), 2 a grey
// cross (not supported), on white, which is left out when drawn.
void CapsDialogDrawStateImages(TImageList& images) {
  images.SetWidth(kCapsDialogImageSize);
  images.SetHeight(kCapsDialogImageSize);
  constexpr int32_t n = kCapsDialogImageSize;
  for (int32_t i = 0; i < 3; ++i) {
    std::vector<uint32_t> px(size_t(n * n), 0xFFFFFF);
    // The passes of k shift the stroke by -1, 0 and 1 pixel, which makes it three pixels thick.
    for (int32_t k = 0; k < 3; ++k) {
      for (int32_t t = 3; t <= 12; ++t) {
        if (i == 1) {
          // A tick: down from (3, 8) to (6, 11), then up to (12, 4).
          const int32_t x = t;
          const int32_t y = x <= 6 ? x + 5 : 17 - x;
          if (y + k - 1 >= 0 && y + k - 1 < n) px[size_t((y + k - 1) * n + x)] = 0x008000;
        } else if (i == 2) {
          // The second stroke mirrors the first: at t = 3 and k = 1 the pixels are in columns 3
          // and 12.
          const int32_t w = std::min(t + k - 1, n - 1);
          px[size_t(t * n + w)] = 0x808080;
          px[size_t(t * n + (n - 1 - w))] = 0x808080;
        }
      }
    }
    images.AddPixels(n, n, px.data());
  }
}

template <class T>
T* CapsDialogMake(TfrmPrinterCapabilities* form, const char* name, int32_t l, int32_t t, int32_t w, int32_t h) {
  // The form is both owner and parent, so the raw pointers kept in the form's fields are not
  // deleted by hand.
  T* c = new T(form);
  c->SetName(name);
  c->SetParent(form);
  c->SetBounds(l, t, w, h);
  return c;
}

std::string CapsDialogTrim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  // For an empty or all-blank text a is npos, and substr would throw on it.
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

TfrmPrinterCapabilities::TfrmPrinterCapabilities(TComponent* AOwner) : TfrmPara(AOwner) {
  SetName("frmPrinterCapabilities");
  SetBorderStyle(TFormBorderStyle::bsSizeable);
  SetClientWidth(kCapsDialogWidth);
  SetClientHeight(kCapsDialogHeight);
  DrawBox1->SetVisible(false);
  // Created without an owner, so the unique_ptr alone frees the list.
  stateImages_ = std::make_unique<TImageList>(nullptr);
  CapsDialogDrawStateImages(*stateImages_);

  laPrinter = CapsDialogMake<TLabel>(this, "laPrinter", 8, 8, kCapsDialogWidth - 16, 16);
  // The tree ends at 28 + 390 = 418, which leaves 8 pixels above the buttons at 426.
  tvCapabilities = CapsDialogMake<TTreeView>(this, "tvCapabilities", 8, 28, kCapsDialogWidth - 16, kCapsDialogHeight - 70);
  tvCapabilities->SetAnchors(akLeft | akTop | akRight | akBottom);
  tvCapabilities->ReadOnly = true;
  tvCapabilities->SetStateImages(stateImages_.get());
  tvCapabilities->OnCustomDrawItem = [this](TObject* s, TTreeNode* n, TOwnerDrawState st, bool& d) {
    tvCapabilitiesCustomDrawItem(s, n, st, d);
  };
  btnSave = CapsDialogMake<TButton>(this, "btnSave", 8, kCapsDialogHeight - 34, 100, 25);
  btnSave->SetAnchors(akLeft | akBottom);
  btnSave->OnClick = [this](TObject* s) { btnSaveClick(s); };
  btnOK->SetBounds(kCapsDialogWidth - 90, kCapsDialogHeight - 34, 82, 25);
  btnCancel->SetBounds(kCapsDialogWidth - 178, kCapsDialogHeight - 34, 82, 25);
  OnCreate = [this](TObject* s) { FormCreate(s); };
}

// stateImages_ is destroyed with this class's own members, before the base class part runs its
// destructor, and the tree still exists at that moment.
TfrmPrinterCapabilities::~TfrmPrinterCapabilities() {
  // The tree lets go of the pictures before they go.
  tvCapabilities->SetStateImages(nullptr);
}

void TfrmPrinterCapabilities::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  btnSave->SetCaption(ProgramText(4507));
  btnCancel->SetVisible(false);
  BuildTree();
}

void TfrmPrinterCapabilities::BuildTree() {
  TPrinterCapsValues values;
  // Without a printer the caption, the tree and rows_ all stay as they were, since FillTree is
  // what changes them.
  if (!ReadSelectedPrinterCaps(values)) return;
  FillTree(values);
}

void TfrmPrinterCapabilities::FillTree(const TPrinterCapsValues& values) {
  laPrinter->Font().Style = TFontStyles(laPrinter->Font().Style | fsBold);
  laPrinter->Font().Changed();
  SetCaption(ProgramText(4497));
  const std::vector<TCapsNode> rows = BuildCapsNodes(values);
  // Emptied before the nodes are; a node looked up in between gets nullptr from RowOf instead of a
  // wrong row.
  rows_.clear();
  rows_.reserve(rows.size());
  TTreeNodes* items = tvCapabilities->Items();
  items->BeginUpdate();
  items->Clear();
  // The last node of each level: a row's parent is the last node one level up.
  std::vector<TTreeNode*> last;
  for (const TCapsNode& row : rows) {
    const size_t level = size_t(std::max(row.Level, 0));
    // A row that skips a level finds no parent and becomes a top node.
    TTreeNode* parent = level > 0 && level - 1 < last.size() ? last[level - 1] : nullptr;
    TTreeNode* node = AddRow(parent, row);
    // Cutting the list drops deeper nodes of the previous branch. After levels 0, 1, 2 a new row
    // of level 1 hangs under last[0], and the old level 2 entry is gone, so it cannot become a
    // parent by mistake.
    last.resize(level + 1);
    last[level] = node;
  }
  items->EndUpdate();
  // Collapses recursively, so the dialog opens with just the top groups showing.
  for (TTreeNode* n = items->GetFirstNode(); n; n = n->getNextSibling()) n->Collapse(true);
}

// Adds the row to rows_ and its node to the tree in one step, which keeps the numbers in Data
// valid. The row passed in must not be an element of rows_: push_back may move the storage, and
// row is still read afterwards.
TTreeNode* TfrmPrinterCapabilities::AddRow(TTreeNode* parent, const TCapsNode& row) {
  rows_.push_back(row);
  // The node keeps the number of its row, counted from 1.
  void* data = reinterpret_cast<void*>(uintptr_t(rows_.size()));
  TTreeNodes* items = tvCapabilities->Items();
  TTreeNode* node = parent ? items->AddChildObject(parent, row.Text, data) : items->AddObject(nullptr, row.Text, data);
  // 1 and 2 are the positions of the tick and the cross in stateImages_; groups and values get no
  // state picture.
  if (row.Kind == TCapsNodeKind::Check) node->SetStateIndex(row.Supported ? 1 : 2);
  return node;
}

TTreeNode* TfrmPrinterCapabilities::AddGroup(TTreeNode* parent, const std::string& text) {
  return AddRow(parent, {parent ? parent->Level() + 1 : 0, TCapsNodeKind::Group, text, false});
}

TTreeNode* TfrmPrinterCapabilities::AddCheck(TTreeNode* parent, const std::string& text, bool supported) {
  return AddRow(parent, {parent ? parent->Level() + 1 : 0, TCapsNodeKind::Check, text, supported});
}

TTreeNode* TfrmPrinterCapabilities::AddValue(TTreeNode* parent, const std::string& text) {
  return AddRow(parent, {parent ? parent->Level() + 1 : 0, TCapsNodeKind::Value, text, false});
}

// Data of 0 or beyond rows_ gives nullptr. The returned pointer holds until the next AddRow or
// FillTree, as both can move or clear the rows.
const TCapsNode* TfrmPrinterCapabilities::RowOf(const TTreeNode* node) const {
  if (!node) return nullptr;
  const uintptr_t k = reinterpret_cast<uintptr_t>(node->Data);
  return k >= 1 && k <= rows_.size() ? &rows_[k - 1] : nullptr;
}

void TfrmPrinterCapabilities::tvCapabilitiesCustomDrawItem(TObject*, TTreeNode* Node, TOwnerDrawState, bool& DefaultDraw) {
  DefaultDraw = true;
  TCanvas* c = tvCapabilities->Canvas();
  const TCapsNode* row = RowOf(Node);
  if (!c || !row) return;
  // Colour and bold are set for every row kind, not just the special ones, so a row does not
  // inherit the look of the one painted before it.
  c->Font.Color = row->Kind == TCapsNodeKind::Check && !row->Supported ? clGrayText : clWindowText;
  c->Font.Style = row->Kind == TCapsNodeKind::Group ? TFontStyles(c->Font.Style | fsBold)
                                                    : TFontStyles(c->Font.Style & ~fsBold);
}

// Walks the nodes rather than returning rows_, because rows_ is in the order of adding: a row
// added later to an earlier group stands last there but inside its group in the tree. Level and
// text come from the node itself.
std::vector<TCapsNode> TfrmPrinterCapabilities::TreeRows() const {
  std::vector<TCapsNode> out;
  for (TTreeNode* n = tvCapabilities->Items()->GetFirstNode(); n; n = n->GetNext()) {
    TCapsNode row;
    if (const TCapsNode* r = RowOf(n)) row = *r;
    row.Level = n->Level();
    row.Text = n->Text();
    out.push_back(row);
  }
  return out;
}

void TfrmPrinterCapabilities::btnSaveClick(TObject*) {
  TSaveDialog dialog(this);
  dialog.Title = ProgramText(4575);
  dialog.Filter = ProgramText(4576);
  dialog.DefaultExt = "txt";
  // Cancelling leaves before anything is gathered or written.
  if (!dialog.Execute()) return;
  const std::string file = CapsReportFileName(dialog.FileName);
  const std::vector<std::string> lines = CapsReportLines(CapsDialogTrim(laPrinter->Caption()), TreeRows());
  if (!WriteCapsReport(file, lines)) {
    std::string message = ProgramText(4578);
    try {
      // If Format throws, the assignment does not take place and message still holds the plain
      // wording, to which the handler adds the file name.
      message = Format(message, file);
    } catch (...) {
      message += " " + file;
    }
    ShowWarning(ProgramText(4577) + "|" + message, 0);
  }
}
