// The named colour scale sets as the settings dialog uses them: a set's
// values taken as the levels of a scale (and refused when they cannot be),
// the levels stored as a set, the checks and interpolation of typed levels,
// and the reinforcement amount of a bar layout. Nothing here shows a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/stores/SkalaObj.h"
#include "ui/views/ResultDisplayState.h"

class TMertekObj;

// Why a stored set cannot become a scale of 1 to 29 levels.
enum class TSetFault : uint8_t { None, Empty, TooMany, NotFinite };

// Program texts of the faults (each formatted with the set's name).
constexpr int32_t kTextSetEmpty = 13101, kTextSetTooMany = 13102, kTextSetNotFinite = 13103;
// The colour scale file is damaged (formatted with the reason); it cannot be written (with the reason).
constexpr int32_t kTextScaleFileDamaged = 13104, kTextScaleFileNotWritten = 13105;
// A bar layout without a positive spacing and diameter.
constexpr int32_t kTextBarLayoutInvalid = 13106;
int32_t SetFaultText(TSetFault fault);

// The stored values (display unit, highest first) as levels 1 to n in
// internal units (unconverted without a unit). A set of no values, of more
// than 29, or with a value that is not finite (also once converted) leaves
// the levels and n as they were.
TSetFault LoadSetValues(const TSkalaAdatA& stored, const TMertekObj* unit, TLevels& values, int32_t& n);
// Levels 1 to n as a set's values: highest first, in the display unit.
TSkalaAdatA GetSetValues(const TLevels& values, int32_t n, const TMertekObj* unit);

// The list of levels shows item i (0 the top) = level n - i.
inline float LevelOfItem(const TLevels& values, int32_t n, int32_t item) { return values[size_t(n - item)]; }
// The last item (1 to n - 1) whose value exceeds the one above it; -1 when
// the levels ascend (equal neighbours pass).
int32_t FindOrderError(const TLevels& values, int32_t n);
// Item a takes x; automatic interpolation spreads the others between it and
// the ends (a change of an end re-interpolates all).
void InterpolateFrom(TLevels& values, int32_t n, int32_t a, float x);
// x for item a lies strictly inside the ends.
bool IsInsideEnds(const TLevels& values, int32_t n, int32_t a, float x);
// Whether a typed level is taken: with immediate refresh an inner item
// without automatic interpolation must lie strictly between its neighbours;
// otherwise the ends bound it (automatic interpolation) or nothing does.
bool AcceptLevelEdit(const TLevels& values, int32_t n, int32_t a, float x, bool immediate, bool autoInterpolate);

// The reinforcement area per unit width of bars of diameter d at spacing s,
// pi d^2 / (4 s); false for a spacing or diameter not above 0 or not finite.
bool BarAreaPerWidth(double spacing, double diameter, double& area);

// The bar diameters and spacings that the layouts of the surface elements
// use, each once (values within the tolerance count as one), ascending;
// negative values are left out.
class TDBVasKiosztObj;
void CollectBarValues(const TDBVasKiosztObj& layouts, double tolerance, std::vector<double>& diameters,
                      std::vector<double>& spacings);

// The set combo's item: the name as key, "|", then the columns name, count
// and component short name, each ended by the column mark.
std::string SetComboText(const TColorScaleRec& set, int64_t count);
