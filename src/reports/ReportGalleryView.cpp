/*
 * Builds the picture gallery and the picture page in code and connects their events to two data
 * objects, Gallery and Page. Picking a list row runs lvImagesChange, which puts the file into
 * Page, loads it and fills the controls from Page. Edits run the other way: a handler stores the
 * value in Page, then asks the window to commit. The flag settingFields_ separates the two
 * directions, and PaintBox1's Tag holds the key of the report item being shown, or -1 when edits
 * belong to no item. List rows and Gallery's entries share their indexes, so ShowList has to
 * follow each change in the entries' order or number.
 */
#include "reports/ReportGalleryView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/Exception.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "reports/ImageManager.h"
#include "reports/Reporter.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

// The picture item's icon of the window's image list.
constexpr int32_t kGalleryViewPictureIcon = 4;
// Captions in column order, matching how ShowList fills a row: caption, extension, date, used
// mark.
constexpr int32_t kGalleryViewColumnTexts[4] = {5280, 5281, 5282, 5283};
constexpr int32_t kGalleryViewUsedText = 5284;
constexpr int32_t kGalleryViewTitle = 5287;
constexpr int32_t kGalleryViewAddText = 5290;
constexpr int32_t kGalleryViewBrowseText = 5297;
constexpr int32_t kGalleryViewDeleteText = 5298;
constexpr int32_t kGalleryViewDeleteUnusedText = 5299;
constexpr int32_t kGalleryViewSortTexts[3] = {5302, 5303, 5304};
constexpr int32_t kGalleryViewReverseText = 5305;
constexpr int32_t kGalleryViewFitText = 5273;
constexpr int32_t kGalleryViewAlignText = 5274;
constexpr int32_t kGalleryViewSizeText = 5275;
constexpr int32_t kGalleryViewCaptionText = 5276;
constexpr int32_t kGalleryViewWidthText = 5277;
constexpr int32_t kGalleryViewHeightText = 5278;
// Order is left, right, center. The index is also the value stored in Page.Alignment, so right is
// 1 and center is 2.
constexpr int32_t kGalleryViewAlignTexts[3] = {5270, 5271, 5272};
constexpr int32_t kGalleryViewFilters[3] = {3845, 3848, 3852};
constexpr int32_t kGalleryViewKeptText = 16110;
constexpr int32_t kGalleryViewWarningTitle = 470;
// The page-margin length quantity's units offered: mm, cm, in.
constexpr int32_t kGalleryViewUnits[3] = {1, 2, 5};

// Turns a menu text into a plain one for hints and dialog titles: "&Browse..." becomes "Browse".
// Every ampersand goes, but the dots go only from the end.
std::string GalleryViewPlain(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, "...") == 0) s.resize(s.size() - 3);
  return s;
}

// The slash is kept, so "/a/b.png" gives "/a/"; a bare file name gives an empty string.
std::string GalleryViewFolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The picture is read only as finely as the preview box shows it.
void GalleryViewPreviewBox(TPicturePage& page, const TPaintBox& box) {
  // A box squeezed to a negative size counts as 0 in that direction.
  const TRect r = box.ClientRect();
  page.PreviewWidth = std::max(0, r.Right - r.Left);
  page.PreviewHeight = std::max(0, r.Bottom - r.Top);
}

// The bold flag is added to the style, so flags already set stay.
void GalleryViewBold(TLabel* label) {
  label->Font().Style = TFontStyles(label->Font().Style | fsBold);
  label->Font().Color = clWindowText;
  label->Font().Changed();
}

// The returned reference points into the reporter or into what own holds, so own must already be
// constructed and must outlive every use of the reference. The member order of the class
// guarantees both for images_.
TImageManager& GalleryViewImages(TfrmReport& window, std::unique_ptr<TImageManager>& own) {
  if (window.FReporter) return window.FReporter->ImageManager();
  own = std::make_unique<TImageManager>();
  return *own;
}

}  // namespace

// Without a reporter store_ is null while images_ still refers to a usable manager. Code that
// changes reports therefore tests store_, while showing pictures needs no such test.
TReportGalleryView::TReportGalleryView(TfrmReport& window)
    : images_(GalleryViewImages(window, ownImages_)),
      Gallery(images_),
      Page(images_),
      window_(&window),
      store_(window.FReporter) {
  Build();
}

TReportGalleryView::~TReportGalleryView() = default;

std::unique_ptr<TReportPictureSide> NewReportPictureSide(TfrmReport& window) {
  return std::make_unique<TReportGalleryView>(window);
}

