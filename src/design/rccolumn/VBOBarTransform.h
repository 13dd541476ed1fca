// The images of the selected bars of the column section editor when they
// are moved, rotated or mirrored, in place or as copies: the arithmetic the
// geometry tools share with their cursor preview, without the window.
#pragma once

#include <cstdint>
#include <vector>

#include "design/rccolumn/VBOBarLayout.h"
#include "design/rccolumn/VBOKmtList.h"

enum : uint8_t { kVBOGeomMove = 0, kVBOGeomRotate = 1, kVBOGeomMirror = 2 };

// The most images a transform builds. The move / copy dialog allows 999 999
// copies; of many selected bars that would be gigabytes at every mouse move.
// No column section holds more bars than this.
inline constexpr int64_t kVBOMaxImages = 100000;
bool TooManyImages(size_t sources, int32_t copies);
// Why so many copies are refused: they leave the concrete (4372) when they
// are moved by a distance, they fall onto each other (4371) when rotated or
// moved by nothing.
int32_t TooManyImagesMessage(uint8_t kind, const std::vector<TVector2>& points);

// Move: image k of bar b (k = 1 … copies) is b + k·(second − first); the
// images come copy after copy, each in the order of the source bars.
void ComputeTranslated(const std::vector<TColumnBarRec>& source, int32_t copies, const TVector2& first,
                       const TVector2& second, std::vector<TColumnBarRec>& images);

// Rotate about the centre by the angle from the first to the second point
// (brought into [0, 2π)); image j is turned j times. An angle within 1° of
// a full turn leaves every image on its source bar.
void ComputeRotated(const std::vector<TColumnBarRec>& source, int32_t copies, const TVector2& centre,
                    const TVector2& first, const TVector2& second, std::vector<TColumnBarRec>& images);

// Mirror on the axis through the two points, one image per bar; coinciding
// points leave the images on the source bars.
void ComputeMirrored(const std::vector<TColumnBarRec>& source, const TVector2& first, const TVector2& second,
                     std::vector<TColumnBarRec>& images);

// The images of the kind for the given points (move and mirror use the
// first two, rotate all three: centre, first, second); none when there would
// be too many (TooManyImages).
void ComputeImages(uint8_t kind, const std::vector<TColumnBarRec>& source, int32_t copies,
                   const std::vector<TVector2>& points, std::vector<TColumnBarRec>& images);

// The selected bars of a section of the list, in section order.
std::vector<TColumnBarRec> SelectedBarsOf(const TVBOKmtList& list, int64_t section);
