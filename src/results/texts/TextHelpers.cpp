/*
 * Maps result ids to groups and allowed display kinds, converts markup texts, and names small
 * codes through the program and document text tables. The id functions work on fixed number
 * ranges, so a new result id must be fitted into the group starts and into the exclusion runs
 * together. The markup functions share three mark characters, '_', '^' and '\', each of which
 * applies to the character after it. Nothing is kept between calls, and a text table that is not
 * installed yields empty texts.
 */
#include "results/texts/TextHelpers.h"

#include <initializer_list>

#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/RtfEscape.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/TextProcs.h"
#include "foundation/text/Utf8.h"
#include "model/properties/DBReferenciaObj.h"
#include "platform/system/SysCodePage.h"
#include "results/store/ResultIds.h"
#include "results/texts/ListItemTexts.h"

namespace {

std::string ProgramText(int32_t id) { return ProgramTexts ? ProgramTexts->GetText(id) : std::string(); }
std::string DocumentText(int32_t id) { return DocumentTexts ? DocumentTexts->GetText(id) : std::string(); }

struct TRun {
  int32_t first, last;
};

bool InRuns(int32_t id, std::initializer_list<TRun> runs) {
  for (const TRun& r : runs)
    if (id >= r.first && id <= r.last) return true;
  return false;
}

bool OutsideEnvelopeSet(int32_t id) { return ResultIdHasEnvelope(id); }

bool ExcludedFromKind2(int32_t id) {
  // The outer bounds are a quick exit that encloses every run; a run added beyond them would have
  // no effect until they are widened.
  return id >= 8 && id <= 191 && InRuns(id, {{9, 14}, {37, 57}, {62, 68}, {130, 155}, {183, 184}, {189, 190}});
}

bool ExcludedFromKind4(int32_t id) {
  return id >= 8 && id <= 167 && InRuns(id, {{9, 14}, {37, 49}, {62, 68}, {118, 119}, {130, 155}, {162, 162}});
}

}  // namespace

void SplitResultId(int32_t id, int32_t& level, int32_t& position) { SplitStressResultId(id, level, position); }

// Level 1, position 1 gives 9 + 1 + 77 = 87, and level 3, position 9 gives 27 + 9 + 77 = 113, the
// last id before group 114.
int32_t MakeResultId(int32_t level, int32_t position) { return 9 * level + position + 77; }

bool IsResultIdOutsideSet(int32_t id) { return OutsideEnvelopeSet(id); }
bool IsResultIdOutsideGoverningSet(int32_t id) { return OutsideEnvelopeSet(id); }

// Each test relies on the ones before it having failed, so the order must stay ascending. Id 40
// fails id < 37 and passes id < 42, giving 37. Ids below 1 fall into group 1 and everything above
// 178 into group 179.
int32_t ResultIdGroupStart(int32_t id) {
  if (id < 9) return 1;
  if (id < 15) return 9;
  if (id < 18) return 15;
  if (id < 37) return 18;
  if (id < 42) return 37;
  if (id < 50) return 42;
  if (id < 58) return 50;
  if (id < 62) return 58;
  if (id < 68) return 62;
  if (id == 68) return 68;
  if (id <= 80) return 69;
  if (id < 87) return 81;
  if (id < 114) return 87;
  if (id < 122) return 114;
  if (id < 130) return 122;
  if (id < 155) return 130;
  if (id == 155) return 155;
  if (id < 162) return 156;
  if (id == 162) return 162;
  if (id < 169) return 163;
  if (id <= 170) return 169;
  if (id <= 178) return 171;
  return 179;
}

