// The first stage of a joint calculation: a fresh state, the joint input
// read value by value, and the derived inputs completed before the
// iteration. An input that cannot be trusted (missing, short, a value that
// is no number of its kind, not finite or absurd, an unknown letter, more
// bolt rows than the tables hold) is refused with one code and the line of
// the value; nothing is calculated from it.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "foundation/stores/FileProcs.h"
#include "platform/system/SysFiles.h"

namespace {

struct TInputRefusal {
  int32_t code;
  int32_t line;
};

// Allowed values of a real line.
struct TRange {
  double lo;
  double hi;
  bool loOpen;  // lo itself is refused
};

// Bounds of physical sense: no joint has a plate of 100 m or a steel of
// 10000 N/mm2, and values beyond them would overflow the products below.
constexpr double kMaxLength = 1e5;      // mm
constexpr double kMaxStrength = 1e4;    // N/mm2
constexpr double kMaxForce = 1e9;       // kN, kNm
constexpr TRange kPositiveLength{0, kMaxLength, true};
constexpr TRange kLength{0, kMaxLength, false};
constexpr TRange kStrength{0, kMaxStrength, true};
constexpr TRange kBacking{0, kMaxStrength, false};
constexpr TRange kArea{0, 1e10, true};
constexpr TRange kShearArea{0, 1e10, false};
constexpr TRange kFirstMoment{0, 1e15, true};
constexpr TRange kSecondMoment{0, 1e20, true};
constexpr TRange kFactor{0, 10, true};
constexpr TRange kPlateRatio{1, 100, false};
constexpr TRange kForce{-kMaxForce, kMaxForce, false};
constexpr TRange kAngle{-360, 360, false};
constexpr TRange kSpan{0, 1e7, false};
constexpr TRange kWashers{0, 100, false};
// Values that the calculation never reads (the column of a splice, the
// rotation mode): any finite number.
constexpr TRange kUnused{-1e300, 1e300, false};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The lines of the input, one value a line, read in order.
class TInputLines {
 public:
  enum class TParsed { Number, None, Overflow };

  explicit TInputLines(std::string_view text) : text_(text) {}

  int32_t Line() const { return line_; }

  // The next line without its end (LF or CR LF).
  std::string_view Next() {
    if (pos_ >= text_.size()) throw TInputRefusal{jrInputShort, line_ + 1};
    ++line_;
    const size_t end = text_.find('\n', pos_);
    std::string_view line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  // The first blank-delimited token of the next line.
  std::string_view Token() {
    std::string_view line = Next();
    size_t a = 0;
    while (a < line.size() && IsBlank(line[a])) ++a;
    size_t b = a;
    while (b < line.size() && !IsBlank(line[b])) ++b;
    return line.substr(a, b - a);
  }

  double Real(const TRange& r) {
    const std::string_view token = Token();
    double x = 0;
    const TParsed parsed = ParseReal(token, x);
    if (parsed == TParsed::None) Refuse(jrInputNotNumber);
    if (parsed == TParsed::Overflow || !std::isfinite(x) || x < r.lo || x > r.hi || (r.loOpen && x == r.lo))
      Refuse(jrInputBadValue);
    return x;
  }

  // A real that must be one of two values (the yes/no switches).
  double Choice(double a, double b) {
    const double x = Real(kUnused);
    if (x != a && x != b) Refuse(jrInputBadValue);
    return x;
  }

  int32_t Integer(int32_t lo, int32_t hi, int32_t outside) {
    const std::string_view token = Token();
    std::string_view digits = token;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (digits.empty() || end != digits.data() + digits.size() || ec == std::errc::invalid_argument) {
      double x = 0;
      Refuse(ParseReal(token, x) == TParsed::None ? jrInputNotNumber : jrInputNotInteger);
    }
    if (ec == std::errc::result_out_of_range || v < lo || v > hi) Refuse(outside);
    return int32_t(v);
  }

  // The whole next line; a control byte in it (a line break inside the
  // text, a zero) refuses it.
  std::string Text() {
    const std::string_view line = Next();
    for (const char c : line)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) Refuse(jrInputBadText);
    return std::string(line);
  }

  // A one-letter code out of the letters given (blanks around it allowed).
  std::string Letter(std::string_view letters) {
    const std::string text = Text();
    size_t a = 0, b = text.size();
    while (a < b && IsBlank(text[a])) ++a;
    while (b > a && IsBlank(text[b - 1])) --b;
    if (b - a != 1 || letters.find(text[a]) == std::string_view::npos) Refuse(jrInputBadLetter);
    return text.substr(a, 1);
  }

