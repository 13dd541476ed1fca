// The element-type filter window: the tree of object kinds with check
// boxes, which the selection palette's filter button opens to choose the
// kinds a selection may take among the allowed ones. The families the user
// collapses stay collapsed at the next opening.
#pragma once

#include <cstdint>
#include <functional>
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
  // Opens the property filter over the tree's kinds; enabled when the model
  // has bars, surface elements or domains to filter.
  TButton* btnTulaj;
  void btnTulajClick();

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

// The property filter dialog of the model tables, shown modally beside the
// element-type filter for the given kinds; set at start-up.
extern std::function<void(TfrmTreeSzuro& beside, const TObjKindSet& kinds)> PropertyFilterProc;
