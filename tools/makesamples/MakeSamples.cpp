// makesamples FOLDER: writes the sample models that ship with the program
// into FOLDER, made through the model database so that they are always in
// the file format of this build:
//   PlaneFrame.kvs  a two-bay plane frame with its supports, its own weight
//                   and a dead load on the beams, and a wind load at the
//                   eaves; held out of its plane as a plane frame needs;
//   Slab.kvs        a plate with an opening, supported at its edges, under
//                   its own weight and a surface load; held in its plane as
//                   a plate needs;
//   SpaceFrame.kvs  a two-storey frame of two by two bays in space, under
//                   its own weight and loads on its beams.
// makesamples --check FILE...: opens each model and says whether it reads
// back whole (exit 1 when one does not).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "sections/SzelvenyRec.h"

namespace {

// A support that holds every direction and rotation.
constexpr double kRigid = 1e10;

// Densities in kg/m3: the weight per volume follows from the gravity.
constexpr double kSteelDensity = 7850, kConcreteDensity = 2500;

// The freedoms a plane model cannot use, held at every node: a frame in the
// X-Z plane moves in x and z and turns about y; a plate in the X-Y plane
// moves in z and turns about x and y. Bits: x, y, z, rx, ry, rz.
constexpr uint8_t kFrameXZHeld = 0x02 | 0x08 | 0x20;
constexpr uint8_t kPlateXYHeld = 0x01 | 0x02 | 0x20;

class TSample {
 public:
  TSample() { db_.Create(); }
  TKorvDataBase& Db() { return db_; }

  int32_t Node(double x, double y, double z) {
    const int32_t n = int32_t(db_.Nodes().AddNode({x, y, z}, 0, false, 0));
    if (held_) db_.Nodes().PutDofMask(n, held_);
    return n;
  }

  // Freedoms held at the nodes and surface edges made from now on.
  void HoldFreedoms(uint8_t held) { held_ = held; }

  int32_t Material(const std::string& name, int32_t kind, double e, double poisson, double density) {
    TMaterialRec m{};
    m.Name.Set(name);
    m.Designation.Set(name);
    m.Kind = kind;
    m.Ex = m.Ey = e;
    m.Poisson = poisson;
    m.Density = density;
    m.AlphaT = 1e-5;
    return int32_t(db_.Materials().AddMaterial(m));
  }

  // A solid rectangle b wide and h high.
  int32_t Rectangle(const std::string& name, double b, double h) {
    TSzelvenyRec s{};
    s.Name.Set(name);
    s.Family = kFamilyRectangle;
    s.A = b * h;
    s.Ay = s.Az = s.A * 5 / 6;
    s.Iy = b * h * h * h / 12;
    s.Iz = h * b * b * b / 12;
    const double a = std::max(b, h), c = std::min(b, h);
    s.It = a * c * c * c * (1.0 / 3 - 0.21 * c / a * (1 - std::pow(c / a, 4) / 12));
    s.Width = s.B = b;
    s.Height = s.H = h;
    s.CentroidLeft = b / 2;
    s.CentroidBottom = h / 2;
    return db_.Sections().AddSection(s);
  }

  int32_t Line(int32_t a, int32_t b, uint8_t kind, int32_t material = 0, int32_t section = 0) {
    TLineAttrRec attr;
    TDBVonalObj::InitAttr(attr);
    attr.Material = material;
    attr.Section = section;
    TLineFpAttrRec fp;
    TDBVonalObj::InitFpAttr(fp);
    if (held_) fp.DofMask = held_;
    const int32_t i = int32_t(db_.Lines().AddLine(TLineNodeRec{a, b}, kind, kind == lkElementEdge, fp, attr));
    db_.Changed({ckLineElements, ckLineFlags, ckLinesAtNodes, ckSurfacesOnLines, ckModified});
    return i;
  }

  // The line between two nodes, made once.
  int32_t Edge(int32_t a, int32_t b) {
    const auto key = std::minmax(a, b);
    auto found = edges_.find(key);
    if (found != edges_.end()) return found->second;
    return edges_[key] = Line(a, b, lkElementEdge);
  }

  int32_t Plate(std::vector<int32_t> corners, int32_t material, float thickness) {
    TSurfaceRec r;
    TDBFeluletObj::InitSurface(r);
    r.CornerCount = uint8_t(corners.size());
    for (size_t k = 0; k < corners.size(); ++k) {
      r.Corners[k] = corners[k];
      r.Edges[k] = Edge(corners[k], corners[(k + 1) % corners.size()]);
    }
    r.Kind = ekPlate;
    r.Material = material;
    r.Thickness = thickness;
    const int32_t i = int32_t(db_.Surfaces().AddSurface(r));
    db_.Changed({ckSurfaceElements, ckSurfacesAtNodes, ckSurfacesOnLines, ckModified});
    return i;
  }

