#include "analysis/ErrorTranslator.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Marker images of the error list.
enum TImage { imNone = -1, imError = 0, imNote = 1 };

struct TSimpleCode {
  int32_t code;
  int32_t text;
  char args;  // 'p' parameter 1, 't' the record's text, 'n' nothing
  TImage image;
};

// Codes whose message is one text with one plain argument.
constexpr TSimpleCode kSimpleCodes[] = {
    {100, 5088, 'p', imNote},  {101, 5087, 'p', imNote},  {102, 5089, 'p', imNote},
    {103, 5090, 'p', imNote},  {104, 5091, 'p', imNote},  {105, 5092, 'p', imNote},
    {304, 5100, 'p', imNote},  {305, 5101, 'p', imNote},  {500, 2624, 't', imError},
    {501, 5104, 't', imError}, {502, 459, 't', imError},  {503, 460, 't', imError},
    {504, 5105, 't', imError}, {911, 5027, 't', imError}, {914, 5032, 't', imError},
    {915, 5033, 't', imError}, {916, 5034, 't', imError}, {919, 5040, 't', imError},
    {920, 5035, 't', imError}, {921, 5036, 'n', imError}, {922, 5226, 'n', imError},
    {923, 48220, 't', imError},  // steel member check: a zero divisor in the member's cross-section
    {1003, 5111, 'p', imNote}, {1004, 5112, 'p', imNote}, {1005, 5113, 'p', imNote},
    {1006, 5114, 'p', imNote}, {1007, 5115, 't', imNote}, {1009, 5117, 't', imNote},
    {1050, 1505, 'n', imError}, {1056, 1233, 'n', imError}, {2101, 4911, 'n', imNote},
    {2215, 4914, 'n', imNote}, {2225, 4914, 'n', imNote}, {2245, 4914, 'n', imNote},
    {2501, 4912, 'n', imNone}, {2502, 4918, 'n', imNone}, {2625, 4913, 'n', imNone},
    {2626, 4917, 'n', imNone}, {2401, 47702, 'n', imNote}, {2698, 47700, 'n', imNone},
    {48200, 48200, 't', imError},
    {2699, 47701, 'n', imNone}, {10002, 5106, 't', imError}, {10003, 5125, 't', imError},
    {2011, 14541, 'n', imError}, {2012, 14542, 'n', imError},
    {10005, 5224, 't', imError}, {12850, 12850, 'p', imNote}, {12851, 12851, 'p', imNote}, {12950, 12950, 't', imNote},
    {16140, 16140, 'n', imError}, {16221, 16221, 'n', imError},
    {2690, 47750, 'n', imNone},  // beam design: a design strength missing
    {2691, 47751, 'n', imNone},  // beam design: torsion without a core
    {2697, 47651, 't', imError},  // beam design: the parameters refused, the check's own sentence
};

// The numbers a record names, on a line of their own: the first ones, then
// an ellipsis, so that a model of thousands keeps a readable list.
constexpr int32_t kTextNumbers = 15100;
constexpr size_t kNumbersShown = 20;
std::string NumbersLine(const std::vector<int32_t>& numbers) {
  std::string list;
  for (size_t k = 0; k < numbers.size() && k < kNumbersShown; ++k)
    list += (k > 0 ? ", " : "") + std::to_string(numbers[k]);
  if (numbers.size() > kNumbersShown) list += ", ...";
  return FormatTextArgs(ProgramText(kTextNumbers), {list});
}

// Codes whose records may name the elements they count.
bool NamesNumbers(int32_t code) { return code >= 100 && code <= 104; }

std::string Fill(const std::string& format, const std::vector<std::string>& args) {
  return args.empty() ? format : FormatTextArgs(format, args);
}

std::string Joined(int32_t first, std::string_view separator, int32_t second) {
  return ProgramText(first) + std::string(separator) + ProgramText(second);
}

std::string WithImage(std::string message, TImage image) {
  if (image == imNone) return message;
  return message + (image == imError ? "|0" : "|1");
}

