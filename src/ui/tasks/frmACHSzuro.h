// The architectural filter window: the selection palette's filter button
// opens it while architectural objects may be selected. Per kind of object
// a check box and a thickness range; it counts the objects that pass and
// marks each of them in the program's architectural filter. One window for
// the program: its choice stays between uses.
#pragma once

#include <array>
#include <cstdint>

#include "ui/controls/frPara.h"
#include "ui/tasks/ArchKindFilter.h"

class TArchModell;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TShape;
struct TViewSwitches;

class TfrmACHSzuro : public TfrmPara {
 public:
  static constexpr int32_t kCaptionText = 4142, kFullRangeHint = 3132, kHelpContext = 265;

  explicit TfrmACHSzuro(TComponent* AOwner);
  ~TfrmACHSzuro() override;

  // One row per kind 1 to 5 (wall, slab, roof, column, beam); entry 0 unused.
  struct TRow {
    TGroupBox* Group = nullptr;
    TCheckBox* Check = nullptr;
    TLabel* Thickness = nullptr;
    TEdit* Lower = nullptr;
    TEdit* Upper = nullptr;
    TLabel* Counts = nullptr;
    TShape* Sample = nullptr;
  };
  std::array<TRow, TArchKindFilter::kKinds> Rows{};
  TButton* btnFullRange = nullptr;

  // Every mark on, the boxes from the active view's switches, the edits
  // at the full ranges.
  void Reset();
  void WriteFilter(TObjKindSet& filter) const { ArchKindFilter().WriteFilter(filter); }
  // The ranges, the rows' availability, the marks and the counts from the
  // model and the active view as they are now (the marks reset first when
  // they no longer fit the model).
  void RefreshLists();

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  // Kind of the box's row by its tag.
  void CheckClick(TObject* Sender);
  // An edit left or changed; odd tags lower, even tags upper bounds.
  void EditUpdate(TObject* Sender);
  void btnFullRangeClick();

 private:
  // The bounds from the edits, then the marks and the count labels.
  void Recount();
  void SetRowEnabled(int32_t kind, bool on);
  void ShowFullRanges();
  bool live_ = false, shown_ = false;
  double tolerance_ = 0;
};

// The program's architectural filter window, made on first use.
extern TfrmACHSzuro* frmACHSzuro;
// The palette's filter button over architectural objects: on OK the
// palette's architectural members follow the window. False when cancelled.
bool EditArchFilter();
// The window's marks set again, as when a selection tool ends.
void ResetArchFilter();
// The window's lists refreshed while a selection of architectural objects
// runs; nothing without a window.
void RefreshArchFilter();
