#include "design/rcbeam/ui/frGerAbr.h"

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/LabelTEX.h"

namespace {

enum : int32_t {
  kAbrTextCaption = 255,
  kAbrTextGraphs = 5075,
  kAbrTextView = 255,
  kAbrTextLabels = 5076,
  kAbrTextSupports = 5077,
  kAbrTextLastBand = 5078,
  kAbrTextStirrups = 4586,
  kAbrDocTextMoment = 1382,
  kAbrDocTextShear = 1380,
};
// The title of the refusal, as the program words it.
constexpr const char* kAbrErrorTitle = "Hiba";

constexpr int32_t kAbrWidth = 294, kAbrHeight = 215;
constexpr int32_t kAbrHeadTop = 4, kAbrRowTop = 22, kAbrRowHeight = 18, kAbrViewX = 168, kAbrLabelX = 228;

template <class T>
T* MakeAbrControl(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

TfrmGerAbr::TfrmGerAbr(TComponent* AOwner, uint8_t designCode) : TfrmPara(AOwner), DesignCode(designCode) {
  SetName("frmGerAbr");
  SetClientWidth(kAbrWidth);
  SetClientHeight(kAbrHeight);
  Position = TPosition::poDesktopCenter;
  DrawBox1->SetVisible(false);
  btnOK->SetBounds(kAbrWidth - 180, kAbrHeight - 33, 82, 25);
  btnCancel->SetBounds(kAbrWidth - 90, kAbrHeight - 33, 82, 25);

  gbGraphs = MakeAbrControl<TGroupBox>(this, this, "gbGraphs", 6, 2, kAbrWidth - 12, kAbrHeight - 42);
  lblGraphs = MakeAbrControl<TLabel>(this, gbGraphs, "lblGraphs", 10, kAbrHeadTop, 125, 16);
  // The headings stand centred over their columns of boxes.
  lblView = MakeAbrControl<TLabel>(this, gbGraphs, "lblView", kAbrViewX - 25, kAbrHeadTop, 64, 16);
  lblMinMaxView = MakeAbrControl<TLabel>(this, gbGraphs, "lblMinMaxView", kAbrLabelX - 19, kAbrHeadTop, 64, 16);
  lblView->SetAlignment(TAlignment::taCenter);
  lblMinMaxView->SetAlignment(TAlignment::taCenter);
  for (int32_t row = 0; row < kBeamBandCount; ++row) {
    const int32_t band = kDisplayRowBands[size_t(row)];
    const int32_t y = kAbrRowTop + row * kAbrRowHeight;
    const std::string n = std::to_string(row + 1);
    RowLabels[size_t(row)] = MakeAbrControl<TLabelTEX>(this, gbGraphs, ("lt" + n).c_str(), 14, y + 1, 120, 16);
    auto* view = MakeAbrControl<TCheckBox>(this, gbGraphs, ("cb" + n).c_str(), kAbrViewX, y, 18, 17);
    auto* labels = MakeAbrControl<TCheckBox>(this, gbGraphs, ("cb2" + n).c_str(), kAbrLabelX, y, 18, 17);
    view->Tag = band;
    labels->Tag = band + kLabelTag;
    view->OnClick = [this](TObject* s) { cb1Click(s); };
    labels->OnClick = [this](TObject* s) { cb1Click(s); };
    VisibleBoxes[size_t(band)] = view;
    LabelBoxes[size_t(band)] = labels;
    if (row + 1 < kBeamBandCount) {
      auto* bevel = MakeAbrControl<TBevel>(this, gbGraphs, ("Bevel" + n).c_str(), 8, y + kAbrRowHeight - 1,
                                           kAbrWidth - 28, 2);
      bevel->SetShape(TBevelShape::bsTopLine);
      RowBevels[size_t(row)] = bevel;
    }
  }
  // The supports' labels are not the dialog's to change.
  LabelBoxes[size_t(kBandSupports)]->SetVisible(false);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfrmGerAbr::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetCaption(ProgramText(kAbrTextCaption));
  lblGraphs->SetCaption(ProgramText(kAbrTextGraphs));
  lblGraphs->Font().Style = fsBold;
  lblGraphs->Font().Changed();
  lblView->SetCaption(ProgramText(kAbrTextView));
  lblMinMaxView->SetCaption(ProgramText(kAbrTextLabels));
  const std::array<int32_t, 2> steel = BeamSteelRowTexts(DesignCode);
  const std::string steelText = steel[0] > 0 ? DocumentText(steel[0]) + "/" + DocumentText(steel[1]) : std::string();
  const std::array<std::string, kBeamBandCount> rows{ProgramText(kAbrTextSupports), DocumentText(kAbrDocTextMoment),
                                                    steelText, DocumentText(kAbrDocTextShear),
                                                    ProgramText(kAbrTextStirrups), "M_x",
                                                    BeamTorsionSteelRowText(DesignCode)};
  for (size_t row = 0; row < rows.size(); ++row) RowLabels[row]->SetCaption(rows[row]);
  // The boxes first take the opposite of the defaults, then the defaults,
  // so that every box has been set once.
  programmatic_ = true;
  for (int32_t band = 0; band < kBeamBandCount; ++band) {
    const bool on = kDefaultBandOptions[size_t(band)] != 0;
    VisibleBoxes[size_t(band)]->SetChecked(!on);
    VisibleBoxes[size_t(band)]->SetChecked(on);
    LabelBoxes[size_t(band)]->SetChecked(!on);
    LabelBoxes[size_t(band)]->SetChecked(on);
  }
  programmatic_ = false;
  for (int32_t band = 0; band < kBeamBandCount; ++band) {
    const bool on = kDefaultBandOptions[size_t(band)] != 0;
    SetVisible(band, on);
    SetLabels(band, on);
  }
}

void TfrmGerAbr::SetVisible(int32_t band, bool on) {
  if (band < 0 || band >= kBeamBandCount) return;
  Choice.SetVisible(band, on);
  // The boxes change without running the click: filling the dialog band by
  // band may pass through a state with no band shown.
  const bool wasProgrammatic = programmatic_;
  programmatic_ = true;
  VisibleBoxes[size_t(band)]->SetChecked(on);
  TCheckBox* labels = LabelBoxes[size_t(band)];
  labels->SetEnabled(on);
  labels->SetChecked(on && Choice.GetLabels(band));
  programmatic_ = wasProgrammatic;
}

void TfrmGerAbr::SetLabels(int32_t band, bool on) {
  if (band < 0 || band >= kBeamBandCount) return;
  Choice.SetLabels(band, on);
  if (!Choice.GetVisible(band)) return;
  const bool wasProgrammatic = programmatic_;
  programmatic_ = true;
  LabelBoxes[size_t(band)]->SetChecked(on);
  programmatic_ = wasProgrammatic;
}

void TfrmGerAbr::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // The result bands can be worked only with design results; the other
  // label boxes follow their bands.
  for (int32_t band = 0; band < kBeamBandCount; ++band) {
    VisibleBoxes[size_t(band)]->SetEnabled(Choice.VisibleBox(band, DesignResults).Enabled);
    LabelBoxes[size_t(band)]->SetEnabled(Choice.LabelBox(band, DesignResults).Enabled);
  }
}

void TfrmGerAbr::cb1Click(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box || programmatic_) return;
  const int32_t tag = int32_t(box->Tag);
  if (tag < kLabelTag) {
    SetVisible(tag, box->Checked());
    if (!Choice.AnyVisible()) {
      ShowError(std::string(kAbrErrorTitle) + "|" + ProgramText(kAbrTextLastBand));
      // Checked again, the band is shown again through this handler.
      box->SetChecked(true);
    }
    return;
  }
  SetLabels(tag - kLabelTag, box->Checked());
}
