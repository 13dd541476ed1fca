// The line tool, in two modes: single lines (two points a line, then the
// next line starts afresh) and polyline (each point closes a line from the
// previous one and the chain goes on until Esc, a double click or a click on
// the last point). Its cursor draws the rubber line from the pending point.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GrafCspTaszk.h"

class TGrafPoligonTaszk;

class TGrafVonalCursor : public TGrafCspCursor {
 public:
  TGrafVonalCursor(TGrafPoligonTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;

 private:
  TGrafPoligonTaszk* owner_;
};

class TGrafPoligonTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextLineFirst = 405, kTextLineNext = 406, kTextPolyFirst = 407, kTextPolyNext = 408;
  // The mark that line division and meshing put on the nodes they make.
  static constexpr uint16_t kGeneratedNodeFlag = 0x0001;

  TGrafPoligonTaszk(int32_t level, bool polyline);
  ~TGrafPoligonTaszk() override;

  bool Polyline() const { return polyline_; }

  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void DblClick(TTaskPanel* panel) override;
  void Cancel() override;
  void UndoStepClosed() override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // One point of the line or chain.
  void AddLinePoint(bool useHits);

 private:
  bool polyline_;
};
