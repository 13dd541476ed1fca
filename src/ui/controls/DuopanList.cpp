/*
 * Shows one folder as a report view: the parent entry, then subfolders, then files with the wanted
 * extension. Reload scans the folder and keeps file data in parallel arrays indexed by listing
 * position, the order of the scan. FillFiles builds the items in sorted order and stores the
 * position in each, so sorting rearranges items and leaves the arrays alone. Selection, sizes and
 * paths go back from item to position to array. SetDirectory leaves the items as they are until
 * Reload. While updating_ is set, selection changes do not raise OnSelecting.
 */
#include "ui/controls/DuopanList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

#include "foundation/text/FloatText.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysMounts.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"
#include "ui/controls/USD.h"

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  // An empty tail matches nothing, so with no Extension set no file is listed, and with no Ext2 no
  // file is marked as having a result file.
  return !tail.empty() && s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The name without everything from its last ".".
std::string StemOf(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string HomeRoot() {
  const char* h = std::getenv("HOME");
  std::string home = h ? h : "";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // A home of "/" counts as none, because the root is a drive already and would be listed twice.
  return home == "/" ? std::string() : home;
}

}  // namespace

TDuopanList::TDuopanList(TComponent* AOwner) : TListView(AOwner) {
  SetMultiSelect(true);
  SetRowSelect(true);
  SetFullDrag(true);
  SetWidth(210);
  SetParentFont(true);
  ReadOnly = true;
  SetViewStyle(TViewStyle::vsReport);
  // These three come first and in this order: name, size and time are later read through
  // columns_[0], columns_[1] and columns_[2].
  AddColumn("N\xC3\xA9v", dckText, "Left", 120);
  AddColumn("M\xC3\xA9ret", dckSize, "", 48);
  AddColumn("D\xC3\xA1tum", dckTime, DateFormatString, 72);
  // Size and date start descending, so the first sort by them puts the largest or newest file on
  // top.
  columns_[1].SortDirection = 1;
  columns_[2].SortDirection = 1;
  TargetDirectory = sys::TempFolder();
  while (TargetDirectory.size() > 1 && TargetDirectory.back() == '/') TargetDirectory.pop_back();
  ProtectedFiles.SetCaseSensitive(true);
  OnColumnClick = [this](TObject*, TListColumn* c) { ColumnClicked(c->Index()); };
  // selectedFile_ follows the selection even while the list is being rebuilt; the owner hears of
  // it only outside such an update.
  OnChange = [this](TObject*, TListItem*, TItemChange) {
    TListItem* f = Selected();
    if (!f) return;
    selectedFile_ = f->Caption();
    if (!updating_ && OnSelecting) OnSelecting(this);
  };
  // Posted by Click. Messages still waiting are handled first, so that they cannot undo the
  // restored selection, and entered_ is cleared last so that the next click acts normally.
  SetMessageHandler(WM_RESTORESELECTION, [this](TMessage&) {
    updating_ = true;
    Items()->BeginUpdate();
    Application->ProcessMessages();
    RestoreSelection();
    Items()->EndUpdate();
    updating_ = false;
    entered_ = false;
  });
}

TDuopanList::~TDuopanList() = default;

std::string TDuopanList::Child(const std::string& name) const {
  return directory_.empty() || directory_.back() == '/' ? directory_ + name : directory_ + "/" + name;
}

std::string TDuopanList::SelectedFileFullName() const {
  TListItem* f = Selected();
  // FilePosition takes a null item and gives -1, so an empty selection ends in the fallback on the
  // last noted caption.
  int pos = FilePosition(f);
  return pos >= 0 ? FilePath(pos) : Child(selectedFile_);
}

// --- columns ---