  void Support(int32_t node, bool rotations) {
    TSupportRec r{};
    r.Kind = skGlobal;
    r.Node = node;
    for (int k = 0; k < 6; ++k) r.Stiffness[k] = k < 3 || rotations ? kRigid : 0;
    db_.Supports().AddSupport(r);
    db_.Changed({ckSupports, ckModified});
  }

  // A load case of the given name (the new model's first case is renamed).
  int32_t Case(const std::string& name) {
    TDBTeherEsetObj& cases = db_.LoadCases();
    TTeherEsetRec c{};
    TDBTeherEsetObj::SetCaseName(c, name);
    if (!firstCaseNamed_ && cases.Count() >= 1) {
      firstCaseNamed_ = true;
      TTeherEsetRec first{};
      cases.GetLoadCase(1, first);
      TDBTeherEsetObj::SetCaseName(first, name);
      cases.SetLoadCase(1, first);
      return 1;
    }
    return int32_t(cases.AddCase(c));
  }

  // A force at a node (kN), global.
  void NodalForce(int32_t loadCase, int32_t node, double fx, double fy, double fz) {
    TTeherRec r = Load(loadCase, node, 1);
    SetLoadSingle(r, 9, float(fx));
    SetLoadSingle(r, 13, float(fy));
    SetLoadSingle(r, 17, float(fz));
    db_.Loads().AddLoad(r);
  }

  // A uniform load along a whole beam (kN/m), global.
  void BeamLoad(int32_t loadCase, int32_t beam, double qz) {
    TTeherRec r = Load(loadCase, beam, 4);
    SetLoadSingle(r, 17, float(qz));
    SetLoadSingle(r, 41, float(qz));
    r.Part[57 - 9] = 'G';
    SetLoadSingle(r, 58, 0);
    SetLoadSingle(r, 62, -1);
    db_.Loads().AddLoad(r);
  }

  // A uniform load over a surface element (kN/m²), global.
  void SurfaceLoad(int32_t loadCase, int32_t surface, double qz) {
    TTeherRec r = Load(loadCase, surface, 16);
    for (int k = 0; k < 4; ++k) SetLoadSingle(r, 41 + 4 * k, float(qz));
    r.Part[57 - 9] = 'G';
    db_.Loads().AddLoad(r);
  }

  void SelfWeight(int32_t loadCase, int32_t entity, uint8_t kind) {
    TTeherRec r = Load(loadCase, entity, kind);
    SetLoadSingle(r, 9, 1);
    db_.Loads().AddLoad(r);
  }

  bool Save(const std::string& file) {
    db_.Changed({ckLoadData, ckModified});
    return db_.Save(file, false);
  }

 private:
  static TTeherRec Load(int32_t loadCase, int32_t entity, uint8_t kind) {
    TTeherRec r{};
    r.Case = loadCase;
    r.Entity = entity;
    r.Kind = kind;
    return r;
  }

