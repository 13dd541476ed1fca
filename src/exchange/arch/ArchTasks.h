// The two tools of the architectural model window: building the structural
// model from the objects the user selects, and deleting selected objects.
// Each does its work in its start handler and ends itself; each is one undo
// step named with the number of objects.
#pragma once

#include <cstdint>

#include "edit/geometry/GeomTaszk.h"
#include "exchange/arch/ArchStatConversion.h"

constexpr int32_t kTextArchBuildPrompt = 4301;
constexpr int32_t kTextArchDeletePrompt = 4302;
constexpr int32_t kTextArchBuildUndo = 12779;
constexpr int32_t kTextArchDeleteUndo = 12780;
constexpr int32_t kTextArchHolesSkipped = 12781;
constexpr uint16_t kArchBuildUndoMask = 0x189E;
constexpr uint16_t kArchDeleteUndoMask = 0x1420;

class TArchStatVazTaszk : public TGeomTaszk {
 public:
  TArchStatVazTaszk();
  void Start() override;

 private:
  // After the conversion: new elements into the shown parts, coinciding
  // ones merged, the marked lines cut at their crossings, elements rebuilt.
  void CleanUp(int64_t nodesBefore, int64_t linesBefore);
};

class TArchObjTorlesTaszk : public TGeomTaszk {
 public:
  TArchObjTorlesTaszk();
  void Start() override;
};
