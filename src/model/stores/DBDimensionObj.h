// The model's dimension lines and labels: orthogonal, aligned and angle
// dimensions, level marks and annotation and result labels. Each record is a
// fixed 222-byte TDimensionRec behind the 8-byte run header of the index
// store and owns a run of text bytes. Records are numbered 1..Count with no
// free list: deleting one renumbers those after it. Records bound to nodes,
// lines, surface elements or domains follow their renumbering and go with
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/FontText.h"

class TKorvDataBase;
class TPackedFile;

enum TDimensionBlockId : uint16_t { kDimensionIndexBlock = 604, kDimensionTextBlock = 605 };

// Kinds of record; 3, 4 and 9..12 are not used, though counts run 0..12.
enum TDimensionKind : uint8_t {
  dkOrthogonal = 0, dkAligned = 1, dkAngle = 2, dkPlanLevel = 5, dkElevationLevel = 6,
  dkAnnotation = 7, dkResultLabel = 8,
};
constexpr int kDimensionKindCount = 13;
// Anchor kinds of levels and labels (low byte of Ref2).
enum TDimensionAnchor : uint8_t { daNode = 0, daLine1 = 1, daLine2 = 2, daLine3 = 3, daSurface = 4, daDomain = 5 };

constexpr uint32_t kDimensionFilterFlag = 0x2000;

// Fields are read and written by value (or through the helpers below): the
// record is byte-aligned, so a reference into it may be misaligned.
#pragma pack(push, 1)
struct TDimPoint {
  double X;
  double Y;
  double Z;
};
struct TDimensionRec {
  int32_t Layer;  // layer table index, 0 none
  int32_t Color;  // -1: the layer's
  uint8_t Kind;
  int32_t Plane;
  int32_t Coord;
  uint8_t LabelPos;
  uint8_t LabelOrientation;
  uint8_t Mark;
  uint8_t ShowUnit;
  int32_t Decimals;
  int32_t Ref1;
  int32_t Ref2;
  int32_t Ref3;
  int32_t Ref4;
  TDimPoint Point1;
  TDimPoint Point2;
  TDimPoint Point3;
  TDimPoint Point4;
  float Gap;
  float Offset;
  float EndX;
  float EndY;
  float TickSize;
  float LabelDX;
  float LabelDY;
  float TextGap;
  float Spare;
  float MainPenWidth;
  float ExtPenWidth;
  int32_t MainPenStyle;
  int32_t ExtPenStyle;
  uint8_t Selected;
  uint32_t Flags;
  int32_t Group;
  uint8_t Reserved[24];
};
struct TDimensionEntry {
  int32_t First;
  int32_t Count;
  TDimensionRec Rec;
};
#pragma pack(pop)
static_assert(sizeof(TDimensionRec) == 222);
static_assert(offsetof(TDimensionRec, Kind) == 8);
static_assert(offsetof(TDimensionRec, Plane) == 9);
static_assert(offsetof(TDimensionRec, LabelPos) == 17);
static_assert(offsetof(TDimensionRec, Decimals) == 21);
static_assert(offsetof(TDimensionRec, Ref1) == 25);
static_assert(offsetof(TDimensionRec, Point1) == 41);
static_assert(offsetof(TDimensionRec, Point4) == 113);
static_assert(offsetof(TDimensionRec, Gap) == 137);
static_assert(offsetof(TDimensionRec, MainPenWidth) == 173);
static_assert(offsetof(TDimensionRec, MainPenStyle) == 181);
static_assert(offsetof(TDimensionRec, Selected) == 189);
static_assert(offsetof(TDimensionRec, Flags) == 190);
static_assert(offsetof(TDimensionRec, Group) == 194);
static_assert(offsetof(TDimensionRec, Reserved) == 198);
static_assert(sizeof(TDimensionEntry) == 230);

// Reference j (1..4) and point j (1..4) of a record.
int32_t DimRef(const TDimensionRec& r, int j);
void SetDimRef(TDimensionRec& r, int j, int32_t value);
TVector3 DimPoint(const TDimensionRec& r, int j);
void SetDimPoint(TDimensionRec& r, int j, const TVector3& p);
// The anchor kind of a level or label (low byte of Ref2).
inline uint8_t DimAnchorKind(const TDimensionRec& r) { return uint8_t(r.Ref2 & 0xFF); }

// Markers of a record that gathers the values of several records: a field
// not yet set, and a field whose records differ.
constexpr int32_t kDimIntUnset = 0x0EEEEEEE, kDimIntMixed = 0x0BABABAB;
constexpr float kDimSingleUnset = 3.2e-32f, kDimSingleMixed = 3.3e-33f;
constexpr uint8_t kDimByteUnset = 254, kDimByteMixed = 255;
constexpr uint8_t kDimBoolUnset = 2, kDimBoolMixed = 3;
// A common text of no record, and of records that differ.
inline const std::string kDimTextNone = "\xC2\xA4";