  TKorvDataBase db_;
  std::map<std::pair<int32_t, int32_t>, int32_t> edges_;
  bool firstCaseNamed_ = false;
  uint8_t held_ = 0;
};

bool PlaneFrame(const std::string& file) {
  TSample s;
  s.HoldFreedoms(kFrameXZHeld);
  const int32_t steel = s.Material("S235", mkSteel, 2.1e8, 0.3, kSteelDensity);
  const int32_t column = s.Rectangle("R300x300", 0.3, 0.3), beam = s.Rectangle("R300x500", 0.3, 0.5);
  std::vector<int32_t> foot, top;
  for (int k = 0; k < 3; ++k) {
    foot.push_back(s.Node(6.0 * k, 0, 0));
    top.push_back(s.Node(6.0 * k, 0, 4));
  }
  std::vector<int32_t> bars, beams;
  for (int k = 0; k < 3; ++k) {
    bars.push_back(s.Line(foot[size_t(k)], top[size_t(k)], lkBeam, steel, column));
    s.Support(foot[size_t(k)], true);
  }
  for (int k = 0; k < 2; ++k) beams.push_back(s.Line(top[size_t(k)], top[size_t(k) + 1], lkBeam, steel, beam));
  bars.insert(bars.end(), beams.begin(), beams.end());
  const int32_t dead = s.Case("Dead"), wind = s.Case("Wind");
  for (int32_t b : bars) s.SelfWeight(dead, b, 9);
  for (int32_t b : beams) s.BeamLoad(dead, b, -20);
  s.NodalForce(wind, top[0], 15, 0, 0);
  return s.Save(file);
}

bool Slab(const std::string& file) {
  TSample s;
  s.HoldFreedoms(kPlateXYHeld);
  const int32_t concrete = s.Material("C25/30", mkConcrete, 3.1e7, 0.2, kConcreteDensity);
  // An 8 m by 6 m plate of 1 m elements with a 2 m by 2 m opening.
  constexpr int nx = 8, ny = 6;
  // Nodes as the elements need them: none inside the opening.
  std::vector<int32_t> node((nx + 1) * (ny + 1), 0);
  auto at = [&](int i, int j) {
    int32_t& n = node[size_t(j * (nx + 1) + i)];
    if (n == 0) n = s.Node(i, j, 0);
    return n;
  };
  auto opening = [](int i, int j) { return i >= 3 && i < 5 && j >= 2 && j < 4; };
  std::vector<int32_t> plates;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      if (!opening(i, j)) plates.push_back(s.Plate({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, concrete, 0.2f));
  // Held along the outer edges.
  for (int i = 0; i <= nx; ++i)
    for (int j : {0, ny}) s.Support(at(i, j), false);
  for (int j = 1; j < ny; ++j)
    for (int i : {0, nx}) s.Support(at(i, j), false);
  const int32_t dead = s.Case("Dead"), live = s.Case("Live");
  for (int32_t p : plates) {
    s.SelfWeight(dead, p, 15);
    s.SurfaceLoad(live, p, -3);
  }
  return s.Save(file);
}

bool SpaceFrame(const std::string& file) {
  TSample s;
  const int32_t concrete = s.Material("C30/37", mkConcrete, 3.3e7, 0.2, kConcreteDensity);
  const int32_t column = s.Rectangle("R400x400", 0.4, 0.4), beam = s.Rectangle("R300x600", 0.3, 0.6);
  constexpr int bays = 2, storeys = 2;
  constexpr double span = 5, height = 3.5;
  std::map<std::tuple<int, int, int>, int32_t> node;
  for (int k = 0; k <= storeys; ++k)
    for (int j = 0; j <= bays; ++j)
      for (int i = 0; i <= bays; ++i) node[{i, j, k}] = s.Node(span * i, span * j, height * k);
  std::vector<int32_t> columns, beams;
  for (int k = 0; k <= storeys; ++k)
    for (int j = 0; j <= bays; ++j)
      for (int i = 0; i <= bays; ++i) {
        if (k == 0) s.Support(node[{i, j, k}], true);
        if (k < storeys) columns.push_back(s.Line(node[{i, j, k}], node[{i, j, k + 1}], lkBeam, concrete, column));
        if (k == 0) continue;
        if (i < bays) beams.push_back(s.Line(node[{i, j, k}], node[{i + 1, j, k}], lkBeam, concrete, beam));
        if (j < bays) beams.push_back(s.Line(node[{i, j, k}], node[{i, j + 1, k}], lkBeam, concrete, beam));
      }
  const int32_t dead = s.Case("Dead"), wind = s.Case("Wind");
  for (int32_t c : columns) s.SelfWeight(dead, c, 9);
  for (int32_t b : beams) {
    s.SelfWeight(dead, b, 9);
    s.BeamLoad(dead, b, -15);
  }
  for (int j = 0; j <= bays; ++j) s.NodalForce(wind, node[{0, j, storeys}], 10, 0, 0);
  return s.Save(file);
}

bool Check(const std::string& file) {
  TKorvDataBase db;
  db.Create();
  if (!db.Open(file, true)) return false;
  return db.NodeCount() > 0 && db.LineCount() > 0 && db.LoadCases().Count() >= 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: makesamples FOLDER | --check FILE...\n");
    return 2;
  }
  if (std::strcmp(argv[1], "--check") == 0) {
    int failed = 0;
    for (int i = 2; i < argc; ++i)
      if (!Check(argv[i])) {
        std::fprintf(stderr, "makesamples: %s does not read back\n", argv[i]);
        ++failed;
      }
    return failed ? 1 : 0;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const std::vector<std::pair<const char*, bool (*)(const std::string&)>> samples = {
      {"PlaneFrame.kvs", PlaneFrame}, {"Slab.kvs", Slab}, {"SpaceFrame.kvs", SpaceFrame}};
  for (const auto& [name, make] : samples)
    if (!make(folder + name)) {
      std::fprintf(stderr, "makesamples: %s%s cannot be written\n", folder.c_str(), name);
      return 1;
    }
  return 0;
}