int TDuopanList::AddColumn(const std::string& caption, uint8_t kind, const std::string& format, int width) {
  // Values live in one store per type, and DataIndex counts within that store, not among the
  // columns. Integers, times and sizes share ints_: a dckInteger column added after the three
  // built-in ones is column 3 but gets DataIndex 2, and 2 is what is returned.
  TListColumn* col = TListView::AddColumn();
  col->SetCaption(caption);
  col->SetWidth(width);
  TDuopanColumn c;
  c.Kind = kind;
  c.Format = format;
  if (kind == dckText) {
    // For a text column the format names the alignment, and anything but "Centre" or "Right" means
    // left. For reals and times it is the picture used to print the value.
    col->Alignment = format == "Centre"  ? TAlignment::taCenter
                     : format == "Right" ? TAlignment::taRightJustify
                                         : TAlignment::taLeftJustify;
    c.DataIndex = int(texts_.size());
    texts_.emplace_back();
  } else if (kind == dckReal) {
    col->Alignment = TAlignment::taRightJustify;
    c.DataIndex = int(reals_.size());
    reals_.emplace_back();
  } else {
    col->Alignment = TAlignment::taRightJustify;
    c.DataIndex = int(ints_.size());
    ints_.emplace_back();
  }
  columns_.push_back(c);
  return c.DataIndex;
}

void TDuopanList::SetColumnValue(int column, int64_t value) {
  // Takes the column number, not the DataIndex from AddColumn. The value goes to the row being
  // added, so the call belongs in an OnAddingSubItems handler.
  if (column < 0 || column >= CCount() || currentItemCount_ <= 0) return;
  const TDuopanColumn& c = columns_[size_t(column)];
  if (c.Kind != dckInteger && c.Kind != dckTime && c.Kind != dckSize) return;
  auto& a = ints_[size_t(c.DataIndex)];
  // Rows the handler passed over are filled with 0: if the third file is the first to get a value
  // v, the store becomes 0, 0, v.
  a.resize(size_t(currentItemCount_));
  a[size_t(currentItemCount_ - 1)] = value;
}

std::string TDuopanList::ExploringDrive() const { return USDList ? USDList->Drive : std::string(); }

void TDuopanList::SetColumnCaption(int index, const std::string& caption) {
  if (index >= 0 && index <= 2 && index < ColumnCount()) Columns(index)->SetCaption(caption);
}

void TDuopanList::SetSortColumn(int c) {
  // Column 0 and numbers out of range leave the setting alone. The items are not re-sorted here;
  // the new column counts from the next fill.
  if (c >= 1 && c <= CCount() - 1) sortColumn_ = c;
}

// --- folders and drives ---

std::vector<std::string> TDuopanList::Drives() {
  std::vector<std::string> drives = sys::FileSystemRoots();
  const std::string home = HomeRoot();
  // Home goes in second place, after the first root, which needs a list that is not empty.
  if (!home.empty() && std::find(drives.begin(), drives.end(), home) == drives.end())
    drives.insert(drives.begin() + 1, home);
  return drives;
}

std::string TDuopanList::DriveOf(const std::string& dir) {
  std::string best = "/";
  // Comparing with the "/" included keeps sibling names apart: with the drives "/" and "/home/u",
  // the folder "/home/u/x" lies on "/home/u", but "/home/u2" lies on "/".
  for (const std::string& d : Drives())
    if (d.size() > best.size() && (dir == d || dir.compare(0, d.size() + 1, d + "/") == 0)) best = d;
  return best;
}

int64_t TDuopanList::DriveFree(const std::string& root) {
  // Callers take a negative result as "no such folder". It is also below any file size, so a plain
  // space check fails for a missing folder too.
  if (!sys::FolderExists(root)) return -1;
  return sys::FreeDiskBytes(root);
}

