// The choice of the component whose minimum and maximum are searched: the
// components of the shown component's result group as radio buttons in one
// or two columns, those without values in the case selection or the model
// disabled, the shown one checked. OK closes only on a button the search
// can use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/MinMaxGroups.h"
#include "ui/controls/frPara.h"

class TBitmap;
class TGroupBox;
class TLabel;
class TRadioButton;
class TStringList;

class TfrmMinMax : public TfrmPara {
 public:
  static constexpr int32_t kDialogNumber = 39, kHelpContext = 234, kTextCaption = 4047;
  static constexpr int32_t kButtonCount = 19;

  // component: the view's; mode: its case selection; influenceKind: the
  // influence component of the view's load case (captions of group 3).
  TfrmMinMax(TComponent* AOwner, int32_t component, uint8_t mode, const TMinMaxModelFacts& model,
             const TSteelCheckInfo& steel, int32_t influenceKind);
  ~TfrmMinMax() override;

  TGroupBox* rgGroup;
  TLabel* laGroup;
  std::array<TRadioButton*, kButtonCount> FRadioButtons{};
  // Caption i of button i, and its column 1 or 2.
  std::vector<std::pair<std::string, int32_t>> FCaptions;
  int32_t FColumnWidth1 = 0, FColumnWidth2 = 0;
  int32_t FResultGroup = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void PlaceRButtons();
  // 1-based number of the checked button among those in use; 0 none.
  int32_t CheckedButton() const;
  // The checked button as a component id (asId) or a slot of the store.
  int32_t GetSelection(bool asId) const;
  const TMinMaxGroupInfo& Info() const { return info_; }

 private:
  void ButtonClicked();
  int32_t TextWidth(const std::string& s) const;
  int32_t component_;
  uint8_t mode_;
  TMinMaxModelFacts model_;
  TSteelCheckInfo steel_;
  int32_t influenceKind_;
  TMinMaxGroupInfo info_;
  std::unique_ptr<TBitmap> measure_;
};
