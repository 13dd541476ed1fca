/*
 * Keeps a model's dimension lines, level marks and text labels as fixed-size records, each with a
 * run of UTF-8 text bytes. Measured points may follow nodes, and marks and labels may be anchored
 * to lines, surfaces or domains, so the renumbering methods must run when those tables change,
 * after the tables already stand in their new state. They rewrite the references, mark records
 * that lost theirs through the Selected byte, delete these, refresh the stored points from the
 * nodes and then purge what has become degenerate. Because Selected doubles as the deletion mark,
 * such passes overwrite the user's selection. Loading runs a repair over the raw records, and
 * saving refreshes the points first.
 */
#include "model/stores/DBDimensionObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/TextMarks.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/system/SysCodePage.h"

namespace {

constexpr int32_t kEntrySize = int32_t(sizeof(TDimensionEntry));
// Callbacks that get a raw entry need this offset, as the record does not have to start at the
// entry's first byte.
constexpr size_t kRecAt = offsetof(TDimensionEntry, Rec);
// Texts of old files were written in this code page; there the value
// marker was the single byte 0x87.
constexpr int kOldTextCodePage = 1250;

// Relies on the anchored kinds being numbered without a gap from dkPlanLevel to dkResultLabel; a
// new kind put between them would count as anchored everywhere below.
bool IsAnchored(uint8_t kind) { return kind >= dkPlanLevel && kind <= dkResultLabel; }
bool IsLabel(uint8_t kind) { return kind == dkAnnotation || kind == dkResultLabel; }
bool IsKnownKind(uint8_t kind) { return kind <= dkAngle || IsAnchored(kind); }
bool IsAxis(int32_t v) { return v >= 1 && v <= 3; }

// Number of measured points a kind keeps (they may be bound to nodes).
int PointCount(uint8_t kind) {
  // Also bounds which points Repair treats as essential: a non-finite point beyond this count is
  // only zeroed, one within it can cost the record.
  if (kind == dkOrthogonal || kind == dkAligned) return 2;
  if (kind == dkAngle) return 4;
  return IsAnchored(kind) ? 1 : 0;
}

// Whether point j of the record follows a node.
bool BoundToNode(const TDimensionRec& r, int j) {
  // For an anchored kind Ref1 may number a line, surface or domain and Ref2 holds the kind of
  // anchor, so a positive reference alone does not prove a node there. The other kinds use
  // references 1 to 4 as node numbers, with 0 or less for a free point.
  if (j > PointCount(r.Kind)) return false;
  if (IsAnchored(r.Kind)) return DimAnchorKind(r) == daNode && r.Ref1 > 0;
  return DimRef(r, j) > 0;
}

// An invalid axis gives 0 for every point, so a difference along it is 0 and looks too short to
// the callers.
double AxisValue(const TVector3& p, int32_t axis) { return IsAxis(axis) ? p[axis - 1] : 0.0; }

// Tells UTF-8 text from text in the old code page. Strict on purpose: the looser the test, the
// more old texts would pass as UTF-8 and stay undecoded.
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    char32_t cp;
    if (c < 0x80) { ++i; continue; }
    // n is the number of continuation bytes, and cp starts with the payload bits of the lead byte.
    // A stray continuation byte such as 0x87 matches none of the patterns and fails here.
    if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
    else return false;
    // i + n is the index of the sequence's last byte, so it has to be below the size; a sequence
    // cut off by the end of the text fails.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values above 0x10FFFF are refused. The bytes C0 80, for
    // instance, decode to 0 with n = 1, and 0 is below 0x80.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// The part of a label's text before its first line feed, without the CR.
std::string_view FontLine(std::string_view text) {
  // Without a line feed find gives npos and the whole text is taken as the line. The result is a
  // view into text and must not outlive it or a change to it.
  const size_t lf = text.find('\n');
  std::string_view line = text.substr(0, lf);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The shown text of a record without its value: after the first line feed,
// the first value marker taken out.
std::string ShownWithoutValue(std::string_view text) {
  // Only a label's text is built with a font line in front; a text with no line feed is used
  // whole.
  const size_t lf = text.find('\n');
  if (lf != std::string_view::npos) text = text.substr(lf + 1);
  std::string s(text);
  const size_t at = s.find(kDimensionValueMarkUtf8);
  if (at != std::string::npos) s.erase(at, kDimensionValueMarkUtf8.size());
  return s;
}

bool ReadEntry(const TIndexedFile& file, int64_t i, TDimensionEntry& e) {
  return file.GetItem(i, &e);
}

// Copies the byte out of the raw entry, so the deletion callback needs neither a full record nor
// an aligned pointer.
uint8_t SelectedOf(const void* entry) {
  uint8_t b;
  std::memcpy(&b, static_cast<const uint8_t*>(entry) + kRecAt + offsetof(TDimensionRec, Selected), 1);
  return b;
}

}  // namespace

// --- Record helpers ---

int32_t DimRef(const TDimensionRec& r, int j) {
  // References 1 to 4 lie back to back as 4-byte integers from Ref1 on, so number 3 is found 8
  // bytes after it. The copy avoids a misaligned read, as the record's fields are byte-aligned.
  // Any other j reads as 0, which means no reference.
  if (j < 1 || j > 4) return 0;
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offsetof(TDimensionRec, Ref1) + 4 * (j - 1), 4);
  return v;
}

void SetDimRef(TDimensionRec& r, int j, int32_t value) {
  // A j outside 1 to 4 is dropped silently; writing it would hit neighbouring fields.
  if (j < 1 || j > 4) return;
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + offsetof(TDimensionRec, Ref1) + 4 * (j - 1), &value, 4);
}