void TDuopanList::SetDirectory(const std::string& dir) {
  if (dir == directory_) return;
  directory_ = dir;
  if (OnDirectoryChange) OnDirectoryChange(this);
  // Each drive remembers its last folder, which is where ChangeDrive returns to.
  driveDirs_[DriveOf(dir)] = dir;
  while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

void TDuopanList::ChangeDrive(const std::string& root) {
  auto it = driveDirs_.find(root);
  std::string dir;
  if (it != driveDirs_.end()) {
    dir = it->second;
  } else {
    // The folder of that drive the program is in, else its root.
    std::string cur = sys::CurrentFolder();
    while (cur.size() > 1 && cur.back() == '/') cur.pop_back();
    dir = DriveOf(cur) == root ? cur : root;
    driveDirs_[root] = dir;
  }
  SetDirectory(dir);
  // SetDirectory stays silent when the folder is the current one already; this call reports the
  // chosen drive in that case too.
  if (OnDirectoryChange) OnDirectoryChange(this);
}

void TDuopanList::EnterDirectory() {
  TListItem* f = Selected();
  if (!f || f->ImageIndex() != kPaneFolderImage) return;
  // The path has to be taken before Reload, which destroys the item and rebuilds folders_.
  SetDirectory(FolderPath(f));
  Reload();
  if (Items()->Count()) SetSelected(Items()->Item(0));
}

void TDuopanList::GoUp() {
  size_t p = directory_.rfind('/');
  if (p == std::string::npos || directory_ == "/") return;
  // "/a/b" has its last slash at 2 and gives "/a"; "/a" has it at 0, where the cut would leave
  // nothing, so the root is named outright.
  SetDirectory(p == 0 ? "/" : directory_.substr(0, p));
  Reload();
  if (Items()->Count()) SetSelected(Items()->Item(0));
}

std::string TDuopanList::FolderPath(const TListItem* item) const {
  if (!item || item->ImageIndex() != kPaneFolderImage) return "";
  int i = item->Index();  // folder items come first, in the order of folders_
  return i >= 0 && i < int(folders_.size()) ? Child(folders_[size_t(i)].raw) : "";
}

// --- listing ---

void TDuopanList::Reload() {
  updating_ = true;
  TCursor old = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  Items()->BeginUpdate();
  Items()->Clear();
  // The items are gone, so a remembered folder item would be a dangling pointer and could match a
  // new item by chance.
  lastDirItem_ = nullptr;
  std::vector<sys::ScanEntry> entries;
  sys::ReadFolderNoFollow(directory_, entries, true);

  folders_.clear();
  for (const auto& e : entries) {
    // Links to folders are listed as folders as well.
    if (!e.isFolder && !e.linkToFolder) continue;
    Folder f{sys::DisplayName(e.name), e.name, false};
    f.models = USDList && USDList->Contains(Child(e.name));
    folders_.push_back(std::move(f));
  }
  // AnsiCompareText ignores case, so names such as "A" and "a" tie; the raw bytes then settle a
  // fixed order.
  std::stable_sort(folders_.begin(), folders_.end(), [](const Folder& a, const Folder& b) {
    int c = AnsiCompareText(a.caption, b.caption);
    return c != 0 ? c < 0 : a.raw < b.raw;
  });
  // The root has no parent entry.
  if (directory_ != "/") folders_.insert(folders_.begin(), Folder{"", "..", false});
  // Folder items must be made before the files: FolderPath and SelectAllFiles rely on item i
  // belonging to folders_[i].
  MakeDirectoryItems();

  // The stores are emptied but not removed, since the columns hold indexes into them.
  for (auto& t : texts_) t.clear();
  for (auto& a : ints_) a.clear();
  for (auto& a : reals_) a.clear();
  raw_.clear();
  readOnly_.clear();
  companion_.clear();
  fileCount_ = 0;
  currentItemCount_ = 0;
  // These references point into the stores, so no column may be added before the loop below has
  // ended, not even by a handler.
  auto& names = texts_[size_t(columns_[0].DataIndex)];
  auto& sizes = ints_[size_t(columns_[1].DataIndex)];
  auto& times = ints_[size_t(columns_[2].DataIndex)];
  for (const auto& e : entries) {
    if (!e.isFile || !EndsWith(e.name, Extension)) continue;
    names.push_back(sys::DisplayName(StemOf(e.name)));
    raw_.push_back(e.name);
    readOnly_.push_back(e.readOnly);
    currentItemCount_ = int(names.size());
    sizes.resize(size_t(currentItemCount_));
    times.resize(size_t(currentItemCount_));
    sizes.back() = e.size;
    times.back() = int64_t(sys::PackedFileTime(e.modified));
    currentFileName_ = Child(e.name);
    // The owner fills its own columns here through SetColumnValue. The row count and
    // currentFileName_ have to be set before, as they tell the handler which file is meant.
    if (OnAddingSubItems) OnAddingSubItems(this);
  }
  // FillFiles reads companion_, so it needs its full length now; the sizes come in afterwards,
  // when itemOf_ exists to have its pictures changed.
  companion_.assign(raw_.size(), 0);
  if (raw_.empty()) {
    itemOf_.clear();
    if (OnCounted) OnCounted(this);
  } else {
    FillFiles();
    // Result files beside the models.
    std::unordered_map<std::string, int> byStem;
    // Both sides are cut by their own extension and meet on the stem: with ".abc" and ".xyz",
    // "part.abc" and "part.xyz" both become "part".
    for (size_t i = 0; i < raw_.size(); ++i) byStem.emplace(raw_[i].substr(0, raw_[i].size() - Extension.size()), int(i));
    for (const auto& e : entries) {
      // An empty result file does not count, because a size of 0 in companion_ means there is
      // none.
      if (!e.isFile || e.size <= 0 || !EndsWith(e.name, Ext2)) continue;
      auto it = byStem.find(e.name.substr(0, e.name.size() - Ext2.size()));
      if (it == byStem.end()) continue;
      companion_[size_t(it->second)] = e.size;
      if (TListItem* item = itemOf_[size_t(it->second)]) item->SetImageIndex(kPaneDualImage);
    }
    if (OnCounted) OnCounted(this);
  }
  Items()->EndUpdate();
  Screen->SetCursor(old);
  updating_ = false;
}

void TDuopanList::MakeDirectoryItems() {
  for (const Folder& f : folders_) {
    TListItem* item = Items()->Add();
    // The parent item gets no caption, and DeleteSelected knows it by that.
    if (f.raw == "..") {
      item->SetImageIndex(kPaneParentImage);
    } else {
      item->SetCaption(f.caption);
      item->SetImageIndex(kPaneFolderImage);
      if (f.models) item->SetStateIndex(0);
    }
  }
}

std::vector<int> TDuopanList::SortedPositions() const {
  // The result lists positions in display order. The data stays where it is, so positions held by
  // items or by the saved selection survive a new sort.
  int n = int(raw_.size());
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  const TDuopanColumn& c = columns_[size_t(std::clamp(sortColumn_, 0, CCount() - 1))];
  bool down = c.SortDirection != 0;
  if (c.Kind == dckText) {
    // Every file exactly once: equal texts keep their listing order.
    const auto& t = texts_[size_t(c.DataIndex)];
    // A store can be shorter than the file list when the last rows got no value; those sort as
    // empty text.
    auto text = [&](int i) -> const std::string& {
      static const std::string none;
      return size_t(i) < t.size() ? t[size_t(i)] : none;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return AnsiCompareText(text(a), text(b)) < 0; });
    // Reversing turns ties round too: texts b, a, b give positions 1, 0, 2 ascending and 2, 0, 1
    // descending.
    if (down) std::reverse(order.begin(), order.end());
  } else if (c.Kind == dckReal) {
    const auto& v = reals_[size_t(c.DataIndex)];
    auto val = [&](int i) { return size_t(i) < v.size() ? v[size_t(i)] : 0.0; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return down ? val(a) > val(b) : val(a) < val(b); });
  } else {
    const auto& v = ints_[size_t(c.DataIndex)];
    auto val = [&](int i) { return size_t(i) < v.size() ? v[size_t(i)] : int64_t(0); };
    // Here the comparison is swapped instead of the result reversed, so ties keep their listing
    // order both ways: sizes 5, 9, 5 give positions 0, 2, 1 ascending and 1, 0, 2 descending.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return down ? val(a) > val(b) : val(a) < val(b); });
  }
  return order;
}

