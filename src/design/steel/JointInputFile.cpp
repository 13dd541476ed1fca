/*
 * Turns one joint and one case into a text with a value on each line, and writes it to disk.
 * JointInputLines checks the indices, the bolt choice, the row count and the section names, then
 * appends head, members and tail to a TJinLines collector. The lines carry no labels, so their
 * order and number are the format itself. WriteJointInput joins them with CR LF, WriteAlphaChart
 * takes a fixed table, and both hand a finished text to JinCommitFile. A refused value therefore
 * throws EJointInput before a file is opened.
 */
#include "design/steel/JointInputFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/system/AtomicFile.h"

namespace joint {

namespace {

// The file's units from the internal ones (m, m2, m3).
constexpr double kMm = 1e3, kMm2 = 1e6, kMm3 = 1e9;

// A table value kept in single precision, as its shortest decimal text
// reads: 23.91f is written 23.9100000, not 23.9099998.
double JinFloatValue(float f) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return d;
}

// The reader refuses a text line with a control byte (it would split the
// line or end the text); such a name is refused before anything is written.
void JinCheckText(std::string_view what, const std::string& text) {
  // The cast matters where char is signed: a byte above 0x7F, as in an accented name, would turn
  // negative and be taken for a control byte.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
      throw EJointInput(std::string(what) + " holds a line break or control character: " + text.substr(0, 40));
}

class TJinLines {
 public:
  std::vector<std::string> lines;
  void Int(int32_t v) { lines.push_back(std::to_string(v)); }
  void Text(std::string t) { lines.push_back(std::move(t)); }
  void Real(double v) {
    // The number in the message is the 1-based line the value would have had, since it has not
    // been appended yet. Without this check the text "inf" or "nan" would reach the file.
    if (!std::isfinite(v)) throw EJointInput("input line " + std::to_string(lines.size() + 1) + " is not a finite number");
    lines.push_back(JointRealText(v));
  }
};

void JinCommitFile(const std::string& fileName, const std::string& text) {
  sys::AtomicFile out;
  // The calls run in this order and stop at the first that fails, so Commit is reached only when
  // the whole text was written.
  if (!out.OpenWorkFile(fileName) || !out.Write(text.data(), int64_t(text.size())) || !out.Commit())
    throw EJointInput("cannot write " + fileName + ": " + out.ErrorText());
}

}  // namespace

double HalfSectionMoment(double b, double h, double tWeb, double tf) {
  const double hw = h - 2 * tf;
  return (hw / 2 + tf / 2) * (b * tf) + (hw / 2 * tWeb) * hw / 4;
}

// The precision pads with zeros but does not cut: joint 10, case 1 gives "00000A01.JIN", while a
// case index above 255 makes the name longer.
std::string JointInputFileName(int32_t jointIndex, int32_t caseIndex) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6X%.2X.JIN", unsigned(jointIndex), unsigned(caseIndex));
  return buf;
}

std::string JointRealText(double value) {
  // Fixed notation of the largest double needs 309 digits before the point, so 400 bytes hold any
  // finite value with its sign and decimals.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 7);
  std::string s(buf, r.ptr);
  // This catches small negatives as well as a negative zero: -0.00000001 also rounds to
  // "-0.0000000".
  if (s == "-0.0000000") s.erase(0, 1);
  return s;
}