TVector3 DimPoint(const TDimensionRec& r, int j) {
  if (j < 1 || j > 4) return ZeroVector;
  double d[3];
  // The points follow each other from Point1 on, three doubles or 24 bytes apiece, so point 4
  // starts 72 bytes after Point1.
  std::memcpy(d, reinterpret_cast<const uint8_t*>(&r) + offsetof(TDimensionRec, Point1) + 24 * (j - 1), 24);
  return {d[0], d[1], d[2]};
}

void SetDimPoint(TDimensionRec& r, int j, const TVector3& p) {
  if (j < 1 || j > 4) return;
  const double d[3] = {p.x, p.y, p.z};
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + offsetof(TDimensionRec, Point1) + 24 * (j - 1), d, 24);
}

// Judges by the points stored in the record, not by the nodes they may follow, so a bound
// dimension has to be refreshed first. An orthogonal one is measured along its Coord axis alone:
// points (0,0,0) and (5,0,0) are too short when Coord is 2.
bool DimensionTooShort(const TDimensionRec& r, double tolerance) {
  const TVector3 a = DimPoint(r, 1), b = DimPoint(r, 2);
  if (r.Kind == dkOrthogonal) return std::fabs(AxisValue(a, r.Coord) - AxisValue(b, r.Coord)) < tolerance;
  if (r.Kind == dkAligned) return PointDistance(a, b) < tolerance;
  return false;
}

// --- Life and file ---

TDBDimensionObj::TDBDimensionObj() = default;
TDBDimensionObj::~TDBDimensionObj() { savedSelection_.reset(); }

void TDBDimensionObj::Create(TKorvDataBase* database) {
  database_ = database;
  // The sub item size of 1 makes each sub item one byte of text; all text lengths and runs here
  // are therefore counted in bytes, not characters.
  CreateSimple(kEntrySize, 1);
  LoadStyles();
}

void TDBDimensionObj::ClearTable() {
  Clear();
  damage_ = 0;
  LoadStyles();
}

// Hands over the damage count and sets it to 0, so the same damage is reported once.
int32_t TDBDimensionObj::TakeDamage() { return std::exchange(damage_, 0); }

void TDBDimensionObj::Changed() { database_->Changed({ckModified}); }

void TDBDimensionObj::LoadFromModelFile(TPackedFile& file) {
  LoadFromPacked(file, kDimensionIndexBlock, kDimensionTextBlock);
  int64_t len = 0;
  // A block length that is no multiple of the entry size means that its last entry was cut off.
  // That tail never shows up as a record, so it is passed on to be counted as one damage.
  const bool cut = file.FindBlock(kDimensionIndexBlock, len) > 0 && len % kEntrySize != 0;
  damage_ = 0;
  Repair(cut ? 1 : 0);
}

void TDBDimensionObj::SaveToModelFile(TPackedFile& file) {
  // The points stored for bound dimensions may lag behind their nodes; refreshed here, the file
  // holds the current places.
  RefreshAllPoints();
  SaveToPacked(file, kDimensionIndexBlock, kDimensionTextBlock);
}

