// The calculation of one joint: the input, then passes until the lever arm
// and the moment resistance settle, then the stiffness, the curve and the
// two outputs. The first failed step ends the run with its number; outputs
// are made only for a sound result.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "design/steel/jointcalc/JointCalc.h"

namespace {

// What a pass starts from, as far as the run's restarts change it: a pass
// that starts where one of the last few started repeats their cycle.
struct TPassStart {
  double momentPrevious, momentSum, leverArm, previousLeverArm;
  // The row counter tells only whether it has passed 1.
  int32_t boltRowCount, rowCount, rowCounter;
  bool operator==(const TPassStart&) const = default;
};

}  // namespace

double TJointCalc::ForceScaleFor(double momentPrevious, double beamMoment) {
  if (beamMoment == 0) return 1;
  const double scale = momentPrevious / beamMoment / 1000000;
  return scale == 0 || !std::isfinite(scale) ? 1 : scale;
}

double TJointCalc::BetaFor(double farMoment, double momentSum) {
  double beta = std::fabs(1 - farMoment * 1000000 / momentSum);
  if (beta == 0) beta = 1E-15;
  if (beta > 2 || !std::isfinite(beta)) beta = 2;
  return beta;
}

bool TJointCalc::MomentSettled(double momentPrevious, double momentSum) {
  if (momentSum == 0 || !std::isfinite(momentSum)) return false;
  return std::fabs(momentPrevious / momentSum - 1) <= 0.0001;
}

TJointCalc::TPassStep TJointCalc::ZonesAndRowForces() {
  PrepareTensionZone();
  if (ErrorCode != jrOk) return psGoOn;
  ColumnWebPanel();
  if (ErrorCode != jrOk) return psGoOn;
  RowLeverArms();
  if (ErrorCode != jrOk) return psGoOn;
  const bool noFlangeLeft = BeamCompressionSide();
  if (ErrorCode != jrOk) return psGoOn;
  if (noFlangeLeft) return psNewIteration;
  CompressionZone();
  if (ErrorCode != jrOk) return psGoOn;
  MarkColumnStiffeners();
  if (ErrorCode != jrOk) return psGoOn;
  const bool restart = AssignAllRowForces();
  if (ErrorCode != jrOk) return psGoOn;
  return restart ? psRestartPass : psGoOn;
}

int32_t TJointCalc::Calculate(const std::string& inputFileName) {
  const int32_t start = StartCalculation(inputFileName);
  if (start != jrOk) return start;
  const int32_t s = Slot();
  // The first step that fails ends the run with its number.
  auto failed = [this] { return ErrorCode != jrOk; };
  try {
    bool newIteration = true;
    // The moments of the last pass repeated for the moment test: a pass that
    // gives back the moment the one before was scaled to, from that pass's
    // result, swings between the two for ever.
    double lastPrevious = -1, lastSum = -1;
    std::array<TPassStart, 8> recent{};
    int32_t recentCount = 0, recentNext = 0;
    while (true) {
      if (newIteration) {
        // Steps of a new iteration.
        if (++IterationCount > kMaxIterations) return ErrorCode = jrIterationLimit;
        AxialReference = Centroid1;
        Beta = 1;
        RowCounter = 0;
        RowShift = Extended() ? 0 : 1;
        RowCountTotal = BoltRowCount;
        LeverArmChanged = 0;
        newIteration = false;
        recentCount = 0;  // a new iteration starts from its own counters
      }
      // A pass.
      if (++PassCount > kMaxPasses) return ErrorCode = jrNotConverged;
      {
        // Within one iteration: a row that the row drop takes away and the
        // row count brings back, or any other restart that comes round to
        // the same start, never settles.
        const TPassStart start{MomentPrevious, MomentSum[s],  JointLeverArm[s], PreviousLeverArm,
                               BoltRowCount,   RowCount[s], std::min(RowCounter, 2)};
        for (int32_t k = 0; k < recentCount; ++k)
          if (recent[size_t(k)] == start) return ErrorCode = jrNotConverged;
        recent[size_t(recentNext)] = start;
        recentNext = (recentNext + 1) % int32_t(recent.size());
        if (recentCount < int32_t(recent.size())) ++recentCount;
      }
      GroupPass = 0;
      PlasticLimitFlag = 0;
      if (SectionKind == 2) tfBot1 = tfTop1;
      if (JointLeverArm[s] == 0) JointLeverArm[s] = h1 - tfTop1 / 2 - tfBot1 / 2;
      if (MomentSum[s] == 0) {
        MomentPrevious = 0;
        for (int32_t i = 1; i <= RowCount[s] && i < kJointRowTable; ++i)
          MomentPrevious += RowForce[s][i] * LeverArm[i];
      } else {
        MomentPrevious = MomentSum[s];
      }
      ForceScale = ForceScaleFor(MomentPrevious, EndForce[1].M);
      for (int32_t end = 1; end <= 4; ++end) {
        EndForce[end].M *= ForceScale;
        EndForce[end].V *= ForceScale;
        EndForce[end].N *= ForceScale;
      }
      if (JointLeverArm[s] != 0 && MomentSum[s] != 0) Beta = BetaFor(EndForce[3].M, MomentSum[s]);

      const TPassStep zones = ZonesAndRowForces();
      if (failed()) return ErrorCode;
      if (zones == psNewIteration) {
        newIteration = true;
        continue;
      }
      if (zones == psRestartPass) continue;

      BoltGroupShear();
      if (failed()) return ErrorCode;
      if (RowDropFlag == 1 && RowCount[s] != 1) {
        BoltRowCount = RowCount[s];
        continue;
      }
      SumRowMoments();
      if (failed()) return ErrorCode;
      ColumnStress(ColumnStressValue);
      if (failed()) return ErrorCode;

      RowStiffness();
      if (failed()) return ErrorCode;
      if (std::fabs(JointLeverArm[s] - PreviousLeverArm) > 0.1) {
        PreviousLeverArm = JointLeverArm[s];
        LeverArmChanged = 11;
        continue;
      }
      if (RowCount[s] == 1) {
        CountBoltRow(RowCounter);
        if (failed()) return ErrorCode;
        if (RowFlag == "y") continue;
      }
      CountBoltRow(RowCounter);
      if (failed()) return ErrorCode;
      if (RowFlag == "y") continue;
      // The forces of the pass were scaled to the moment found.
      if (!MomentSettled(MomentPrevious, MomentSum[s])) {
        if (MomentSum[s] <= 0 || !std::isfinite(MomentSum[s])) return ErrorCode = jrFailed;
        if (MomentPrevious == lastSum && MomentSum[s] == lastPrevious) return ErrorCode = jrNotConverged;
        lastPrevious = MomentPrevious;
        lastSum = MomentSum[s];
        continue;
      }
      break;
    }

    StiffnessCurve();
    if (failed()) return ErrorCode;
    if (!(InitialStiffness[s] > 0) || !std::isfinite(InitialStiffness[s])) return ErrorCode = jrFailed;

    WriteReport();
    if (failed()) return ErrorCode;
    WriteMomentRotationFile();
    if (failed()) return ErrorCode;
    WriteOutputs();
    return ErrorCode;
  } catch (const std::exception&) {
    RecycleLines(ReportBuffer);
    RecycleLines(CurveBuffer);
    if (ErrorCode == jrOk) ErrorCode = jrFailed;
    return ErrorCode;
  }
}