std::string TDuopanList::SubItemText(const TDuopanColumn& c, int pos) const {
  size_t p = size_t(pos);
  switch (c.Kind) {
    case dckText: {
      const auto& t = texts_[size_t(c.DataIndex)];
      return p < t.size() ? t[p] : "";
    }
    case dckReal: {
      const auto& v = reals_[size_t(c.DataIndex)];
      return FormatFloat(c.Format, p < v.size() ? v[p] : 0.0);
    }
    default: break;
  }
  const auto& v = ints_[size_t(c.DataIndex)];
  int64_t x = p < v.size() ? v[p] : 0;
  if (c.Kind == dckTime) return FormatPackedTime(uint32_t(x), c.Format);
  if (c.Kind == dckSize) return SizeText(x);
  return std::to_string(x);
}

void TDuopanList::FillFiles() {
  fileCount_ = int(raw_.size());
  itemOf_.assign(raw_.size(), nullptr);
  const auto& names = texts_[size_t(columns_[0].DataIndex)];
  for (int pos : SortedPositions()) {
    TListItem* item = Items()->Add();
    item->SetCaption(names[size_t(pos)]);
    item->SetImageIndex(companion_[size_t(pos)] > 0 ? kPaneDualImage : kPaneFileImage);
    if (readOnly_[size_t(pos)]) item->SetStateIndex(1);
    // Stored one higher so that position 0 is not a null pointer; FilePosition takes the one off
    // again.
    item->Data = reinterpret_cast<void*>(intptr_t(pos) + 1);
    // Starts at 1 because column 0 is the item's caption.
    for (size_t k = 1; k < columns_.size(); ++k) item->SubItems()->Add(SubItemText(columns_[k], pos));
    itemOf_[size_t(pos)] = item;
  }
}