// A record is kept as read when it is whole; a field that cannot be meant
// is set to what the tools would have written, and a record whose measured
// geometry is lost goes. The stores are laid out again only when a run is
// broken or shared, so that a sound file is written back byte for byte.
void TDBDimensionObj::Repair(int64_t cutTail) {
  const int64_t n = Count();
  const int64_t bytes = SubItemTotal();
  // The layer table and the vertical direction must be in place before the repair runs, or good
  // layer numbers would be reset to 0 as out of range.
  const int32_t layers = database_->Background().Layers().Count();
  struct TKept {
    TDimensionRec rec;
    std::string text;
  };
  // The repaired records wait here with their texts, because the stores are still being read while
  // the loop runs. They are written back only if relayout is set.
  std::vector<TKept> kept;
  kept.reserve(size_t(n));
  std::vector<std::pair<int64_t, int64_t>> runs;  // first, last of each non-empty run
  int64_t damaged = cutTail;
  bool relayout = false, bigGroup = false;
  TDimensionEntry e;
  for (int64_t i = 1; i <= n; ++i) {
    ReadEntry(*this, i, e);
    TDimensionRec r = e.Rec;
    bool bad = false;
    std::string text;
    const int64_t first = e.First, count = e.Count;
    // Runs are numbered from 1 and include both ends: first 1 and count 5 cover bytes 1 to 5. A
    // run that leaves the store loses its text, but the record stays.
    if (count < 0 || (count > 0 && (first < 1 || first + count - 1 > bytes))) {
      bad = relayout = true;
    } else if (count > 0) {
      text.resize(size_t(count));
      DataStore().GetRange(first, count, text.data());
      runs.emplace_back(first, first + count - 1);
    }
    // Dropped records are counted where they are found and skip the rest of the loop, so the count
    // at its end does not take them twice.
    if (!IsKnownKind(r.Kind)) {
      ++damaged;
      relayout = true;
      continue;
    }
    // Axes: the measured axis of an orthogonal dimension cannot be guessed.
    if (r.Kind == dkOrthogonal && !IsAxis(r.Coord)) {
      ++damaged;
      relayout = true;
      continue;
    }
    if ((r.Kind == dkOrthogonal || r.Kind == dkAligned) && !IsAxis(r.Plane)) {
      // Picks an axis other than the measured one: 1 when Coord is 3, and 3 in the other cases.
      r.Plane = r.Coord == 3 ? 1 : 3;
      bad = true;
    }
    if (r.Kind == dkPlanLevel || r.Kind == dkElevationLevel) {
      if (!IsAxis(r.Plane)) {
        // The gravity axis is the natural one for a level mark; axis 3 stands in when the model
        // names none.
        const int32_t gravity = database_->VerticalDirectionIndex();
        r.Plane = IsAxis(gravity) ? gravity : 3;
        bad = true;
      }
      // The second axis must differ from Plane, or the two would not span a plane. With Plane 3 or
      // 2 it becomes 1, with Plane 1 it becomes 2.
      if (!IsAxis(r.Coord) || r.Coord == r.Plane) {
        r.Coord = r.Plane == 1 ? 2 : 1;
        bad = true;
      }
    }
    // Points: one that follows a node is refreshed from it; a free one that
    // is not a number loses the record.
    bool lost = false;
    // All four points are cleaned, used or not, so that no NaN or infinity stays in a record. Only
    // a free point within PointCount makes the record lost.
    for (int j = 1; j <= 4; ++j) {
      const TVector3 p = DimPoint(r, j);
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) continue;
      if (j <= PointCount(r.Kind) && !BoundToNode(r, j)) lost = true;
      SetDimPoint(r, j, ZeroVector);
      bad = true;
    }
    if (lost) {
      ++damaged;
      relayout = true;
      continue;
    }
    // The built-in style of the same kind supplies the replacement sizes. A kind without a style
    // gives -1, raised to 0 here.
    TDimensionRec style;
    GetBuiltInStyle(std::max(StyleOfKind(r.Kind), 0), style);
    // The eleven sizes from Gap to ExtPenWidth lie back to back; copied,
    // as the record's fields are byte-aligned.
    for (size_t at = offsetof(TDimensionRec, Gap); at <= offsetof(TDimensionRec, ExtPenWidth); at += 4) {
      float v;
      std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + at, 4);
      if (std::isfinite(v)) continue;
      std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, reinterpret_cast<const uint8_t*>(&style) + at, 4);
      bad = true;
    }
    // Layer 0 is the fallback and is valid itself, as are the numbers 1 to layers.
    if (r.Layer < 0 || r.Layer > layers) {
      r.Layer = 0;
      bad = true;
    }
    if (r.Group < 0) {
      r.Group = 0;
      bad = true;
    }
    // NewGroup gives the highest number plus one, which would overflow above this value.
    if (r.Group == std::numeric_limits<int32_t>::max()) {
      bigGroup = true;
      bad = true;
    }
    // The whole text is taken as old code page text as soon as one sequence is invalid; a text
    // that passes is never converted.
    if (!ValidUtf8(text)) {
      text = sys::CodePageToUtf8(text, kOldTextCodePage);
      bad = true;
    }
    // A label needs a font line before its shown text, either empty or with six commas, that is
    // seven fields. Without a break the text is all body, so "Roof" becomes an empty line followed
    // by "Roof". With a malformed font line only that line is replaced and the body stays.
    if (IsLabel(r.Kind) && !text.empty()) {
      const std::string_view line = FontLine(text);
      const bool hasBreak = text.find('\n') != std::string::npos;
      // An empty font line stands for the default label font.
      if (!hasBreak || (!line.empty() && std::count(line.begin(), line.end(), ',') != 6)) {
        const size_t lf = text.find('\n');
        // line views the old text and must not be read after this assignment.
        text = "\r\n" + (hasBreak ? text.substr(lf + 1) : text);
        bad = true;
      }
    }
    // A corrected field also forces the rewrite, since until then the correction exists only in
    // kept.
    if (bad) {
      ++damaged;
      relayout = true;
    }
    kept.push_back({r, std::move(text)});
  }
  // Runs that share bytes would garble each other's text when one changes.
  std::sort(runs.begin(), runs.end());
  for (size_t k = 1; k < runs.size() && !relayout; ++k)
    if (runs[k].first <= runs[k - 1].second) {
      relayout = true;
      ++damaged;
    }
  // Chain numbers close up when one stands at the top of the range, so that
  // a new chain still gets a number.
  if (bigGroup) {
    // The map is ordered, so the chains keep their relative order: groups 3, 7 and 2147483647
    // become 1, 2 and 3. Group 0 means no chain and is left out.
    std::map<int32_t, int32_t> groups;
    for (const TKept& k : kept)
      if (const int32_t g = k.rec.Group; g > 0) groups.emplace(g, 0);
    int32_t next = 0;
    for (auto& g : groups) g.second = ++next;
    for (TKept& k : kept)
      if (const int32_t g = k.rec.Group; g > 0) k.rec.Group = groups[g];
  }
  if (relayout) {
    // Rebuilds both stores in the old order. Each new entry starts with an empty run and its text
    // is then appended, which gives every record bytes of its own.
    Clear();
    for (const TKept& k : kept) {
      TDimensionEntry entry{};
      entry.Rec = k.rec;
      const int64_t i = Add(&entry);
      if (!k.text.empty()) AddSubItems(i, int64_t(k.text.size()), k.text.data());
    }
  }
  damage_ = int32_t(std::min<int64_t>(damaged, std::numeric_limits<int32_t>::max()));
}

// --- Styles ---

int TDBDimensionObj::StyleOfKind(int kind) {
  // Kinds without a style of their own give -1, which callers must not use as an index.
  // KindOfStyle is the reverse for styles 0 to 6.
  switch (kind) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 5: return 3;
    case 6: return 4;
    case 7: return 5;
    case 8: return 6;
    default: return -1;
  }
}

