// The dimension scene of the picture tests: the nine terminators in rows in the X-Y plane, an
// orthogonal and an angle dimension, plan and elevation marks of every symbol and an annotation
// with its leader; one aligned dimension selected. Blue, green and red show where each kind stands.
#pragma once

#include "model/core/KorvDataBase.h"
#include "model/stores/DBDimensionObj.h"
#include "platform/types/GraphicsTypes.h"

constexpr TColor kSceneBlue = 0xFF0000, kSceneGreen = 0x008000, kSceneRed = 0x0000FF;

inline TDimensionRec DimensionSceneRec(uint8_t kind, TVector3 p1, TVector3 p2, TColor colour) {
  TDimensionRec r{};
  r.Kind = kind;
  r.Color = int32_t(colour);
  r.Plane = 2;
  r.Coord = 1;
  r.Mark = 2;
  SetDimPoint(r, 1, p1);
  SetDimPoint(r, 2, p2);
  r.Offset = -1;
  r.Gap = 0.001f;
  r.EndX = r.EndY = 0.001f;
  r.TickSize = 0.003f;
  r.TextGap = 0.001f;
  r.MainPenWidth = r.ExtPenWidth = -2;
  r.MainPenStyle = r.ExtPenStyle = -2;
  if (kind >= dkPlanLevel) r.Ref2 = daLine1;  // anchored to no node: the stored point
  return r;
}

inline void FillDimensionScene(TKorvDataBase& db) {
  TDBDimensionObj& dims = db.Dimensions();
  for (uint8_t k = 0; k <= 8; ++k) {
    TDimensionRec r = DimensionSceneRec(dkAligned, {0, 2.0 * k, 0}, {8, 2.0 * k, 0}, kSceneBlue);
    r.Mark = k;
    r.LabelOrientation = 1;
    dims.AddDimension(r, "\xE2\x80\xA1");  // the measured value
  }
  TDimensionRec selected = DimensionSceneRec(dkAligned, {0, -3, 0}, {8, -4, 0}, kSceneBlue);
  selected.Selected = 1;
  dims.AddDimension(selected, "selected");
  TDimensionRec ortho = DimensionSceneRec(dkOrthogonal, {11, 0, 0}, {17, 3, 0}, kSceneGreen);
  ortho.Plane = 3;
  ortho.Mark = 3;
  dims.AddDimension(ortho, "dX = \xE2\x80\xA1");
  TDimensionRec angle = DimensionSceneRec(dkAngle, {11, 6, 0}, {17, 6, 0}, kSceneGreen);
  SetDimPoint(angle, 3, {11, 6, 0});
  SetDimPoint(angle, 4, {14, 10, 0});
  angle.Plane = 0;
  angle.Offset = 3;
  angle.Mark = 5;
  dims.AddDimension(angle, "\xE2\x80\xA1");
  for (uint8_t s = 9; s <= 13; ++s) {
    TDimensionRec m = DimensionSceneRec(dkPlanLevel, {22, 2.0 * (s - 9), 0}, {}, kSceneRed);
    m.Mark = s;
    m.Coord = 1;
    m.TickSize = 0.006f;
    dims.AddDimension(m, "+0.00");
  }
  for (uint8_t s = 14; s <= 18; ++s) {
    TDimensionRec m = DimensionSceneRec(dkElevationLevel, {26 + 2.0 * (s - 14), 0, 3.0 * (s - 14)}, {}, kSceneRed);
    m.Mark = s;
    m.LabelDX = 5;
    m.TickSize = 0.003f;
    dims.AddDimension(m, "+3.00");
  }
  TDimensionRec note = DimensionSceneRec(dkAnnotation, {17, 14, 0}, {}, kSceneGreen);
  note.Mark = 21;
  note.Coord = 0;
  note.LabelDX = 12;
  note.LabelDY = 8;
  note.Gap = 0.001f;
  dims.AddDimension(note, "\r\nCorner column\r\nsee detail 4");
}