bool SurfaceRecord(const TKorvDataBase* db, int32_t surface, TSurfaceRec& r) {
  if (!db || surface < 1 || surface > db->Surfaces().Count()) return false;
  db->Surfaces().GetSurface(surface, r);
  return true;
}

// The place along a chain of beams that a beam design message is about:
// a warning of the list carries its x (m) as its one real, a failure told
// for a point its x as its text (else "+").
constexpr int32_t kTextBeamPlace = 47650;
bool BeamDesignCode(int32_t code) {
  switch (code) {
    case 2101: case 2215: case 2225: case 2245: case 2401: case 2501: case 2502:
    case 2615: case 2625: case 2626: case 2645: case 2690: case 2691: case 2698: case 2699: return true;
    default: return false;
  }
}
std::string BeamPlace(const TErrorRec& r) {
  if (!BeamDesignCode(r.Id)) return {};
  std::string x;
  if (r.Reals.size() == 1 && std::isfinite(r.Reals[0])) x = Format("%.3f", r.Reals[0]);
  else if (r.Reals.empty() && r.Value > 0 && !r.Text.empty() && r.Text != "+") x = r.Text;
  if (x.empty()) return {};
  return " " + Fill(ProgramText(kTextBeamPlace), {x});
}

}  // namespace

std::string TErrorTranslator::LineKindText(int32_t line, int32_t truss, int32_t beam, int32_t rib) const {
  if (!database_ || line < 1 || line > database_->Lines().Count()) return {};
  switch (database_->Lines().GetKind(line)) {
    case lkTruss: return ProgramText(truss);
    case lkBeam: return ProgramText(beam);
    case lkRib: return ProgramText(rib);
    default: return {};
  }
}

std::string TErrorTranslator::LineResultNumber(int32_t line) const {
  TLineAttrRec attr{};
  if (!database_ || line < 1 || line > database_->Lines().Count() || !database_->Lines().GetAttr(line, attr))
    return {};
  return std::to_string(attr.ElementNumber);
}

std::string TErrorTranslator::SurfaceNumber(int32_t surface) const {
  TSurfaceRec r{};
  if (!SurfaceRecord(database_, surface, r)) return {};
  return std::to_string(r.ElementNumber);
}

std::string TErrorTranslator::SurfaceTypeName(int32_t surface) const {
  TSurfaceRec r{};
  if (!SurfaceRecord(database_, surface, r)) return {};
  switch (r.Kind) {
    case 1: return ProgramText(494);
    case 2: return ProgramText(493);
    case 3: return ProgramText(495);
    case 4: return ProgramText(496);
    default: return {};
  }
}

std::string TErrorTranslator::SurfacePosition(int32_t surface, int32_t position) const {
  TSurfaceRec r{};
  if (!SurfaceRecord(database_, surface, r)) return {};
  const int32_t n = r.CornerCount <= 4 ? r.CornerCount : 4;
  if (position <= 0 || position >= 2 * n + 1) return {};
  if (position % 2 == 1) return std::to_string(r.Corners[(position - 1) / 2]);
  // A mid-side node: numbered after the model's nodes by its edge line.
  const int32_t edge = r.Edges[position / 2 - 1];
  TLineFpAttrRec fp{};
  if (edge < 1 || edge > database_->Lines().Count() || !database_->Lines().GetFpAttr(edge, fp)) return {};
  return std::to_string(int64_t(database_->Nodes().Count()) + int64_t(fp.EdgeNumber));
}

std::string TErrorTranslator::MaterialName(int32_t material) const {
  if (!database_ || material < 1 || material > database_->Materials().Count()) return {};
  return database_->Materials().GetName(material);
}

std::string TErrorTranslator::RebarSteelName(int32_t steel) const {
  if (!database_ || steel < 1 || steel > database_->RebarSteels().Count()) return {};
  TRebarSteelRec r{};
  database_->RebarSteels().GetRebarSteel(steel, r);
  return r.Name.Get();
}

std::string TErrorTranslator::WithPosition(const TErrorRec& r, int32_t withPosition, int32_t without) const {
  const std::string number = SurfaceNumber(r.Value);
  const std::string position = SurfacePosition(r.Value, r.SecondValue);
  if (!position.empty()) return Fill(ProgramText(withPosition), {number, position});
  return Fill(ProgramText(without), {number});
}

