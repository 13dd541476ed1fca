/*
 * Offers the result components of one group as radio buttons and reports the checked one.
 * FormCreate makes a fixed pool of hidden buttons; FormShow then works out the group, builds the
 * captions, lays out as many buttons as needed and checks the initial one. Button i, caption i and
 * entry i of info_.Buttons belong together, while the selection functions count from 1 and use 0
 * for none. ButtonClicked and FormCloseQuery apply the same validity test, so the state of OK and
 * the closing rule agree.
 */
#include "display/frMinMax.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "display/BoldCaption.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ResultLabels.h"
#include "ui/controls/DialogLook.h"

namespace {

// The document text of the bar stress, the first button of the stresses.
constexpr int32_t kDocTextStress = 50;

std::string ButtonCaption(int32_t group, int32_t id, int32_t influenceKind) {
  std::string caption;
  GetResultLabel(id, true, group == 3 ? influenceKind : 0, caption);
  if (group == 5 && (id == 37 || id == 38)) {
    // The stress without its side, with the unit of the stresses.
    const size_t unit = caption.rfind(" [");
    // The last bracket in the label marks the unit, so an earlier one does no harm; a label
    // without a bracket gives the document text alone.
    caption = DocumentText(kDocTextStress) + (unit == std::string::npos ? std::string() : caption.substr(unit + 1));
  }
  return caption;
}

// Zero and negative numbers give an empty text here; FormShow resolves the negative ones itself
// from the steel titles.
std::string GroupLabel(int32_t text) {
  if (text > 0) return ProgramText(text);
  return {};
}

}  // namespace

// The model facts and steel data are kept as members for FormShow, which runs later. The one-pixel
// bitmap is there for its canvas, on which TextWidth measures. FRadioButtons holds null pointers
// until FormCreate has run.
TfrmMinMax::TfrmMinMax(TComponent* AOwner, int32_t component, uint8_t mode, const TMinMaxModelFacts& model,
                       const TSteelCheckInfo& steel, int32_t influenceKind)
    : TfrmPara(AOwner),
      component_(component),
      mode_(mode),
      model_(model),
      steel_(steel),
      influenceKind_(influenceKind),
      measure_(std::make_unique<TBitmap>(1, 1)) {
  DrawBox1->SetVisible(false);
  rgGroup = new TGroupBox(this);
  rgGroup->SetName("rgGroup");
  rgGroup->SetParent(this);
  rgGroup->SetCaption("");
  rgGroup->SetBounds(8, 8, 200, 100);
  laGroup = new TLabel(this);
  laGroup->SetName("laGroup");
  laGroup->SetParent(rgGroup);
  laGroup->SetAutoSize(true);
  laGroup->SetBounds(15, 4, 100, 16);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

// Defined here because the header only declares TBitmap, and unique_ptr needs the complete type to
// delete it.
TfrmMinMax::~TfrmMinMax() = default;

// All the buttons are created up front, hidden and without captions, since the group and its size
// are known only in FormShow.
void TfrmMinMax::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetFormNumber(kDialogNumber);
  HelpContext = kHelpContext;
  SetCaption(ProgramText(kTextCaption));
  BoldCaption(laGroup);
  FCaptions.clear();
  for (size_t i = 0; i < FRadioButtons.size(); ++i) {
    auto* b = new TRadioButton(this);
    b->SetName("rb" + std::to_string(i + 1));
    b->SetParent(rgGroup);
    b->SetCaption("");
    b->SetBounds(15, 20, 100, 20);
    b->SetVisible(false);
    b->OnClick = [this](TObject*) { ButtonClicked(); };
    FRadioButtons[i] = b;
  }
}

void TfrmMinMax::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  FResultGroup = MinMaxGroupOf(component_, steel_.Counts);
  info_ = MinMaxGroupInfo(FResultGroup, component_, steel_);
  // A family larger than the buttons keeps its first ones.
  if (info_.Buttons.size() > FRadioButtons.size()) info_.Buttons.resize(FRadioButtons.size());
  std::string label = GroupLabel(info_.LabelText);
  // Negative label numbers count the steel titles from -1: -1 takes Titles[0] and -3 takes
  // Titles[2].
  if (info_.LabelText < 0) label = steel_.Titles[size_t(-info_.LabelText - 1)];
  laGroup->SetCaption(label);
  FCaptions.clear();
  for (const TMinMaxButton& b : info_.Buttons) FCaptions.emplace_back(ButtonCaption(FResultGroup, b.Component, influenceKind_), b.Column);
  PlaceRButtons();
  const std::vector<bool> enabled = EnabledMinMaxButtons(info_, mode_, model_);
  for (size_t i = 0; i < enabled.size(); ++i) FRadioButtons[i]->SetEnabled(enabled[i]);
  const int32_t checked = InitialMinMaxButton(info_, component_);
  // The number counts from 1, hence the shift by one. A result outside the range checks nothing,
  // and the direct ButtonClicked call still settles the state of OK.
  if (checked >= 1 && checked <= int32_t(FCaptions.size())) FRadioButtons[size_t(checked - 1)]->SetChecked(true);
  ButtonClicked();
}