std::vector<std::string> JointInputLines(const TJointParams& params, const TInputFileData& data,
                                         const std::vector<TKijelolesRec>& joints, int32_t jointIndex,
                                         int32_t caseIndex) {
  if (jointIndex < 0 || size_t(jointIndex) >= joints.size())
    throw EJointInput("joint " + std::to_string(jointIndex) + " is not in the joint list");
  const TKijelolesRec& joint = joints[size_t(jointIndex)];
  if (caseIndex < 0 || caseIndex >= joint.CaseCount)
    throw EJointInput("case " + std::to_string(caseIndex) + " is not a case of the joint");
  // Each of the four slots is checked, even an empty one, because the tail reads an entry from
  // every slot at caseIndex.
  for (const TKijelolesIgeRecA& f : joint.Forces)
    if (f.size() < size_t(joint.CaseCount)) throw EJointInput("the joint's force arrays are short");
  const TJointParameters g = params.GatherParameters();
  if (g.BoltSize < 0 || g.BoltSize >= kBoltSizes || g.BoltGrade < 0 || g.BoltGrade >= kBoltGrades)
    throw EJointInput("no bolt of the chosen size or grade");
  if (jointIndex >= int32_t(g.G1Lengths.size())) throw EJointInput("the joint has no G1 length");
  if (g.RowCount < 1 || g.RowCount > kMaxRows) throw EJointInput("bolt row count out of range");
  JinCheckText("beam section name", data.BeamSectionName);
  JinCheckText("column section name", data.ColumnSectionName);

  const int32_t kind = g.JointKind;
  const bool welded = data.SectionKind != 2;
  TJinLines out;

  // Head.
  out.Int(welded ? 1 : 2);
  out.Text(kind == 0 ? "b" : kind == 4 ? "c" : "a");
  static constexpr std::array<const char*, 4> kStiffening = {"d", "c", "b", "a"};
  // Values 0, 1, 2 and 3 give "d", "c", "b" and "a"; the clamp keeps a larger value inside the
  // table by reading it as 3.
  out.Text(kStiffening[std::min<size_t>(g.HorizStiffener, 3)]);
  out.Text("2");
  out.Text(g.ExtStiffener ? "1" : "2");
  out.Text(g.DiagStiffener != 0 ? "1" : "2");
  // The web plate enters as a thickness ratio: a 10 mm web with a 5 mm plate gives 1.5. A zero web
  // thickness yields no finite number, which Real refuses.
  if (g.WebPlateFlags & 1) out.Real((params.ColWebT[1] + g.ColWebPlateT) / params.ColWebT[1]);
  else out.Text("1");
  if (g.WebPlateFlags & 2) out.Real((params.BeamWebThk[1] + g.BeamWebPlateT) / params.BeamWebThk[1]);
  else out.Text("1");
  out.Real(g.GammaM0);
  out.Real(g.GammaMb);
  out.Int(data.OutputLanguage);

  // Members: the beam G1, then the column O3.
  const auto& bw = params.BeamFlangeWidth;
  // The two layouts differ in length. The welded one repeats the strengths and gives both flanges;
  // the rolled one gives one strength pair and one flange, then area, moments and section name.
  if (welded) {
    for (const double v : {data.BeamFy, data.BeamFu, data.BeamFy, data.BeamFu}) out.Real(v);
    out.Real(params.BeamDepth[1] * kMm);
    out.Real(params.BeamWebThk[1] * kMm);
    // A splice has its flange 1 on top; a joint to a column its flange 2.
    if (kind == 4) {
      for (const double v : {bw[1][1], params.BeamFlange1T[1], bw[2][1], params.BeamFlange2T[1]}) out.Real(v * kMm);
    } else {
      for (const double v : {bw[2][1], params.BeamFlange2T[1], bw[1][1], params.BeamFlange1T[1]}) out.Real(v * kMm);
    }
    // Already in mm, unlike the column's value, which is held in metres and is scaled where it is
    // written.
    out.Real(data.BeamWeld);
    for (const double v : {data.ColumnFy, data.ColumnFu, data.ColumnFy, data.ColumnFu}) out.Real(v);
    out.Real(params.ColDepth * kMm);
    out.Real(params.ColWebThk * kMm);
    for (const double v : {params.ColFlangeWidth[1], params.ColFlange1T, params.ColFlangeWidth[2], params.ColFlange2T})
      out.Real(v * kMm);
    out.Real(data.ColumnWeld * kMm);
  } else {
    out.Real(data.BeamFy);
    out.Real(data.BeamFu);
    for (const double v : {params.BeamDepth[1], params.BeamWebThk[1], bw[2][1], params.BeamFlange2T[1]}) out.Real(v * kMm);
    out.Real(data.BeamWeld);
    out.Real(data.BeamArea);
    // The half-section moment is the one beam property here still in metres; area and second
    // moment come in mm units and go out unscaled.
    out.Real(data.BeamHalfMoment * kMm3);
    out.Real(data.BeamSecondMoment);
    out.Text(data.BeamSectionName);
    out.Real(data.ColumnFy);
    out.Real(data.ColumnFu);
    for (const double v : {params.ColDepth, params.ColWebThk, params.ColFlangeWidth[1], params.ColFlange1T})
      out.Real(v * kMm);
    out.Real(data.ColumnWeld * kMm);
    out.Real(data.ColumnArea);
    out.Real(data.ColumnHalfMoment * kMm3);
    out.Real(data.ColumnSecondMoment);
    out.Text(data.ColumnSectionName);
  }

  // Tail.
  const int32_t n = g.RowCount;
  if (g.ExtBoltRow) out.Text("0");
  else out.Real(g.PlateExt * kMm);
  out.Text(g.ExtBoltRow ? "y" : "n");
  out.Int(n);
  out.Real(data.PlateFy);
  out.Real(data.PlateFu);
  out.Real(g.PlateThickness * kMm);
  out.Text("0");
  out.Text("0");
  out.Real(g.PlateHeight * kMm);
  out.Real(g.PlateWidth * kMm);
  std::array<double, kVerticalDistances> dist{};
  int32_t first = 0, count = 0;
  params.GetVerticalDistances(dist, first, count);
  // first is a 1-based position and count the last one, not a number of items: first 2 and count 5
  // write the indices 1 to 4.
  for (int32_t i = first - 1; i < count; ++i) out.Real(dist[size_t(i)] * kMm);
  // One mark per row: the extension row and the last row carry none.
  if (g.ExtBoltRow) out.Text("0");
  // Flag r belongs to a gap between rows. Four rows give three flags and the closing "0"; with an
  // extension row they give a leading "0", two flags and the closing "0", so four lines either
  // way.
  for (int32_t r = 0; r <= n - (g.ExtBoltRow ? 3 : 2); ++r) out.Text(g.RowStiffener[size_t(r)] ? "10" : "0");
  out.Text("0");
  const double edge = (g.PlateWidth - g.BoltGauge) / 2;
  // The smaller edge distance governs at a column: a 200 mm plate and a 180 mm flange with a 100
  // mm gauge give 50 and 40, so 40 is written. A splice has no column flange to compare.
  out.Real((kind == 4 ? edge : std::min(edge, (params.ColFlangeWidth[1] - g.BoltGauge) / 2)) * kMm);
  out.Real(g.WeldThroat * kMm);
  out.Real(g.WebShearArea * kMm2);
  out.Text(kBoltGradeNames[size_t(g.BoltGrade)]);
  out.Real(kBoltGradeTable[size_t(g.BoltGrade)].fyb);
  out.Real(kBoltGradeTable[size_t(g.BoltGrade)].fub);
  out.Text(kBoltSizeNames[size_t(g.BoltSize)]);
  const TCsavarAdatRec& bolt = kBoltTableMm[size_t(g.BoltSize)];
  for (const float v : {bolt.s, bolt.e, bolt.As, bolt.d, bolt.k, bolt.m}) out.Real(JinFloatValue(v));
  out.Int(1);
  out.Real(JinFloatValue(bolt.t));
  const double span = g.G1Lengths[size_t(jointIndex)];
  out.Real((kind == 4 ? span : span - params.ColDepth) * kMm);
  // The order is G1, O3, G2, O4 and not the slot numbering, so a loop from 0 to 3 would swap G2
  // and O3. The moment of G1 is written as zero.
  for (const int32_t slot : {kSlotG1, kSlotO3, kSlotG2, kSlotO4}) {
    const TKijelolesIgeRec& f = joint.Forces[size_t(slot)][size_t(caseIndex)];
    out.Real(slot == kSlotG1 ? 0.0 : f.M);
    out.Real(f.V);
    out.Real(f.N);
  }
  out.Real(g.BeamSlope);
  // A member of a local object is not moved on return by itself; std::move saves copying the
  // lines.
  return std::move(out.lines);
}

