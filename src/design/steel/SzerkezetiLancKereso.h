// The chain finder of the steel design: cuts the selected truss, beam and rib
// lines of a model into structural members, runs of lines joined end to end
// that act as one bar (same element kind, material and cross-section, local
// x and z axes within a tolerance of each other), and decides for two lines
// whether one may follow the other in a member.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "design/steel/SzerkezetiLanc.h"

class TKorvDataBase;

// What the pair test reads of a line.
struct TChainLineData {
  uint8_t Kind = 0;
  int32_t Material = 0;
  int32_t Section = 0;
  TVector3 X{};  // unit local x axis (zero when the line has none)
  TVector3 Z{};  // unit local z axis
};

// The conditions of the pair test that two lines fail, as bits.
enum TChainPairFault : uint8_t {
  cpfKind = 1, cpfMaterial = 2, cpfSection = 4, cpfLocalX = 8, cpfLocalZ = 16,
};

// The least dot product of the unit local x axes, and of the z axes, of two
// lines that may follow each other.
constexpr double kChainAxisTolerance = 0.99;

// The data of line (a zeroed record outside the line table).
TChainLineData ChainLineData(const TKorvDataBase& db, int32_t line);
// The failed conditions of a pair (0: b may follow a, when they are two lines).
uint8_t ChainPairFaults(const TChainLineData& a, const TChainLineData& b, double xTolerance = kChainAxisTolerance,
                        double zTolerance = kChainAxisTolerance);
// The pair test without a finder: a and b are different lines of the model
// that may follow each other in one member.
bool StructuralLinesFollow(const TKorvDataBase& db, int32_t a, int32_t b);

class TSzerkezetiLancKereso {
 public:
  // The finder of db's chains, in mode 1, with no store built yet.
  explicit TSzerkezetiLancKereso(TKorvDataBase& database);
  ~TSzerkezetiLancKereso();
  TSzerkezetiLancKereso(const TSzerkezetiLancKereso&) = delete;
  TSzerkezetiLancKereso& operator=(const TSzerkezetiLancKereso&) = delete;

  // 1: a chain passes only through nodes where exactly two lines of the
  // model end and that carry no nodal support; 0: through any node where
  // two or more lines end. A change makes the next FindChains build again.
  uint8_t Mode() const { return mode_; }
  void SetMode(uint8_t mode);

  // The log "szerk.log" in the user's private temporary folder (off at
  // creation): the walk of every chain and the failed pair tests.
  bool LogOn() const { return log_; }
  void SetLog(bool on) { log_ = on; }
  static std::string LogFileName();

  // Whether line b may follow line a in one member.
  bool CanFollow(int32_t a, int32_t b);

  // The chains of the selected truss, beam and rib lines (other lines of the
  // selection are left out); an empty store when no line is selected. The
  // end nodes of the chained lines become selected; the selection of lines
  // is as it was. While the mode stays, later calls give the same store
  // without building again. Null when building failed.
  std::shared_ptr<TSzerkezetiLanc> FindChains();

 private:
  struct TWork;
  std::shared_ptr<TSzerkezetiLanc> Build();

  TKorvDataBase& db_;
  double xTolerance_ = kChainAxisTolerance;
  double zTolerance_ = kChainAxisTolerance;
  uint8_t mode_ = 1;
  bool log_ = false;
  bool valid_ = false;
  std::shared_ptr<TSzerkezetiLanc> store_;
  std::unique_ptr<std::ofstream> logFile_;  // open while FindChains logs
};

// Makes the model's member check ask the pair test of the chain finder.
void InstallStructuralChainTest();
