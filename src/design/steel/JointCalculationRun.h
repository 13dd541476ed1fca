// The joint calculation run: every admissible case of every joint of the
// joint window written as the calculator's input into the window's private
// work folder, calculated by the outside calculator program (or an
// in-process calculator the window hands in), and its point file and detail
// text read back into the results store; the errors and warnings named by
// node and case, the weakest case and the scales of the moment-rotation
// diagram. The process's current folder is never changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/steel/JointList.h"
#include "design/steel/JointOutputs.h"
#include "model/stores/DBErrorList.h"
#include "results/store/EredmBlokk.h"

class TKorvDataBase;

namespace joint {

class TJointCollector;
class TJointParams;

// Codes of an outside calculator run that did not end by itself with a code.
constexpr int32_t kJointCannotStart = 1231, kJointNoExitCode = 1232, kJointKilled = 1233,
                  kJointKillFailed = 1234;
constexpr int kJointCalcTimeoutMs = 5000;

// Program texts of the run's messages, formatted with node and case name
// (5595 with the code as third value).
constexpr int32_t kTxtJointCalcFailed = 5595, kTxtJointNoResistance = 5596, kTxtJointMomentLow = 5597,
                  kTxtJointNoOutputs = 5598, kTxtJointNoFolder = 5599, kTxtJointStopped = 5600;
// The words the outside program's alpha and sum signs become.
constexpr int32_t kTxtJointAlpha = 5528, kTxtJointSum = 5529;

// Runs program with the input file name inputName (no folder) as its only
// argument and folder as its work folder, waiting at most timeoutMs: its
// exit code, or one of the codes above.
int32_t RunOutsideProgram(const std::string& program, const std::string& inputName, const std::string& folder,
                          int timeoutMs);

// The results store: per joint in list order, per case in case order.
using TJointResults = std::vector<std::vector<TOutputFileData>>;

// The scales of the moment-rotation diagram and its weakest case.
struct TJointDiagramState {
  double DiagramRatio = 0;
  double RotationRange = 0, MomentRange = 0;
  double RotationTick = 0, MomentTick = 0;
  double WeakestMoment = 0, WeakestRotation = 0;
  int32_t WeakestNode = 0;
  int32_t WeakestJoint = -1;  // 0-based in the joint list
  int32_t WeakestCase = -1;   // 0-based in the case list
};

// The axes from the largest moment and rotation: both 1.05 times the
// largest value (the rotation axis 99/70 longer), ticks a tenth of them,
// the moment tick cut to whole units above 1, the rotation axis scaled by
// the ratio of the two maxima.
void SetJointDiagramScales(double maxMoment, double maxRotation, TJointDiagramState& state);

// What the window shows while the run goes on. Advance is where it
// processes its waiting messages.
class TJointRunProgress {
 public:
  virtual ~TJointRunProgress() = default;
  virtual void Begin(int32_t total) = 0;
  virtual void Advance(int32_t done) = 0;
  virtual bool StopRequested() = 0;
};

// An in-process calculator: calculates the input file (full name) and
// writes ".OUT" and ".MSFI" beside it; the result code. It may be called
// from several workers at once and never throws.
using TJointInProcess = std::function<int32_t(const std::string& inputPath)>;

struct TJointRunSetup {
  std::string Folder;   // the window's private work folder, with a trailing '/'
  std::string Program;  // the outside calculator's full name
  TJointInProcess InProcess;  // set: used instead of the outside program
  int32_t Workers = 1;        // calculations at once
  int32_t DocumentLanguage = 0;
  std::string AlphaText = "alpha", SumText = "Sum";
};

struct TJointRunInput {
  const TKorvDataBase& Db;
  const TJointCollector& Collector;  // admissibility of a case
  const TEredmBlokkList& Cases;      // the case names
  const std::vector<TKijelolesRec>& Joints;
  const TJointParams& Params;
};

class TJointRun {
 public:
  explicit TJointRun(TJointRunSetup setup) : setup_(std::move(setup)) {}

  // Calculates every admissible case. errors gets the errors, then the
  // warnings; ResultsValid tells whether there was no error. True when at
  // least one case was read. An input that cannot be written (EJointInput)
  // ends the run and goes on to the caller; the work files go with it.
  bool Run(const TJointRunInput& in, TJointRunProgress* progress, TErrorRecA& errors, TJointResults& results);

  bool ResultsValid = false;
  TJointDiagramState Diagram;
  int32_t ComputedCount = 0;

 private:
  TJointRunSetup setup_;
};

}  // namespace joint
