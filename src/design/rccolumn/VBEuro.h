// The interaction calculator: the N-M interaction surface of a reinforced
// concrete cross-section. The section is turned through a number of bending
// directions; in each, strain planes are swept from pure compression to
// pure tension, the concrete strips and the bars integrated into an axial
// force and two moments, and the resulting curve cut at evenly spaced
// axial-force levels. The output holds those levels' contours.
//
// Every array is sized from the input (levels, directions, strips, strain
// steps, crossings of a strip line, law tables), and an input the
// calculation cannot use (no bar, an outline without area, a section that
// takes no compression, a surface too large to hold) is refused with
// EColumnExchangeError before anything is computed. The directions are
// computed on the solver's worker threads; the result does not depend on
// how many there are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "design/rccolumn/ColumnExchange.h"

// The spacing of the axial-force levels and the integer bounds of the
// levels between pure compression and pure tension: levels i1 x dN ..
// i2 x dN. Raises EColumnExchangeError when Nmin is not a negative finite
// force or Nmax not a finite one.
struct TColumnLevelBounds {
  double dN = 0;
  int64_t i1 = 0, i2 = 0;
};
TColumnLevelBounds ColumnLevelBounds(double Nmin, double Nmax);

// Most levels times directions a surface may hold.
inline constexpr int64_t kColumnMaxSurfacePoints = 8 * 1024 * 1024;
// Most strip and bar integrations (and strip-line crossing tests) of a run.
inline constexpr double kColumnMaxWork = 4e9;

class TVBEuro {
 public:
  // A calculator for the in-memory entry only.
  TVBEuro() = default;
  // A calculator of the three files: the input it reads, the dump of the
  // strain planes (empty: none; after a run it holds the last direction's)
  // and the output it writes.
  TVBEuro(std::string inputPath, std::string dumpPath, std::string outputPath);
  virtual ~TVBEuro() = default;
  TVBEuro(const TVBEuro&) = delete;
  TVBEuro& operator=(const TVBEuro&) = delete;

  // Reads the input file, computes and writes the output file. Raises
  // EColumnExchangeError for a refused input or a file that cannot be read
  // or written; the output file is then not written.
  void Run();
  // The same on an input in memory, without files.
  void Run(const TColumnCalcInput& in, TColumnCalcOutput& out);

  // After every direction, on the calling thread, with (a + 1) / D.
  virtual void Progress(double fraction);

  // Keeps every direction's strain planes (Dumps()) after a run.
  bool KeepDumps = false;
  const std::vector<TColumnDirectionDump>& Dumps() const { return dumps_; }

  // Figures of the last run.
  double Ac() const { return Ac_; }     // concrete area, mm²
  double Asc() const { return Asc_; }   // bar area counted in compression
  double Ast() const { return Ast_; }   // bar area counted in tension
  double Nmin() const { return Nmin_; }
  double Nmax() const { return Nmax_; }
  const TColumnLevelBounds& Bounds() const { return bounds_; }

 private:
  void Compute(const TColumnCalcInput& in, TColumnCalcOutput& out, const std::string& source);

  std::string inputPath_, dumpPath_, outputPath_;
  std::vector<TColumnDirectionDump> dumps_;
  double Ac_ = 0, Asc_ = 0, Ast_ = 0, Nmin_ = 0, Nmax_ = 0;
  TColumnLevelBounds bounds_;
};

// The calculator with a progress callback (empty: no reporting).
class TMyVBEuro : public TVBEuro {
 public:
  using TVBEuro::TVBEuro;
  std::function<void(double fraction)> OnProgress;
  void Progress(double fraction) override;
};
