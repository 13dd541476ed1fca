// Wireframe shapes over their own points, lines and polygons.
#include "model/stores/ObjDrotvaz.h"

#include "model/domains/DBRegioObj.h"

void TDrotvazPoliList::Create() { CreateSimple(int32_t(sizeof(TDrotvazPoliRec)), int32_t(sizeof(TRegioPoliData))); }

int64_t TDrotvazPoliList::AddPolygon(const TRegioPoliDataA& edges, uint8_t flag) {
  TDrotvazPoliRec r{0, 0, flag};
  const int64_t i = Add(&r);
  if (i > 0 && !edges.empty()) AddSubItems(i, int64_t(edges.size()), edges.data());
  return i;
}

void TDrotvazPoliList::GetEdges(int64_t i, TRegioPoliDataA& edges) const {
  edges.resize(size_t(GetSubCount(i)));
  if (!edges.empty()) GetSubItems(i, edges.data());
}

void TObjDrotvaz::Create() {
  points_.Create();
  lines_.Create(&points_);
  polygons_.Create();
  CreateSimple(int32_t(sizeof(TDrotvazEntry)), int32_t(sizeof(TLineNodeRec)));
  // The shapes' runs are the line store itself, so that a line's index in a
  // run is its index among the wireframe's lines.
  SetDataStore(&lines_);
}

void TObjDrotvaz::Clear() {
  polygons_.Clear();
  points_.Clear();
  TLongIndexFile::Clear();
}

int64_t TObjDrotvaz::AddEntry(const TDrotvazEntry& e) {
  TDrotvazEntry copy = e;
  return Add(&copy);
}

int64_t TObjDrotvaz::AddLine(int64_t i, int32_t a, int32_t b) {
  if (i < 1 || i > Count()) return 0;
  const TLineNodeRec r{a, b};
  AddSubItem(i, &r);
  int64_t first, count;
  GetEntry(i, first, count);
  return count > 0 ? first + count - 1 : 0;
}

int64_t TObjDrotvaz::PolygonPoints(const TRegioPoliDataA& edges, TVector3A& points) const {
  points.clear();
  if (edges.empty()) return 0;
  auto node = [&](const TRegioPoliData& e, bool end) {
    TLineNodeRec r;
    lines_.GetLine(e.Line, r);
    return (e.Direction == 2) != end ? r.N2 : r.N1;
  };
  TVector3 p;
  points_.GetCoord(node(edges.front(), false), p);
  points.push_back(p);
  for (const TRegioPoliData& e : edges) {
    points_.GetCoord(node(e, true), p);
    points.push_back(p);
  }
  return int64_t(edges.size());
}