void TDuopanList::ColumnClicked(int column) {
  if (column < 0 || column >= CCount()) return;
  if (column == sortColumn_)
    columns_[size_t(column)].SortDirection ^= 1;
  else
    sortColumn_ = column;
  // Must run before the items are cleared. The flags go by listing position, which a new sort does
  // not change, so they still fit the rebuilt items.
  SaveSelection();
  updating_ = true;
  Items()->BeginUpdate();
  Items()->Clear();
  lastDirItem_ = nullptr;
  MakeDirectoryItems();
  if (!raw_.empty()) FillFiles();
  RestoreSelection();
  Items()->EndUpdate();
  updating_ = false;
}

// --- items and selection ---

int TDuopanList::FilePosition(const TListItem* item) const {
  if (!IsFileItem(item)) return -1;
  return int(reinterpret_cast<intptr_t>(item->Data)) - 1;
}

std::string TDuopanList::FilePath(int position) const {
  return position >= 0 && size_t(position) < raw_.size() ? Child(raw_[size_t(position)]) : "";
}

bool TDuopanList::IsFileItem(const TListItem* item) const {
  return item && (item->ImageIndex() == kPaneFileImage || item->ImageIndex() == kPaneDualImage);
}

bool TDuopanList::IsDirectoryItem(const TListItem* item) const {
  return item && (item->ImageIndex() == kPaneFolderImage || item->ImageIndex() == kPaneParentImage);
}

bool TDuopanList::IsProtected(const std::string& path) const { return ProtectedFiles.IndexOf(path) >= 0; }

int TDuopanList::FileSelCount() {
  int n = 0;
  // Besides counting, this notes the lowest selected index for MinSelectedIndex. A selected folder
  // item can set that index although it is not counted.
  minSelectedIndex_ = 0;
  if (fileCount_ == 0) return 0;
  bool any = false;
  for (int i = 0; i < Items()->Count(); ++i) {
    TListItem* it = Items()->Item(i);
    if (!it->Selected()) continue;
    if (!any) minSelectedIndex_ = i, any = true;
    n += IsFileItem(it);
  }
  return n;
}

int64_t TDuopanList::SelectedSize() const {
  int64_t sum = 0;
  const auto& sizes = ints_[size_t(columns_[1].DataIndex)];
  for (int i = 0; i < Items()->Count(); ++i) {
    int pos = Items()->Item(i)->Selected() ? FilePosition(Items()->Item(i)) : -1;
    if (pos >= 0 && size_t(pos) < sizes.size()) sum += sizes[size_t(pos)];
  }
  return sum;
}

