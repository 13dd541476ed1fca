// The architectural model kept inside every model: walls, slabs, roofs,
// columns and beams of an architect's building as solid objects on floors
// and layers, with their fills. The model database owns it and writes it
// into the model file; the views draw it through its wireframe.
//
// Each store is one contiguous array of its records; an object owns a run of
// polygons and a run of structural polygons, a polygon a run of vertices and
// a run of openings, an opening and a structural polygon a run of vertices.
// Runs are 1-based (first record, count), as the model file holds them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/background/LayerListFile.h"
#include "foundation/geometry/VectorGeom.h"
#include "model/arch/ArchRecords.h"

class TArchFloorBatch;
class TKorvDataBase;
class TPackedFile;
class TObjDrotvaz;
struct TDomainProps;
struct TLineAttrRec;

// Vertex v of polygon p in model coordinates: v times the matrix, plus the
// origin.
TVector3 ArchVertexToWorld(const TArchPolygonRec& p, const TArchVertexRec& v);

// Object kinds.
enum : uint16_t { akWall = 1, akSlab = 2, akRoof = 3, akColumn = 4, akBeam = 5, akKindCount = 6 };
// Flag word bits.
constexpr uint16_t kArchSelected = 0x8000;
constexpr uint16_t kArchSavedSelection = 0x4000;
// The mark of lines made from architectural objects (line flags).
constexpr uint16_t kArchLineMark = 0x1000;
// Spring values of a support made from an object; all zero: no support.
using TArchStiffness = std::array<double, 6>;
// Section shape codes of the section library.
constexpr int32_t kArchShapeCircular = 104;
constexpr int32_t kArchShapeRectangular = 105;

class TArchModell {
 public:
  using TFloorInsertedEvent = std::function<void(int32_t floor, bool visible)>;

  explicit TArchModell(TKorvDataBase* database);
  ~TArchModell();
  TArchModell(const TArchModell&) = delete;
  TArchModell& operator=(const TArchModell&) = delete;

  // Every store, the count cache and the wireframe emptied.
  void Clear();
  // The same, but layers, fills and floors stay.
  void ClearGeometry();

  // Reads the blocks of the architectural model. False (and the model left
  // empty) when a block does not hold whole records: the caller keeps the
  // blocks as they were read. Runs are checked by Validate.
  bool LoadFromModelFile(const TPackedFile& file);
  void SaveToModelFile(TPackedFile& file) const;
  // The blocks, in writing order.
  static const std::vector<uint16_t>& BlockIds();
  // Removes objects whose layer, fill, floor, kind or any run lies outside
  // its store, or whose geometry is not finite; error 105 with their number
  // goes to the database's error list. The number removed.
  int32_t Validate();

  // Reads an .ach file; true when at least one object was read.
  bool ReadAch(const std::string& fileName);
  // The import of an .ach file: the file is read into a model of its own
  // first, and only when that read found objects do they replace every
  // object of this one (layers, fills and floors stay). False, and nothing
  // changed, when the file gave no object.
  bool LoadArchModel(const std::string& fileName);
  // Objects the last ReadAch skipped because a record was missing or bad.
  int32_t SkippedObjects() const { return skipped_; }

  // --- Objects ---
  int32_t GetObjectCount() const { return int32_t(objects_.size()); }
  bool GetObject(int32_t i, TArchObjectRec& r) const;
  uint16_t GetObjectType(int32_t i) const;
  int32_t GetObjectFloor(int32_t i) const;
  void GetObjectLayers(int32_t i, TArchRetegV& layers) const;

  // --- Floors: levels sorted descending, floor 1 the highest ---
  int32_t GetFloorCount() const { return int32_t(floors_.size()); }
  int32_t GetFloorLevel(int32_t floor) const;  // -100 out of range
  void GetFloorLevelText(int32_t floor, std::string& text) const;
  void GetFloorName(int32_t floor, std::string& text) const;
  static void GetTypeName(int32_t kind, std::string& text);
  int32_t FindOrInsertFloor(int32_t level);
  const TObjTipSzintA& GetTypeFloorCounts();
  void ClearCountsCache() { counts_.clear(); }
  std::array<int32_t, 6> CountSelectedByType() const;

  // --- Flags ---
  bool HasFlag(int32_t i, uint16_t mask) const;
  void SetFlagState(int32_t i, uint16_t mask, bool on);
  void SelectAll(bool on);
  int32_t SelectedCount() const;
  void SaveSelection();
  void RestoreSelection();

  // --- Changes ---
  // Deletes object index, or every selected one for 0, compacting every
  // store in one pass; the element links follow.
  void DeleteObjects(int32_t index);
  // Appends a copy of object i of source; false (nothing added) when it is
  // out of range or has no layer to copy.
  bool MergeObject(const TArchModell& source, int32_t i);
  // A part of the model for every floor and kind that has objects and no
  // part made for it yet.
  void CreateFloorTypeParts();