bool IsDisplayKindAllowed(int32_t id, uint8_t envelopeKind, uint8_t displayKind) {
  const int32_t group = ResultIdGroupStart(id);
  // Envelope kinds 3 and 6 are treated alike and rule out display kinds 2 and 3 for many
  // components.
  const bool both = envelopeKind == 3 || envelopeKind == 6;
  const bool reinforcement = group == 81 || group == 114 || group == 156 || group == 162;
  switch (displayKind) {
    case 0: return true;
    case 1: return id != 162;
    case 2:
      if (group == 163) return false;
      // Reinforcement groups are decided before the test of both, so the envelope kind does not
      // restrict them here.
      if (reinforcement) return !InRuns(id, {{85, 86}, {160, 162}});
      if (both) return false;
      return !ExcludedFromKind2(id);
    case 3:
      if (reinforcement || group == 163) return !InRuns(id, {{85, 86}, {160, 161}, {167, 168}});
      if (group == 179) return !both && !InRuns(id, {{183, 184}, {189, 190}});
      // Id 39 lies in neither run, so it is refused in display kind 3 whatever the envelope kind.
      if (both || id == 39) return InRuns(id, {{62, 68}, {130, 155}});
      return true;
    case 4: return !ExcludedFromKind4(id);
    case 5:
      for (int32_t g : {18, 58, 81, 87, 114, 122, 156, 163, 169, 179})
        if (group == g) return true;
      return false;
    default: return true;
  }
}

// The parameter order is not the output order: the angled part is passed last but written second.
// Arguments a, b, c, d give "[a] <d> {b} (c)".
std::string FormatEntityLabel(std::string_view bracketed, std::string_view braced, std::string_view parenthesised,
                              std::string_view angled) {
  std::string s;
  if (!bracketed.empty()) s += "[" + std::string(bracketed) + "]";
  if (!angled.empty()) s += (s.empty() ? "" : " ") + std::string("<") + std::string(angled) + ">";
  if (!braced.empty()) s += (s.empty() ? "" : " ") + std::string("{") + std::string(braced) + "}";
  if (!parenthesised.empty()) s += " (" + std::string(parenthesised) + ")";
  return s;
}

std::string ExpandLetterEscapes(std::string_view text, bool useDocumentTexts) {
  std::string rest;
  rest.reserve(text.size());
  // Index and exponent marks go first, so a mark between a backslash and its letter does not hide
  // the letter. Filtering by byte is sound in UTF-8, because the bytes of a multibyte character
  // are never ASCII.
  for (char c : text)
    if (c != '_' && c != '^') rest += c;
  std::string result;
  std::string names;
  bool namesRead = false;
  size_t pos = 0;
  for (size_t bs; (bs = rest.find('\\', pos)) != std::string::npos;) {
    result.append(rest, pos, bs - pos);
    const size_t at = bs + 1;
    if (at >= rest.size()) return result;  // a final "\" expands to nothing
    const size_t len = Utf8CharLen(rest, at);
    // The escape letter's code in the program's code page, as the letter
    // tables count them.
    const std::string byte = sys::Utf8ToCodePage(std::string_view(rest).substr(at, len), 1250);
    const int32_t c = byte.empty() ? 0 : static_cast<unsigned char>(byte[0]);
    std::string name;
    if (c == 173) name = "^";
    else if (c == 175) name = "v";
    else if (c == 198) name = "o";
    else {
      // Both cases count from 1: 'b' (98) and 'B' (66) give field 2 of the name list. Codes above
      // 128 give 0, apart from the three handled above.
      const int32_t n = c > 128 ? 0 : c > 96 ? c - 96 : c - 64;
      // The list is fetched at most once per call, and only when a letter needs it.
      if (!namesRead) {
        names = useDocumentTexts ? DocumentText(1) : ProgramText(4049);
        namesRead = true;
      }
      name = GetCommaField(names, n);
      // Codes below 96 include the capital letters, whose names are written with a capital.
      if (!name.empty() && c < 96) CapitalizeFirst(name);
    }
    result += name;
    pos = at + len;
  }
  result.append(rest, pos, std::string::npos);
  return result;
}

