// The engine behind the transformation tools: a selection is copied or moved
// through a point mapping (translation, rotation, mirror, scale), and what
// hangs on its nodes and lines follows: line elements with their releases,
// supports, local-system references, loads and dimension lines. Where a copy
// lands on nodes, lines or supports that exist they are reused and receive
// the source's data. Needs no display; undo is the caller's step.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"

class TKorvDataBase;

enum class TTransformTool : uint8_t { Translate = 0, Rotate = 1, Mirror = 2, Scale = 3 };

struct TPointTransform {
  TTransformTool Tool = TTransformTool::Translate;
  std::function<TVector3(const TVector3&)> Map;
  TVector3 operator()(const TVector3& p) const { return Map(p); }
};

// A direction that a mapping turns less than this (cosine) needs no reference.
constexpr double kDirectionTolerance = 0.9999;

// Maps local-system references through a transformation, once per source
// reference; equal references are shared.
class TReferenceMapper {
 public:
  TReferenceMapper(TKorvDataBase& db, const TPointTransform& t) : db_(db), t_(t) {}
  // The reference a copy uses in place of r (r itself when scaling, 0 for 0).
  int32_t CopyReference(int32_t r);
  // A vector reference holding direction d as the mapping leaves it
  // (transformed) or as it is now; 0 when the mapping does not turn d or
  // when scaling.
  int32_t MakeOrientationReference(const TVector3& direction, bool transformed);
  // The transformed record; a plane whose mapped points are collinear stays.
  void TransformRecord(const TReferenceRec& in, TReferenceRec& out) const;
  std::unordered_map<int32_t, int32_t>& Map() { return map_; }

 private:
  TKorvDataBase& db_;
  const TPointTransform& t_;
  std::unordered_map<int32_t, int32_t> map_;
};

// Source index -> index of its copy, 0 without copy (index 0 unused).
struct TCopyMaps {
  std::vector<int32_t> Node, Line;
  std::vector<uint8_t> Reversed;  // the copy of the line runs the other way
  int32_t NodeCount = 0, LineCount = 0;  // the counts before the copy
  int32_t NodeOf(int32_t n) const { return n >= 1 && size_t(n) < Node.size() ? Node[size_t(n)] : 0; }
  int32_t LineOf(int32_t l) const { return l >= 1 && size_t(l) < Line.size() ? Line[size_t(l)] : 0; }
  bool IsReversed(int32_t l) const { return l >= 1 && size_t(l) < Reversed.size() && Reversed[size_t(l)]; }
};

// One copy of the gathered nodes and lines. A mapped node that lands on an
// existing node (found through the node index) reuses it, a line between
// two nodes already joined reuses that line; lines are stored with their end
// nodes ascending, and a line whose ends came out descending is reversed.
// A line whose two ends land on one node has no copy.
TCopyMaps CopyGeometry(TKorvDataBase& db, const TPointTransform& t, const std::vector<int32_t>& nodes,
                       const std::vector<int32_t>& lines);

struct TCopyOptions {
  bool Attached = true;    // domains, surface elements, node attributes, line data, supports, members,
                           // interface elements
  bool Loads = true;       // loads on copied nodes and lines
  bool Dimensions = true;  // the selected dimension lines
  // Supports and loads from these numbers on were made by earlier copies of
  // the same apply: they are never copied again (a support a copy put on a
  // gathered node would otherwise climb up a stack of copies); 0 takes all.
  int64_t SupportSources = 0;
  int64_t LoadSources = 0;
};

// Brings onto one copy what hangs on the copied nodes and lines.
class TCopyAttached {
 public:
  TCopyAttached(TKorvDataBase& db, const TPointTransform& t) : db_(db), t_(t), refs_(db, t) {}
  void Run(const TCopyMaps& maps, const std::vector<int32_t>& nodes, const std::vector<int32_t>& lines,
           const TCopyOptions& options);
  TReferenceMapper& References() { return refs_; }
  // The loads gathered with the selection onto this copy: point loads in a
  // domain or on a surface element at their mapped position, other single
  // loads as they are, line loads drawn on domains (an open stored
  // polyline) laid from their mapped vertices, and polygon loads chained
  // into closed contours, mapped and laid over what lies under them (a
  // group that is neither is not placed). Returns what this copy made, as the buffer of the next
  // copy of a copy: the records and their load numbers.
  struct TMadeLoads {
    std::vector<TTeherRec> Records;
    std::vector<int32_t> Indices;
  };
  TMadeLoads GatheredLoads(const std::vector<TTeherRec>& buffer);
  // The domains and surface elements the last Run added (not those reused),
  // for the parts the active view shows.
  const std::vector<int32_t>& NewDomains() const { return newDomains_; }
  const std::vector<int32_t>& NewSurfaces() const { return newSurfaces_; }

