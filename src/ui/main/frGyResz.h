// The quick parts palette: the parts (or the section lines and section
// planes) of the active view as check boxes with an "all" box, or as
// labels that tell their opener which item was clicked. Rolled out by the
// parts and sections buttons of the status bar and by the selection
// palette's part button; it hides itself when it loses the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/controls/FloatPnl.h"

class TBevel;
class TCheckBox;
class TLabel;
class TModellViewDesktop;

// Columns and rows of the palette: entries fill a column of at most
// (maxHeight - 4) div 16 rows (one row at least, however short the room).
struct TGyReszLayout {
  int32_t Columns = 0, Rows = 0, Height = 4;
};
TGyReszLayout GyReszLayout(int32_t entries, int32_t maxHeight);

class TfrmGyResz : public TFloatingTool {
 public:
  static constexpr int32_t kParts = 7, kSections = 8;
  static constexpr int32_t kRowHeight = 16;

  TfrmGyResz(TComponent* AOwner, TModellViewDesktop* desktop);

  struct TItem {
    std::string Name;
    int32_t Number = 0;  // part number, or section line / plane item number
  };
  // 7 parts, 8 section lines then planes; any other kind: no items. Sorted by name.
  void SetKind(int32_t kind);
  int32_t Kind() const { return kind_; }
  const std::vector<TItem>& Items() const { return items_; }

  int32_t MaxHeight = 400, MaxWidth = 600;
  // The anchor: the bottom edge (Above) or the top edge at AnchorY, the left edge at AnchorLeft.
  int32_t AnchorY = 0, AnchorLeft = 0;
  bool Above = true;
  // Label mode: clicks call OnItemClick with the item number.
  bool LabelMode = false;
  bool AllEnabled = true;
  std::function<void(TObject* sender, int32_t item)> OnItemClick;

  // Builds the entries and places the palette by its anchor.
  void Build();
  // The check boxes (check mode) and labels (label mode) of the items, in
  // item order; the "all" box.
  std::vector<TCheckBox*> Boxes;
  std::vector<TLabel*> Labels;
  std::vector<TBevel*> Separators;
  TCheckBox* AllBox = nullptr;

  // An item box clicked: the item set in the active view, then the "all" box.
  void ItemBoxClicked(size_t i);
  void AllBoxClicked();
  void LabelClicked(size_t i);
  // Whether item i is shown in the active view.
  bool ItemShown(size_t i) const;

  void SetVisible(bool v) override;

 private:
  void SetItem(size_t i, bool on);
  void UpdateAllBox();
  void FreeEntries();
  TModellViewDesktop* desktop_;
  int32_t kind_ = 0;
  std::vector<TItem> items_;
  bool updating_ = false;
};
