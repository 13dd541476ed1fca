#include "ui/controls/DirCombo.h"

#include <cstdlib>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/TextDraw.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/SysFiles.h"
#include "platform/system/UserFiles.h"
#include "platform/vcl/Application.h"

TDirCombo::TDirCombo(TComponent* AOwner)
    : TComboBox(AOwner), paths_(std::make_unique<TStringList>()), measure_(std::make_unique<TBitmap>()) {
  paths_->SetCaseSensitive(true);
  SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  int fh = std::abs(Font().Height());
  ItemHeight = Screen->PixelsPerInch() < 120 ? fh + 3 : fh - 1;
  measure_->SetSize(1, 1);
}

TDirCombo::~TDirCombo() = default;

std::string TDirCombo::HistoryPath() const { return sys::UserConfigFolder() + DirFileName; }

std::string TDirCombo::MinimizeName(const std::string& path, TCanvas& canvas, int maxWidth) {
  if (canvas.TextWidth(path) <= maxWidth) return path;
  // First part, then the folders after it dropped one by one from the front.
  size_t first = path.find('/', path[0] == '/' ? 1 : 0);
  size_t last = path.rfind('/');
  if (first == std::string::npos || last == std::string::npos || last <= first) return path;
  std::string head = path.substr(0, first);
  std::string rest = path.substr(first + 1);
  while (true) {
    std::string s = head + "/.../" + rest;
    if (canvas.TextWidth(s) <= maxWidth) return s;
    size_t cut = rest.find('/');
    if (cut == std::string::npos) break;
    rest = rest.substr(cut + 1);
  }
  std::string s = ".../" + rest;
  return canvas.TextWidth(s) <= maxWidth ? s : rest;
}

std::string TDirCombo::DisplayText(const std::string& path, int width) {
  measure_->Canvas().Font = Font();
  return MinimizeName(sys::DisplayName(path), measure_->Canvas(), width);
}

void TDirCombo::AddDirectory(const std::string& dir, bool temporary) {
  int i = paths_->IndexOf(dir);  // letter case counts, as in the file system
  if (i == 0) return;
  if (i > 0) {
    paths_->Delete(i);
    Items()->Delete(i);
  }
  std::string text = DisplayText(dir, Width() - 4);
  if (tempFirst_ && paths_->Count() > 0) {
    paths_->SetString(0, dir);
    Items()->SetString(0, text);
  } else {
    paths_->Insert(0, dir);
    Items()->Insert(0, text);
    while (paths_->Count() > kMaxEntries) paths_->Delete(paths_->Count() - 1);
    while (Items()->Count() > kMaxEntries) Items()->Delete(Items()->Count() - 1);
  }
  tempFirst_ = temporary;
  SetItemIndex(0);
}

void TDirCombo::Click() {
  if (paths_->Count() == 0) return;
  TComboBox::Click();
  int i = ItemIndex();
  if (i <= 0 || i >= paths_->Count()) return;
  std::string dir = paths_->Strings(i);
  paths_->Delete(i);
  Items()->Delete(i);
  paths_->Insert(0, dir);
  Items()->Insert(0, DisplayText(dir, Width() - 8));
  SetItemIndex(0);
  if (OnChangeDirectory) OnChangeDirectory(this);
}

void TDirCombo::LoadHistory() {
  if (DirFileName.empty()) return;
  std::string path = HistoryPath();
  if (!sys::FileExists(path) || sys::FileSize(path) <= 0) return;
  TStringList lines;
  if (!lines.LoadFromFile(path)) return;
  paths_->Clear();
  Items()->Clear();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& dir = lines.Strings(i);
    if (dir.empty() || !sys::FolderExists(dir)) continue;
    paths_->Add(dir);
    Items()->Add(DisplayText(dir, Width() - 4));
  }
  tempFirst_ = false;
  if (Items()->Count()) SetItemIndex(0);
}

bool TDirCombo::SaveHistory() {
  if (DirFileName.empty()) return true;
  sys::EnsureFolder(sys::UserConfigFolder());
  std::string text;
  for (int i = tempFirst_ ? 1 : 0; i < paths_->Count(); ++i) text += paths_->Strings(i) + "\r\n";
  return sys::WriteFileWhole(HistoryPath(), text.data(), int64_t(text.size())).ok;
}

void TDirCombo::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  TCanvas* c = Canvas();
  if (!c) return;
  (void)state;
  c->FillRect(rect);
  if (index < 0 || index >= Items()->Count()) return;
  TRect t = rect;
  t.Left += 2;
  DrawText(*c, Items()->Strings(index), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
