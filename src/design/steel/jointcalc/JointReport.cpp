// The detail text of a joint: the input, the component resistances with
// their failure modes, the forces and checks of every bolt row, the
// stiffness coefficients, the moment resistance and the initial stiffness.
// The wording is the document language's (texts 1473..1604); values are cut,
// never rounded. The lines go to ReportBuffer and are written whole later.
#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "design/steel/jointcalc/JointCalc.h"

namespace {

// x cut towards minus infinity (down) or towards zero (cut) at k decimals.
// 10^k for the few decimals shown, exact as pow gives them, without pow.
double TenPower(int32_t k) {
  constexpr double kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  // The table covers k from 0 to 8; a negative or larger k goes to pow instead of reading outside
  // it.
  return k >= 0 && k < int32_t(std::size(kTens)) ? kTens[k] : std::pow(10.0, k);
}
// Down and Cut differ only for negative values: -1.237 at 2 decimals becomes -1.24 with Down and
// -1.23 with Cut.
double Down(double x, int32_t k) { return TJointCalc::FloorReal(x * TenPower(k)) / TenPower(k); }
double Cut(double x, int32_t k) { return TJointCalc::TruncReal(x * TenPower(k)) / TenPower(k); }

// A short real field's text (in place for up to 15 characters).
std::string Real(double x, std::string_view format) {
  std::string text;
  const TFormatArg value(x);
  TJointCalc::AppendWithUnits(text, format, std::span<const TFormatArg>(&value, 1));
  return text;
}

// The rules of the member table, the sums and the result box.
constexpr std::string_view kMemberRule = "  --------------------------#TAB --------------------------";
// With the two characters before it and one after, the rule is 74 characters long, the same as a
// line of WriteForceLine.
constexpr std::string_view kDashes71 =
    "-----------------------------------------------------------------------";

// Marks a stiffness whose line is left out. It is compared exactly, so a stiffness must hold this
// very value to be skipped.
constexpr double kInfiniteStiffness = 1E15;

}  // namespace

// The reference points into lines and holds only until that list grows again, so a line has to be
// filled before the next one is asked for.
std::string& TJointCalc::NewLine(std::vector<std::string>& lines) {
  if (SpareLines.empty()) return lines.emplace_back();
  lines.push_back(std::move(SpareLines.back()));
  SpareLines.pop_back();
  // RecycleLines hands strings over with their old text still in them; without this, a blank line
  // of the report would show text of an earlier one.
  lines.back().clear();
  return lines.back();
}

// Moves the strings into SpareLines so that NewLine can use their storage again. The list passed
// must not be SpareLines itself, which grows while lines is walked.
void TJointCalc::RecycleLines(std::vector<std::string>& lines) {
  // Enough for the lines of a run and the lists it hands on; more would
  // only keep a caller's long list alive.
  constexpr size_t kMaxSpareLines = 1024;
  for (std::string& l : lines)
    if (SpareLines.size() < kMaxSpareLines) SpareLines.push_back(std::move(l));
  // Drops the moved-from strings as well as those beyond the limit; the list keeps its own
  // capacity for the next run.
  lines.clear();
}

// NewLine runs before text is read and may move the strings of ReportBuffer, so text must not be a
// view into that list. The callers here build their lines in ReportScratch or pass texts held
// elsewhere.
void TJointCalc::AddReportLine(std::string_view text) { AppendExpandedTabs(NewLine(ReportBuffer), text); }

// Writes nothing when all three values are zero, so the caller can pass every end without testing
// it. The line is built in ReportScratch, which is cleared first, so end must not be a view of it.
void TJointCalc::WriteForceLine(std::string_view end, double m, double t, double n) {
  if (m == 0 && t == 0 && n == 0) return;
  // Three fields of 26, 24 and 23 characters, then the closing bar.
  std::string& line = ReportScratch;
  line.clear();
  const std::string_view names[3] = {"  | M", "  T", "  N"};
  const double values[3] = {Down(m, 2), Down(t, 2), Down(n, 2)};
  const int32_t kinds[3] = {4, 5, 5};  // moment, force, force
  // The widths add up to 73, which puts the closing bar at character 74. "  | M1 = " takes 9 of
  // the first 26 and leaves 17 for the value with its unit.
  const size_t widths[3] = {26, 24, 23};
  for (int32_t k = 0; k < 3; ++k) {
    const size_t start = line.size();
    line.append(names[k]).append(end).append(" = ");
    AppendQuantity(line, kinds[k], values[k]);
    // Only pads: a field longer than its width is kept whole and pushes the rest of the line to
    // the right.
    if (line.size() < start + widths[k]) line.resize(start + widths[k], ' ');
  }
  line.push_back('|');
  AddReportLine(line);
}

