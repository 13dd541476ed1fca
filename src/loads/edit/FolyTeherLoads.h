// Fluid pressure on plates and shells in one load case: a pressure that
// varies linearly along one global axis between two levels becomes, on
// each selected plate or shell, a local load normal to its surface (kind
// 16) of the pressure at the element's mean level, written at its corners.
// The survey that the fluid load dialog opens with and the step that writes
// the records; it runs without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/geometry/LineGeom.h"
#include "loads/data/LoadRecords.h"
#include "loads/edit/SurfaceLoadValues.h"

class TChainFile;
class TDBTeherObj;
class TDBFeluletObj;
class TKorvDataBase;

// Field offsets of a surface distributed load: x, y and z at corners 1 to 4,
// the system letter and the projection byte.
constexpr int kSurfLoadX = 9, kSurfLoadY = 25, kSurfLoadZ = 41, kSurfLoadSystem = 57, kSurfLoadProjection = 58;

struct TFolyTeherValues {
  // --- Set by the tool before the dialog shows ---
  TBox3 Box{};          // the corner nodes of the selected plates and shells
  std::string Caption;  // empty: the dialog's own

  // --- Read back from the dialog on OK ---
  int32_t Axis = 3;  // 1 X, 2 Y, 3 Z
  double Z1 = 0, Z2 = 0;
  float P1 = 0, P2 = 0;
  bool Overwrite = true;
};

struct TFolyTeherApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  int64_t Deleted = 0;  // all-zero surface loads removed from every case
  std::string StepText;
};

// The pressure at level c on the line through (z1, p1) and (z2, p2),
// extrapolated beyond them; the levels must differ.
double FluidPressure(double c, double z1, double p1, double z2, double p2);

// Deletes, in one pass over the whole table (every case), each surface
// distributed load whose components at its element's corners are all 0;
// the number deleted.
int64_t DeleteEmptySurfaceLoads(TDBTeherObj& loads, const TDBFeluletObj& surfaces);

class TFolyTeherLoads {
 public:
  // Bits of the selected element classes.
  static constexpr uint8_t kClassPlate = 2, kClassShell = 4;

  TFolyTeherLoads(TKorvDataBase& db, int32_t loadCase);
  ~TFolyTeherLoads();
  TFolyTeherLoads(const TFolyTeherLoads&) = delete;
  TFolyTeherLoads& operator=(const TFolyTeherLoads&) = delete;

  // Entry i: the surface distributed loads of element i in the case.
  TChainFile& LoadChain();
  bool IsSelectedPlateOrShell(int64_t surface) const;
  int64_t CountSelected() const;

  // The classes of the selected elements and the box of their corners.
  void SurveySelection(TFolyTeherValues& v);
  uint8_t Classes() const { return classes_; }
  void SetCaption(TFolyTeherValues& v) const;

  // Writes the pressures, deletes the loads left all zero, builds the
  // step's text. Nothing for levels that do not differ.
  TFolyTeherApplied ApplyLoads(const TFolyTeherValues& v);

 private:
  TKorvDataBase& db_;
  int32_t case_;
  std::unique_ptr<TChainFile> chain_;
  uint8_t classes_ = 0;
};