std::string MarkupToRtf(std::string_view text) {
  std::string out;
  bool open = false;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8CharLen(text, i);
    const char c = text[i];
    if (c == '_' || c == '^' || c == '\\') {
      // While a group is open a further mark is skipped, so "_^a" becomes a subscript a. The next
      // ordinary character closes the group.
      if (!open) {
        out += c == '_' ? "{\\sub " : c == '^' ? "{\\super " : "{\\f3 ";
        open = true;
      }
    } else {
      // The step is a whole UTF-8 character, so a multibyte letter is escaped in one piece inside
      // its group.
      AppendRtfEscaped(out, text.substr(i, n));
      if (open) {
        out += '}';
        open = false;
      }
    }
    i += n;
  }
  // A mark at the very end has no character to close its group, and an unclosed brace would upset
  // the rest of the RTF.
  if (open) out += '}';
  return out;
}

std::string StripMarks(std::string_view text, bool stripSuperscript, bool stripSubscript) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!((c == '^' && stripSuperscript) || (c == '_' && stripSubscript))) out += c;
  return out;
}

std::string StripSubscriptMarks(std::string_view text) { return StripMarks(text, false, true); }

std::string FontDescription(const TFont& font) {
  std::string s = Format("%s %d pt", font.Name, font.Size());
  if (font.Style & fsItalic) s += ", " + ProgramText(3716);
  if (font.Style & fsBold) s += ", " + ProgramText(3717);
  if (font.Style & fsUnderline) s += ", " + ProgramText(3718);
  if (font.Style & fsStrikeOut) s += ", " + ProgramText(3722);
  return s;
}

void GetBarKindName(int32_t kind, std::string& text) {
  if (kind >= 0 && kind <= 2) text = ProgramText(3965 + kind);
}

void GetBarKindNameDoc(int32_t kind, std::string& text) {
  if (kind >= 0 && kind <= 2) text = DocumentText(16 + kind);
}

void GetBehaviourText(int32_t code, std::string& text) {
  if (code >= 0 && code <= 2) text = ProgramText(2168 + code);
}

void GetSurfaceKindName(int32_t kind, std::string& text) {
  switch (kind) {
    case 1: text = ProgramText(494); break;
    case 2: text = ProgramText(493); break;
    case 3: text = ProgramText(495); break;
    case 4: text = ProgramText(496); break;
    default: break;
  }
}

void GetReferenceText(int32_t reference, std::string& text) {
  text = reference <= 0 ? ProgramText(2163) : Format(ProgramText(4103), reference);
}

void GetReferenceText2(int32_t reference, std::string& text) {
  text = reference <= 0 ? ProgramText(2163) : Format(ProgramText(4104), reference);
}

void GetReferenceText(const TDBReferenciaObj& references, int32_t reference, bool withCoordinates,
                      std::string& text) {
  constexpr int32_t kLengthQuantity = 2;
  const std::string name = Format("R%d", reference);
  // Zeroed first, so that a record the table leaves untouched reads as kind 0 at the origin.
  TReferenceRec r{};
  references.GetReference(reference, r);
  TVector3 p = r.P1;
  // Kind 0 shows P1, kinds 1 and 2 show P2, and kind 3 shows the vector PlaneNormal3P makes from
  // its three points.
  switch (r.Kind) {
    case 1:
    case 2: p = r.P2; break;
    case 3: PlaneNormal3P(r.P1, r.P2, r.P3, p); break;
    default: break;
  }
  const TMertekObj* unit = GetQuantityObject(kLengthQuantity);
  if (!withCoordinates) {
    std::string vector;
    PointText(p, unit ? kLengthQuantity : 0, vector);
    text = Format("(%s = %s)", name, vector);
    return;
  }
  // Without a length quantity the number falls back to three decimals, 1.5 giving "1.500". Units
  // are left off each value, since the bracket at the end names the unit once.
  const auto value = [unit](double x) { return unit ? unit->FormatValue(x, false) : Format("%.3f", x); };
  const std::string s = std::string(kColumnEndMarkUtf8) + " ";
  const std::string c(kColumnEndMarkUtf8);
  text = name + "|" + name + s + "(" + s + value(p.x) + ";" + s + value(p.y) + ";" + s + value(p.z) + ")";
  // Only points get the unit; the other kinds end with an empty last column, which keeps the
  // column count equal.
  if (r.Kind == 0)
    text += s + "[" + (unit ? unit->GetUnitName() : std::string()) + "]" + c;
  else
    text += s + c;
}