// ---- Building -----------------------------------------------------------------

void TReportGalleryView::Build() {
  // The controls, actions and menu items are created with the window as owner. The pointers kept
  // here are plain references, and the destructor deletes none of them.
  TfrmReport& w = *window_;
  TPanel* panel = w.pnlGallery;
  const int32_t width = panel->Width();
  // The title ends at width - 88, which leaves 4 pixels before the first of the three buttons at
  // width - 84.
  laKeptar = MakeControl<TLabel>(&w, panel, "laKeptar", 2, 4, width - 90, 16);
  GalleryViewBold(laKeptar);
  laKeptar->SetCaption(ProgramText(kGalleryViewTitle));

  // The caption keeps its ampersand and dots for the menu; the hint gets the stripped text.
  auto action = [&w](const char* name, int32_t text, std::function<void(TObject*)> run) {
    auto* a = new TAction(&w);
    a->SetName(name);
    a->SetActionList(w.ActionList1);
    a->SetCaption(ProgramText(text));
    a->SetHint(GalleryViewPlain(ProgramText(text)));
    a->OnExecute = std::move(run);
    return a;
  };
  acAddImages = action("acAddImages", kGalleryViewAddText, [this](TObject* s) { acAddImagesExecute(s); });
  acGalleryBrowse =
      action("acGalleryBrowse", kGalleryViewBrowseText, [this](TObject* s) { acGalleryBrowseExecute(s); });
  acGalleryDelete =
      action("acGalleryDelete", kGalleryViewDeleteText, [this](TObject* s) { acGalleryDeleteExecute(s); });
  acGalleryDeleteUnused = action("acGalleryDeleteUnused", kGalleryViewDeleteUnusedText,
                                 [this](TObject* s) { acGalleryDeleteUnusedExecute(s); });
  // The window's update of its actions, then the gallery's.
  TActionEvent previous = w.ActionList1->OnUpdate;
  // The earlier handler is captured by value, because this assignment replaces it. It runs first,
  // so the gallery's own enabling has the last word on these actions.
  w.ActionList1->OnUpdate = [this, previous](TBasicAction* a, bool& handled) {
    if (previous) previous(a, handled);
    handled = true;
    // Changing anything needs a store and a window that is not read-only. The browse action is not
    // touched here.
    const bool change = !window_->FReadOnly && store_;
    acAddImages->SetEnabled(change);
    acGalleryDelete->SetEnabled(change && lvImages->SelCount() > 0);
    // Without readable records every file would count as unused.
    acGalleryDeleteUnused->SetEnabled(change);
  };

  const char* buttonNames[3] = {"sbAddImage", "sbGalleryBrowse", "sbGalleryDelete"};
  TSpeedButton** buttons[3] = {&sbAddImage, &sbGalleryBrowse, &sbGalleryDelete};
  TAction* actions[3] = {acAddImages, acGalleryBrowse, acGalleryDelete};
  // Setting an action in the VCL also takes over its caption, so these short texts are assigned
  // after SetAction; the other way round the buttons would show the long menu texts.
  const char* glyphs[3] = {"+", "...", "x"};
  for (int i = 0; i < 3; ++i) {
    *buttons[i] = MakeControl<TSpeedButton>(&w, panel, buttonNames[i], width - 84 + i * 28, 0, 26, 22);
    (*buttons[i])->SetAction(actions[i]);
    (*buttons[i])->SetCaption(glyphs[i]);
    (*buttons[i])->SetFlat(true);
  }

  lvImages = MakeControl<TListView>(&w, panel, "lvImages", 0, 26, width, panel->Height() - 26);
  lvImages->SetAnchors(akLeft | akTop | akRight | akBottom);
  lvImages->SetViewStyle(TViewStyle::vsReport);
  lvImages->SetMultiSelect(true);
  lvImages->SetRowSelect(true);
  lvImages->SmallImages = w.imgGrid;
  // The event also comes when a row loses its selection; only the gaining row changes the page.
  lvImages->OnSelectItem = [this](TObject*, TListItem*, bool selected) {
    if (selected) lvImagesChange();
  };
  // Coming back to the list shows its selected picture again, since the page may meanwhile have
  // been showing a report item.
  lvImages->OnEnter = [this](TObject*) {
    if (lvImages->Selected()) lvImagesChange();
  };
  lvImages->OnColumnClick = [this](TObject*, TListColumn* c) { lvImagesColumnClick(c->Index()); };
  lvImages->OnDblClick = [this](TObject* s) { acAddImagesExecute(s); };
  // The key is consumed even when deletion is disabled, and the action's state is tested here
  // because the method is called directly.
  lvImages->OnKeyDown = [this](TObject* s, WORD& key, TShiftState) {
    if (key == VK_DELETE) {
      key = 0;
      if (acGalleryDelete->Enabled()) acGalleryDeleteExecute(s);
    }
  };
  // Only a left press on a row can start a drag. BeginDrag with false and 3 waits until the mouse
  // has moved that many pixels, so a plain click remains a click; dragging_ is set from the press
  // on, and the mouse-up handler clears it.
  lvImages->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
    TListItem* item = lvImages->GetItemAt(x, y);
    if (b != TMouseButton::mbLeft || !item) return;
    pressedEntry_ = item->Index();
    dragging_ = true;
    lvImages->BeginDrag(false, 3);
  };
  lvImages->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { EndGalleryDrag(); };
  // The gallery takes no drop of its own.
  lvImages->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = false; };
  // A drag that ends anywhere but on the report tree is finished here. For a drop on the tree the
  // flag stays set, so that IsGalleryDrag can still answer yes until EndGalleryDrag is called.
  lvImages->OnEndDrag = [this](TObject*, TObject* target, int, int) {
    if (target != static_cast<TObject*>(window_->tvReport)) EndGalleryDrag();
  };

  // The gallery menu.
  TMenuItem* menu = w.Gallery1;
  menu->SetCaption("&" + ProgramText(kGalleryViewTitle));
  // Three kinds of entry come from the two arguments: with an action it takes the action's text,
  // with only a name the caller sets the caption, and with neither it is a separator line.
  auto item = [&w, menu](const char* name, TAction* a) {
    auto* m = new TMenuItem(&w);
    if (name) m->SetName(name);
    if (a) {
      m->SetAction(a);
    } else if (!name) {
      m->SetCaption("-");
    }
    menu->Add(m);
    return m;
  };
  item(nullptr, acAddImages);
  item(nullptr, nullptr);
  item(nullptr, acGalleryBrowse);
  item(nullptr, acGalleryDelete);
  item(nullptr, acGalleryDeleteUnused);
  item(nullptr, nullptr);
  TMenuItem** sorts[3] = {&miByName, &miByType, &miByDate};
  const char* sortNames[3] = {"miByName", "miByType", "miByDate"};
  // The index i doubles as the sort column, and Gallery1Click compares it with Gallery.Sort.Column
  // to place the check mark.
  for (int32_t i = 0; i < 3; ++i) {
    *sorts[i] = item(sortNames[i], nullptr);
    (*sorts[i])->SetCaption(ProgramText(kGalleryViewSortTexts[i]));
    (*sorts[i])->SetRadioItem(true);
    (*sorts[i])->OnClick = [this, i](TObject*) { SortMenuClick(i); };
  }
  item(nullptr, nullptr);
  miReverse = item("miReverse", nullptr);
  miReverse->SetCaption(ProgramText(kGalleryViewReverseText));
  miReverse->OnClick = [this](TObject*) { ReverseClick(); };
  menu->OnClick = [this](TObject*) { Gallery1Click(); };

  // The picture page.
  TPage* page = w.Notebook1->Page(rpPicture);
  // The page fills the notebook; laid out for the notebook's size, the
  // anchors follow it from there.
  // The page takes the notebook's size before its controls are placed, so
  // that their anchors start from it.
  page->SetBounds(0, 0, w.Notebook1->ClientWidth(), w.Notebook1->ClientHeight());
  // The layout assumes at least 200 by 300 pixels, even if the notebook is still smaller at this
  // moment.
  const int32_t pw = std::max(w.Notebook1->ClientWidth(), 200);
  const int32_t ph = std::max(w.Notebook1->ClientHeight(), 300);
  laName = MakeControl<TLabel>(&w, page, "laName", 4, 4, pw - 8, 16);
  GalleryViewBold(laName);
  // The 200 pixels kept back hold the rows below the preview. With ph = 500 the box is 300 high
  // and ends at 324, the caption row starts at 330, the size rows at 380, and the fit check box
  // ends at 482.
  const int32_t boxHeight = std::max(80, ph - 200);
  PaintBox1 = MakeControl<TPaintBox>(&w, page, "PaintBox1", 4, 24, pw - 8, boxHeight);
  PaintBox1->SetAnchors(akLeft | akTop | akRight | akBottom);
  // Minus one means that no report item is shown, and CommitPicturePage then does nothing.
  PaintBox1->Tag = -1;
  // Loading is put off until the picture has to be drawn. It happens before Paint, so the same
  // pass already draws the new picture.
  PaintBox1->OnPaint = [this](TObject*) {
    if (!PaintBox1->Canvas()) return;
    const bool loads = Page.NeedsLoad();
    if (loads) LoadShownPicture();
    Page.Paint(*PaintBox1->Canvas(), PaintBox1->ClientRect());
  };
  int32_t y = 30 + boxHeight;
  auto bottom = [](TControl* c) { c->SetAnchors(akLeft | akBottom); };
  laKepalairas = MakeControl<TLabel>(&w, page, "laKepalairas", 4, y + 4, 80, 16);
  laKepalairas->SetCaption(ProgramText(kGalleryViewCaptionText));
  edCaption = MakeControl<TEdit>(&w, page, "edCaption", 88, y, pw - 92, 22);
  edCaption->SetAnchors(akLeft | akRight | akBottom);
  // Filling the field from code raises this event too; the guard keeps that from being taken as
  // user input and committed.
  edCaption->OnChange = [this](TObject*) {
    if (settingFields_) return;
    Page.Caption = edCaption->Caption();
    CommitUnlessLoading();
  };
  bottom(laKepalairas);
  y += 30;
  laSizeHint = MakeControl<TLabel>(&w, page, "laSizeHint", 4, y, 160, 16);
  GalleryViewBold(laSizeHint);
  laSizeHint->SetCaption(ProgramText(kGalleryViewSizeText));
  laImageAlign = MakeControl<TLabel>(&w, page, "laImageAlign", 200, y, 150, 16);
  GalleryViewBold(laImageAlign);
  laImageAlign->SetCaption(ProgramText(kGalleryViewAlignText));
  bottom(laSizeHint);
  bottom(laImageAlign);
  y += 20;

  // This can be null, and the labels then simply get no quantity.
  TMertekObj* unit = MarginsUnit();
  TLabelMertek** labels[2] = {&laW, &laH};
  TTmrSpinEdit** edits[2] = {&teW, &teH};
  const char* labelNames[2] = {"laW", "laH"};
  const char* editNames[2] = {"teW", "teH"};
  const int32_t texts[2] = {kGalleryViewWidthText, kGalleryViewHeightText};
  for (int i = 0; i < 2; ++i) {
    *edits[i] = MakeControl<TTmrSpinEdit>(&w, page, editNames[i], 90, y + i * 26, 80, 22);
    (*edits[i])->SetEditType(edtFloat);
    (*edits[i])->MinValueF = 0;
    (*edits[i])->MaxValueF = 10000;
    (*edits[i])->WidthNormal = 80;
    // The label is tied to its spin edit as a sister. Sizes are read and written through the label
    // in millimetres, never through the edit directly.
    auto* label = new TLabelMertek(&w);
    label->SetName(labelNames[i]);
    label->SetParent(page);
    label->SetAlignment(TAlignment::taRightJustify);
    // The quantity label writes its text in the dialogs' own face.
    label->Font().Name = "DejaVu Sans";
    label->Font().SetHeight(-11);
    label->SetBounds(4, y + 3 + i * 26, 82, 16);
    label->SetCaption(ProgramText(texts[i]));
    label->SetSister(*edits[i]);
    if (unit) label->SetMertek(unit);
    *labels[i] = label;
    bottom(*edits[i]);
    bottom(label);
  }
  // Page works out the matching height, which is then written back. Without the guard that write
  // would raise teH's change event, and HeightChanged would recompute the width the user is still
  // typing.
  teW->OnChange = [this](TObject*) {
    if (settingFields_) return;
    Page.WidthChanged(laW->ValueExt());
    settingFields_ = true;
    laH->SetValueExt(Page.HeightMm);
    settingFields_ = false;
    CommitUnlessLoading();
  };
  // The mirror of the width handler: here the width follows the height.
  teH->OnChange = [this](TObject*) {
    if (settingFields_) return;
    Page.HeightChanged(laH->ValueExt());
    settingFields_ = true;
    laW->SetValueExt(Page.WidthMm);
    settingFields_ = false;
    CommitUnlessLoading();
  };
  coUnits = MakeControl<TComboBox>(&w, page, "coUnits", 90, y + 54, 80, 22);
  coUnits->SetStyle(TComboBoxStyle::csDropDownList);
  bottom(coUnits);
  // Only the display changes, because Page keeps millimetres. Choosing index 2 sets DisplayUnit to
  // 5, and SetSizeFields then writes the same lengths again so that they appear in the new unit.
  coUnits->OnChange = [this](TObject*) {
    TMertekObj* m = MarginsUnit();
    const int i = coUnits->ItemIndex();
    if (!m || i < 0 || i > 2) return;
    // One unit object for every control bound to the page-margin length.
    m->DisplayUnit = kGalleryViewUnits[i];
    laW->Repaint();
    laH->Repaint();
    SetSizeFields(Page.WidthMm, Page.HeightMm);
    CommitUnlessLoading();
  };
  cbFitToPage = MakeControl<TCheckBox>(&w, page, "cbFitToPage", 4, y + 82, 180, 20);
  cbFitToPage->SetCaption(ProgramText(kGalleryViewFitText));
  bottom(cbFitToPage);
  // The size fields are enabled or disabled before the guard is tested, so they follow the check
  // box even when code sets it.
  cbFitToPage->OnClick = [this](TObject*) {
    SizeFieldsEnabled();
    if (settingFields_) return;
    Page.FitToPage = cbFitToPage->Checked();
    CommitUnlessLoading();
  };
  TRadioButton** radios[3] = {&rbLeft, &rbRight, &rbCenter};
  const char* radioNames[3] = {"rbLeft", "rbRight", "rbCenter"};
  // The loop index is captured by value and becomes the alignment, so this order must agree with
  // ReadPageControls and ShowPageControls.
  for (int32_t i = 0; i < 3; ++i) {
    *radios[i] = MakeControl<TRadioButton>(&w, page, radioNames[i], 200, y + i * 24, 150, 20);
    (*radios[i])->SetCaption(ProgramText(kGalleryViewAlignTexts[i]));
    bottom(*radios[i]);
    (*radios[i])->OnClick = [this, i](TObject*) {
      if (settingFields_) return;
      Page.Alignment = uint8_t(i);
      CommitUnlessLoading();
    };
  }
  rbLeft->SetChecked(true);
}