int64_t TDuopanList::Selected2Size() const {
  int64_t sum = 0;
  for (int i = 0; i < Items()->Count(); ++i) {
    int pos = Items()->Item(i)->Selected() ? FilePosition(Items()->Item(i)) : -1;
    if (pos >= 0) sum += companion_[size_t(pos)];
  }
  return sum;
}

bool TDuopanList::HasAnyExt2() const { return Selected2Size() > 0; }

bool TDuopanList::IsCurrentDual() const {
  // With several items selected, the topmost one decides.
  for (int i = 0; i < Items()->Count(); ++i)
    if (Items()->Item(i)->Selected()) return Items()->Item(i)->ImageIndex() == kPaneDualImage;
  return false;
}

void TDuopanList::SelectAllFiles() {
  Items()->BeginUpdate();
  // The first folders_.size() items are folders and lose their selection here, while
  // DeselectAllFiles leaves them untouched.
  for (int i = 0; i < Items()->Count(); ++i) Items()->Item(i)->SetSelected(i >= int(folders_.size()));
  Items()->EndUpdate();
}

void TDuopanList::DeselectAllFiles() {
  Items()->BeginUpdate();
  for (int i = int(folders_.size()); i < Items()->Count(); ++i) Items()->Item(i)->SetSelected(false);
  Items()->EndUpdate();
}

void TDuopanList::SaveSelection() {
  saved_ = false;
  if (SelCount() == 0) return;
  saved_ = true;
  savedFocus_ = Selected() ? Selected()->Caption() : std::string();
  savedFlags_.assign(raw_.size(), false);
  for (int i = 0; i < Items()->Count(); ++i) {
    // Selected folder items give -1 and are not remembered.
    int pos = Items()->Item(i)->Selected() ? FilePosition(Items()->Item(i)) : -1;
    if (pos >= 0) savedFlags_[size_t(pos)] = true;
  }
}

void TDuopanList::RestoreSelection() {
  if (!saved_) return;
  // Adds to the present selection without clearing it. Both bounds are needed, as the list may
  // have been reloaded with another number of files since the flags were saved.
  for (size_t pos = 0; pos < savedFlags_.size() && pos < itemOf_.size(); ++pos)
    if (savedFlags_[pos] && itemOf_[pos]) itemOf_[pos]->SetSelected(true);
  if (OnCounted) OnCounted(this);
}

// --- mouse and keys ---

void TDuopanList::DblClick() {
  TListView::DblClick();
  TListItem* f = Selected();
  if (!f) return;
  if (f->ImageIndex() == kPaneFolderImage) {
    EnterDirectory();
  } else if (f->ImageIndex() == kPaneParentImage) {
    GoUp();
  } else {
    selectedFile_ = f->Caption();
    if (OnDblClickOnFile) OnDblClickOnFile(this);
  }
}

void TDuopanList::Click() {
  // The click that brought the focus: a saved selection is put back after
  // it; with none saved the click acts as any other.
  if (entered_ && saved_) {
    // Posted, not called, so that the list view finishes with the current click before the
    // selection is put back.
    PostMessage(Handle(), WM_RESTORESELECTION, 0, 0);
    return;
  }
  entered_ = false;
  TListView::Click();
  TListItem* f = Selected();
  if (!f) return;
  if (f->ImageIndex() == kPaneFolderImage) {
    // Two single clicks on one folder enter it.
    if (f == lastDirItem_) {
      // Cleared first, since entering the folder destroys the item it points to.
      lastDirItem_ = nullptr;
      EnterDirectory();
    } else {
      lastDirItem_ = f;
    }
  } else if (f->ImageIndex() == kPaneParentImage) {
    lastDirItem_ = nullptr;
    GoUp();
  } else {
    lastDirItem_ = nullptr;
    selectedFile_ = f->Caption();
  }
}