  // --- Geometry ---
  int32_t GetPolygonCount(int32_t object) const;
  bool GetPolygon(int32_t object, int32_t polygon, TArchPolygonRec& r) const;
  void GetPolygonVertices(int32_t object, int32_t polygon, TVector3A& points) const;
  void GetPolygonWorldVertices(int32_t object, int32_t polygon, TVector3A& points) const;
  void GetThicknessRange(int32_t object, double& minimum, int32_t polygon, double& maximum) const;
  double GetObjectMinThickness(int32_t object) const;
  double GetObjectMaxThickness(int32_t object) const;
  double GetSurfaceThickness(int32_t object) const;
  double GetThickestLayer(int32_t object) const;
  // Wall height, slab thickness, column length, beam depth; 0 otherwise.
  double GetObjectSize(int32_t object) const;
  void GetPolygonMatrix(int32_t object, int32_t polygon, double (&matrix)[9]) const;
  void GetLocalExtents(int32_t object, double& width, double& depth) const;
  double GetLocalWidth(int32_t object) const;
  double GetLocalDepth(int32_t object) const;
  void GetSectionSizeSorted(int32_t object, double& smaller, double& larger) const;
  int32_t GetSectionShape(int32_t object) const;
  // "ACH_" and the width, for a rectangle "x" and the depth, in whole
  // display units of section dimensions (halves to even).
  static std::string SectionName(bool circular, double width, double depth, double unitFactor);
  // The section of the model's list for the column or beam's shape with
  // that depth: a section of its name or a numbered variant that describes
  // the same circle or rectangle, or a new one; 0 when the shape is empty.
  int32_t MakeSection(int32_t object, double depth);
  int32_t GetObjectSection(int32_t object);

  // --- Wireframes ---
  TObjDrotvaz& GetWireframe();
  void BuildWireframe();
  void ClearWireframe();
  // A new wireframe of the structural polygons of object (0: every selected).
  std::unique_ptr<TObjDrotvaz> BuildStructuralWireframe(int32_t object) const;
  double GetWallHeight(int32_t object, int32_t polygon) const;
  double GetMemberLength(int32_t object) const;
  // Pairs of points: the edges of the wall's lowest (or highest) line.
  void GetWallEdgeSegments(int32_t object, bool lower, TVector3A& points, int32_t polygon) const;

  // --- Conversion to structural elements ---
  // The domains of a wall, slab or roof, with the block's thickness (0:
  // measured, negative: the thickest layer); a stiffness block that is not
  // all zero puts supports along the lower edge of a wall's domains.
  void SurfaceToDomains(int32_t object, const TDomainProps& props, const TArchStiffness& stiffness);
  // The bar or rib of a column or beam (line kind lkBeam or lkRib); a
  // stiffness block that is not all zero supports a column's lower end.
  void ObjectToLine(int32_t object, uint8_t lineKind, const TArchStiffness& stiffness,
                    const TLineAttrRec& attribute);
  void ObjectToSupports(int32_t object, const TArchStiffness& stiffness, bool lower);
  bool ColumnToSupports(int32_t object, const TArchStiffness& stiffness, bool lowerEnd);
  // True when at least one support was made or changed.
  bool WallToLineSupports(int32_t object, const TArchStiffness& stiffness, bool lowerEdge, int32_t domain);
  // The rib's section reaches from the slab's top to the beam's bottom.
  void SetRibEccentricity(int32_t object, int64_t line);
  // The reference that turns the line's local z to the object's local y;
  // 0 when the default rule already does.
  int32_t GetLineReference(int32_t object, const TVector3& point);
  // Holes the conversion skipped: without a domain of their own contour.
  int32_t SkippedHoles() const { return skippedHoles_; }
  void ResetSkippedHoles() { skippedHoles_ = 0; }

  TKorvDataBase* Database() const { return database_; }
  TFloorInsertedEvent OnFloorInserted;

  // The stores, read by the reader, the conversion and the tests.
  std::vector<TArchObjectRec> objects_;
  std::vector<TArchPolygonRec> polygons_;
  std::vector<TArchVertexRec> vertices_;
  std::vector<TArchOpeningRec> openings_;
  std::vector<TArchVertexRec> openingVertices_;
  std::vector<TArchPolygonRec> statPolygons_;
  std::vector<TArchVertexRec> statVertices_;
  std::vector<TLayerRec> layers_;
  std::vector<TArchFillRec> fills_;
  std::vector<TArchFillData> fillData_;
  std::vector<uint16_t> flags_;
  std::vector<int32_t> floors_;

  // --- Layers and fills ---
  // The layer of that name (letter case ignored) or a new one.
  int32_t AddLayer(int32_t id, const std::string& name, int32_t color, uint8_t penStyle, float weight,
                   uint16_t flags);
  int32_t LayerIndexOfId(int32_t id) const;
  int32_t FillIndexOfId(int32_t id) const;
  int32_t FillIndexOfSimpleId(int32_t id) const;
  int32_t FillIndexOfCompositeId(int32_t id) const;
  int32_t FindOrAddFill(const std::string& name, int32_t id, bool composite, double thickness);
  int32_t SetCompositeFill(const std::string& name, int32_t id, const TArchFillDataA& components,
                           double thickness);
  int32_t CopyFill(const TArchModell& source, int32_t fill);

 private:
  // MergeObject with the floor's key taken from a batch of arriving objects.
  bool MergeObject(const TArchModell& source, int32_t i, TArchFloorBatch& floors);
  // Removes the objects whose keep[i - 1] is false; links follow the map.
  void Compact(const std::vector<uint8_t>& keep);
  void Changed();
  // Whether every run lies back to back in the order of its owners.
  bool RunsInOrder() const;

  TKorvDataBase* database_;
  TObjTipSzintA counts_;
  std::unique_ptr<TObjDrotvaz> wireframe_;
  int32_t skipped_ = 0;
  int32_t skippedHoles_ = 0;
  // Which blocks the loaded file held: those are written back even when
  // empty, so that a file read and saved again keeps every block it had.
  std::vector<uint16_t> loadedBlocks_;
};
