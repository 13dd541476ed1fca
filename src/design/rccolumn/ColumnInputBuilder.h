// The interaction calculator's input taken from the model: the outline of
// the column's cross-section (outer polygons and holes, arcs divided), the
// bars of the column section and the concrete and steel laws of the design
// code, from the material and rebar steel tables. What stops the input goes
// into the model's error list: a concrete of another code (1200), a rebar
// steel of another code (1201), a material that is not concrete (1202), and
// as messages a design code without a column check, a section without bars,
// without an outline or with thin walls instead of a solid outline.
//
// Coordinates are taken relative to the cross-section's centroid (the origin
// of its local axes), rounded to 0.1 mm (ties to even) and written in mm;
// stresses in N/mm².
#pragma once

#include <cstdint>

#include "design/rccolumn/ColumnExchange.h"

class TKorvDataBase;
class TSzelvenyList;
class TVBOKmtList;

// Arc tolerance of the outline, m.
inline constexpr double kColumnArcTolerance = 0.0005;

// Message texts of the refusals (the error list shows them under code 10000).
inline constexpr int32_t kTextColumnCodeRefused = 47100;
inline constexpr int32_t kTextColumnNoBars = 47101;
inline constexpr int32_t kTextColumnNoOutline = 47102;
inline constexpr int32_t kTextColumnNoSection = 47103;
inline constexpr int32_t kTextColumnExchangeFolder = 47104;
inline constexpr int32_t kTextColumnNotComputed = 47105;
inline constexpr int32_t kTextColumnNotSolid = 47106;

// The error list's codes of the materials.
inline constexpr int32_t kColumnErrConcreteCode = 1200;
inline constexpr int32_t kColumnErrSteelCode = 1201;
inline constexpr int32_t kColumnErrNotConcrete = 1202;
// A record whose text is the message itself.
inline constexpr int32_t kColumnErrMessage = 10000;

// A coordinate (m) relative to the reference, rounded to 0.0001 m with
// ties to even, in mm.
double ColumnInputMm(double coordinate, double reference);

// Clears the model's error list and builds the input of column section
// `section` of `columns`, whose bars lie on cross-section 1 of `sections`.
// False, with the reasons in the model's error list, when it cannot be
// built; `in` is then not to be used.
bool BuildColumnInput(TKorvDataBase& model, TSzelvenyList& sections, const TVBOKmtList& columns,
                      int32_t section, uint8_t codeId, TColumnCalcInput& in);