// ---- The window's calls -------------------------------------------------------

void TReportGalleryView::Setup() {
  // Without program settings the sort order stays as it is.
  if (ProgramSettings) Gallery.Sort.Load(*ProgramSettings);
  // A fresh page on the same image manager discards the previous picture and its fields; the
  // controls are then filled from it, so no old input is left for ReadPageControls to pick up.
  Page = TPicturePage(images_);
  ShowPageControls();
}

void TReportGalleryView::ForgetLoadedPicture() { images_.LoadPicture(std::string()); }

// Rows are rebuilt right after the entries, because selection, deletion and insertion use a row's
// index as the entry's index.
void TReportGalleryView::FillGallery() {
  Gallery.Fill();
  ShowList();
}

void TReportGalleryView::SortGallery() {
  Gallery.ApplySort();
  ShowList();
}

void TReportGalleryView::FillUnitList() {
  // Without the quantity object the names fall back to fixed texts and the first unit,
  // millimetres, is selected.
  TMertekObj* unit = MarginsUnit();
  coUnits->Items()->Clear();
  for (int32_t u : kGalleryViewUnits)
    coUnits->Items()->AddObject(unit ? unit->GetUnitNameOf(u) : std::string(u == 1 ? "mm" : u == 2 ? "cm" : "in"),
                                reinterpret_cast<TObject*>(intptr_t(u)));
  const int32_t display = unit ? unit->DisplayUnit : 1;
  settingFields_ = true;
  // Converts a unit number to its row: 2 gives row 1, 5 gives row 2, anything else row 0. The
  // guard flag is raised around it although the combo's own handler does not test it.
  coUnits->SetItemIndex(display == 2 ? 1 : display == 5 ? 2 : 0);
  settingFields_ = false;
}