int TDBDimensionObj::KindOfStyle(int style) {
  static constexpr int kinds[7] = {0, 1, 2, 5, 6, 7, 8};
  // A style out of range falls back to kind 0, the same as style 0.
  return style >= 1 && style <= 6 ? kinds[style] : 0;
}

void TDBDimensionObj::GetBuiltInStyle(int style, TDimensionRec& r) {
  // Clears the entire record, references, points and layer included. To restyle an existing
  // record, fill a separate one and copy the style fields, as Repair does.
  std::memset(&r, 0, sizeof r);
  r.Kind = uint8_t(KindOfStyle(style));
  r.Decimals = 0;
  r.LabelOrientation = style == 1 ? 3 : style == 2 ? 1 : (style == 5 || style == 6) ? 6 : 0;
  r.LabelPos = 1;
  static constexpr uint8_t marks[7] = {1, 5, 5, 9, 14, 21, 21};
  r.Mark = style >= 0 && style <= 6 ? marks[style] : 1;
  r.ShowUnit = style == 2 ? 1 : 0;
  r.TickSize = style == 3 ? 0.004f : 0.002f;
  r.Gap = 0.002f;
  r.TextGap = 0.001f;
  r.EndX = 0.001f;
  r.EndY = 0.001f;
  r.MainPenWidth = 0.0002f;
  r.MainPenStyle = 0;
  r.ExtPenWidth = 0.00005f;
  r.ExtPenStyle = 2;
}

// --- Records and texts ---

int64_t TDBDimensionObj::AddDimension(const TDimensionRec& r, std::string_view text) {
  TDimensionEntry e{};
  e.Rec = r;
  // Add gives the new entry's number; the text can only be attached once the entry exists.
  const int64_t i = Add(&e);
  if (i > 0 && !text.empty()) AddSubItems(i, int64_t(text.size()), text.data());
  TGeomList& background = database_->Background();
  // Sets the flag of the current user layer, not of the layer named in the record.
  background.Layers().SetLayerFlag(background.UserLayers().CurrentLayer(), true);
  Changed();
  return i;
}

bool TDBDimensionObj::GetDimension(int64_t i, TDimensionRec& r) const {
  TDimensionEntry e;
  // On failure the record is zeroed as well, so callers that ignore the result, such as GetLayer
  // and GetGroup, read 0 instead of stale memory.
  if (i < 1 || i > Count() || !ReadEntry(*this, i, e)) {
    std::memset(&r, 0, sizeof r);
    return false;
  }
  r = e.Rec;
  return true;
}

void TDBDimensionObj::PutDimension(int64_t i, const TDimensionRec& r) {
  // The entry is read first because it also holds the position and length of the text run; writing
  // only the new record over it keeps the text attached.
  TDimensionEntry e;
  if (i < 1 || i > Count() || !ReadEntry(*this, i, e)) return;
  e.Rec = r;
  PutItem(i, &e);
}

void TDBDimensionObj::GetText(int64_t i, std::string& text) const {
  text.clear();
  if (i < 1 || i > Count()) return;
  text.resize(size_t(GetSubCount(i)));
  if (!text.empty()) GetSubItems(i, text.data());
}

void TDBDimensionObj::SetText(int64_t i, std::string_view text) {
  if (i < 1 || i > Count()) return;
  const int64_t old = GetSubCount(i);
  // The old run is removed completely before the new bytes go in, so an empty text simply leaves
  // no run.
  if (old > 0) DeleteSubItems(i, 1, old);
  if (!text.empty()) AddSubItems(i, int64_t(text.size()), text.data());
}

int32_t TDBDimensionObj::GetLayer(int64_t i) const {
  TDimensionRec r;
  GetDimension(i, r);
  return r.Layer;
}

uint8_t TDBDimensionObj::GetKind(int64_t i) const {
  TDimensionRec r;
  // 12 is the answer for a number without a record; HighestSelectedKind uses the same value when
  // nothing is selected.
  return GetDimension(i, r) ? r.Kind : uint8_t(12);
}

int32_t TDBDimensionObj::GetGroup(int64_t i) const {
  TDimensionRec r;
  GetDimension(i, r);
  return r.Group;
}

// Gives the current place of a point: for a node-bound point the node's own coordinates, even when
// the stored copy has not been refreshed yet. A point number outside 1 to 4 or a missing record
// gives the zero vector.
void TDBDimensionObj::GetPoint(int64_t i, int j, TVector3& p) const {
  p = ZeroVector;
  TDimensionRec r;
  if (!GetDimension(i, r) || j < 1 || j > 4) return;
  const int32_t ref = DimRef(r, j);
  if (ref < 1) {
    p = DimPoint(r, j);
    return;
  }
  const TDBCspObj& nodes = database_->Nodes();
  if ((r.Kind == dkOrthogonal || r.Kind == dkAligned) ? j <= 2 : r.Kind == dkAngle) {
    // A reference past the node table leaves p at zero.
    if (ref <= nodes.Count()) nodes.GetCoord(ref, p);
  } else if (IsAnchored(r.Kind) && j == 1) {
    // Anchors to lines, surfaces or domains have no single coordinate to follow, so the stored
    // point counts.
    if (DimAnchorKind(r) == daNode && ref <= nodes.Count()) nodes.GetCoord(ref, p);
    else p = DimPoint(r, 1);
  }
}

// --- Text pieces ---

void TDBDimensionObj::PrefixOf(std::string_view text, std::string& s) {
  // A text without a marker is prefix as a whole, since find then gives npos; PostfixOf returns an
  // empty string for it. Both look for the first marker only.
  s = std::string(text.substr(0, text.find(kDimensionValueMarkUtf8)));
}