  [[noreturn]] void Refuse(int32_t code) const { throw TInputRefusal{code, line_}; }

 private:
  // A decimal number with "." as separator, the whole token: "0,5" is none;
  // "1e400" is a number beyond any double.
  static TParsed ParseReal(std::string_view token, double& x) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty()) return TParsed::None;
    if (ShortDecimal(token, x)) return TParsed::Number;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), x);
    if (end != token.data() + token.size() || ec == std::errc::invalid_argument) return TParsed::None;
    return ec == std::errc::result_out_of_range ? TParsed::Overflow : TParsed::Number;
  }

  // The common line "-ddd.ddddddd" of at most 15 digits the short way: its
  // digits as a whole number and a power of ten are both exact doubles, so
  // their quotient is the correctly rounded value, the one from_chars gives.
  static bool ShortDecimal(std::string_view token, double& x) {
    static constexpr double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool minus = token[0] == '-';
    if (minus) ++i;
    uint64_t digits = 0;
    int32_t count = 0, decimals = 0;
    bool point = false;
    for (; i < token.size(); ++i) {
      const char c = token[i];
      if (c >= '0' && c <= '9') {
        if (++count > 15) return false;
        digits = digits * 10 + uint64_t(c - '0');
        if (point) ++decimals;
      } else if (c == '.' && !point && count > 0) {
        point = true;
      } else {
        return false;
      }
    }
    // "5." and "-" are left to the library, as every other form.
    if (count == 0 || (point && decimals == 0)) return false;
    const double value = double(digits) / kTens[decimals];
    x = minus ? -value : value;
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int32_t line_ = 0;
};

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

}  // namespace

void TJointCalc::ResetRun() {
  // Everything but the run's names and sinks starts anew: a joint's result
  // never depends on the calculations before it. The calculator is made
  // new in place (no second calculator to copy from); what goes on is held
  // aside meanwhile.
  std::string inputFileName = std::move(InputFileName);
  std::string reportFileName = std::move(ReportFileName);
  std::string curveFileName = std::move(CurveFileName);
  std::string workFolder = std::move(WorkFolder);
  const bool writeToFiles = WriteToFiles;
  std::vector<std::string>* const reportLines = ReportLines;
  std::vector<std::string>* const curveLines = CurveLines;
  const int32_t language = Language;
  const std::string_view inputText = InputText;
  const bool inputFromText = InputFromText;
  const int32_t runCounter = RunCounter;
  // The output lists' storage goes on (emptied): no value of a run is in it.
  RecycleLines(ReportBuffer);
  RecycleLines(CurveBuffer);
  std::vector<std::string> reportBuffer = std::move(ReportBuffer);
  std::vector<std::string> curveBuffer = std::move(CurveBuffer);
  std::vector<std::string> spareLines = std::move(SpareLines);
  std::string reportScratch = std::move(ReportScratch);
  this->~TJointCalc();
  ::new (static_cast<void*>(this)) TJointCalc;
  InputFileName = std::move(inputFileName);
  ReportFileName = std::move(reportFileName);
  CurveFileName = std::move(curveFileName);
  WorkFolder = std::move(workFolder);
  WriteToFiles = writeToFiles;
  ReportLines = reportLines;
  CurveLines = curveLines;
  Language = language;
  InputText = inputText;
  InputFromText = inputFromText;
  RunCounter = runCounter;
  ReportBuffer = std::move(reportBuffer);
  CurveBuffer = std::move(curveBuffer);
  SpareLines = std::move(spareLines);
  ReportScratch = std::move(reportScratch);
  if (RunCounter == kJointSlots) RunCounter = 0;
  ++RunCounter;
  SlotIndex = RunCounter;
  OutputLanguage = 1;
}

