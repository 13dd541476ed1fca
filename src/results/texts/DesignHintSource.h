// What the result hints read of design results whose subsystems keep them:
// the steel member design, the surface reinforcement check and the crack
// widths. Until those subsystems install a source of their own the one in
// use answers "no results"; tests install fixed records.
#pragma once

#include <cstdint>
#include <string>

#pragma pack(push, 1)
// The reinforcement check of one surface element: nine points (corner k is
// point 2k - 1, the middle of edge k point 2k, the centre 2n + 1), each its
// check state and eight (minimum, maximum) pairs for the result ids 179,
// 180, 181, 182, 185, 186, 187 and 188.
struct TVasalasEllPoint {
  int32_t State;
  float Pairs[16];
};
struct TVasalasEllRec {
  TVasalasEllPoint Points[9];
};
#pragma pack(pop)
static_assert(sizeof(TVasalasEllPoint) == 68);
static_assert(sizeof(TVasalasEllRec) == 612);

struct TSteelHintValues {
  float Summary = 0;
  float Pair[2] = {0, 0};
};

class TDesignHintSource {
 public:
  virtual ~TDesignHintSource() = default;
  // Steel design: rebuilds the design groups for the view's analysis and
  // case; whether a line's group holds results; its stored design text.
  virtual void UpdateSteel(uint8_t /*analysisKind*/, uint8_t /*caseKind*/, int32_t /*caseNo*/) {}
  virtual bool SteelHasResult(int64_t /*line*/) const { return false; }
  virtual std::string SteelDesignReport(int64_t /*line*/) const { return std::string(); }
  // The design values of a line's result section for a case (caseKind and
  // caseNo as the result queries take them): the summary value and the
  // pair of check part component - 129; false, and no name, without them.
  virtual bool SteelDesignValues(int64_t /*line*/, int32_t /*section*/, uint8_t /*caseKind*/, int32_t /*caseNo*/,
                                 int32_t /*component*/, TSteelHintValues& /*values*/,
                                 std::string& /*caseName*/) const {
    return false;
  }
  // Reinforcement check record of a surface element; false when none.
  virtual bool CheckRecord(int64_t /*surface*/, TVasalasEllRec& /*record*/) const { return false; }
  // The check error code of a point (1..9) and direction (0 x, 1 y); 0 none.
  virtual int32_t CheckError(int64_t /*surface*/, int32_t /*point*/, int32_t /*direction*/) const { return 0; }
  // Crack widths: brings them up to date for the analysis kind and case
  // (caseKind and caseNo as the result queries take them).
  virtual void UpdateCracks(uint8_t /*analysisKind*/, uint8_t /*caseKind*/, int32_t /*caseNo*/) {}
  // Whether the element has crack width data of component 114..119.
  virtual bool HasCrackWidth(int64_t /*surface*/, int32_t /*component*/) const { return false; }
};

// The source in use; never null.
TDesignHintSource& DesignHintSource();
// null: back to the one answering "no results". Not owned.
void InstallDesignHintSource(TDesignHintSource* source);

// The value of component c (179..182, 185..188) in a check point, the
// minimum or the maximum of its pair; 0 for a component without a pair or a
// value that is not finite.
float CheckPointValue(const TVasalasEllPoint& point, int32_t component, bool maximum);
