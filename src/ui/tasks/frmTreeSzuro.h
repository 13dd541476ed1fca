// The element-type filter window: the tree of object kinds with check
// boxes, which the selection palette's filter button opens to choose the
// kinds a selection may take among the allowed ones. The families the user
// collapses stay collapsed at the next opening.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/controls/frPara.h"
#include "ui/tasks/KindFilterTree.h"

class TCheckTree;
class TImageList;

class TfrmTreeSzuro : public TfrmPara {
 public:
  static constexpr int32_t kCaptionText = 1298, kPropertiesText = 1312, kHelpContext = 110;
  // The tree's height at most, and what the form adds to it.
  static constexpr int32_t kMaxTreeHeight = 366, kFormExtra = 82;

  explicit TfrmTreeSzuro(TComponent* AOwner);
  ~TfrmTreeSzuro() override;

  TCheckTree* ctSzuro;
  // The property filter waits for the table browser's filter window.
  TButton* btnTulaj;

  // The tree shows the states of the palette's kinds.
  void LoadKinds(const TObjKindSet& allowed, const TObjKindSet& filter);
  // The filter the tree's states give.
  TObjKindSet ReadFilter() const;
  // Bit k: collapsible family k is collapsed now.
  uint32_t CollapsedFamilies() const;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // The tree's height follows its expanded rows; the form follows the tree.
  void SizeToTree();

 private:
  std::unique_ptr<TImageList> stateImages_;
};

// The palette's filter button: the window over the palette's kinds; on OK
// the palette's filter becomes the tree's. False when cancelled.
bool EditPaletteFilter(TComponent* owner);