int32_t TfrmMinMax::TextWidth(const std::string& s) const {
  TCanvas& c = measure_->Canvas();
  AssignDialogFont(c.Font);
  return c.TextWidth(s);
}

// Needs FCaptions filled. The first pass sets the heights and finds the widest caption of each
// column; the second can only then place column 2, whose left edge depends on the width of column
// 1.
void TfrmMinMax::PlaceRButtons() {
  FColumnWidth1 = FColumnWidth2 = 0;
  int32_t position1 = 0, position2 = 0;
  const int32_t top = laGroup->Top() + laGroup->Height();
  for (size_t i = 0; i < FCaptions.size(); ++i) {
    TRadioButton* b = FRadioButtons[i];
    const auto& [caption, column] = FCaptions[i];
    const int32_t width = TextWidth(caption);
    b->SetCaption(caption);
    b->SetWidth(width + 20);
    b->SetLeft(15);
    int32_t& position = column == 2 ? position2 : position1;
    // Each column has its own running position. With buttons 20 high, the first lands 5 below top
    // (25 - 20) and the second 30 below it (50 - 20).
    position += b->Height() + 5;
    b->SetTop(top + position - b->Height());
    int32_t& columnWidth = column == 2 ? FColumnWidth2 : FColumnWidth1;
    columnWidth = std::max(columnWidth, width);
  }
  for (size_t i = 0; i < FCaptions.size(); ++i) {
    // With a widest caption of 80, column 1 ends at 15 + 80 + 20 = 115 and column 2 starts at 132,
    // which leaves a gap of 17.
    if (FCaptions[i].second == 2) FRadioButtons[i]->SetLeft(FColumnWidth1 + 52);
    FRadioButtons[i]->SetVisible(true);
  }
  for (size_t i = FCaptions.size(); i < FRadioButtons.size(); ++i) FRadioButtons[i]->SetVisible(false);
  // Captions of 80 and 60 give 224: column 2 runs from 132 to 212, and 12 remain at the right. A
  // longer group label widens the frame further.
  int32_t width = FColumnWidth1 + FColumnWidth2 + 84;
  const int32_t labelWidth = TextWidth(laGroup->Caption());
  if (width - laGroup->Left() - 12 < labelWidth) width = laGroup->Left() + labelWidth + 12;
  rgGroup->SetWidth(width);
  const int32_t buttonHeight = FRadioButtons[0]->Height();
  rgGroup->SetHeight(top + std::max(position1, position2) + 2 * buttonHeight);
  SetClientHeight(rgGroup->Top() + rgGroup->Height() + btnOK->Height() + 22);
  SetClientWidth(rgGroup->Width() + 16);
  const int32_t needed = btnOK->Width() + btnCancel->Width() + 24;
  if (ClientWidth() < needed) {
    const int32_t shortfall = needed - ClientWidth();
    SetClientWidth(needed);
    rgGroup->SetWidth(rgGroup->Width() + shortfall);
    // A frame widened to make room for OK and Cancel keeps its buttons centred: a shortfall of 30
    // moves each used button 15 to the right.
    const int32_t shift = int32_t(std::lround(shortfall / 2.0));
    for (size_t i = 0; i < FCaptions.size(); ++i) FRadioButtons[i]->SetLeft(FRadioButtons[i]->Left() + shift);
  }
  const int32_t buttonsTop = rgGroup->Top() + rgGroup->Height() + 12;
  // Cancel is placed first, from the right edge, because the position of OK is derived from it.
  btnCancel->SetBounds(ClientWidth() - btnCancel->Width() - 8, buttonsTop, btnCancel->Width(), btnCancel->Height());
  btnOK->SetBounds(btnCancel->Left() - btnOK->Width() - 8, buttonsTop, btnOK->Width(), btnOK->Height());
}

// Only buttons that have a caption are looked at, so a hidden one of the pool is never reported.
int32_t TfrmMinMax::CheckedButton() const {
  int32_t checked = 0;
  for (size_t i = 0; i < FCaptions.size() && i < FRadioButtons.size(); ++i)
    if (FRadioButtons[i]->Checked()) checked = int32_t(i) + 1;
  return checked;
}

int32_t TfrmMinMax::GetSelection(bool asId) const {
  return MinMaxSelection(info_, CheckedButton(), asId, steel_.Counts);
}

void TfrmMinMax::ButtonClicked() {
  btnOK->SetEnabled(ValidMinMaxChoice(info_, CheckedButton(), steel_.Counts));
}

void TfrmMinMax::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  // No search runs without a component and a slot of the store.
  if (CanClose && ModalResult() == mrOk && !ValidMinMaxChoice(info_, CheckedButton(), steel_.Counts))
    CanClose = false;
}
