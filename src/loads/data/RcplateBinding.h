// The plate design library rcplate as the Dutch code binds it: loaded by
// name on demand, initialised with a zeroed handle, one 1000 mm strip per
// design point through fixed-size input and output records, its status word
// mapped to the program's error numbers, and released on every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/RcplateEntries.h"
#include "platform/system/DynamicLibrary.h"

// Sizes shared with the library. The handle holds the library's three work
// area pointers, so its size follows the pointer width.
constexpr size_t kRcplateHandleSlots = 3;
constexpr size_t kRcplateHandleSize = kRcplateHandleSlots * sizeof(void*);
constexpr int32_t kRcplateInputSize = 444;
constexpr int32_t kRcplateOutputSize = 572;
constexpr int32_t kRcplateMaxBars = 5;
constexpr int32_t kRcplateMaxPoints = 15;
constexpr int32_t kRcplateSteelNameSize = 20;  // with the terminating zero

#pragma pack(push, 1)
struct TRcplateBar {
  int32_t Own;  // 1 for an entry whose own flag byte is 0
  double Diameter, Spacing, Depth;  // mm
};
struct TRcplateFace {
  double Outer;   // distance of the outer bar layer, mm
  double Design;  // distance of the design layer, mm
  int16_t Environment, Surface, Reduce, Crack;
  double Diameter;  // of the design layer, mm
  int32_t BarCount;
  TRcplateBar Bars[kRcplateMaxBars];
};
struct TRcplateInput {
  double Thickness, Width, Strength, Second;
  char Steel[kRcplateSteelNameSize];
  double DesignMoment, DesignForce, CrackMoment, CrackForce;
  double Aggregate;
  TRcplateFace A, B;
};
struct TRcplateMKPoint {
  double Moment, Curvature;  // Nmm, 1/mm
};
struct TRcplateOutput {
  double AFirst, AArea, ASecond, CrackPos1, CrackPos2;
  double BFirst, BArea, BSecond, CrackNeg1, CrackNeg2;
  int32_t CountA;
  TRcplateMKPoint PointsA[kRcplateMaxPoints];
  int32_t CountB;
  TRcplateMKPoint PointsB[kRcplateMaxPoints];
  int16_t Status;
  int16_t Reserved;
};
#pragma pack(pop)
static_assert(sizeof(TRcplateBar) == 28);
static_assert(sizeof(TRcplateFace) == 176);
static_assert(offsetof(TRcplateFace, Diameter) == 24 && offsetof(TRcplateFace, Bars) == 36);
static_assert(sizeof(TRcplateInput) == kRcplateInputSize);
static_assert(offsetof(TRcplateInput, Steel) == 32 && offsetof(TRcplateInput, DesignMoment) == 52);
static_assert(offsetof(TRcplateInput, Aggregate) == 84 && offsetof(TRcplateInput, A) == 92 &&
              offsetof(TRcplateInput, B) == 268);
static_assert(sizeof(TRcplateOutput) == kRcplateOutputSize);
static_assert(offsetof(TRcplateOutput, CountA) == 80 && offsetof(TRcplateOutput, CountB) == 324 &&
              offsetof(TRcplateOutput, Status) == 568);

// The design point as the library reads it, in the program's base units
// (lengths m, stresses kN/m2, moments kNm/m, forces kN/m; aggregate mm).
struct TRcplateLayer {
  double Depth = 0, Diameter = 0;
};
struct TRcplateFacePoint {
  uint8_t Environment = 0, Surface = 0, Reduce = 0, Crack = 0;
};
struct TRcplatePoint {
  double Thickness = 0, Strength = 0, Second = 0, Aggregate = 0;
  std::string Steel;
  double Moments[2]{}, Forces[2]{};
  TRcplateFacePoint Faces[2];
  TRcplateLayer Layers[4];  // a, b of face 1; c, d of face 2
};

// Errors of the binding beside the library's own.
enum TRcplateError : int32_t {
  reLibraryMissing = 10003,
  reEntryMissing = 10004,
  reInitRefused = 10005,
  reMKappaFailed = 10000,
  reTooManyBars = 2011,     // a face's bar list does not fit its sub-record
  reSteelNameTooLong = 2012,  // the steel name does not fit its field
};

// The library status in the program's error numbers; 0 for a status the
// table does not list.
int32_t RcplateStatusError(int32_t status);

class TRcplateBinding {
 public:
  static constexpr const char* kLibrary = "RCPLATE.DLL";
  static constexpr const char* kDesignEntry = "_RDPlate_NEN@16";
  static constexpr const char* kInitEntry = "_Init_RDPlate_NEN@4";
  static constexpr const char* kFreeEntry = "_Free_RDPlate_NEN@4";

  TRcplateBinding() = default;
  // Frees the work areas and unloads the library.
  ~TRcplateBinding();
  TRcplateBinding(const TRcplateBinding&) = delete;
  TRcplateBinding& operator=(const TRcplateBinding&) = delete;

  // Loads (when not loaded), binds the three entries and initialises; 0, or
  // 10003, 10004, 10005 with the message for the error's text.
  int32_t Prepare(const std::string& folder, std::string& message);
  // Frees the library's work areas; the library stays loaded.
  void Release();
  bool Ready() const { return design_ && init_ && free_ && initialised_; }

  // One point (modes 0 and -1): the result code of the point operations.
  int32_t DesignPoint(const TRcplatePoint& point, const double actions[4], int32_t direction, int32_t mode,
                      TSurfaceDesignResult& result, int32_t& error);
  int32_t CrackWidths(const TRcplatePoint& point, bool face, int32_t& status, double widths[4],
                      const TBarDistribution dists[4]);
  int32_t MKappa(const TRcplatePoint& point, bool top, const TBarDistribution dists[4], TMKappaLine lines[2]);

  // The input of the last call (for the tests of the records).
  const TRcplateInput& LastInput() const { return input_; }

 private:
  // 0, or why the point cannot be put into the record.
  int32_t FillInput(const TRcplatePoint& point, const double actions[4], int32_t direction,
                    const TBarDistribution* lists);
  int32_t Call(int32_t mode);

  sys::DynamicLibrary library_;
  TRDPlateNEN design_ = nullptr;
  TInitRDPlateNEN init_ = nullptr;
  TFreeRDPlateNEN free_ = nullptr;
  bool initialised_ = false;
  alignas(void*) uint8_t handle_[kRcplateHandleSize]{};
  TRcplateInput input_{};
  TRcplateOutput output_{};
};
