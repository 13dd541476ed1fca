// The arithmetic of a colour legend, apart from its window: level counts and
// the number of colour boxes, linear levels between the two ends, the box
// and row sizes from the font, and the count a drag of the grip asks for.
#pragma once

#include <array>
#include <cstdint>

#include "ui/views/ResultDisplayState.h"

constexpr int32_t kMinLevelCount = 1;
constexpr int32_t kMaxLevelCount = kMaxColourCount;

// A count from an edit, a drag or a view, kept within 1 to 29.
int32_t ClampLevelCount(int32_t n);
// The index K of the top box (boxes 0 to K + 1): the count itself for the
// line display (scale kind 2), one less otherwise.
int32_t TopBoxIndex(int32_t n, uint8_t scaleKind);

// Values 1 to n evenly from lowest to highest (the step held as a single, the
// last value the highest exactly); n = 1 gives the single value 0.
void InterpolateLevels(TLevels& values, int32_t n, float lowest, float highest);

// The side of a colour box: 1.2 times the font's height; a font height of 0
// (which the settings may hold) takes the text height measured on a canvas.
// Never below 2 pixels, so that the row pitch is never 0.
int32_t LegendBoxSize(int32_t fontHeight, int32_t measuredTextHeight);
// The distance of two rows: 130 % of the box (at least 1).
int32_t LegendRowPitch(int32_t boxSize);
// The gap between neighbouring boxes: 15 % of the box on each side.
inline int32_t LegendBoxGap(int32_t boxSize) { return boxSize * 15 / 100; }

// The height of a legend window of top box K.
int32_t LegendHeight(int32_t pitch, int32_t topBox, int32_t headerBottom, int32_t editHeight);

// The level count that a window of the given height asks for while the grip
// is dragged; 0 when the height lies outside what the legend accepts (or the
// pitch is not positive).
int32_t DragLevelCount(int32_t height, int32_t editHeight, int32_t pitch, int32_t headerBottom, uint8_t scaleKind);

// The colour indexes of boxes 0 to K + 1 (lowest first) for K, reduced and
// reversed as asked.
void ChooseScaleColours(int32_t topBox, std::array<int32_t, 31>& indexes, bool reduced, bool reverse);