// How an angle dimension is drawn, computed from its points. A step that
// cannot go on leaves the fields after it zero.
struct TDimensionAngleGeometry {
  TVector3 P[4] = {};  // the legs' points
  TVector3 N{};        // normal of the plane of the legs
  TVector3 Q3{}, Q4{};  // the second leg's points in the first leg's plane
  TVector3 V{};        // the vertex
  TVector3 A{}, B{}, W{};  // arc start, end and middle
  double Angle = 0;    // signed, in radians
  int32_t E1 = 0, E2 = 0;  // the leg end an extension line starts from (1, 2; 3, 4), 0 none
  bool FirstNotLine = false, SecondNotLine = false, Skew = false;
};

// The two points of a linear dimension closer than the tolerance (kind 1),
// or nearer along the measured axis (kind 0); false for other kinds.
bool DimensionTooShort(const TDimensionRec& r, double tolerance);

class TDBDimensionObj : public TLongIndexFile {
 public:
  TDBDimensionObj();
  ~TDBDimensionObj() override;

  void Create(TKorvDataBase* database);
  // Empty table (a new model).
  void ClearTable();

  // Reads blocks 604/605. What a damaged file holds is repaired or dropped
  // record by record; their number waits in TakeDamage.
  void LoadFromModelFile(TPackedFile& file);
  void SaveToModelFile(TPackedFile& file);
  // Records repaired or dropped by the last read (a cut tail counts as one);
  // cleared by the call.
  int32_t TakeDamage();
  // Once every table of a file is read: records that name a node, line,
  // surface element or domain the model does not hold go (a plan level
  // mark moves to a domain under it), counted as damage. Their number.
  int32_t DropDanglingReferences();

  // --- Styles and fonts ---
  // The defaults that new records of each style take, and each style's
  // prefix style (0 the user's, 1 automatic lower-case, 2 capital); the
  // floating window and the parameters dialog write them.
  TDimensionRec Styles[7] = {};
  int32_t PrefixStyles[7] = {};
  TFontDef DefaultLabelFont{};
  TFontDef AnnotationFont{};
  TFontDef ResultLabelFont{};
  static constexpr int32_t kDefaultColor = 0;  // black
  // Every style from the settings file; both current label fonts := the default one.
  void LoadStyles();
  void GetDefaultStyle(int style, TDimensionRec& r) const;
  void SaveStyle(int style, const TDimensionRec& r) const;
  void SaveLevelSymbol(int style, const TDimensionRec& r) const;

  static int StyleOfKind(int kind);
  static int KindOfStyle(int style);
  // The style's values before the settings file has its say.
  static void GetBuiltInStyle(int style, TDimensionRec& r);

  // --- Records and texts ---
  int64_t AddDimension(const TDimensionRec& r, std::string_view text);
  bool GetDimension(int64_t i, TDimensionRec& r) const;
  // Writes the record back unchanged (the run header stays).
  void PutDimension(int64_t i, const TDimensionRec& r);
  void GetText(int64_t i, std::string& text) const;
  std::string GetText(int64_t i) const {
    std::string s;
    GetText(i, s);
    return s;
  }
  void SetText(int64_t i, std::string_view text);
  int32_t GetLayer(int64_t i) const;
  uint8_t GetKind(int64_t i) const;  // 12 outside 1..Count
  int32_t GetGroup(int64_t i) const;
  // Current point j: the bound node's coordinates, else the stored point.
  void GetPoint(int64_t i, int j, TVector3& p) const;
  // The shown text: after the first line feed, the formatted value in
  // place of the value marker.
  void GetValueText(int64_t i, std::string& text) const;
  void GetAngleGeometry(int64_t i, TDimensionAngleGeometry& g) const;
  // Labels: the font of their first line (the default label font for what
  // is missing); other kinds: 76 zero bytes.
  void GetLabelFont(int64_t i, TFontDef& font) const;
  void SetLabelFont(int64_t i, const TFontDef& font);  // labels only

  // --- Text pieces: prefix, value marker, postfix; a label's body ---
  static void PrefixOf(std::string_view text, std::string& s);   // the whole text without a marker
  static void PostfixOf(std::string_view text, std::string& s);  // empty without a marker
  static bool HasValueMarker(std::string_view text);
  void SetPrefix(int64_t i, std::string_view s);
  void SetPostfix(int64_t i, std::string_view s);  // nothing without a marker
  void SetValueShown(int64_t i, bool on);
  void SetLabelBody(int64_t i, std::string_view s);  // labels only
  // The automatic prefix of a kind (0: "dX =".."dZ =" by axis, 1: "dL = ")
  // in lower-case (prefix style 1) or capital (2) letters; s stays as it is
  // for any other combination.
  static void AutoPrefix(int kind, int prefixStyle, std::string& s, int axis);

