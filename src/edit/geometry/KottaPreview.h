// The previews of the dimension tools on a cursor's canvas: a dimension
// line with its extension lines and end marks in the record's pen styles,
// the arc of an angle, and the label in the program's drawing font, laid out
// on the screen as the stored record will be. Without a canvas the same
// layout only measures the rectangle it would cover, which the cursor
// restores when it moves on.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/geometry/VectorGeom.h"
#include "model/stores/DBDimensionObj.h"
#include "platform/types/GraphicsTypes.h"

class TCanvas;
class TGeomList;
class TTaskCursor;
struct TAngleLayout;

// A point on the screen, in pixels.
struct TKottaPixel {
  double x = 0, y = 0;
};

class TKottaPreview {
 public:
  // canvas nullptr: measure only. layers resolve "by layer" pen styles
  // (nullptr: solid).
  TKottaPreview(const TTaskCursor& cursor, TCanvas* canvas, const TGeomList* layers);

  // A segment between world points in a record's pen style (-1 by layer).
  void Line(const TVector3& a, const TVector3& b, int32_t style = 0, int32_t layer = 0);
  void Segment(const TKottaPixel& a, const TKottaPixel& b, int32_t style, int32_t layer);
  // Text whose unrotated box has its top-left corner at (x, y) on the screen,
  // turned counter-clockwise by angle degrees about that corner.
  void Text(const std::string& text, double x, double y, double angle);
  // Text centred on (x, y), turned by angle degrees.
  void CentredText(const std::string& text, double x, double y, double angle);
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;

  // A linear record with its dimension line from d1 to d2 (world) and label.
  // axisView: automatic orientation stands for "along the line" there.
  void Linear(const TDimensionRec& r, const TVector3& d1, const TVector3& d2, const std::string& label,
              bool axisView);
  // The label of an angle at its layout's text point.
  void AngleLabel(const TDimensionRec& r, const TAngleLayout& l, const std::string& label);

  bool Pixel(const TVector3& p, TKottaPixel& out) const;
  // Pixels per metre of paper across and down the screen.
  double PixelsPerPaperX() const;
  double PixelsPerPaperY() const;
  // What was drawn (or measured), grown by 3 pixels; empty when nothing.
  TRect Bounds() const;

 private:
  void Cover(double x, double y);
  const TTaskCursor& cursor_;
  TCanvas* canvas_;
  const TGeomList* layers_;
  bool any_ = false;
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// The program's drawing font on a canvas, for the dimension previews.
void UseDimensionPreviewFont(TCanvas& c);
