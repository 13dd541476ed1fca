// The one container of cross-sections: 306-byte section records numbered
// from 1 plus the geometry they own (directory, placed parts, segments,
// contours and contour items), kept in record stores shared by all sections
// of the list. Also the section properties, the parametric shape builders
// and the geometry of the drawing outline, which work on this list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/system/Object.h"
#include "sections/SectionGraph.h"
#include "sections/SzelvenyRec.h"

// Block ids of the six stores in a library file and in an undo snapshot.
class TPackedFile;
class TPaintDevice;
class TSzelvListUndo;

struct TSzelvBlockIds {
  uint16_t Sections, Items, Contours, Segments, Parts, Directory;
};
constexpr TSzelvBlockIds kLibraryBlocks{10, 9, 8, 7, 6, 5};
constexpr TSzelvBlockIds kUndoBlocks{1, 6, 5, 4, 3, 2};
constexpr TSzelvBlockIds kModelBlocks{617, 246, 245, 244, 243, 242};

// Text shown when a section's geometry is broken and cannot be copied.
constexpr int32_t kTextBadSectionGeometry = 443;

class TSzelvenyList : public TObject {
 public:
  TSzelvenyList();
  ~TSzelvenyList() override;
  TSzelvenyList(const TSzelvenyList&) = delete;
  TSzelvenyList& operator=(const TSzelvenyList&) = delete;

  // Exactly one of these, once. Create swaps the large stores; CreatePlain
  // keeps everything in memory; CreateOnBlocks reads the stores in place from
  // the blocks of an open packed file.
  void Create();
  void CreatePlain();
  void CreateOnBlocks(TPackedFile& file, uint16_t items, uint16_t contours, uint16_t segments,
                      uint16_t parts, uint16_t directory, uint16_t sections);

  // --- Section access ---
  int32_t Count() const { return int32_t(sections_.Count()); }
  bool GetSection(int32_t i, TSzelvenyRec& rec) const;
  // Index Count+1 appends. Every change of a section record goes through here.
  virtual void PutSection(int32_t i, const TSzelvenyRec& rec);
  void GetName(int32_t i, std::string& name) const;
  std::string GetName(int32_t i) const;
  int32_t IndexOfName(const std::string& text) const;
  void MakeUniqueName(const std::string& name, int32_t ownIndex, std::string& result) const;
  bool GetGeometryHeader(int32_t i, TSzelvGeomRec& rec) const;
  bool GetSegment(int32_t i, TSzelvSzakaszRec& rec) const;
  bool GetContour(int32_t i, TSzelvKonturRec& rec) const;
  bool GetContourItem(int32_t i, TSzelvKonturElemRec& rec) const;
  bool GetPart(int32_t i, TSzelvReszRec& rec) const;
  int32_t SegmentCount(int32_t section) const;
  int32_t SelectedSegmentCount(int32_t section) const;
  bool HasOnlyHoles(int32_t section) const;

  // --- Adding, replacing, deleting ---
  void InsertFrom(int32_t p, TSzelvenyList& source, int32_t a);
  void AddFrom(TSzelvenyList& source, int32_t a) { InsertFrom(Count() + 1, source, a); }
  void Delete(int32_t i);
  void Clear();
  void DeleteGeometry(int32_t i);
  bool CheckGeometry(int32_t i);
  void MakeSinglePart(int32_t i);

  // --- Storage ---
  void LoadFromFile(TPackedFile& file, const TSzelvBlockIds& ids);
  void SaveToFile(TPackedFile& file, const TSzelvBlockIds& ids);

  // --- Selection of segments and stress points ---
  bool HasSegmentFlag(int32_t segment, uint16_t mask) const;
  void SetSegmentFlag(int32_t segment, uint16_t mask, bool on);
  void SelectAllSegments(bool on);
  void SaveSegmentSelection();
  void RestoreSegmentSelection();
  bool IsStressPointSelected(int32_t slot) const;
  void SelectStressPoint(int32_t slot, bool on);
  void SelectAllStressPoints(int32_t section, bool on);
  int32_t SelectedStressPointCount(int32_t section) const;

  // --- Drawing outline cache ---
  const TSzelvenyGraph& GetGraph(int32_t i);
  // The contours the drawing outline is built from, one per contour of the
  // section in contour order (arcs divided as for drawing); empty for a
  // section that does not exist.
  void GraphContours(int32_t i, std::vector<TGraphContour>& contours) const;
  void InvalidateGraph(int32_t i);
  void ClearGraphs();
  // Bounding box of the geometry; all 0 without segments.
  void GetBounds(int32_t i, double& ymin, double& zmin, double& ymax, double& zmax) const;

  // --- Drawing on a paint device ---
  // Draws section i placed so that (originY, originZ) lands on (targetY,
  // targetZ) after a rotation of rotationDeg; flags as in SectionDrawing.h.
  // The two options and the polyline list are kept for the callers; the
  // drawing does not depend on them.
  void DrawSection(TPaintDevice& d, int32_t i, int32_t option1, int32_t option2,
                   TPoliXYList* polylines, int32_t wallFilter, TColor cellColor,
                   int32_t styleIndex, uint32_t flags, double targetY, double targetZ,
                   double rotationDeg, double originY, double originZ);
  static void RotatePoint(double& y, double& z, double angle, double dy, double dz);
  static void PlacePoint(const TStressPoint& p, double targetY, double targetZ,
                         double rotationDeg, double originY, double originZ, double& y,
                         double& z);
  // The 4 corners of a straight wall about the placed segment p1-p2, the first
  // repeated as a fifth.
  static void WallCorners(const TStressPoint& p1, const TStressPoint& p2, double targetY,
                          double targetZ, double rotationDeg, double originY, double originZ,
                          double t1, double t2, TVector2 corners[5]);
  // Radius, start and end angle (end >= start) and piece count of the arc p1-p2
  // about centre, for a device length unit and a wall thickness.
  static void ArcParameters(const TStressPoint& p1, const TStressPoint& p2, double unit,
                            double thickness, const TStressPoint& centre, double& r,
                            double& a1, double& a2, int32_t& pieces);