void TDBDimensionObj::PostfixOf(std::string_view text, std::string& s) {
  const size_t at = text.find(kDimensionValueMarkUtf8);
  s = at == std::string_view::npos ? std::string() : std::string(text.substr(at + kDimensionValueMarkUtf8.size()));
}

bool TDBDimensionObj::HasValueMarker(std::string_view text) {
  return text.find(kDimensionValueMarkUtf8) != std::string_view::npos;
}

void TDBDimensionObj::SetPrefix(int64_t i, std::string_view s) {
  const std::string text = GetText(i);
  const size_t at = text.find(kDimensionValueMarkUtf8);
  // Keeps everything from the marker on. Without a marker the old text was all prefix, so it is
  // replaced entirely.
  SetText(i, at == std::string::npos ? std::string(s) : std::string(s) + text.substr(at));
}

void TDBDimensionObj::SetPostfix(int64_t i, std::string_view s) {
  const std::string text = GetText(i);
  const size_t at = text.find(kDimensionValueMarkUtf8);
  // Without a marker nothing separates prefix from postfix, so the text stays as it is.
  if (at != std::string::npos) SetText(i, text.substr(0, at + kDimensionValueMarkUtf8.size()) + std::string(s));
}

void TDBDimensionObj::SetValueShown(int64_t i, bool on) {
  std::string text = GetText(i);
  const size_t at = text.find(kDimensionValueMarkUtf8);
  // A newly shown value goes to the end. Hiding joins prefix and postfix, so their border is lost:
  // "A", marker, "B" turns into "AB", and showing the value again gives "AB" and then the marker.
  if (on && at == std::string::npos) SetText(i, text + std::string(kDimensionValueMarkUtf8));
  if (!on && at != std::string::npos) SetText(i, text.erase(at, kDimensionValueMarkUtf8.size()));
}

void TDBDimensionObj::SetLabelBody(int64_t i, std::string_view s) {
  if (!IsLabel(GetKind(i))) return;
  const std::string text = GetText(i);
  const size_t lf = text.find('\n');
  // The font line and its line feed are kept and only what follows is replaced. A text without a
  // line feed is replaced whole.
  SetText(i, lf == std::string::npos ? std::string(s) : text.substr(0, lf + 1) + std::string(s));
}

void TDBDimensionObj::AutoPrefix(int kind, int prefixStyle, std::string& s, int axis) {
  // s is left untouched for other prefix styles and for kinds without an automatic prefix, so the
  // caller's text survives.
  if (prefixStyle != 1 && prefixStyle != 2) return;
  const bool capital = prefixStyle == 2;
  if (kind == dkOrthogonal && axis >= 1 && axis <= 3) {
    // Axis 1 to 3 maps to X to Z: axis 3 with prefix style 2 gives "DZ =".
    s = std::string(1, capital ? 'D' : 'd') + char('X' + axis - 1) + " =";
  } else if (kind == dkAligned) {
    s = capital ? "DL = " : "dL = ";
  }
}

// --- Selection, flags, chains ---

bool TDBDimensionObj::IsSelected(int64_t i) const {
  TDimensionRec r;
  return GetDimension(i, r) && r.Selected != 0;
}

void TDBDimensionObj::SetSelected(int64_t i, bool on) {
  TDimensionRec r;
  if (!GetDimension(i, r)) return;
  r.Selected = on ? 1 : 0;
  PutDimension(i, r);
}

int64_t TDBDimensionObj::SelectedCount() const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i) n += IsSelected(i) ? 1 : 0;
  return n;
}

void TDBDimensionObj::SelectAll(bool on) {
  for (int64_t i = 1; i <= Count(); ++i) SetSelected(i, on);
}

int64_t TDBDimensionObj::FirstSelected() const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i)) return i;
  return 0;
}

// There is one saved state; a second call overwrites the first. The swap object is created on
// first use and then reused.
void TDBDimensionObj::SaveSelection() {
  if (!savedSelection_) {
    savedSelection_ = std::make_unique<TSwapBool>();
    savedSelection_->CreatePaged(4096);
  }
  savedSelection_->Clear();
  for (int64_t i = 1; i <= Count(); ++i) savedSelection_->Add(IsSelected(i));
}

void TDBDimensionObj::RestoreSelection() {
  // The states are stored by position, so after an insertion or deletion they would land on the
  // wrong records. With a differing count the present selection is left alone.
  if (!savedSelection_ || savedSelection_->Count() != Count()) return;
  for (int64_t i = 1; i <= Count(); ++i) SetSelected(i, savedSelection_->GetValue(i));
}

bool TDBDimensionObj::HasFlags(int64_t i, uint32_t mask) const {
  TDimensionRec r;
  // True when at least one bit of the mask is set, not only when all are.
  return GetDimension(i, r) && (r.Flags & mask) != 0;
}

void TDBDimensionObj::SetFlags(int64_t i, uint32_t mask, bool on) {
  TDimensionRec r;
  if (!GetDimension(i, r)) return;
  // Clearing keeps only the lower half of the word, as stored files have it.
  r.Flags = on ? (r.Flags | mask) : ((r.Flags & ~mask) & 0xFFFFu);
  PutDimension(i, r);
}