  // --- Selection, flags, chains ---
  bool IsSelected(int64_t i) const;
  void SetSelected(int64_t i, bool on);
  int64_t SelectedCount() const;
  void SelectAll(bool on);
  int64_t FirstSelected() const;
  void SaveSelection();
  void RestoreSelection();
  bool HasFlags(int64_t i, uint32_t mask) const;
  void SetFlags(int64_t i, uint32_t mask, bool on);
  int32_t NewGroup() const;
  int32_t SelectGroup(int64_t i, bool on);
  bool IsGroupSelected(int32_t group) const;
  void CountByKind(int64_t (&counts)[kDimensionKindCount], bool selectedOnly) const;
  int32_t HighestSelectedKind() const;
  void DeleteSelectedOfKinds(const std::set<int>& kinds);

  // Keeps selected only the records of the family of kind: {0, 1}, {2},
  // {5, 6}, {7} or {8}.
  void KeepFamilySelected(int kind);

  // --- Editing the selection and whole families ---
  // Field by field the common value of the selected records (the unset
  // and mixed markers where they have none); Selected: 0 for a set of
  // linear kinds, 5 for level marks, else 255.
  void GetCommonStyle(TDimensionRec& r) const;
  void GetCommonFont(TFontDef& font) const;
  void GetCommonPrefix(std::string& s) const;
  void GetCommonPostfix(std::string& s) const;
  void GetCommonValueText(std::string& s) const;
  int32_t GetCommonValueShown() const;  // 0, 1, 2 none selected, 3 mixed
  void ApplyStyleToSelected(const TDimensionRec& r);
  void SetPrefixOfSelected(std::string_view s);
  void SetPostfixOfSelected(std::string_view s);
  void SetValueShownOfSelected(bool on);
  void SetAutoPrefixOfSelected(int prefixStyle);
  void SetLabelBodyOfSelected(std::string_view s);
  void SetFontOfSelected(const TFontDef& font, const std::set<int>& kinds);
  void ApplyStyleToFamily(const TDimensionRec& r);
  void ApplyTextToFamily(int kind, int prefixStyle, std::string_view text);
  void ApplyFontAndColor(const TFontDef& font, const TDimensionRec& r);
  // Another model's records, their points moved by offset and their
  // references by the offsets of the tables they name.
  void AppendFrom(const TKorvDataBase& source, const TVector3& offset, int32_t nodeOffset, int32_t lineOffset,
                  int32_t surfaceOffset, int32_t domainOffset);

  // --- Whole-table maintenance ---
  void RenumberNodes(const TSwapLong& map);
  void RenumberLines(const TSwapLong& map);
  void RenumberSurfaces(const TSwapLong& map);
  void RenumberDomains(const TSwapLong& map);
  // The merge's maps: 0 means unchanged.
  void RenumberNodesMerged(const TSwapLong& map);
  void RenumberLinesMerged(const TSwapLong& map);
  void RenumberSurfacesMerged(const TSwapLong& map);
  void RenumberDomainsMerged(const TSwapLong& map);
  void RenumberLayers(const TSwapLong& map);
  // After geometry moved: labels and level marks whose surface or domain no
  // longer holds their point move to one that does, or go. False when
  // records went (the selection then stays cleared).
  bool RebindAnchors();
  void RefreshPoints(int64_t i);
  void RefreshAllPoints();
  void RefreshSelectedPoints();
  bool IsDegenerate(int64_t i) const;
  void PurgeDegenerate();
  bool FindDomainAt(int64_t i, int32_t& domain) const;
  bool FindSurfaceAt(int64_t i, int32_t& surface) const;

 private:
  enum TRefTable { rtNodes, rtLines, rtSurfaces, rtDomains };
  // The references of the table's kind follow map; a record losing one is
  // deleted; then points are refreshed and degenerate records go.
  void Renumber(TRefTable table, const TSwapLong& map);
  // As Renumber, with the new number of each reference (above 0) from follow.
  void RenumberBy(TRefTable table, const std::function<int32_t(int32_t)>& follow);
  // A reference to a merged record follows its survivor; the others keep theirs.
  void RenumberMerged(TRefTable table, const TSwapLong& map);
  void DeleteSelected();
  void Repair(int64_t cutTail);
  void Changed();
  // Whether domain d holds p; during a whole-table pass each domain's
  // local system, outline and holes are made once.
  bool DomainHolds(int64_t d, const TVector3& p) const;
  struct TOutlineCache;
  friend struct TOutlineCache;

  TKorvDataBase* database_ = nullptr;
  int32_t damage_ = 0;
  std::unique_ptr<TSwapBool> savedSelection_;
  // Per domain, its prepared containment test while a cache lives.
  struct TDomainTests;
  mutable std::unique_ptr<TDomainTests> domainTests_;
};