// Only the used texts are replaced, so the selection survives, which a full ShowList would clear.
// The loop stops at the shorter of rows and entries. Subitem 2 is the fourth column, since the
// caption is not a subitem.
void TReportGalleryView::UpdateGalleryUsage() {
  Gallery.UpdateUsage();
  const std::vector<TGalleryEntry>& entries = Gallery.Entries();
  for (int i = 0; i < lvImages->Items()->Count() && size_t(i) < entries.size(); ++i) {
    TStrings* sub = lvImages->Items()->Item(i)->SubItems();
    if (sub->Count() >= 3) sub->SetString(2, entries[size_t(i)].Used ? ProgramText(kGalleryViewUsedText) : "");
  }
}

// Shows the picture of a report item. The key goes into the Tag first, as it decides which item
// later edits are committed to.
void TReportGalleryView::ShowPictureItem(int32_t key) {
  PaintBox1->Tag = key;
  Page.ReportName = store_ ? store_->GetReportName(window_->CurrentReport()) : std::string();
  if (Page.SetPicture(images_.GetFileName(key), true)) PaintBox1->Invalidate();
  Page.ShowPictureItem(key);
  // The item's own picture: its aspect couples the size fields.
  if (Page.NeedsLoad()) {
    // The box size must be known before loading, since it limits how finely the picture is read.
    GalleryViewPreviewBox(Page, *PaintBox1);
    Page.LoadPicture();
  }
  ShowPageControls();
  PaintBox1->Invalidate();
}