void WriteJointInput(const std::string& fileName, const TJointParams& params, const TInputFileData& data,
                     const std::vector<TKijelolesRec>& joints, int32_t jointIndex, int32_t caseIndex) {
  std::string text;
  for (const std::string& line : JointInputLines(params, data, joints, jointIndex, caseIndex)) {
    text += line;
    text += "\r\n";
  }
  JinCommitFile(fileName, text);
}

const std::string& AlphaChartText() {
  // Built on the first call and shared from then on, so the returned reference stays valid until
  // the program ends.
  static const std::string text =
      "0.20 8.00 8.00 8.00 8.00 8.00 8.00 8.00 8.00 8.00 8.00 8.00 8.00 8.00 8.00 8.00\r\n"
      "0.25 8.00 8.00 8.00 8.00 8.00 7.90 7.80 7.80 7.80 7.80 7.75 7.75 7.75 7.75 7.75\r\n"
      "0.30 8.00 8.00 8.00 8.00 7.45 7.00 6.95 6.95 6.95 6.90 6.90 6.90 6.90 6.90 6.90\r\n"
      "0.35 8.00 8.00 8.00 7.50 6.95 6.60 6.45 6.28 6.28 6.28 6.28 6.28 6.28 6.28 6.28\r\n"
      "0.40 8.00 8.00 8.00 7.05 6.60 6.28 6.16 6.07 6.00 6.00 6.00 6.00 6.00 6.00 6.00\r\n"
      "0.45 8.00 8.00 7.60 6.70 6.28 6.06 5.90 5.75 5.65 5.65 5.60 5.60 5.60 5.60 5.60\r\n"
      "0.50 8.00 8.00 7.15 6.35 6.07 5.77 5.55 5.45 5.40 5.35 5.33 5.31 5.30 5.30 5.30\r\n"
      "0.55 8.00 8.00 6.80 6.15 5.81 5.50 5.32 5.23 5.18 5.14 5.10 5.07 5.05 5.00 5.00\r\n"
      "0.60 8.00 8.00 6.40 5.95 5.50 5.25 5.09 5.00 4.94 4.92 4.90 4.89 4.88 4.87 4.85\r\n"
      "0.65 8.00 7.60 6.14 5.55 5.23 5.00 4.90 4.83 4.78 4.75 4.73 4.71 4.70 4.68 4.68\r\n"
      "0.70 8.00 7.00 5.90 5.28 4.98 4.84 4.75 4.70 4.66 4.63 4.63 4.57 4.56 4.55 4.55\r\n"
      "0.75 8.00 6.50 5.47 4.95 4.75 4.68 4.60 4.55 4.50 4.48 4.45 4.45 4.45 4.45 4.45\r\n"
      "0.80 8.00 6.14 5.08 4.75 4.61 4.50 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45\r\n"
      "0.85 8.00 5.60 4.75 4.50 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45\r\n"
      "0.90 8.00 4.93 4.50 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45 4.45\r\n"
      "\r\n";
  return text;
}

void WriteAlphaChart(const std::string& folder) {
  std::string path = folder;
  // An empty folder stays empty, which makes the path relative to the current directory; adding a
  // separator would point it at the root.
  if (!path.empty() && path.back() != '/') path += '/';
  JinCommitFile(path + kAlphaChartName, AlphaChartText());
}

}  // namespace joint