 private:
  void Domains(const TCopyMaps& m);
  // Polygon loads that a new domain or hole may cover are laid again.
  void MarkPolygonsOver(int64_t domain);
  void SurfaceElements(const TCopyMaps& m);
  void NodeAttributes(const TCopyMaps& m, const std::vector<int32_t>& nodes);
  void LineData(const TCopyMaps& m, const std::vector<int32_t>& lines);
  void Supports(const TCopyMaps& m, int64_t sources);
  void Members(const TCopyMaps& m);
  void Interfaces(const TCopyMaps& m);
  void EdgeAndCornerFlags(const TCopyMaps& m);
  void RigidBodies();
  void Loads(const TCopyMaps& m, int64_t sources);
  void Dimensions(const TCopyMaps& m);

  TKorvDataBase& db_;
  const TPointTransform& t_;
  TReferenceMapper refs_;
  std::unordered_map<int32_t, int32_t> supportMap_;
  std::unordered_map<int32_t, int32_t> surfaceMap_;
  std::unordered_map<int32_t, int32_t> domainMap_;
  bool rebuildRigidBodies_ = false;  // the line step met a rigid-body line
  std::vector<int32_t> newDomains_, newSurfaces_;
};

// Moves the gathered nodes in place with what stores its own geometry.
class TMoveAttached {
 public:
  TMoveAttached(TKorvDataBase& db, const TPointTransform& t) : db_(db), t_(t), refs_(db, t) {}
  // Before the nodes move: line and surface elements and domains that take
  // their orientation from their geometry and would turn get a reference
  // holding it.
  void PinOrientations(const std::vector<int32_t>& nodes);
  // Writes the mapped coordinates; the coordinates before are kept.
  void MoveNodes(const std::vector<int32_t>& nodes);
  // After the nodes moved: references split, rewritten or merged, nodal
  // and line loads' references and dimension points follow.
  void UpdateAfterMove(const std::vector<int32_t>& nodes);

 private:
  bool Moves(int32_t node) const { return node >= 1 && size_t(node) < moving_.size() && moving_[size_t(node)]; }
  bool LineMoves(int32_t line) const;
  bool LineMovesWholly(int32_t line) const;
  bool SurfaceMoves(int64_t s) const;
  bool SurfaceMovesWholly(int64_t s) const;
  // Some edge line of the domain has a moving end.
  bool DomainTouched(int64_t d) const;
  bool DomainMovesWholly(int64_t d) const;
  int32_t MoveReference(int32_t r);

  TKorvDataBase& db_;
  const TPointTransform& t_;
  TReferenceMapper refs_;
  std::vector<uint8_t> moving_;
  std::vector<uint8_t> movedOnly_;
  std::unordered_map<int32_t, TVector3> backup_;
};

// A per-corner (kind 16) or per-edge (kind 17) load of an element whose
// record `was` becomes `now` (the same corners and edges, in another order
// or turned): the values follow their corners and edges, an edge that runs
// the other way has its two ends swapped. False when nothing moved or the
// two do not hold the same corners and edges.
bool ReorderElementLoad(const TTeherRec& in, const TSurfaceRec& was, const TSurfaceRec& now, TTeherRec& out);

// Closes the pieces (start, end) of one polygon load into contours: a piece
// starting where the chain ends goes behind it, one ending where it starts
// in front; chains whose ends meet are joined. Only closed contours are
// returned (their vertices, the closing one not repeated); pieces that never
// close are dropped. Ends on any input.
std::vector<std::vector<TVector3>> ChainPolygonPieces(const std::vector<std::pair<TVector3, TVector3>>& pieces,
                                                      double tolerance);

// Whether a stored polygon entry's vertices are an open polyline (a line load
// drawn on domains) that holds the given pieces: at least two finite
// vertices, the last apart from the first, and every piece's ends on it.
bool IsOpenPolylineOf(const std::vector<TVector3>& vertices, const std::vector<std::pair<TVector3, TVector3>>& pieces,
                      double tolerance);