// Clearing the Tag is what stops further commits, because CommitPicturePage tests the Tag and
// copies it over Page.ItemKey.
void TReportGalleryView::ForgetPictureItem() {
  PaintBox1->Tag = -1;
  Page.ItemKey = -1;
}

// Writes the page back to its report item. Nothing happens when the Tag names no item (a gallery
// file leaves it at -1), while the window is hidden or when it is read-only. The controls are read
// first, so that the commit works on what they show now.
void TReportGalleryView::CommitPicturePage() {
  // A store that could not be read keeps its blocks untouched.
  if (PaintBox1->Tag <= 0 || !window_->Visible() || window_->FReadOnly) return;
  ReadPageControls();
  Page.ItemKey = int32_t(PaintBox1->Tag);
  Page.Commit();
}

bool TReportGalleryView::IsGalleryDrag(TObject* source) const { return dragging_ && source == lvImages; }

// The page's size, fit, caption and alignment serve as settings for the new items, so the controls
// are read before InsertSettings. Usage is refreshed afterwards, because a file inserted here may
// have been unused until now.
void TReportGalleryView::InsertGalleryPictures(int32_t r, int32_t p) {
  if (!store_ || window_->FReadOnly) return;
  ReadPageControls();
  Gallery.InsertPictures(*store_, r, p, SelectedEntries(), Page.InsertSettings());
  UpdateGalleryUsage();
}