int32_t TJointCalc::StartCalculation(const std::string& inputFileName) {
  ResetRun();
  int32_t code = 0;
  if (InputFromText) {
    code = ReadInput(InputText);
  } else {
    std::vector<uint8_t> bytes;
    bool read = false;
    bool failed = false;  // there but not readable (no right to read it)
    try {
      read = ReadWholeFile(inputFileName, bytes);
    } catch (const std::exception&) {
      failed = true;
      bytes.clear();
    }
    if (read || (!failed && sys::FileExists(inputFileName))) {
      // An empty file is there but short.
      code = ReadInput(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } else {
      ErrorLine = 0;
      code = jrInputMissing;
    }
  }
  if (code != jrOk) {
    ErrorCode = code;
    return code;
  }
  try {
    CompleteInput();
  } catch (const std::exception&) {
    if (ErrorCode == jrOk) ErrorCode = jrFailed;
  }
  return ErrorCode;
}

int32_t TJointCalc::ReadInput(std::string_view text) {
  TInputLines in(text);
  try {
    // Head.
    SectionKind = in.Choice(1, 2);
    JointLayout = in.Letter("abc");
    ColumnStiffening = in.Letter("abcd");
    RotationMode = in.Real(kUnused);
    ExtensionStiffener = in.Choice(1, 2);
    DiagonalStiffener = in.Choice(1, 2);
    ColumnWebPlateRatio = in.Real(kPlateRatio);
    BeamWebPlateRatio = in.Real(kPlateRatio);
    GammaM0 = in.Real(kFactor);
    GammaM2 = in.Real(kFactor);
    OutputLanguage = in.Integer(INT32_MIN, INT32_MAX, jrInputBadValue);
    if (Language > 0) OutputLanguage = Language;

    // Members: the column of a splice is replaced by the beam, so only its
    // numbers' form is checked.
    const bool splice = JointLayout == "c";
    auto range = [&](int32_t member, const TRange& r) -> const TRange& {
      return member == 2 && splice ? kUnused : r;
    };
    for (int32_t member = 1; member <= 2; ++member) {
      const bool beam = member == 1;
      if (SectionKind == 1) {
        (beam ? fyFlange1 : fyFlange2) = in.Real(range(member, kStrength));
        (beam ? fuFlange1 : fuFlange2) = in.Real(range(member, kStrength));
        (beam ? fyWeb1 : fyWeb2) = in.Real(range(member, kStrength));
        (beam ? fuWeb1 : fuWeb2) = in.Real(range(member, kStrength));
        (beam ? h1 : h2) = in.Real(range(member, kPositiveLength));
        (beam ? tWeb1 : tWeb2) = in.Real(range(member, kPositiveLength));
        // A welded flange may be missing (zero): the section is then class 4.
        (beam ? bTop1 : bTop2) = in.Real(range(member, kLength));
        (beam ? tfTop1 : tfTop2) = in.Real(range(member, kLength));
        (beam ? bBot1 : bBot2) = in.Real(range(member, kLength));
        (beam ? tfBot1 : tfBot2) = in.Real(range(member, kLength));
        // The flanges leave a web between them.
        if ((beam || !splice) && (beam ? h1 <= tfTop1 + tfBot1 : h2 <= tfTop2 + tfBot2)) in.Refuse(jrInputBadValue);
        (beam ? aw1 : aw2) = in.Real(range(member, kLength));
      } else {
        (beam ? fyFlange1 : fyFlange2) = in.Real(range(member, kStrength));
        (beam ? fuFlange1 : fuFlange2) = in.Real(range(member, kStrength));
        (beam ? h1 : h2) = in.Real(range(member, kPositiveLength));
        (beam ? tWeb1 : tWeb2) = in.Real(range(member, kPositiveLength));
        (beam ? bTop1 : bTop2) = in.Real(range(member, kPositiveLength));
        (beam ? tfTop1 : tfTop2) = in.Real(range(member, kPositiveLength));
        if ((beam || !splice) && (beam ? h1 <= 2 * tfTop1 : h2 <= 2 * tfTop2)) in.Refuse(jrInputBadValue);
        (beam ? aw1 : aw2) = in.Real(range(member, kLength));
        (beam ? SectionArea1In : SectionArea2In) = in.Real(range(member, kArea));
        (beam ? HalfFirstMoment1 : HalfFirstMoment2) = in.Real(range(member, kFirstMoment));
        (beam ? SecondMoment1 : SecondMoment2) = in.Real(range(member, kSecondMoment));
        (beam ? SectionName1 : SectionName2) = in.Text();
      }
    }

    // Tail.
    RowPos[0] = in.Real(kLength);
    ExtensionBoltRow = in.Letter("yn");
    // The tables hold kJointMaxRows rows; a count beyond them is refused
    // before anything is stored by it.
    const int32_t n = in.Integer(1, kJointMaxRows, jrInputTooManyRows);
    BoltRowCount = n;
    fyPlate = in.Real(kStrength);
    fuPlate = in.Real(kStrength);
    tp = in.Real(kPositiveLength);
    fyBacking = in.Real(kBacking);
    tBacking = in.Real(kLength);
    PlateHeight = in.Real(kPositiveLength);
    bp = in.Real(kPositiveLength);
    if (Extended()) {
      const int32_t count = n == 1 ? 2 : n + 2;
      for (int32_t k = 1; k <= count; ++k) RowPos[size_t(k)] = in.Real(kLength);
    } else {
      for (int32_t k = 3; k <= n + 3; ++k) RowPos[size_t(k)] = in.Real(kLength);
    }
    RowCount[size_t(Slot())] = n;
    TJointSlotArray& marks = RowMark[size_t(Slot())];
    marks[0] = 0;
    for (int32_t i = 1; i <= n; ++i) marks[size_t(i)] = in.Choice(0, 10);
    ePlate = in.Real(kLength);
    awWeb = in.Real(kLength);
    AvColumn = in.Real(splice ? kShearArea : kArea);
    BoltGrade = Trim(in.Text());
    fyb = in.Real(kStrength);
    fub = in.Real(kStrength);
    BoltSize = in.Text();
    BoltS = in.Real(kPositiveLength);
    BoltE = in.Real(kPositiveLength);
    As = in.Real(kArea);
    dBolt = in.Real(kPositiveLength);
    kHead = in.Real(kLength);
    mNut = in.Real(kLength);
    nWasher = in.Real(kWashers);
    tWasher = in.Real(kLength);
    BeamSpan = in.Real(kSpan);
    for (int32_t end = 1; end <= 4; ++end) {
      TJointEndForces& f = EndForce[size_t(end)];
      f.M = in.Real(kForce);
      f.V = in.Real(kForce);
      f.N = in.Real(kForce);
    }
    GivenEndForce = EndForce;
    BeamAngle = in.Real(kAngle);
    // Lines after the beam angle are not read.
  } catch (const TInputRefusal& refusal) {
    ErrorLine = refusal.line;
    return refusal.code;
  }
  ErrorLine = 0;
  return jrOk;
}

void TJointCalc::CompleteInput() {
  OtherSideKind = JointLayout == "c" ? 1 : 2;
  if (OtherSideKind == 1) {
    // A splice: the far side is a second end plate on the same beam.
    fyFlange2 = fyFlange1;
    fuFlange2 = fuFlange1;
    fyWeb2 = fyWeb1;
    fuWeb2 = fuWeb1;
    h2 = h1;
    tWeb2 = tWeb1;
    bTop2 = bTop1;
    tfTop2 = tfTop1;
    bBot2 = bBot1;
    tfBot2 = tfBot1;
    aw2 = aw1;
    SectionArea2In = SectionArea1In;
    HalfFirstMoment2 = HalfFirstMoment1;
    SecondMoment2 = SecondMoment1;
    SectionName2 = SectionName1;
  }
  if (SectionKind == 1) {
    AxialShare1 = 1;  // the "Bot" flange of the beam is compressed
    ComputeSectionProperties(1);
    AxialShare2 = 2;
    ComputeSectionProperties(2);
  } else if (SectionKind == 2) {
    fyWeb1 = fyFlange1;
    fuWeb1 = fuFlange1;
    bBot1 = bTop1;
    tfBot1 = tfTop1;
    Centroid1 = h1 / 2;
    ComputeMomentResistanceByClass(1);
    fyWeb2 = fyFlange2;
    fuWeb2 = fuFlange2;
    bBot2 = bTop2;
    tfBot2 = tfTop2;
    Centroid2 = h2 / 2;
    ComputeMomentResistanceByClass(2);
    AxialShare1 = 0.5;
    Area2 = SectionArea2In;
  }
  if (ErrorCode != jrOk) return;
  // The bolts' values need neither the T-stubs nor the chart.
  if (OtherSideKind == 1) tfTop2 = tp;  // the far side of a splice is the other end plate
  dm = (BoltS + BoltE) / 2;
  BoltLength = (kHead + mNut) / 2 + tp + tfTop2 + tBacking + nWasher * tWasher;
  ComputeTStubGeometry();
  if (ErrorCode != jrOk) return;
  // The chart's parameters are m / (m + e): a T-stub without a positive
  // m + e has none (a plate narrower than its bolt gauge and welds).
  if (!(mPlate + ePlate2 > 0) || (OtherSideKind == 2 && !(mColumn + eColumn > 0))) {
    ErrorCode = jeAlphaChart;
    return;
  }
  double lambda1 = 0;
  if (OtherSideKind == 2) {
    lambda1 = mColumn / (mColumn + eColumn);
    AlphaFromChart(m2ColumnB / (mColumn + eColumn), lambda1, AlphaColumn);
  }
  lambda1 = mPlate / (mPlate + ePlate2);
  AlphaFromChart(m2Plate / (mPlate + ePlate2), lambda1, AlphaPlate);
  if (OtherSideKind == 1) AlphaColumn = AlphaPlate;
  if (Extended() && JointLayout == "a") {
    lambda1 = mColumn / (mColumn + eColumn);
    AlphaFromChart(m2Column / (mColumn + eColumn), lambda1, AlphaStiffener);
  }
}