void TDuopanList::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b != TMouseButton::mbRight) {
    TListView::MouseDown(b, s, x, y);
    return;
  }
  // A right press does not reach the inherited handler; the menu opens only when a file item is
  // selected already.
  if (IsFileItem(Selected()) && PopupMenu()) {
    popupPoint_ = ClientToScreen(Point(x, y));
    PopupMenu()->PopupComponent = this;
    PopupMenu()->Popup(popupPoint_.x, popupPoint_.y);
  }
}

void TDuopanList::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  TListView::MouseUp(b, s, x, y);
  // Click is called from here, for a left release over an item; a release on empty space does
  // nothing more.
  if (b == TMouseButton::mbLeft && GetItemAt(x, y)) Click();
}

void TDuopanList::DoEnter() {
  TListView::DoEnter();
  // Arms the special case in Click for the click that brings the focus.
  entered_ = true;
}

void TDuopanList::DoExit() {
  TListView::DoExit();
  // A selection of more than one file is worth keeping, as the click that returns to the pane
  // would reduce it.
  if (FileSelCount() > 1) SaveSelection();
}

void TDuopanList::KeyPress(char32_t& key) {
  if (key == 13) {
    TListItem* f = Selected();
    if (f && f->ImageIndex() == kPaneFolderImage)
      EnterDirectory();
    else if (f && f->ImageIndex() == kPaneParentImage)
      GoUp();
  }
  TListView::KeyPress(key);
}

void TDuopanList::KeyUp(WORD& key, TShiftState shift) {
  switch (key) {
    case VK_DELETE:
    case VK_F8: DeleteSelected(); break;
    case VK_F2: RenameSelected(); break;
    case VK_F5: CopySelected(); break;
    case VK_F6: MoveSelected(); break;
    case VK_F7: MakeDirectory(); break;
    default: break;
  }
  if (key == VK_ADD) SelectAllFiles();
  if (key == VK_SUBTRACT) DeselectAllFiles();
  TListView::KeyUp(key, shift);
}

// --- texts ---

std::string TDuopanList::SizeText(int64_t size) {
  if (size <= 0) return "";
  // Always rounds up past the whole kilobytes: 1 byte gives "1k", 1024 bytes "2k" and 1048575
  // bytes "1024k".
  if (size < 1048576) return std::to_string(size / 1024 + 1) + "k";
  // 1572864 bytes are 1536 kilobytes, so m is 1.5 and the text "1.5M".
  double m = double(size / 1024) / 1024.0;
  return FloatToStrF(m, TFloatFormat::ffGeneral, 3, 2) + "M";
}

std::string TDuopanList::FormatPackedTime(uint32_t t, const std::string& pic) {
  // From the top bit down: 7 bits of years since 1980, 4 of month, 5 of day, 5 of hour, 6 of
  // minute and 5 of seconds halved. A year field of 44 is 2024, and a seconds field of 10 is 20,
  // so odd seconds cannot occur.
  int year = 1980 + int(t >> 25), month = int((t >> 21) & 15), day = int((t >> 16) & 31);
  int hour = int((t >> 11) & 31), minute = int((t >> 5) & 63), second = int(t & 31) * 2;
  std::string out;
  char buf[8];
  auto two = [&](int v) {
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    out += buf;
  };
  for (size_t i = 0; i < pic.size();) {
    auto at = [&](const char* tok) { return pic.compare(i, std::char_traits<char>::length(tok), tok) == 0; };
    // The long token has to be tried first: as two "yy" the picture "yyyy" would print 2024 as
    // "2424". Minutes are "nn" because "mm" is the month, and characters that start no token are
    // copied as they are.
    if (at("yyyy")) out += std::to_string(year), i += 4;
    else if (at("yy")) two(year), i += 2;
    else if (at("mm")) two(month), i += 2;
    else if (at("dd")) two(day), i += 2;
    else if (at("hh")) two(hour), i += 2;
    else if (at("nn")) two(minute), i += 2;
    else if (at("ss")) two(second), i += 2;
    else out += pic[i++];
  }
  return out;
}