void TReportGalleryView::EndGalleryDrag() {
  dragging_ = false;
  pressedEntry_ = -1;
  lvImages->Invalidate();
}

void TReportGalleryView::SaveSettings() {
  if (ProgramSettings) Gallery.Sort.Save(*ProgramSettings);
}

// ---- The list -----------------------------------------------------------------

void TReportGalleryView::ShowList() {
  // Everything is cleared and rebuilt, columns included, so the selection is lost; callers that
  // need one call SelectEntry afterwards.
  lvImages->Items()->BeginUpdate();
  lvImages->Items()->Clear();
  lvImages->ClearColumns();
  for (int32_t text : kGalleryViewColumnTexts) lvImages->AddColumn()->SetCaption(ProgramText(text));
  for (const TGalleryEntry& e : Gallery.Entries()) {
    TListItem* item = lvImages->Items()->Add();
    item->SetCaption(e.Caption);
    item->SetImageIndex(kGalleryViewPictureIcon);
    item->SubItems()->Add(e.Ext);
    item->SubItems()->Add(e.DateText);
    item->SubItems()->Add(e.Used ? ProgramText(kGalleryViewUsedText) : std::string());
  }
  lvImages->Items()->EndUpdate();
  // Each column as wide as its widest text.
  for (int c = 0; c < lvImages->ColumnCount(); ++c) {
    // The width starts from the header, so a column with short or no entries still shows its
    // title.
    size_t longest = lvImages->Columns(c)->Caption().size();
    for (const TGalleryEntry& e : Gallery.Entries()) {
      // Since the last choice is a temporary string, the whole expression yields a temporary, and
      // binding it to the const reference keeps it alive for the rest of the loop body.
      const std::string& t = c == 0 ? e.Caption : c == 1 ? e.Ext : c == 2 ? e.DateText : std::string("yes");
      longest = std::max(longest, t.size());
    }
    // Estimated at 7 pixels a character plus 16 of padding: a longest text of 10 gives 86.
    lvImages->Columns(c)->SetWidth(int(longest) * 7 + 16);
  }
}

// An index outside the list is ignored, so callers may pass a result that names no row.
void TReportGalleryView::SelectEntry(int32_t index) {
  if (index < 0 || index >= lvImages->Items()->Count()) return;
  TListItem* item = lvImages->Items()->Item(index);
  item->SetSelected(true);
  lvImages->SetSelected(item);
  item->MakeVisible();
}

