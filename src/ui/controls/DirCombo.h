// A drop-down of recently used folders, most recent first, kept in a history
// file in the user's configuration folder; one stands above each file pane.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Lists.h"

class TCanvas;

class TDirCombo : public TComboBox {
 public:
  explicit TDirCombo(TComponent* AOwner);
  ~TDirCombo() override;

  static constexpr int kMaxEntries = 49;
  // The history file's name in the configuration folder ("korv.re1").
  std::string DirFileName;
  TNotifyEvent OnChangeDirectory;

  std::string CurrentDir() const { return paths_->Count() ? paths_->Strings(0) : std::string(); }
  const TStringList& Paths() const { return *paths_; }
  // A temporary first entry is replaced by the next one and never saved.
  void AddDirectory(const std::string& dir, bool temporary);
  void SelectFirst() { SetItemIndex(0); }
  void LoadHistory();
  // False when the file could not be written.
  bool SaveHistory();
  std::string HistoryPath() const;

  void Click() override;
  void DrawItem(int index, TRect rect, TOwnerDrawState state) override;

  // A path shortened to a width on a canvas, folders replaced by "...".
  static std::string MinimizeName(const std::string& path, TCanvas& canvas, int maxWidth);

 private:
  std::string DisplayText(const std::string& path, int width);
  std::unique_ptr<TStringList> paths_;
  std::unique_ptr<TBitmap> measure_;
  bool tempFirst_ = false;
};
