// What the transformation dialogs remember: the choices in the settings
// file's "Transformations" section, the numbers in the program run's record
// of tool parameters (the distance, angle and height kept in the settings'
// real record, the number of copies for the run only). A stored value that
// no field could hold reads as the field's default.
#pragma once

#include <cstdint>

#include "edit/geometry/EltolTaszk.h"

class TKorvIniFile;

// The number of copies of the run (0 before the first dialog).
extern int32_t TransformRunCopies;
// Entries of the real record.
constexpr int32_t kRealTranslationDelta = 3, kRealRotationAlpha = 4, kRealRotationHeight = 5;
// The largest distance between copies the translate dialog takes.
constexpr double kMaxTranslateDistance = 100;

// The translate dialog's starting choice; editTolerance is the least distance.
TTransformChoice ReadTranslateChoice(TKorvIniFile* settings, double editTolerance);
// Writes the choices to the settings and the numbers to the run record.
void StoreTranslateChoice(TKorvIniFile* settings, const TTransformChoice& choice);
