// The find element dialog: a kind (radio buttons), a number (a combo of
// the kind's numbers) and whether to select what is found. OK finds the
// element in the active view; a number that names none, or an element the
// view does not show, keeps the dialog open with an error box. After OK the
// view is moved onto the element, the cursor put on it, and the kind and
// number are remembered for the next opening.
#pragma once

#include <cstdint>

#include "ui/controls/frPara.h"
#include "ui/tasks/FindElement.h"

class TCheckBox;
class TComboBox;
class TLabel;
class TModellViewDesktop;
class TRadioButton;

class TfrmFindElement : public TfrmPara {
 public:
  static constexpr int32_t kCaptionText = 3957, kNumberText = 3979, kKindLabelText = 3980, kErrorTitle = 3981,
                           kNotShownText = 3982, kNotValidText = 3983, kSelectText = 3984;
  static constexpr int32_t kHelpContext = 116;

  TfrmFindElement(TComponent* AOwner, TModellViewDesktop* desktop);

  TComboBox* coSzam;
  TCheckBox* cbSel;
  TLabel* laTipus;
  TLabel* laSzam;
  // By kind: Radio[kind - 1].
  TRadioButton* Radio[kFindKindCount];

  int64_t FoundIndex = 0;

  int32_t GetKind() const;
  void SetKind(int32_t kind);
  // The typed number; 0 when the text is no cardinal number.
  int64_t GetNumber() const;
  int64_t CountOf(int32_t kind) const;
  // After the search, the model point of the found element.
  bool ReferencePoint(TVector3& point) const;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void RadioClick(TObject* Sender);

 private:
  void FillNumbers(int32_t kind);
  std::string KindCaption(int32_t kind) const;

  TModellViewDesktop* desktop_;
};
