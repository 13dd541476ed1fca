// Which bands of the beam drawing are shown and in which ones the extreme
// values are labelled, as the display dialog edits them: a copy of the
// drawing's two option sets, the rule that at least one band stays shown,
// which of the dialog's boxes may be worked (bands 0, 2 and 4 have content
// only with design results) and the wording of the longitudinal steel row
// by design code. The dialog's boxes follow it; tests drive it alone.
#pragma once

#include <array>
#include <cstdint>

#include "design/rcbeam/beam/BeamBandLayout.h"

// The state of one check box of the dialog.
struct TBandBoxState {
  bool Checked = false;
  bool Enabled = false;
};

class TBeamDisplayChoice {
 public:
  TBeamBandOptions Visible = kDefaultBandOptions;
  TBeamBandOptions Labels = kDefaultBandOptions;

  // Bands outside 0..6 are ignored (answered as off).
  void SetVisible(int32_t band, bool on);
  void SetLabels(int32_t band, bool on);
  bool GetVisible(int32_t band) const;
  bool GetLabels(int32_t band) const;
  bool AnyVisible() const;

  // A band that has content only with design results.
  static bool ResultBand(int32_t band);
  // The visibility box of a band: checked when shown; greyed for the result
  // bands while there are no design results.
  TBandBoxState VisibleBox(int32_t band, bool designResults) const;
  // The label box of a band: checked with its label option while the band
  // is shown, unchecked otherwise (the option is kept); greyed while the
  // band is hidden, and for the result bands without design results.
  TBandBoxState LabelBox(int32_t band, bool designResults) const;
};

// The dialog's rows from the top: the bands in the order they are stacked
// in the drawing, the top band first.
constexpr std::array<int32_t, kBeamBandCount> kDisplayRowBands{kBandSupports, kBandMoment,    kBandLongitudinal,
                                                               kBandShear,    kBandStirrups,  kBandTorsion,
                                                               kBandTorsionSteel};

// The document texts of the lower and the upper steel for the row of the
// longitudinal steel; {0, 0} (no text) for codes other than the Hungarian,
// the Romanian and the Eurocode.
std::array<int32_t, 2> BeamSteelRowTexts(uint8_t designCode);
// The markup of the torsion steel row: "A_a_l" with the Romanian code,
// "A_s_c_s" with the others.
const char* BeamTorsionSteelRowText(uint8_t designCode);