int32_t TDBDimensionObj::NewGroup() const {
  int32_t top = 0;
  for (int64_t i = 1; i <= Count(); ++i) top = std::max(top, GetGroup(i));
  // The usual case gives one past the highest number, so gaps left by deleted chains are not
  // reused.
  if (top < std::numeric_limits<int32_t>::max()) return top + 1;
  // Every number up to the top is not in use at once: the lowest free one.
  std::vector<int32_t> used;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetGroup(i) > 0) used.push_back(GetGroup(i));
  std::sort(used.begin(), used.end());
  int32_t g = 1;
  // used is sorted and may hold a number several times; values below g are repeats and are passed
  // over. With 1, 1, 2, 4 in use, g moves to 2 and then 3, and the loop stops at 4 with 3 as the
  // answer.
  for (int32_t u : used) {
    if (u > g) break;
    if (u == g) ++g;
  }
  return g;
}

int32_t TDBDimensionObj::SelectGroup(int64_t i, bool on) {
  const int32_t group = GetGroup(i);
  if (i < 1 || i > Count()) return 0;
  // Group 0 means no chain. Treated like a number it would select all the unchained dimensions
  // together.
  if (group == 0) {
    SetSelected(i, on);
    return 0;
  }
  for (int64_t k = 1; k <= Count(); ++k)
    if (GetGroup(k) == group) SetSelected(k, on);
  return group;
}

bool TDBDimensionObj::IsGroupSelected(int32_t group) const {
  // Looks for a counterexample, so a group without members counts as selected.
  for (int64_t k = 1; k <= Count(); ++k)
    if (GetGroup(k) == group && !IsSelected(k)) return false;
  return true;
}

void TDBDimensionObj::CountByKind(int64_t (&counts)[kDimensionKindCount], bool selectedOnly) const {
  std::fill(std::begin(counts), std::end(counts), 0);
  TDimensionRec r;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetDimension(i, r);
    if ((!selectedOnly || r.Selected != 0) && r.Kind < kDimensionKindCount) ++counts[r.Kind];
  }
}

int32_t TDBDimensionObj::HighestSelectedKind() const {
  int32_t top = -1;
  TDimensionRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetDimension(i, r) && r.Selected != 0) top = std::max<int32_t>(top, r.Kind);
  return top < 0 ? 12 : top;
}

void TDBDimensionObj::DeleteSelectedOfKinds(const std::set<int>& kinds) {
  TDimensionRec r;
  // Runs from the end so that a deletion does not shift the records still to be visited.
  for (int64_t i = Count(); i >= 1; --i)
    if (GetDimension(i, r) && r.Selected != 0 && kinds.count(r.Kind) > 0) Delete(i);
}

// --- Renumbering ---

struct TDBDimensionObj::TDomainTests {
  std::vector<TDBRegioObj::TPointTest> tests;
  std::vector<uint8_t> made;
};

// Scope guard that turns on the prepared tests for a pass over many records. The domains must not
// change during its life, or the tests would answer for the old outlines. Nested guards do not
// stack: the inner one replaces the tests and drops them when it ends.
struct TDBDimensionObj::TOutlineCache {
  const TDBDimensionObj& t;
  explicit TOutlineCache(const TDBDimensionObj& table) : t(table) {
    // One slot more than there are domains, as their numbers start at 1 and slot 0 stays unused.
    const size_t n = size_t(t.database_->Domains().Count()) + 1;
    t.domainTests_ = std::make_unique<TDomainTests>();
    t.domainTests_->tests.resize(n);
    t.domainTests_->made.assign(n, 0);
  }
  ~TOutlineCache() { t.domainTests_.reset(); }
};

bool TDBDimensionObj::DomainHolds(int64_t d, const TVector3& p) const {
  const TDBRegioObj& domains = database_->Domains();
  if (d < 1 || d > domains.Count()) return false;
  // Without a cache, or for a domain beyond it, the direct and uncached test answers.
  if (!domainTests_ || size_t(d) >= domainTests_->tests.size()) return domains.ContainsPoint(p, d, true, nullptr);
  TDBRegioObj::TPointTest& test = domainTests_->tests[size_t(d)];
  // A test is prepared at the first question about its domain, so domains nobody asks about cost
  // nothing.
  if (!domainTests_->made[size_t(d)]) {
    domains.PreparePointTest(d, true, test);
    domainTests_->made[size_t(d)] = 1;
  }
  return domains.ContainsPoint(p, test);
}

void TDBDimensionObj::DeleteSelected() {
  // Tests the raw entries in one pass instead of calling Delete for each record.
  DeleteWhere(nullptr, [](int64_t, void* entry, void*) { return SelectedOf(entry) != 0; });
}

void TDBDimensionObj::Renumber(TRefTable table, const TSwapLong& map) {
  // In this kind of map 0 means that the item was deleted, so the dimension goes with it, unless a
  // domain anchor finds another domain.
  RenumberBy(table, [&map](int32_t ref) { return map.GetValue(ref); });
}