void TErrorTranslator::Translate(const TErrorRec& r, bool keepSuffix, std::string& text) const {
  const std::string p1 = std::to_string(r.Value);
  std::string message;
  TImage image = imNone;
  bool known = true;
  const int32_t code = r.Id;
  const TSimpleCode* simple = nullptr;
  for (const TSimpleCode& s : kSimpleCodes)
    if (s.code == code) simple = &s;
  if (simple) {
    image = simple->image;
    const std::string format = ProgramText(simple->text);
    if (simple->args == 'p') message = Fill(format, {p1});
    else if (simple->args == 't') message = Fill(format, {r.Text});
    else message = format;
    if (NamesNumbers(code) && !r.Integers.empty()) message += std::string(kCrLf) + NumbersLine(r.Integers);
  } else if (code >= 2002 && code <= 2010) {
    image = imNote;
    message = WithPosition(r, 5139 + (code - 2002), 5130 + (code - 2002));
  } else {
    switch (code) {
      case 302: case 306: {
        const std::string format =
            code == 302 ? LineKindText(r.Value, 5093, 5094, 5095) : LineKindText(r.Value, 5096, 5097, 5098);
        // Not a bar: an empty message, like an unknown code.
        if (format.empty()) known = false;
        else image = imNote, message = Fill(format, {LineResultNumber(r.Value)});
        break;
      }
      case 303: image = imNote; message = Fill(ProgramText(5099), {SurfaceNumber(r.Value)}); break;
      case 912: image = imError; message = Fill(Joined(5028, kCrLf, 5029), {r.Text}); break;
      case 913: image = imError; message = Fill(Joined(5030, kCrLf, 5031), {r.Text}); break;
      case 917: image = imError; message = Fill(Joined(5037, kCrLf, 5038), {r.Text}); break;
      case 918: image = imError; message = Fill(Joined(5037, kCrLf, 5039), {r.Text}); break;
      case 1000: image = imNote; message = Fill(Joined(5107, " ", 5110), {p1}); break;
      case 1001: image = imNote; message = Fill(Joined(5108, " ", 5110), {p1}); break;
      case 1002: image = imNote; message = Fill(Joined(5109, " ", 5110), {p1}); break;
      case 1008: image = imNote; message = Fill(ProgramText(5116), {r.Text, p1}); break;
      case 12651: case 12652:  // modes stored of those asked
        image = imNote;
        message = Fill(ProgramText(code), {p1, std::to_string(r.SecondValue), p1});
        break;
      case 1010: image = imNote; message = Fill(ProgramText(5120), {r.Text, p1}); break;
      case 1011:
        image = imError;
        message = Fill(ProgramText(1216), {p1, ProgramText(235 + r.SecondValue)});
        break;
      case 1100: image = imNote; message = Fill(ProgramText(5118), {SurfaceTypeName(r.Value)}); break;
      case 1101: image = imError; message = Fill(ProgramText(5225), {SurfaceNumber(r.Value)}); break;
      case 1102: image = imNote; message = Fill(ProgramText(5119), {SurfaceNumber(r.Value)}); break;
      case 1151: image = imNote; message = WithPosition(r, 2837, 2833); break;
      case 1152: image = imNote; message = WithPosition(r, 2838, 2834); break;
      case 1153: image = imError; message = WithPosition(r, 2839, 2835); break;
      case 1154: image = imError; message = WithPosition(r, 2840, 2836); break;
      case 1155: image = imNote; message = Fill(ProgramText(5121), {SurfaceTypeName(r.Value)}); break;
      case 16220: image = imError; message = Fill(ProgramText(16220), {SurfaceNumber(r.Value)}); break;
      case 1200: image = imError; message = Fill(ProgramText(5122), {MaterialName(r.Value)}); break;
      case 1201: image = imError; message = Fill(ProgramText(5124), {RebarSteelName(r.Value)}); break;
      case 1202: image = imError; message = Fill(ProgramText(5123), {MaterialName(r.Value)}); break;
      case 2000: image = imNote; message = Joined(5127, kCrLf, 5128); break;
      case 2001: image = imError; message = Fill(ProgramText(5129), {SurfaceNumber(r.Value)}); break;
      case 2615: case 2645: message = ProgramText(4913) + "\n\r(TM/TH + MtM/MtH) > 1"; break;
      case 10000: image = imError; message = r.Text; break;
      case 10001: image = imNote; message = r.Text; break;
      case 10004: {
        image = imError;
        const size_t bar = r.Text.find('|');
        const std::string library = r.Text.substr(0, bar);
        const std::string entry = bar == std::string::npos ? std::string() : r.Text.substr(bar + 1);
        message = Fill(ProgramText(5126), {entry, library});
        break;
      }
      default: known = false; break;
    }
  }
  if (!known) {
    text.clear();
    return;
  }
  message += BeamPlace(r);
  text = WithImage(std::move(message), image);
  if (!keepSuffix) {
    const size_t bar = text.find('|');
    if (bar != std::string::npos) text.resize(bar);
  }
}

