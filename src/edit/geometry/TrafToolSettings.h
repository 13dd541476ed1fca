// What the rotate, mirror and scale dialogs remember: the choices in the
// settings file's "Transformations" section (the copy options and the nodes
// to connect shared with the translate dialog), the angle and height of the
// rotate dialog in the settings' real record, the number of copies in the
// program run's record. A stored value that no field could hold reads as the
// field's default.
#pragma once

#include <cstdint>

#include "edit/geometry/ForgatTaszk.h"

class TKorvIniFile;

// The rotate dialog's angle field (degrees) and its default.
constexpr double kMaxRotateAngleDegrees = 360, kDefaultRotateAngleDegrees = 30;
// The largest height per copy the rotate dialog takes (either sign).
constexpr double kMaxRotateHeight = 1e5;

// The starting choices (Alpha in radians).
TTrafChoice ReadRotateChoice(TKorvIniFile* settings);
TTrafChoice ReadMirrorChoice(TKorvIniFile* settings);
TTrafChoice ReadScaleChoice(TKorvIniFile* settings);
// The choices to the settings and the numbers to the run record.
void StoreRotateChoice(TKorvIniFile* settings, const TTrafChoice& choice);
void StoreMirrorChoice(TKorvIniFile* settings, const TTrafChoice& choice);
void StoreScaleChoice(TKorvIniFile* settings, const TTrafChoice& choice);
