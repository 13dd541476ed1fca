// The three text files between the column check driver and the interaction
// calculator: the calculator's input (outline, bars, material laws), its
// output (the contours of the interaction surface at axial-force levels) and
// the strain-plane dump of one direction. Each has a plain struct, a writer
// that gives the exact text (CR LF line ends) and, for the two files that
// are read back, a checked reader: a damaged file is refused with a message
// naming the file and the line, and nothing is sized from a count before
// the file has shown it holds that many lines.
//
// Units: mm, N/mm², N and N·mm; strains as pure numbers, compression
// negative.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The message of a refusal: the text textId of the program's texts with its
// placeholders filled by args, after "file, line n: " (or "file: " for
// line 0; nothing for an empty file name).
std::string ColumnExchangeMessage(const std::string& file, int32_t line, int32_t textId,
                                  const std::vector<std::string>& args);

// ---- The calculator's input ("euc_in.tmp") ---------------------------------

struct TColumnCalcPoint {
  double x = 0, y = 0;  // the section's y and z, mm
};

struct TColumnCalcBar {
  double d = 0;       // diameter, mm
  double x = 0, y = 0;  // centre: the section's y and z, mm
  int32_t k = 2;      // participation: 2 always, 1 tension only, -1 compression only, 0 never
};

// One point of a stress-strain table (stress N/mm², strain).
struct TColumnLawPoint {
  double stress = 0, strain = 0;
};

enum : int32_t {
  kConcreteRectangle = 1,
  kConcreteBilinear = 2,
  kConcreteParabola = 3,
  kConcreteTable = 4,
};
enum : int32_t {
  kSteelElasticPlastic = 1,
  kSteelHardening = 2,
  kSteelTable = 3,
};

struct TColumnCalcInput {
  // The outline, closing on itself (the last point is not repeated); holes
  // follow the outer polygon after a repeat of its first point.
  std::vector<TColumnCalcPoint> Contour;
  std::vector<TColumnCalcBar> Bars;
  int32_t Directions = 72;
  int32_t Strips = 100;
  int32_t Steps = 100;     // strain steps per plane family
  int32_t SweepMode = 2;   // 1: compression steel scaled to the concrete, 2: pivot at 4/7 of epsu

  int32_t ConcreteLaw = kConcreteParabola;
  double fc = 0, eps1 = 0, epsu = 0;            // laws 1-3 (negative)
  std::vector<TColumnLawPoint> ConcreteTable;  // law 4, by increasing strain

  int32_t SteelLaw = kSteelElasticPlastic;
  double fy = 0, epsy = 0, ft = 0, epsus = 0;  // laws 1-2
  std::vector<TColumnLawPoint> SteelTable;     // law 3, by increasing strain
};

// ---- The calculator's output ("euc_out.tmp") -------------------------------

struct TColumnContourPoint {
  double Angle = 0;     // direction in degrees, as the file holds it (one decimal)
  double Sy = 0, Sx = 0;  // moment sums about the input's origin, N·mm
};

struct TColumnLevel {
  double N = 0;  // axial force, N (tension positive)
  std::vector<TColumnContourPoint> Points;  // one per direction
};

// Levels from pure compression (first) to pure tension (last).
struct TColumnCalcOutput {
  std::vector<TColumnLevel> Levels;
};

// ---- The strain planes of one direction ("euc_tmp.tmp") --------------------

struct TColumnPlaneSums {
  double N = 0, Sv = 0, Su = 0;
};

struct TColumnDirectionDump {
  double AngleDegrees = 0;
  std::vector<TColumnPlaneSums> Planes;  // 0 .. 2 x steps + 1
};

// ---- Numbers as the files write them ---------------------------------------

// General notation, up to 15 significant digits, exponent form below
// 0.00001 ("1.5E-6"), always a point.
std::string ColumnShortReal(double x);
// Exactly 23 characters: blank or minus, one digit, point, 14 digits, "E",
// the exponent's sign and four digits (" 1.25000000000000E+0003").
std::string ColumnWideReal(double x);
// Appends the same texts to out (the writers' hot path).
void AppendColumnWideReal(std::string& out, double x);

// ---- Writers ---------------------------------------------------------------

std::string ColumnInputText(const TColumnCalcInput& in);
std::string ColumnOutputText(const TColumnCalcOutput& out);
std::string ColumnDumpText(const TColumnDirectionDump& dump);

// The text written as the file's whole content: created anew beside path
// and renamed to it once written, so that no reader sees half a file and a
// symbolic link standing at path is replaced, never followed (the file or
// link standing there is removed just before the rename). Raises
// EColumnExchangeError when the file cannot be written.
void WriteColumnExchangeFile(const std::string& path, std::string_view text);

// ---- Readers ---------------------------------------------------------------

// Parse the text of a file; fileName only names it in messages. Lines may
// end with CR LF or LF; a comma is read as the decimal point. Raise
// EColumnExchangeError for a missing line or field, a value that is not a
// finite number, a count that is negative, beyond the limits below or
// larger than the lines left in the file, or text after the data.
TColumnCalcInput ParseColumnInput(std::string_view text, const std::string& fileName);
TColumnCalcOutput ParseColumnOutput(std::string_view text, const std::string& fileName);

// The same from a file; a file that cannot be read raises
// EColumnExchangeError.
TColumnCalcInput ReadColumnInput(const std::string& path);
TColumnCalcOutput ReadColumnOutput(const std::string& path);

// Limits of what the readers and the calculator accept (beyond them the
// input is refused with a message, never sized).
inline constexpr int32_t kColumnMaxDirections = 3600;
inline constexpr int32_t kColumnMaxStrips = 100000;
inline constexpr int32_t kColumnMaxSteps = 100000;
inline constexpr int32_t kColumnMaxTablePoints = 100000;

// Checks an input given in memory as the reader checks a file (counts,
// finite values, laws, tables by increasing strain, at least three outline
// points and one bar). fileName names the source in the message (empty: no
// file). Raises EColumnExchangeError.
void CheckColumnInput(const TColumnCalcInput& in, const std::string& fileName);
