// The line division tool: a one-shot tool that divides every selected line
// (and the lines that carry selected line supports) at a ratio, at a
// distance, into N equal parts or into parts of at most a given length,
// asked through the line division dialog; one undo step whose name ends
// with the value used.
#pragma once

#include <cstdint>
#include <functional>

#include "edit/geometry/GeomTaszk.h"
#include "edit/geometry/LineDivision.h"

class TVonalOsztoTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextUndo = 270, kTextSelectLines = 1134;

  // What the tool keeps while the program runs, shared by every instance.
  struct TState {
    double Tolerance = 0;
    double Shortest = 0;
    double Longest = 0;
    int32_t SelectedLines = 0;
    int32_t Mode = 0;
    double Ratio = 0.5;
    double Distance = 0.5;
    int32_t Parts = 4;
  };
  static TState& State();

  explicit TVonalOsztoTaszk(int32_t level);

  void Start() override;
  void Cancel() override;

  void MeasureSelection();
  // The dialog, modal; true when it closed with OK (mode and value taken over).
  bool AskParameters();
  void DivideLines();

 private:
  bool IsLive() const;
};
