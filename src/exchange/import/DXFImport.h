// The DXF reader: an ASCII drawing becomes a wireframe of points and lines
// in metres (for nodes and lines of the model) and a background geometry of
// points, lines and arcs on the drawing's layers. Curves are cut into chords
// within the maximum deviation for the wireframe and kept as arcs in the
// geometry; block references are expanded, nested ones too. A damaged file
// ends with an error code and never a crash, a hang or an allocation the
// file does not justify.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/background/GeomList.h"
#include "foundation/geometry/CspKoordObj.h"
#include "foundation/geometry/VonalObj.h"

// Error codes of the reader.
enum : int32_t {
  kDXFNoError = 0,
  kDXFBadGroupCode = 1,
  kDXFNoEOF = 2,
  kDXFBadReal = 3,
  kDXFBadInteger = 4,
  kDXFBadSection = 5,
  kDXFBadEntities = 7,
  kDXFBadMesh = 8,
  kDXFBadBlock = 9,
  kDXFCannotOpen = 10,
};

// Plane codes: the drawing's X-Y plane becomes the model's X-Z plane (0),
// stays (1 and 3) or becomes the Y-Z plane (2).
enum : uint8_t { kDXFPlaneXZ = 0, kDXFPlaneXY = 1, kDXFPlaneYZ = 2, kDXFPlaneNone = 3 };

// The most wireframe points and geometry items one drawing may expand to;
// beyond it a block reference counts as unresolvable.
constexpr int64_t kDXFMaxItems = int64_t(1) << 25;
// The most chords one curve is cut into.
constexpr int32_t kDXFMaxSegments = 1 << 16;

class TUndoProgress;

class TDXFImportObj {
 public:
  // lengthUnit: 1 mm, 2 cm, 3 dm, 4 m, 5 in, 6 ft, 7 yd.
  TDXFImportObj(const std::string& fileName, int32_t lengthUnit, double tolerance,
                double maxDeviation);
  ~TDXFImportObj();
  TDXFImportObj(const TDXFImportObj&) = delete;
  TDXFImportObj& operator=(const TDXFImportObj&) = delete;

  uint8_t Plane = kDXFPlaneNone;
  // Told the text number of each stage as it starts.
  std::function<void(int32_t textId)> OnProgress;
  // Told the bytes read of the file so far and its size, as a pass over it
  // goes on.
  std::function<void(int64_t done, int64_t total)> OnPosition;

  // 0 on success, else the error code; merge joins coincident points.
  int32_t Read(bool merge);
  // The same with its stages on the progress bar (none: nothing shown):
  // each stage's text as the caption, the passes over the file with the
  // share of it read; the bar is finished on every way out.
  int32_t Read(bool merge, TUndoProgress* bar);
  int32_t ErrorCode() const { return error_; }
  int32_t LineCounter() const { return lineCounter_; }
  // Title "|" message of the current error; empty when there is none.
  void GetErrorText(std::string& text) const;
  void Translate(const TVector3& v);
  void TranslateBack(const TVector3& v) { Translate({-v.x, -v.y, -v.z}); }

  TCspKoordObj& Points() { return points_; }
  TVonalObj& Lines() { return lines_; }
  TGeomList& Geometry() { return *geometry_; }
  // Hands the geometry over to a new owner (the reader keeps an empty one).
  std::unique_ptr<TGeomList> TakeGeometry();

  // Metres per unit of the file (1 for an unknown unit).
  static double UnitFactor(int32_t lengthUnit);
  // Pen style of a line-type name (upper-cased by the caller).
  static int32_t PenStyleOfLineType(const std::string& upperName);
  // Colour value of a colour index (its absolute value).
  static int32_t ColorOfIndex(int32_t index);

 private:
  struct TPair {
    int32_t code = 0;
    std::string text;  // string values (UTF-8)
    double real = 0;
    int32_t integer = 0;
  };
  struct TBlockRec {
    bool defined = false;
    std::string name;
    TVector3 base{};
    int64_t firstPoint = 0, lastPoint = 0, firstLine = 0, lastLine = 0;
    int32_t geometry = -1;
  };
  struct TEntity {
    std::vector<TVector3> vertices;
    std::vector<double> bulges;  // per vertex (light-weight polylines and vertices)
    std::string name;
    bool named = false;
    double radius = 0;
    int32_t g71 = 0, g72 = 0, g73 = 0, g74 = 0;
    int32_t lineType = -1, color = -1;
    float weight = -1.0f;
    bool paper = false;
    // Kept across entities.
    int32_t layer = 0;
    double elevation = 0, s41 = 1, s42 = 1, s43 = 1, s44 = 0, s45 = 0, a50 = 0, a51 = 0;
    int32_t g66 = 0, g70 = 0, g75 = 0, g90 = 0;
    TVector3 extrusion{0, 0, 1};
  };
  // An arc of a bulged polyline segment, for the geometry.
  struct TPendingArc {
    TVector3 start;
    double sweep;
    TVector3 centre;
  };
  // Where the handlers put what they read: the drawing or a block.
  struct TTarget {
    TCspKoordObj* points;
    TVonalObj* lines;
    TGeomList* geometry;
    bool inBlocks;
  };