// The indexes come out ascending, so the first is the topmost selected row; acGalleryDeleteExecute
// relies on that.
std::vector<int32_t> TReportGalleryView::SelectedEntries() const {
  std::vector<int32_t> selected;
  for (int i = 0; i < lvImages->Items()->Count(); ++i)
    if (lvImages->Items()->Item(i)->Selected()) selected.push_back(i);
  return selected;
}

void TReportGalleryView::lvImagesChange() {
  TListItem* item = lvImages->Selected();
  // The row may have no matching entry if the list and the gallery are out of step.
  if (!item || item->Index() >= Gallery.Count()) return;
  window_->Notebook1->SetPageIndex(rpPicture);
  // The page leaves the report item before anything else is changed, so that a later commit cannot
  // write the gallery file's data into that item.
  PaintBox1->Tag = -1;
  const std::string name = Gallery.Entries()[size_t(item->Index())].Name;
  // This has to be compared before ShowGalleryFile replaces the name. The same file shown as a
  // report item also counts as a change.
  const bool changed = name != Page.PictureName() || Page.PictureIsItem();
  // The size, fit and caption stay as defaults for the next insertion.
  ReadPageControls();
  Page.ShowGalleryFile(name);
  if (changed || Page.NeedsLoad()) LoadShownPicture();
  ShowPageControls();
  PaintBox1->Invalidate();
}

void TReportGalleryView::lvImagesColumnClick(int32_t column) {
  // Clicks on headers outside the sortable columns are ignored.
  if (column < gscName || column > gscDate) return;
  Gallery.Sort.HeaderClick(column);
  SortGallery();
}

void TReportGalleryView::SortMenuClick(int32_t column) {
  Gallery.Sort.ChooseColumn(column);
  SortGallery();
}

// The item's check mark is the state being toggled. Gallery1Click brings it in line with the real
// sort direction when the menu opens.
void TReportGalleryView::ReverseClick() {
  miReverse->SetChecked(!miReverse->Checked());
  Gallery.Sort.SetReversed(miReverse->Checked());
  SortGallery();
}

// Header clicks change the sorting without touching the menu, so the marks are set anew at each
// opening.
void TReportGalleryView::Gallery1Click() {
  TMenuItem* sorts[3] = {miByName, miByType, miByDate};
  for (int32_t i = 0; i < 3; ++i) sorts[i]->SetChecked(i == Gallery.Sort.Column);
  miReverse->SetChecked(Gallery.Sort.Reversed());
}

// ---- Commands -----------------------------------------------------------------

void TReportGalleryView::acAddImagesExecute(TObject*) {
  // Tested again here because a double click calls this method directly, whatever the action's
  // enabled state.
  if (!store_ || window_->FReadOnly || SelectedEntries().empty()) return;
  const int32_t r = window_->CurrentReport();
  const int32_t p = window_->CurrentPosition();
  if (r < 1 || r > store_->ReportCount()) return;
  // Pending edits are committed while the positions still hold. After the insertion the tree is
  // refilled first, so that the new item has a node to select; with p = 3 that is position 4.
  window_->CommitPage();
  InsertGalleryPictures(r, p);
  window_->FillTree();
  window_->SelectItem(r, p + 1);
}

void TReportGalleryView::acGalleryBrowseExecute(TObject*) {
  TOpenDialog dialog(nullptr);
  dialog.Title = GalleryViewPlain(ProgramText(kGalleryViewBrowseText));
  dialog.Filter = ProgramText(kGalleryViewFilters[0]) + "|" + ProgramText(kGalleryViewFilters[1]) + "|" +
                  ProgramText(kGalleryViewFilters[2]);
  dialog.Options = dialog.Options | ofAllowMultiSelect | ofFileMustExist;
  dialog.InitialDir = ProgramSettings ? ProgramSettings->GetGalleryBrowse() : std::string();
  if (!dialog.Execute()) return;
  std::vector<std::string> files;
  for (int i = 0; i < dialog.Files()->Count(); ++i) files.push_back(dialog.Files()->Strings(i));
  // If the dialog returns no list, its single file name is used.
  if (files.empty() && !dialog.FileName.empty()) files.push_back(dialog.FileName);
  if (files.empty()) return;
  if (ProgramSettings) ProgramSettings->SetGalleryBrowse(GalleryViewFolderOf(files.front()));
  CopyInFiles(files);
}