  // --- Section properties ---
  void ComputeProperties(int32_t i, float& yc, float& zc, float& i1, float& i2, float& alpha);
  static void RotatePartInertia(double iy, double iz, double iyz, double theta, double& iy2,
                                double& iz2, double& iyz2);
  struct TPolygonProps {
    double A, Iy, Iz, Iyz, It, yc, zc;
  };
  // points: closed (last equals first); may be reversed in place.
  static TPolygonProps PolygonProperties(std::vector<TStressPoint>& points);

  // --- Parametric shapes (appended at Count+1; bad sizes append nothing) ---
  void AddThinPlate(bool singlePart, uint8_t classCode, double t, double l);
  void AddRectangle(uint8_t hole, bool singlePart, double a, double b);
  void AddCircle(uint8_t hole, bool withStressPoints, uint8_t classCode, bool singlePart,
                 double d);
  void AddTube(bool singlePart, uint8_t classCode, double t, double d);
  void AddSolidI(bool singlePart, double a, double b, double c, double d, double e, double f);
  void AddThinI(bool singlePart, uint8_t classCode, double s, double t, double h, double w);
  void AddThinBox(bool singlePart, uint8_t classCode, double ts, double tb, double h, double w);
  void AddPolygon(int32_t n, const TStressPoint* points, float& zc, float& yc, uint8_t kind);

  // --- Editing the geometry of one section ---
  void MergeSection(int32_t t, TSzelvenyList& source, int32_t s, double rotationDeg, double dy,
                    double dz, bool onePart);
  void CopySelected(int32_t t, TSzelvenyList& source, int32_t s, bool centre, float& yc, float& zc);
  void DeleteSelected(int32_t a, float& yc, bool centre, float& zc);
  void MoveSection(int32_t i, double dz, double dy);
  void MoveGeometry(int32_t i, bool withStressPoints, double dz, double dy);
  void RotateSection(int32_t i, bool withStressPoints, double angleDeg, double cy, double cz);
  void MirrorSection(int32_t i, bool withStressPoints, double y1, double z1, double y2, double z2);
  void CentreOnCentroid(int32_t i);
  void MakeClosedCell(int32_t a);
  void DeleteContour(int32_t a, int32_t k);
  void DeleteContourOf(int32_t a, int32_t contour);
  bool StressPointExists(const TSzelvenyRec& rec, const TStressPoint& p, int32_t exceptSlot) const;
  void DeleteStressPoint(TSzelvenyRec& rec, int32_t k);
  bool RemoveDuplicateStressPoints(TSzelvenyRec& rec);
  void OpenPartGap(int32_t a, int32_t n);
  void OpenSegmentGap(int32_t a, int32_t n);
  void OpenContourGap(int32_t a, int32_t n);

  // --- Outline polylines (the caller owns the lists it is given) ---
  // One polyline of the section's outline, holes bridged into it; n pieces
  // for a full circle.
  std::unique_ptr<TAzonPoliListObj> ExportOutline(int32_t i, int32_t n);
  void ContourPolylines(int32_t i, TAzonPoliListObj& list, bool finalPass, double tolerance);
  std::unique_ptr<TAzonPoliListObj> GraphPolylines(int32_t i);

  TSzelvListUndo& Undo() { return *undo_; }
  const TSzelvListUndo& Undo() const { return *undo_; }
  TFlagsObj& SegmentFlags() { return segFlags_; }

 protected:
  TSwapFile& Sections() { return sections_; }

 private:
  void MakeUndo();
  // Applies f to every point of the section's segments, arc centres and
  // part origins.
  template <class F>
  void ForEachGeometryPoint(int32_t i, F&& f);
  void SaveSnapshot(TPackedFile& pf);
  void LoadSnapshot(TPackedFile& pf);
  // Appends a section built from a run of segments and contours (builders).
  int32_t AppendShape(TSzelvenyRec& rec, uint8_t kind, const TGrSzelvSzakaszA& segs,
                      const std::vector<std::pair<uint8_t, std::vector<uint16_t>>>& contours,
                      bool singlePart);
  void GeometryOutline(int32_t i, int32_t n, TAzonPoliListObj& list, int64_t entry);
  void WallProperties(const TGrSzelvSzakaszA& segs, double& A, double& It, double& Iy,
                      double& Iz, double& Iyz) const;

  TSwapFile directory_;
  TSwapFile parts_;
  TSwapFile segments_;
  TSwapFile contours_;
  TSwapFile items_;
  TFlagsObj segFlags_;
  TFlagsObj spFlags_;
  // Held apart, so that the list's users do not read the undo history's
  // class unless they use it.
  std::unique_ptr<TSzelvListUndo> undo_;
  TSwapFile sections_;
  TSwapBool graphBuilt_;
  std::vector<std::unique_ptr<TSzelvenyGraph>> graphs_;
};

// Closed-form properties of the standard shapes.
struct TShapeProps {
  double A = 0, It = 0, Iy = 0, Iz = 0, Iyz = 0;
};
TShapeProps RectangleProperties(double b, double a, bool negate);
TShapeProps CircleProperties(double d, bool negate);
TShapeProps RingProperties(double D, double d);
// Also gives the centroid from the bottom left corner.
TShapeProps ThreeRectangleProperties(double a, double b, double c, double d, double e, double f,
                                     double& yc, double& zc);
void SetRectStressPoints(TSzelvenyRec& rec);