void TDBDimensionObj::RenumberBy(TRefTable table, const std::function<int32_t(int32_t)>& follow) {
  const TOutlineCache cache(*this);
  // From here on Selected means "to be deleted"; a selection left from the user would delete sound
  // records.
  SelectAll(false);
  TDimensionRec r;
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetDimension(i, r);
    int refs = 0;  // references 1..refs follow the map
    if (table == rtNodes) {
      refs = (r.Kind == dkOrthogonal || r.Kind == dkAligned) ? 2 : r.Kind == dkAngle ? 4 : 0;
      if (IsAnchored(r.Kind) && DimAnchorKind(r) == daNode) refs = 1;
    } else if (IsAnchored(r.Kind)) {
      const uint8_t a = DimAnchorKind(r);
      // The comparison relies on the line anchors being numbered in a row from daLine1 to daLine3.
      const bool hit = table == rtLines ? (a >= daLine1 && a <= daLine3)
                       : table == rtSurfaces ? a == daSurface
                                             : a == daDomain;
      refs = hit ? 1 : 0;
    }
    bool changed = false;
    for (int j = 1; j <= refs; ++j) {
      const int32_t ref = DimRef(r, j);
      if (ref <= 0) continue;
      const int32_t to = follow(ref);
      SetDimRef(r, j, to);
      changed = true;
      // One lost reference is enough to condemn the record, even if its other points are still
      // bound.
      if (to == 0) r.Selected = 1;
    }
    if (!changed) continue;
    PutDimension(i, r);
    // A mark or label that lost its domain may still lie in another one. The search goes by the
    // stored point over the present domain table, and success takes the deletion mark off again.
    if (table == rtDomains && r.Selected != 0) {
      int32_t d = 0;
      if (FindDomainAt(i, d)) {
        r.Ref1 = d;
        r.Selected = 0;
        PutDimension(i, r);
      }
    }
    any |= r.Selected != 0;
  }
  if (any) DeleteSelected();
  // The refresh has to come before the purge: IsDegenerate measures the stored points, which still
  // show the places before the nodes changed.
  RefreshAllPoints();
  PurgeDegenerate();
}

int32_t TDBDimensionObj::DropDanglingReferences() {
  const int64_t nodes = database_->Nodes().Count(), lines = database_->Lines().Count();
  const int64_t surfaces = database_->Surfaces().Count(), domains = database_->Domains().Count();
  const TOutlineCache cache(*this);
  int32_t repaired = 0;
  TDimensionRec r;
  // Goes backwards because records are deleted inside the loop.
  for (int64_t i = Count(); i >= 1; --i) {
    if (!GetDimension(i, r)) continue;
    bool dangling = false;
    if (IsAnchored(r.Kind)) {
      const uint8_t a = DimAnchorKind(r);
      const int64_t limit = a == daNode ? nodes : a <= daLine3 ? lines : a == daSurface ? surfaces
                            : a == daDomain ? domains : std::numeric_limits<int64_t>::max();
      // A reference is dangling when it exceeds the count of the table it points into. An anchor
      // kind tied to none of these tables gets the highest limit and never dangles.
      dangling = r.Ref1 > limit;
      int32_t d = 0;
      // A plan level mark goes to another domain under it, as when its
      // domain is deleted.
      if (dangling && a == daDomain && r.Kind == dkPlanLevel && FindDomainAt(i, d)) {
        r.Ref1 = d;
        PutDimension(i, r);
        dangling = false;
        ++repaired;
      }
    } else {
      for (int j = 1; j <= PointCount(r.Kind); ++j) dangling |= DimRef(r, j) > nodes;
    }
    if (dangling) {
      Delete(i);
      ++repaired;
    }
  }
  // Adds to the damage found at loading, so TakeDamage reports both together.
  damage_ += repaired;
  return repaired;
}

// Follows a merge, where 0 in the map means "unchanged" and not "deleted" as in Renumber. With the
// map 0, 1, 0 reference 2 becomes 1, reference 3 stays 3, and reference 4 gives 0 and loses the
// record.
void TDBDimensionObj::RenumberMerged(TRefTable table, const TSwapLong& map) {
  // Only the references the records hold are looked up: the map is as long
  // as the table it merged, the dimensions are few. A reference past the
  // map names no record.
  RenumberBy(table, [&map](int32_t ref) {
    if (ref > map.Count()) return 0;
    const int32_t to = map.GetValue(ref);
    return to == 0 ? ref : to;
  });
}

void TDBDimensionObj::RenumberNodes(const TSwapLong& map) { Renumber(rtNodes, map); }
void TDBDimensionObj::RenumberLines(const TSwapLong& map) { Renumber(rtLines, map); }
void TDBDimensionObj::RenumberSurfaces(const TSwapLong& map) { Renumber(rtSurfaces, map); }
void TDBDimensionObj::RenumberDomains(const TSwapLong& map) { Renumber(rtDomains, map); }
void TDBDimensionObj::RenumberNodesMerged(const TSwapLong& map) { RenumberMerged(rtNodes, map); }
void TDBDimensionObj::RenumberLinesMerged(const TSwapLong& map) { RenumberMerged(rtLines, map); }
void TDBDimensionObj::RenumberSurfacesMerged(const TSwapLong& map) { RenumberMerged(rtSurfaces, map); }
void TDBDimensionObj::RenumberDomainsMerged(const TSwapLong& map) { RenumberMerged(rtDomains, map); }

void TDBDimensionObj::RenumberLayers(const TSwapLong& map) {
  SelectAll(false);
  TDimensionRec r;
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetDimension(i, r);
    // Layer 0 has no entry in the map, so its records are untouched.
    if (r.Layer <= 0) continue;
    r.Layer = map.GetValue(r.Layer);
    // A layer mapped to 0 is gone, and its dimensions are deleted with it rather than moved to
    // layer 0.
    if (r.Layer == 0) {
      r.Selected = 1;
      any = true;
    }
    PutDimension(i, r);
  }
  if (any) DeleteSelected();
  RefreshAllPoints();
  PurgeDegenerate();
}