void TReportGalleryView::CopyInFiles(const std::vector<std::string>& files) {
  // The returned index refers to the new order, so the rows are rebuilt before it is selected.
  const int32_t first = Gallery.CopyIn(files);
  ShowList();
  SelectEntry(first);
}

void TReportGalleryView::acGalleryDeleteExecute(TObject*) {
  // The Delete key, like the button, ends up here, so the preconditions are checked once more.
  if (!store_ || window_->FReadOnly) return;
  const std::vector<int32_t> selected = SelectedEntries();
  if (selected.empty()) return;
  window_->CommitPage();
  const TGalleryDeleteResult result = Gallery.DeleteFiles(selected);
  // Each file the gallery declined to delete gets its own warning. If the text's placeholder does
  // not suit Format, the bare file name is shown instead of the exception ending the command
  // halfway.
  for (const std::string& name : result.Refused) {
    std::string text;
    try {
      text = Format(ProgramText(kGalleryViewKeptText), name);
    } catch (const EConvertError&) {
      text = name;
    }
    ShowWarning(ProgramText(kGalleryViewWarningTitle) + "|" + text, 1);
  }
  ShowList();
  // Selection stays near the deleted place: from 8 entries, deleting rows 2 and 5 selects row 2
  // again, while deleting row 7 selects row 6, the new last one.
  if (Gallery.Count() > 0) SelectEntry(std::min(selected.front(), Gallery.Count() - 1));
  window_->FillTree();
}

void TReportGalleryView::acGalleryDeleteUnusedExecute(TObject*) {
  if (!store_ || window_->FReadOnly) return;
  // A negative result leaves the list as it is; zero or more rebuilds it.
  if (Gallery.DeleteUnused() >= 0) ShowList();
}

// ---- The picture page ---------------------------------------------------------

void TReportGalleryView::LoadShownPicture() {
  // Loads at the preview's current size, then updates only the name and the size fields. Caption,
  // fit and alignment keep what the user has entered.
  GalleryViewPreviewBox(Page, *PaintBox1);
  Page.LoadPicture();
  ShowPictureName();
  SetSizeFields(Page.WidthMm, Page.HeightMm);
}

void TReportGalleryView::ShowPictureName() {
  laName->SetCaption(Page.PictureName().empty() ? std::string() : Page.NameLabel());
}

// The flag is set to false at the end, not restored to its former value, so calling this inside
// another guarded block would end that block's protection early.
void TReportGalleryView::SetSizeFields(double widthMm, double heightMm) {
  settingFields_ = true;
  laW->SetValueExt(widthMm);
  laH->SetValueExt(heightMm);
  settingFields_ = false;
}

void TReportGalleryView::SizeFieldsEnabled() {
  const bool on = !cbFitToPage->Checked();
  // The casts give the list one common element type. The unit box is included because it only
  // matters for a printed size.
  for (TControl* c : {static_cast<TControl*>(laW), static_cast<TControl*>(teW), static_cast<TControl*>(laH),
                      static_cast<TControl*>(teH), static_cast<TControl*>(coUnits)})
    c->SetEnabled(on);
}

// Takes over all fields at once, including edits whose handlers have not stored them. Neither
// right nor center checked counts as left, 0.
void TReportGalleryView::ReadPageControls() {
  Page.Caption = edCaption->Caption();
  Page.FitToPage = cbFitToPage->Checked();
  Page.WidthMm = laW->ValueExt();
  Page.HeightMm = laH->ValueExt();
  Page.Alignment = rbRight->Checked() ? 1 : rbCenter->Checked() ? 2 : 0;
}

void TReportGalleryView::ShowPageControls() {
  // Without the guard the first control set would trigger a commit, and CommitPicturePage would
  // read the remaining controls, still holding old values, back into Page.
  settingFields_ = true;
  edCaption->SetCaption(Page.Caption);
  cbFitToPage->SetChecked(Page.FitToPage);
  (Page.Alignment == 1 ? rbRight : Page.Alignment == 2 ? rbCenter : rbLeft)->SetChecked(true);
  laW->SetValueExt(Page.WidthMm);
  laH->SetValueExt(Page.HeightMm);
  settingFields_ = false;
  SizeFieldsEnabled();
  ShowPictureName();
}

// While the window is loading a page, changes to controls are not user input and must not be
// written back.
void TReportGalleryView::CommitUnlessLoading() {
  if (!window_->FLoadingPage) window_->CommitPage();
}