std::vector<std::string> TErrorTranslator::TranslateAll(const TErrorRecA& records, bool keepSuffix) const {
  std::vector<std::string> messages;
  messages.reserve(records.size());
  for (const TErrorRec& r : records) {
    std::string text;
    Translate(r, keepSuffix, text);
    messages.push_back(std::move(text));
  }
  return messages;
}

std::string GetErrorText(int32_t code, int32_t value, int32_t secondValue, const std::string& text,
                         const TKorvDataBase* database) {
  TErrorRec r;
  r.Id = code;
  r.Value = value;
  r.SecondValue = secondValue;
  r.Text = text;
  std::string message;
  TErrorTranslator(database).Translate(r, false, message);
  if (message.empty()) message = Format("Error code: %d", code);
  return message;
}

void GetProgressPhaseText(int32_t code, std::string& text) {
  // Codes 11001 upwards, in order.
  static constexpr int32_t kPhaseTexts[] = {
      2830, 2831, 2155, 2828, 2829, 2793, 2827, 2825, 2826, 2800, 2801, 2802, 2803, 2822,
      2823, 2824, 2795, 2796, 2818, 2819, 2820, 2821, 2793, 2794, 2815, 2816, 2817, 2804, 2813,
      2805, 2806, 2807, 2808, 2809, 2810, 2811, 2812, 2797, 2798, 2799};
  constexpr int32_t kFirst = 11001;
  constexpr int32_t kLast = kFirst + int32_t(std::size(kPhaseTexts)) - 1;
  if (code >= kFirst && code <= kLast) text = ProgramText(kPhaseTexts[code - kFirst]);
  else if (code == 11041) text = ProgramText(4116) + "...";
  else if (code == 12000) text = ProgramText(159);
  else if (code == 12001) text = ProgramText(4951);
  else if (code == 12002) text = ProgramText(2768);
  else if (code == 12003) text = ProgramText(2774);
  else if (code == 12500) text = ProgramText(2909);
  else text.clear();
}

std::vector<TMessageLine> MessageLines(const std::vector<std::string>& messages) {
  std::vector<TMessageLine> lines;
  for (const std::string& m : messages) {
    const size_t bar = m.find('|');
    int32_t image = -2;
    if (bar != std::string::npos) {
      const std::string_view right = std::string_view(m).substr(bar + 1);
      int32_t n = 0;
      const auto [end, ec] = std::from_chars(right.data(), right.data() + right.size(), n);
      if (ec == std::errc() && end == right.data() + right.size() && !right.empty()) image = n;
    }
    std::string_view rest = std::string_view(m).substr(0, bar);
    bool first = true;
    for (;;) {
      const size_t br = rest.find(kCrLf);
      lines.push_back({std::string(rest.substr(0, br)), first ? image : -2});
      first = false;
      if (br == std::string_view::npos) break;
      rest = rest.substr(br + kCrLf.size());
    }
  }
  return lines;
}