// Turns the finished state of the calculation into lines, in reading order. It also writes to
// members on the way (second side values of a splice, flange sizes of rolled sections), so the
// order of the blocks matters to what later ones read.
void TJointCalc::WriteReport() {
  // The lines of the last report lend their storage to this one's.
  RecycleLines(ReportBuffer);
  auto line = [this](std::string_view text) { AddReportLine(text); };
  auto empty = [this] { NewLine(ReportBuffer); };
  // ReportScratch is overwritten before values is appended, so values must not be a view of it; a
  // temporary such as the result of Real lasts until the call returns.
  auto value = [this](int32_t n, std::string_view values) {
    ReportScratch.assign(ReportText(n)).append(values);
    AddReportLine(ReportScratch);
  };
  // Tab marks in the format stay in ReportScratch until AddReportLine expands them, after the
  // fields before them have their final length.
  auto lineFormat = [this](std::string_view text, std::initializer_list<TFormatArg> args) {
    ReportScratch.clear();
    AppendWithUnits(ReportScratch, text, std::span<const TFormatArg>(args.begin(), args.size()));
    AddReportLine(ReportScratch);
  };
  auto format = [this](int32_t n, std::initializer_list<TFormatArg> args) {
    AddReportFormat(n, std::span<const TFormatArg>(args.begin(), args.size()));
  };
  // A line of a rule with text before and after it.
  auto rule = [this](std::string_view before, std::string_view after) {
    ReportScratch.assign(before).append(kDashes71).append(after);
    AddReportLine(ReportScratch);
  };
  auto yesNo = [](bool yes) -> const std::string& { return ReportText(yes ? 6 : 7); };
  try {
    const int32_t s = Slot();
    const bool splice = JointLayout == "c";
    const bool rolled = SectionKind == 2;
    // Both sides of a splice are the same beam, so the second column of the member table repeats
    // the results of the first.
    if (splice) {
      SecondMoment2 = SecondMoment1;
      MomentRes2[size_t(s)] = MomentRes1[size_t(s)];
    }

    // Header.
    value(11, ReportText(SectionKind == 1 ? 1 : 2));
    value(12, ReportText(JointLayout == "a" ? 3 : JointLayout == "b" ? 4 : 5));
    if (!splice) {
      // The letter holds two answers: a is stiffened in tension and compression, b in tension
      // only, c in compression only, d in neither. The later tests on ColumnStiffening read it the
      // same way.
      const bool tension = ColumnStiffening == "a" || ColumnStiffening == "b";
      const bool compression = ColumnStiffening == "a" || ColumnStiffening == "c";
      value(13, yesNo(tension));
      value(14, yesNo(compression));
    }
    value(15, Real(GammaM0, "%6.3f"));
    value(16, Real(GammaM2, "%6.3f"));
    if (!ReportText(17).empty()) line(ReportText(17));
    value(18, yesNo(ExtensionStiffener == 1));
    if (!splice) {
      value(19, yesNo(tBacking != 0));
      value(20, yesNo(DiagonalStiffener == 1));
      value(21, ReportText(7));
      // The excess over 1 is written: a ratio of 1.5 gives 0.5. Exactly 1, the smallest value
      // ReadInput accepts, gets a fixed text instead.
      if (ColumnWebPlateRatio != 1) format(22, {ColumnWebPlateRatio - 1});
      else line(ReportText(23));
    }
    if (BeamWebPlateRatio != 1) format(24, {BeamWebPlateRatio - 1});
    else line(ReportText(25));
    empty();

    if (!splice) format(26, {AvColumn});
    format(27, {BeamSpan});
    empty();

    // Forces.
    format(28, {Down(MomentSum[size_t(s)] / 1000000, 2)});
    format(29, {Down(EndForce[1].V, 2)});
    format(30, {Down(EndForce[1].N, 2)});
    format(31, {BeamAngle});
    bool anyForce = false;
    for (int32_t end = 1; end <= 4; ++end) {
      // GivenEndForce is the copy ReadInput took of the forces as entered. The test matches the
      // one in WriteForceLine, so the caption appears only when at least one line follows it.
      const TJointEndForces& f = GivenEndForce[size_t(end)];
      anyForce = anyForce || f.M != 0 || f.V != 0 || f.N != 0;
    }
    if (anyForce) line(ReportText(32));
    for (int32_t end = 1; end <= 4; ++end) {
      const TJointEndForces& f = GivenEndForce[size_t(end)];
      WriteForceLine(std::to_string(end), f.M, f.V, f.N);
    }
    empty();

    // Column stress: the set of the last candidate that gives the stress.
    if (!splice) {
      format(33, {ColumnStressValue});
      double m = 0, n = 0, c = 0;
      {
        const double s1 = MomentSum[size_t(s)] / SecondMoment2 * Centroid2;
        const double t1 = BeamShearAcross() * 1000 / Area2;
        // The candidate is found by exact equality, which relies on ColumnStressValue having come
        // from the same operations in the same order. If no candidate matches, m and n stay 0.
        if (std::sqrt(std::fabs(s1 * s1 + t1 * t1)) == ColumnStressValue) {
          m = MomentSum[size_t(s)];
          n = BeamShearAcross();
        }
      }
      for (const int32_t end : {2, 4}) {
        const TJointEndForces& f = EndForce[size_t(end)];
        // The sign of the moment picks the edge whose distance counts. For a rolled column both
        // distances are h2 / 2, as CompleteInput sets Centroid2 to that.
        c = f.M >= 0 ? Centroid2 : h2 - Centroid2;
        const double sk = f.M * 1e6 / SecondMoment2 * c;
        const double nk = f.N * 1000 / Area2;
        if (std::sqrt(std::fabs(sk * sk + nk * nk)) == ColumnStressValue) {
          m = f.M * 1e6;
          n = f.N;
        }
      }
      format(34, {Cut(ColumnStressValue, 2)});
      // This line is in kN and cm: N mm / 10000 is kN cm, mm4 / 10000 is cm4, mm2 / 100 is cm2,
      // and a stress of 235 N/mm2 is written as 23.5.
      format(35, {Cut(m, 2) / 10000, Cut(SecondMoment2, 2) / 10000, c / 10, Cut(n, 2), Cut(Area2, 2) / 100,
                  Cut(ColumnStressValue, 1) / 10});
      if (rolled) {
        tfBot1 = tfTop1;
        bBot1 = bTop1;
        tfBot2 = tfTop2;
        bBot2 = bTop2;
      }
      empty();
    }

    // Members.
    const std::string_view dashes = "--------";
    lineFormat("  %s %s %s#TAB %s %s %s",
               {dashes, ReportText(36), dashes, dashes, ReportText(splice ? 36 : 37), dashes});
    const std::string_view separator = kMemberRule;
    if (rolled) {
      lineFormat("  %s %s#TAB %s %s", {ReportText(60), SectionName1, ReportText(60), SectionName2});
      format(50, {fyFlange1, fyFlange2});
      format(51, {fuFlange1, fuFlange2});
      format(52, {h1, h2});
      format(53, {tWeb1, tWeb2});
      format(54, {bTop1, bTop2});
      // CompleteInput put the end plate's thickness into tfTop2 for a splice; the member table
      // shows the beam's flange on both sides.
      if (splice) tfTop2 = tfTop1;
      format(55, {tfTop1, tfTop2});
      format(56, {aw1, aw2});
      format(57, {SectionArea1In / 100, SectionArea2In / 100});
      line(separator);
      format(58, {Down(SecondMoment1 / 10000, 2), Down(SecondMoment2 / 10000, 2)});
      format(59, {Down(MomentRes1[size_t(s)] / 1000000, 3), Cut(MomentRes2[size_t(s)] / 1000000, 3)});
    } else {
      format(38, {fyFlange1, fyFlange2});
      format(39, {fuFlange1, fuFlange2});
      format(40, {fyWeb1, fyWeb2});
      format(41, {h1 - tfTop1 - tfBot1, h2 - tfTop2 - tfBot2});
      format(42, {tWeb1, tWeb2});
      format(43, {bTop1, bTop2});
      format(44, {tfTop1, tfTop2});
      format(45, {bBot1, bBot2});
      format(46, {tfBot1, tfBot2});
      format(47, {aw1, aw2});
      line(separator);
      format(48, {Down(SecondMoment1 / 10000, 2), Down(SecondMoment2 / 10000, 2)});
      format(49, {Down(MomentRes1[size_t(s)] / 1000000, 3), Down(MomentRes2[size_t(s)] / 1000000, 3)});
    }
    empty();
    line(ReportText(61));
    value(62, yesNo(Extended()));
    value(63, std::to_string(int64_t(RowCountTotal)));
    empty();

    // End plate.
    format(64, {fyPlate});
    format(65, {fuPlate});
    format(66, {tp});
    format(67, {PlateHeight});
    format(68, {bp});
    format(69, {ePlate});
    empty();
    if (RowPos[0] != 0) format(71, {RowPos[0]});
    // A thickness of zero stands for no backing plate, as in the yes/no line of the header.
    if (tBacking != 0) {
      format(72, {fyBacking});
      format(73, {tBacking});
      empty();
    }

    // Bolts.
    lineFormat("  %s %s %s%s",
               {std::string_view("----"), ReportText(70), std::string_view("----"), std::string_view("----")});
    format(74, {BoltGrade, fyb, fub});
    format(75, {BoltSize, BoltS, BoltE});
    format(76, {As, dBolt, kHead});
    // The washer count is read as a real but written through an integer field, so it is rounded to
    // the nearest whole number here; BoltLength uses it unrounded.
    format(77, {mNut, int32_t(std::lround(nWasher)), tWasher});
    empty();
    // The number in brackets is the index in RowPos, so gaps are normal: two rows without an
    // extension fill entries 3, 4 and 5.
    for (int32_t k = 0; k <= 11; ++k)
      if (RowPos[size_t(k)] != 0) format(78, {"(" + std::to_string(k) + ")", RowPos[size_t(k)]});
    empty();
    empty();

    // T-stubs.
    if (splice) {
      // The second T-stub of a splice is the other end plate, so it shows the plate's distances,
      // just as CompleteInput copies AlphaPlate to AlphaColumn.
      eColumn = ePlate2;
      mColumn = mPlate;
    }
    const int32_t columnHead = splice ? 81 : 79;
    const int32_t columnWord = splice ? 82 : 80;
    {
      const TFormatArg plate[] = {std::string_view("----"), ReportText(81), std::string_view("----")};
      const TFormatArg column[] = {std::string_view("----"), ReportText(columnHead), std::string_view("----")};
      ReportScratch.clear();
      AppendWithUnits(ReportScratch, "   %s %s %s", plate);
      ReportScratch += "#TAB";
      AppendWithUnits(ReportScratch, " %s %s %s", column);
      AddReportLine(ReportScratch);
    }
    format(83, {ePlate2, eColumn});
    format(84, {mPlate, mColumn});
    format(86, {ReportText(85), AlphaPlate, ReportText(85), AlphaColumn});
    empty();
    lineFormat("      %s %s #TAB     %s %s", {ReportText(82), ReportText(87), ReportText(columnWord), ReportText(87)});
    const int32_t n = RowCount[size_t(s)];
    for (int32_t i = 0; i <= n; ++i) {
      for (int32_t l = i + 1; l <= n; ++l) {
        // The tables are indexed by the pair as 10 * i + l: i = 1 with l = 3 is entry 13. Entries
        // past the table's end are skipped before they are read.
        const int32_t e = 10 * i + l;
        if (e >= kJointGroupTable) continue;
        if (ResPlate[size_t(e)] == 0 && ResColumn[size_t(e)] == 0) continue;
        const std::string entry = "(" + std::to_string(e) + ")";
        const std::string plateMode = "[" + std::to_string(int64_t(ModePlate[size_t(e)])) + "]";
        const std::string columnMode =
            "[" + std::to_string(int64_t(splice ? ModePlate[size_t(e)] : ModeColumn[size_t(e)])) + "]";
        format(88, {entry, Down(ResPlate[size_t(e)] / 1000, 2), plateMode, std::string_view(), entry,
                    Down(ResColumn[size_t(e)] / 1000, 2), columnMode});
      }
    }
    empty();
    empty();

    // Web panel, bolt shear, compression.
    if (!splice && DiagonalStiffener == 2) {
      format(89, {Down(ShearPanelRes / Beta / 1000, 2)});
      format(90, {Down(ShearPanelRes / 1000, 2), Beta, Down(ShearPanelRes / Beta / 1000, 2)});
    }
    format(93, {Down(BoltShearCapacity / 1000, 2)});
    const double axialAlong = BeamAxialAlong();
    // The compressed flange takes this part of the axial force; the bolt rows below get the
    // remaining 1 - AxialShare1, divided by RowAxialShare.
    const double share = rolled ? 0.5 : AxialShare1;
    value(94, "");
    if (FlangeCompressionRes != 0) {
      // The force is in kN and the resistance in N: with N = -100, a share of 0.5 and 800000 N, f
      // is (-50000 + 800000) / 1000 = 750 kN.
      const double f = Down((1000 * EndForce[1].N * share + FlangeCompressionRes) / 1000, 2);
      const double reduced = Down(MomentRes1[size_t(NextSlot())] / 1000000, 3);
      // Shear above half the beam's shear resistance selects the texts that show that comparison
      // too. The test uses the uncut values, not the ones written.
      if (1000 * EndForce[1].V > BeamShearRes / 2) {
        format(96, {Down(EndForce[1].V, 2), Down(BeamShearRes / 1000, 2) / 2});
        format(97, {reduced, Down(JointLeverArm[size_t(s)], 2), f});
      } else {
        format(98, {reduced, Down(JointLeverArm[size_t(s)], 2), f});
      }
      format(99, {f, Down(EndForce[1].N, 2), Down(share, 4), Down(FlangeCompressionRes / 1000, 2)});
    }
    if (!splice && (ColumnStiffening == "b" || ColumnStiffening == "d")) {
      value(100, "");
      format(101, {Down((1000 * axialAlong * share + ColumnWebCompressionRes) / 1000, 2), Down(axialAlong, 2),
                   Down(share, 4), Down(ColumnWebCompressionRes / 1000, 2)});
    }

    // Bolt rows.
    const double bt = std::min(1.88495556 * dm * std::min(fuFlange2 * tfTop2, fuPlate * tp) / GammaM2,
                               0.9 * fub * As / GammaM2);
    // Row 2 is left out of the beam web check only with an extension and no tension stiffener; 0
    // matches no row, as rows count from 1.
    const int32_t r0 = Extended() && (ColumnStiffening == "c" || ColumnStiffening == "d") ? 2 : 0;
    const int32_t lastRow = int32_t(RowCountTotal);
    for (int32_t i = 1; i <= n && i < kJointRowTable; ++i) {
      const double force = RowForce[size_t(s)][size_t(i)];
      if (force == 0) continue;
      const std::string row = "(" + std::to_string(i) + ")";
      const std::string& governs = ReportText(RowGovernMark[size_t(i)] == 10 ? 102 : 103);
      empty();
      if (i == n && force < SavedRowForce[size_t(s)]) value(104, "");
      // bt is for one bolt and a row has two: a force of 300000 N with bt = 200000 N gives 75
      // percent.
      const double u = Down(force / (2 * bt) * 100, 2);
      std::string uText = Real(u, "%7.4f");
      while (!uText.empty() && uText.front() == ' ') uText.erase(0, 1);
      format(105, {row, Down(force / 1000, 2), "(" + uText + " %)", governs});
      // The row's part of the axial force in kN, hence the 1000 * p where it is taken off a
      // resistance in N: 250000 N less 20 kN leaves 230 kN.
      const double p = (1 - AxialShare1) * axialAlong * RowAxialShare[size_t(i)];
      // Exact equality tells that the web governs this row, so RowForce must have taken over the
      // value of WebRes unchanged. b and c stay 0, and their lines are left out, where a check
      // does not apply.
      if (force == WebRes[size_t(i)]) {
        double b = 0;
        if (i != 1 && i != r0 && i != lastRow) {
          const double width = (i == 1 && Extended() && ExtensionStiffener != 1) ? 0 : LeffMode2[size_t(i)];
          // A plate ratio of 2 or more counts as 1.4 times the web's thickness, 10 mm as 14 mm;
          // anything below 2 counts as the bare web.
          BeamWebTensionResistanceReport(width, BeamWebPlateRatio >= 2 ? 1.4 * tWeb1 : tWeb1, b);
        }
        double c = 0;
        const bool noColumnWeb =
            i == 1 && ((ColumnStiffening == "a" || ColumnStiffening == "b") ||
                       (Extended() && ExtensionStiffener != 1 && JointLayout != "a"));
        if (!splice && !noColumnWeb)
          ColumnWebTensionResistanceReport(ColumnWebPlateRatio >= 2 ? 1.4 * tWeb2 : tWeb2, LeffMode1[size_t(i)], c);
        if (b > 0) {
          value(106, "");
          format(107, {Down((b - 1000 * p) / 1000, 2), Down(p, 2), Down(b / 1000, 2)});
        }
        if (c > 0) {
          value(108, "");
          format(109, {Down((c - 1000 * p) / 1000, 2), Down(p, 2), Down(c / 1000, 2)});
        }
      }
      // The shares for these web checks are kept ten entries above the row's own: row 2 uses entry
      // 12. An index past the table counts as no axial force.
      const double pBay = (1 - AxialShare1) * axialAlong *
                          (i + 10 < kJointRowTable ? RowAxialShare[size_t(i + 10)] : 0);
      if (BeamWebTension[size_t(i)] > 0) {
        const double b = BeamWebTension[size_t(i)];
        value(110, "");
        format(111, {Down((b - 1000 * pBay) / 1000, 2), Down(pBay, 2), Down(b / 1000, 2)});
      }
      if (ColumnWebTension[size_t(i)] > 0) {
        const double c = ColumnWebTension[size_t(i)];
        value(112, "");
        format(113, {Down((c - 1000 * pBay) / 1000, 2), Down(pBay, 2), Down(c / 1000, 2)});
      }
      value(114, "");
      if (StiffColumnWebTens[size_t(i)] != kInfiniteStiffness)
        format(115, {row, Down(StiffColumnWebTens[size_t(i)], 3)});
      format(splice ? 117 : 116, {row, Down(StiffColumnFlange[size_t(i)], 3)});
      format(118, {row, Down(StiffPlate[size_t(i)], 3)});
      // The bolt stiffness is kept per slot, not per row, so each row repeats the same value and
      // the text takes no row number.
      format(119, {Down(StiffBolt[size_t(s)], 3)});
      if (StiffRow[size_t(i)] != 0) format(120, {row, Down(StiffRow[size_t(i)], 3)});
      line(" ------------------------------");
    }
    empty();
    if (!splice) {
      if (PanelStiffness[size_t(s)] != kInfiniteStiffness) format(121, {Down(PanelStiffness[size_t(s)], 5)});
      if (StiffColumnWebComp[size_t(s)] != kInfiniteStiffness)
        format(122, {Down(StiffColumnWebComp[size_t(s)], 3)});
      empty();
    }
    {
      if (SumKh2 != 0) {
        format(125, {ReportText(124), SumKh2});
        format(126, {ReportText(124), SumKh});
        if (StiffEq[size_t(s)] != 0) format(127, {Down(StiffEq[size_t(s)], 3)});
      }
      format(128, {Down(JointLeverArm[size_t(s)], 2)});
      empty();
      double forceSum = 0;
      for (int32_t i = 1; i <= n && i < kJointRowTable; ++i) {
        const double force = RowForce[size_t(s)][size_t(i)];
        if (force == 0) continue;
        // The uncut forces are added and the sum is cut once, so it can exceed the rows as
        // written: two rows of 100.006 kN show 100.00 each and 200.01 together.
        forceSum += force;
        format(129, {i, Down(force / 1000, 2), LeverArm[size_t(i)], Down(force * LeverArm[size_t(i)] / 1000000, 4)});
      }
      rule(" ", "");
      format(130, {ReportText(124), Down(forceSum / 1000, 2), ReportText(124),
                   Down(MomentSum[size_t(s)] / 1000000, 4)});
    }

    // The result box.
    empty();
    empty();
    rule(" /", "\\");
    line(" |#TAB#TAB#TAB|");
    format(131, {Down(MomentSum[size_t(s)] / 1000000, 2)});
    line(" |#TAB#TAB#TAB|");
    format(132, {Down(InitialStiffness[size_t(s)] / 1000000, 2)});
    line(" |#TAB#TAB#TAB|");
    rule(" \\", "/");
    empty();
  } catch (const std::exception&) {
    // A detail text that cannot be made whole is not written at all.
    RecycleLines(ReportBuffer);
    // Replaces whatever code was there before. Members changed above keep their new values; only
    // the lines are withdrawn.
    ErrorCode = jeReport;
  }
}
