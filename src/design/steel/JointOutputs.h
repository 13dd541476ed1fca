// The two outputs of the joint calculator for one joint and case, read back
// by the run: the moment-rotation point file (three numbers a line: moment
// kNm, stiffness kNm/rad, rotation rad) and the detail text. Both are outside
// data: read with "." as decimal point whatever the regional settings, and a
// missing, short, malformed or non-finite file is refused whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace joint {

struct TJointCurvePoint {
  double M = 0;    // kNm
  double S = 0;    // kNm/rad
  double Phi = 0;  // rad
};

// The result of one joint and case.
struct TOutputFileData {
  int32_t PointCount = 0;
  std::vector<TJointCurvePoint> Points;
  // The last point: the moment resistance, the secant stiffness there and
  // the rotation.
  double LastMoment = 0, LastStiffness = 0, LastRotation = 0;
  // The first point's stiffness: the initial rotational stiffness Sj,ini.
  double InitialStiffness = 0;
  std::vector<std::string> DetailText;
  bool HasDetailText = false;
  // LastMoment is at least the case's design moment.
  bool MomentOK = false;
};

// A work file larger than this is no output of the calculator.
constexpr int64_t kJointOutputLimit = int64_t(16) << 20;

// The lines of a text (ended by LF, CR LF or CR; a last line without an end
// counts).
std::vector<std::string> JointTextLines(std::string_view text);

// The point file's lines into out's points and last values: blank lines are
// left out, blanks and tabs separate; every other line holds exactly three
// finite numbers. False, out untouched, when no point is left or any line
// is short, holds something else or a number that is not finite.
bool ParseJointPoints(const std::vector<std::string>& lines, TOutputFileData& out);

// A whole work file: false when it is missing, not a regular file (never
// through a link) or larger than kJointOutputLimit.
bool ReadJointOutputFile(const std::string& path, std::string& bytes);

// A detail text of an outside program that writes the old DOS characters
// (a line that is no well-formed UTF-8) into the program's UTF-8: frames to
// "|", "-" and blanks, the umlauts, the degree sign, the alpha and sum signs
// to the given words, and the other bytes read as Latin-1. A form feed
// becomes a blank in every line; well-formed lines keep everything else.
void ConvertOutsideText(std::vector<std::string>& lines, const std::string& alphaText,
                        const std::string& sumText);

}  // namespace joint