// Checks whether marks and labels still lie on the surface or domain they are anchored to, and
// otherwise anchors them to what lies at their point now. False means that at least one found
// nothing and was deleted.
bool TDBDimensionObj::RebindAnchors() {
  const TOutlineCache cache(*this);
  // Saved before the selection is cleared, as Selected serves as the deletion mark below.
  SaveSelection();
  SelectAll(false);
  const TDBFeluletObj& surfaces = database_->Surfaces();
  TDimensionRec r;
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetDimension(i, r);
    if (r.Kind != dkPlanLevel && r.Kind != dkAnnotation && r.Kind != dkResultLabel) continue;
    const uint8_t a = DimAnchorKind(r);
    const TVector3 p = DimPoint(r, 1);
    bool lost = false;
    if (a == daSurface && r.Ref1 >= 1)
      lost = r.Ref1 > surfaces.Count() || !surfaces.ContainsPoint(r.Ref1, p);
    else if (a == daDomain && r.Ref1 > 0)
      lost = !DomainHolds(r.Ref1, p);
    if (!lost) continue;
    int32_t found = 0;
    // Domains are tried before surfaces. Ref1 and Ref2 have to change together, since the number
    // means nothing without the anchor kind.
    if (FindDomainAt(i, found)) {
      r.Ref1 = found;
      r.Ref2 = daDomain;
    } else if (FindSurfaceAt(i, found)) {
      r.Ref1 = found;
      r.Ref2 = daSurface;
    } else {
      r.Selected = 1;
      any = true;
    }
    PutDimension(i, r);
  }
  if (any) DeleteSelected();
  // Takes effect only if nothing was deleted, because the saved states must match the record
  // count.
  RestoreSelection();
  return !any;
}

void TDBDimensionObj::RefreshPoints(int64_t i) {
  TDimensionRec r;
  if (!GetDimension(i, r)) return;
  const TDBCspObj& nodes = database_->Nodes();
  const int points = (r.Kind == dkOrthogonal || r.Kind == dkAligned) ? 2
                     : r.Kind == dkAngle                                ? 4
                     : (r.Kind == dkPlanLevel || r.Kind == dkElevationLevel) ? 1
                                                                             : 0;
  bool changed = false;
  TVector3 p;
  for (int j = 1; j <= points; ++j) {
    // Free points keep their stored coordinates, and the record is written back only if at least
    // one point followed a node.
    if (!BoundToNode(r, j)) continue;
    nodes.GetCoord(j == 1 && IsAnchored(r.Kind) ? r.Ref1 : DimRef(r, j), p);
    SetDimPoint(r, j, p);
    changed = true;
  }
  if (changed) PutDimension(i, r);
}

void TDBDimensionObj::RefreshAllPoints() {
  for (int64_t i = 1; i <= Count(); ++i) RefreshPoints(i);
}

void TDBDimensionObj::RefreshSelectedPoints() {
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSelected(i)) RefreshPoints(i);
}

bool TDBDimensionObj::IsDegenerate(int64_t i) const {
  TDimensionRec r;
  if (!GetDimension(i, r)) return false;
  const double tol = database_->ModelTolerance();
  const TVector3 p1 = DimPoint(r, 1), p2 = DimPoint(r, 2);
  switch (r.Kind) {
    case dkOrthogonal:
      // Only a dimension bound at both ends can degenerate here; a free end is left to the user.
      // Two references to one node, as after a merge, count even before any distance is measured.
      return r.Ref1 > 0 && r.Ref2 > 0 &&
             (r.Ref1 == r.Ref2 || std::fabs(AxisValue(p1, r.Coord) - AxisValue(p2, r.Coord)) < tol);
    case dkAligned:
      return r.Ref1 > 0 && r.Ref2 > 0 && (r.Ref1 == r.Ref2 || PointDistance(p1, p2) < tol);
    case dkAngle:
      return r.Ref1 > 0 && r.Ref2 > 0 &&
             (r.Ref1 == r.Ref2 || r.Ref3 == r.Ref4 || PointDistance(p1, p2) < tol ||
              PointDistance(DimPoint(r, 3), DimPoint(r, 4)) < tol);
    case dkAnnotation:
    case dkResultLabel:
      // A label showing results keeps its place until the result text can
      // be asked for here.
      if (r.Decimals > 0) return false;
      // The font line and the value marker do not count as content, so a label holding only these
      // is empty and goes.
      return ShownWithoutValue(GetText(i)).empty();
    default:
      return false;
  }
}

void TDBDimensionObj::PurgeDegenerate() {
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool d = IsDegenerate(i);
    // Writes the mark for every record, not just the degenerate ones, which also clears marks left
    // from an earlier pass.
    SetSelected(i, d);
    any |= d;
  }
  if (any) DeleteSelected();
}

bool TDBDimensionObj::FindDomainAt(int64_t i, int32_t& domain) const {
  domain = 0;
  TDimensionRec r;
  if (!GetDimension(i, r) || (r.Kind != dkPlanLevel && !IsLabel(r.Kind))) return false;
  const TVector3 p = DimPoint(r, 1);
  // Where domains overlap, the one with the lowest number wins. Many calls in a row are cheaper
  // under a TOutlineCache.
  for (int64_t d = 1; d <= database_->Domains().Count(); ++d)
    if (DomainHolds(d, p)) {
      domain = int32_t(d);
      return true;
    }
  return false;
}

bool TDBDimensionObj::FindSurfaceAt(int64_t i, int32_t& surface) const {
  surface = 0;
  TDimensionRec r;
  // Accepts the same kinds as FindDomainAt; elevation marks and measured dimensions are never
  // moved to a surface.
  if (!GetDimension(i, r) || (r.Kind != dkPlanLevel && !IsLabel(r.Kind))) return false;
  surface = int32_t(database_->Surfaces().FindSurfaceAtPoint(DimPoint(r, 1)));
  return surface > 0;
}
