// The rules of the steel design parameter record as the parameter dialog
// edits it: which group of controls a design code shows, the defaults, the
// limits, which controls are enabled, what must be filled before OK, and
// the 161-byte record built from the controls or read back into them.
// Kept apart from the dialog so that the rules build and test without a
// display.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "loads/data/CodeRecords.h"

namespace acpar {

// The parameter controls are numbered 1 .. 10 as the tool addresses them;
// control n edits the record double at 1 + 8 (n - 1).
constexpr int32_t kControls = 10;
constexpr int32_t kKy = 1, kKz = 2, kKw = 3, kC1 = 4, kC2 = 5, kZa = 6, kAlphaKr = 8, kSpacing = 9;
// Dutch group: 4/5 l_1 of the upper/lower flange, 6/7 l_g of the upper/lower
// flange, 9 F_ytot, 10 F_ztot.
constexpr int32_t kL1Upper = 4, kL1Lower = 5, kLgUpper = 6, kLgLower = 7, kFy = 9, kFz = 10;
// Stands for the Dutch torsion list where a control number is asked for.
constexpr int32_t kTorsionList = 11;

// Record layout beyond the doubles.
constexpr int32_t kGroupingByte = 0, kWebWithout = 73, kWebTransverse = 74, kWebThird = 75;
constexpr int32_t kBracedY = 81, kBracedZ = 82, kTorsion = 83;

// Web options of the first group.
constexpr int32_t kWebUnstiffened = 1, kWebStiffened = 2;

// The largest allowed stiffener spacing before a chain length is known.
constexpr double kNoSpacingCap = 1E10;
constexpr double kFactorMin = 1E-8;
constexpr double kSpacingMin = 0.01;

constexpr int32_t AcParOffset(int32_t control) { return 1 + 8 * (control - 1); }

}  // namespace acpar

// Which controls a design code shows.
enum class TAcParGroup : uint8_t {
  National,  // Hungarian, Romanian, Eurocode (and codes without steel values)
  Dutch,
};

// What the dialog's controls hold.
struct TAcParForm {
  std::array<std::optional<double>, acpar::kControls + 1> Value{};  // 1-based; empty = no value
  uint8_t Grouping = 1;  // 1: members end where other lines meet or a support is; 0: run through
  int32_t Web = acpar::kWebUnstiffened;
  bool AutoC1 = false;
  bool BracedY = false, BracedZ = false;
  std::optional<int32_t> Torsion;  // index into the torsion list, 0 .. 2

  double At(int32_t control) const { return Value[size_t(control)].value_or(0); }
};

struct TAcParEnabling {
  bool C1 = true, C2 = true, Za = true, Spacing = false;
};

TAcParGroup AcParGroupOf(int32_t codeId);
// Codes 0, 1, 2 and 4 keep parameter values; any other keeps only the
// grouping byte.
bool AcParKeepsValues(int32_t codeId);
// The number of parameter controls of the code (10 for the Dutch code, 9
// otherwise).
int32_t AcParControlCount(int32_t codeId);
// Whether the code's dialog shows the control (the torsion list of the
// Dutch code included as acpar::kTorsionList).
bool AcParControlShown(int32_t codeId, int32_t control);
bool AcParShowsAutoC1(int32_t codeId);

TAcParForm AcParDefaults(int32_t codeId, int32_t torsion);
TAcParEnabling AcParEnabling(int32_t codeId, const TAcParForm& f);

// Auto-C1 checked clears C1, C2 and za; a C1 of x >= 0 checks auto-C1
// exactly when x is 0.
void AcParSetAutoC1(TAcParForm& f, bool on);
void AcParSetC1(TAcParForm& f, double x);

// The smallest value of a control (0: none); below it a value is set back
// to it.
double AcParMinimum(int32_t codeId, int32_t control);
// Whether a value set back to the minimum is reported (kw is set back
// silently).
bool AcParWarnsBelowMinimum(int32_t control);

// The largest allowed stiffener spacing becomes x when x exceeds the
// spacing's minimum; a larger spacing is lowered to it. True when the cap
// was taken.
bool AcParCapSpacing(TAcParForm& f, double x, double& cap);
// The spacing for a cross-section: twice its overall height, at most the cap.
double AcParSectionSpacing(double sectionHeight, double cap);

// The control that keeps OK from closing the dialog, 0 when none: an empty
// shown and enabled field, then under the Eurocode an alpha_kr not above 1.
int32_t AcParInvalidControl(int32_t codeId, const TAcParForm& f);

// The record the controls stand for: zero-filled, the group's fields, the
// web bytes and the grouping byte.
TSteelParamBytes AcParRecord(int32_t codeId, const TAcParForm& f);
// The controls of a stored record.
TAcParForm AcParFormOfRecord(int32_t codeId, const TSteelParamBytes& r);