  // ---- the file ----
  bool OpenFile();
  void Rewind();
  // The next piece of the file into the buffer; false at its end.
  bool Refill();
  bool ReadLine(std::string& line);
  bool ReadPair();
  void Fail(int32_t code);
  bool Stopped() const { return stop_; }
  bool Is0(const char* keyword) const;

  // ---- sections ----
  int32_t ReadSectionHeader();
  void SkipSection();
  void ReadHeaderSection();
  void ReadTables();
  void ReadLayers();
  void ReadBlocks(int32_t pass);
  void ReadEntities();
  void DispatchEntity(TTarget& t);
  bool ReadEntityHeader(int32_t n);

  // ---- handlers ----
  void DoLine(TTarget& t);
  void DoPoint(TTarget& t);
  void DoCircle(TTarget& t);
  void DoArc(TTarget& t);
  void DoSolid(TTarget& t);
  void DoFace(TTarget& t);
  void DoPolyline(TTarget& t);
  void DoLwPolyline(TTarget& t);
  void DoInsert(TTarget& t);

  // ---- results ----
  int64_t AddPoint(TTarget& t, const TVector3& p);
  void AddLine(TTarget& t, int64_t a, int64_t b);
  void AddGeomPoint(TTarget& t, const TVector3& p);
  void AddGeomLine(TTarget& t, const TVector3& a, const TVector3& b);
  void AddGeomArc(TTarget& t, const TVector3& start, double sweep, const TVector3& centre,
                  const TVector3& normal);
  // Chords of a curve as wireframe points and lines, and as geometry lines
  // when asked (curves the geometry cannot keep as arcs).
  void AddPolyline(TTarget& t, const std::vector<TVector3>& pts, bool geometryLines);
  // An arc segment of a polyline between two vertices with a bulge.
  void AddBulge(TTarget& t, const TVector3& a, const TVector3& b, double bulge,
                const TVector3& normal, std::vector<TVector3>& out);
  int32_t ArcSegments(double radius, double sweepDegrees) const;
  bool TooMany(const TTarget& t, int64_t more);
  void ToWorld(TVector3& p) const;  // object system of the entity -> world
  TVector3 Scaled(const TVector3& p) const { return {p.x * unit_, p.y * unit_, p.z * unit_}; }
  int32_t LayerIndex(const std::string& name);
  int32_t ItemLayer();  // the current layer, "0" when none was named yet
  int32_t FindBlock(const std::string& name) const;

  // ---- after reading ----
  void MergeWireframe();
  void ApplyPlane();
  void FillFileRecord();

  std::string fileName_;
  int32_t lengthUnit_;
  double unit_;
  double tolerance_;
  double maxDeviation_;
  int32_t error_ = 0;
  int32_t lineCounter_ = 0;
  bool stop_ = false;
  bool inEntities_ = false;
  bool vertexCountError_ = false;
  int32_t codePage_ = 0;  // 0: texts are UTF-8
  TVector3 offset_{};

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  size_t bufferSize_ = 0;
  size_t bufPos_ = 0, bufLen_ = 0;
  bool eof_ = false;
  int64_t fileBytes_ = 0, bytesRead_ = 0;
  TPair pair_;
  std::string lastString_;
  std::string line_;

  TCspKoordObj points_;
  TVonalObj lines_;
  std::unique_ptr<TGeomList> geometry_;
  TCspKoordObj blockPoints_;
  TVonalObj blockLines_;
  std::vector<TBlockRec> blocks_;
  std::unordered_map<std::string, int32_t> blockIndex_;
  std::vector<std::unique_ptr<TGeomList>> blockGeometry_;
  std::unordered_map<std::string, int32_t> layerIndex_;
  int32_t currentBlock_ = -1;  // the block being defined
  bool currentDefined_ = true;  // cleared by a reference it cannot expand yet
  TVector3 ocsX_{1, 0, 0}, ocsY_{0, 1, 0}, ocsN_{0, 0, 1};
  std::vector<TPendingArc> pendingArcs_;
  TEntity e_;
  std::vector<int64_t> vertexList_;
};

// Reads a stored drawing again for the background geometry (the foundation's
// reread hook): the geometry moved by the record's offset, or nullptr with
// the reader's message.
std::unique_ptr<TGeomList> ReadDXFForBackground(const TDXFFileRec& rec, std::string& error);
// Makes the background geometry reread drawings through this reader.
void InstallDXFReader();
