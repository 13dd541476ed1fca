#include "design/rcbeam/beam/BeamDisplayChoice.h"

namespace {

bool InRange(int32_t band) { return band >= 0 && band < kBeamBandCount; }

}  // namespace

void TBeamDisplayChoice::SetVisible(int32_t band, bool on) {
  if (InRange(band)) Visible[size_t(band)] = on ? 1 : 0;
}

void TBeamDisplayChoice::SetLabels(int32_t band, bool on) {
  if (InRange(band)) Labels[size_t(band)] = on ? 1 : 0;
}

bool TBeamDisplayChoice::GetVisible(int32_t band) const { return InRange(band) && Visible[size_t(band)] != 0; }

bool TBeamDisplayChoice::GetLabels(int32_t band) const { return InRange(band) && Labels[size_t(band)] != 0; }

bool TBeamDisplayChoice::AnyVisible() const {
  for (uint8_t v : Visible)
    if (v) return true;
  return false;
}

bool TBeamDisplayChoice::ResultBand(int32_t band) {
  return band == kBandTorsionSteel || band == kBandStirrups || band == kBandLongitudinal;
}

TBandBoxState TBeamDisplayChoice::VisibleBox(int32_t band, bool designResults) const {
  return {GetVisible(band), InRange(band) && (designResults || !ResultBand(band))};
}

TBandBoxState TBeamDisplayChoice::LabelBox(int32_t band, bool designResults) const {
  const bool shown = GetVisible(band);
  return {shown && GetLabels(band), shown && (designResults || !ResultBand(band))};
}

std::array<int32_t, 2> BeamSteelRowTexts(uint8_t designCode) {
  switch (designCode) {
    case 0: return {1333, 1332};
    case 1: return {1312, 1311};
    case 2: return {1286, 1285};
    default: return {0, 0};
  }
}

const char* BeamTorsionSteelRowText(uint8_t designCode) { return designCode == 1 ? "A_a_l" : "A_s_c_s"; }
