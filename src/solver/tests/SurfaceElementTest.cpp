// Protects the membrane and plate kinds: patch tests, convergence to closed-form
// answers on refinement, surface loads and the hand-over of their results.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "solver/Curve.h"
#include "solver/ElementKinds.h"
#include "solver/ModalAnalysis.h"
#include "solver/Plate.h"
#include "solver/tests/InputWriter.h"

namespace solver {
namespace {

using test::InputWriter;
using test::ResultModel;
using test::TempDir;

class SurfaceModel : public ResultModel {
 public:
  void MembraneQ8Results(const double* v, int32_t i) override { Keep(v, i, 8 * 3); }
  void MembraneT6Results(const double* v, int32_t i) override { Keep(v, i, 6 * 3); }
  void PlateQ9Results(const double* v, int32_t i) override { Keep(v, i, 9 * 6); }
  void PlateT6Results(const double* v, int32_t i) override { Keep(v, i, 6 * 6); }
  void PlateQ9StiffnessData(const double* v) override { stiffness.assign(v, v + 6 * forces.size()); }
  void WinklerQ8SupportResults(const double* v, int32_t i) override { KeepBed(v, i, 8 * 3); }
  void WinklerT6SupportResults(const double* v, int32_t i) override { KeepBed(v, i, 6 * 3); }
  void KeepBed(const double* v, int32_t i, int n) {
    beds.resize(size_t(i));
    beds[size_t(i - 1)].assign(v, v + n * CaseCount);
  }
  void Keep(const double* v, int32_t i, int n) {
    forces.resize(size_t(i));
    forces[size_t(i - 1)].assign(v, v + n * CaseCount);
  }
  void EigenResults(int32_t, int32_t count, const double* values, const double*) override {
    eigenvalues.assign(values, values + count);
  }
  std::vector<std::vector<double>> forces, beds;
  std::vector<double> stiffness, eigenvalues;
};

enum class Shape { Q8, Q9, T6 };

// A rectangle [0, a] x [0, b] in the XY plane, nx x ny cells, on a grid of
// (2nx + 1) x (2ny + 1) nodes; the last node is the reference direction X.
struct Mesh {
  Shape shape;
  int nx, ny;
  double a, b;
  int Columns() const { return 2 * nx + 1; }
  int Id(int i, int j) const { return j * Columns() + i + 1; }
  std::vector<std::vector<int>> Elements() const {
    std::vector<std::vector<int>> e;
    for (int ey = 0; ey < ny; ++ey)
      for (int ex = 0; ex < nx; ++ex) {
        const int i = 2 * ex, j = 2 * ey;
        auto n = [&](int di, int dj) { return Id(i + di, j + dj); };
        if (shape == Shape::T6) {
          e.push_back({n(0, 0), n(1, 0), n(2, 0), n(1, 1), n(0, 2), n(0, 1)});
          e.push_back({n(2, 2), n(1, 2), n(0, 2), n(1, 1), n(2, 0), n(2, 1)});
        } else {
          std::vector<int> q{n(0, 0), n(1, 0), n(2, 0), n(2, 1), n(2, 2), n(1, 2), n(0, 2), n(0, 1)};
          if (shape == Shape::Q9) q.push_back(n(1, 1));
          e.push_back(q);
        }
      }
    return e;
  }
  bool Used(int i, int j) const { return shape != Shape::Q8 || i % 2 == 0 || j % 2 == 0; }
  bool Centre(int i, int j) const { return shape == Shape::Q9 && i % 2 == 1 && j % 2 == 1; }
};

// Writes the mesh's nodes (codes from the callback), its elements of the
// keyword, and the reference node.
template <class Codes, class Move>
int AddMesh(InputWriter& in, const Mesh& m, const std::string& keyword, double t, int status, Codes codes,
            Move move) {
  for (int j = 0; j <= 2 * m.ny; ++j)
    for (int i = 0; i <= 2 * m.nx; ++i) {
      double x = m.a * i / (2 * m.nx), y = m.b * j / (2 * m.ny);
      move(i, j, x, y);
      in.AddNode(x, y, 0, m.Used(i, j) ? codes(i, j) : std::array<int, 6>{1, 1, 1, 1, 1, 1});
    }
  const int ref = in.AddNode(1, 0, 0, {1, 1, 1, 1, 1, 1});
  for (const auto& e : m.Elements()) {
    std::string s;
    char b[64];
    for (int n : e) std::snprintf(b, sizeof b, "%8d", n), s += b;
    std::snprintf(b, sizeof b, "%8d%8d %.15g %d 0", ref, 1, t, status);
    in.Kind(keyword).Raw.push_back(s + b);
  }
  return ref;
}

const auto kNoMove = [](int, int, double&, double&) {};

// Bed elements under the mesh's elements (a nine-node element's centre left
// out) with curves Wx, Wy, Wz.
void AddBed(InputWriter& in, const Mesh& m, const std::string& keyword, int ref, int wx, int wy, int wz) {
  int e = 0;
  for (auto nodes : m.Elements()) {
    if (nodes.size() == 9) nodes.pop_back();
    std::string s = std::to_string(++e);
    for (int n : nodes) s += " " + std::to_string(n);
    in.Kind(keyword).Raw.push_back(s + " " + std::to_string(ref) + " " + std::to_string(wx) + " " +
                                   std::to_string(wy) + " " + std::to_string(wz));
  }
}

// A uniform surface load (vx, vy, vz) on every element of a kind.
void UniformLoad(InputWriter& in, const std::string& keyword, int elements, int nodes, double vx, double vy,
                 double vz) {
  char b[128];
  std::snprintf(b, sizeof b, "1 %.15g %.15g %.15g", vx, vy, vz);
  for (int e = 1; e <= elements; ++e) {
    std::string rest;
    for (int k = 1; k <= nodes; ++k) rest += (k > 1 ? "\n" : "") + std::string(b);
    in.ElementLoad(keyword, e, 1, 'V', rest);
  }
}

std::unique_ptr<SurfaceModel> RunSurface(const TempDir& dir, const InputWriter& in) {
  dir.Write("m.IN", in.Text());
  auto m = std::make_unique<SurfaceModel>();
  m->Create(dir.Path("m"));
  m->Run();
  return m;
}

// Isotropic material: curves 1 (E), 2 (G).
void Isotropic(InputWriter& in, double E, double nu) {
  in.Moduli = {E, E / (2 * (1 + nu))};
  in.Materials = {{1, nu, 0, 0, 1, 2}};
}

class SurfaceElementTest : public test::SolverTest {};

// Shares of a uniform edge load q over one quadratic edge of length h.
void EdgeLoad(InputWriter& in, int n1, int n2, int n3, double qx, double qy, double h) {
  in.Load(n1, 1, {qx * h / 6, qy * h / 6, 0, 0, 0, 0});
  in.Load(n2, 1, {qx * h * 4 / 6, qy * h * 4 / 6, 0, 0, 0, 0});
  in.Load(n3, 1, {qx * h / 6, qy * h / 6, 0, 0, 0, 0});
}

TEST_F(SurfaceElementTest, MembranesOnADistortedPatchCarryAUniformTensionExactly) {
  const double E = 1000, nu = 0.3, t = 0.2, q = 5, a = 4, b = 2;
  for (auto [shape, keyword] : {std::pair{Shape::Q8, "MEMBRANE_Q8"}, std::pair{Shape::T6, "MEMBRANE_T6"}}) {
    SCOPED_TRACE(keyword);
    InputWriter in;
    Isotropic(in, E, nu);
    Mesh m{shape, 2, 2, a, b};
    // Interior nodes moved: isoparametric elements still give the linear field.
    auto move = [&](int i, int j, double& x, double& y) {
      if (i == 0 || j == 0 || i == 4 || j == 4) return;
      x += 0.13 * ((i * 7 + j * 3) % 5 - 2) / 2, y += 0.09 * ((i * 3 + j * 5) % 5 - 2) / 2;
    };
    AddMesh(in, m, keyword, t, 1, [&](int i, int j) {
      return std::array<int, 6>{i == 0, i == 0 && j == 0, 1, 1, 1, 1};
    }, move);
    for (int j = 0; j < 4; j += 2) EdgeLoad(in, m.Id(4, j), m.Id(4, j + 1), m.Id(4, j + 2), q * t, 0, b / 2);
    auto r = RunSurface(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    const double sx = q / E;  // strain
    for (int j = 0; j <= 4; ++j) EXPECT_NEAR(r->U(m.Id(4, j), 1), sx * a, 1e-10);
    EXPECT_NEAR(r->U(m.Id(0, 4), 2), -nu * sx * b, 1e-10);
    ASSERT_FALSE(r->forces.empty());
    for (const auto& f : r->forces)
      for (size_t k = 0; k < f.size(); k += 3) {
        EXPECT_NEAR(f[k], q * t, 1e-8);
        EXPECT_NEAR(f[k + 1], 0, 1e-8);
        EXPECT_NEAR(f[k + 2], 0, 1e-8);
      }
  }
}

TEST_F(SurfaceElementTest, RestartedRunContinuesFromTheSavedMembraneForces) {
  // Edge tension q times the load factor; the first run saves its state at
  // factor 1, the second resumes and ends at factor 3.
  const double E = 1000, nu = 0.3, t = 0.5, q = 4;
  InputWriter in;
  Isotropic(in, E, nu);
  in.Curves.push_back({0, 0, 1, 1});
  in.Control = "0 0 2 1 10 1e-9 1e-9 1e-9 3 0 0";
  in.Restart = 1;
  Mesh m{Shape::Q8, 1, 1, 1, 1};
  AddMesh(in, m, "MEMBRANE_Q8", t, 1, [&](int i, int j) {
    return std::array<int, 6>{i == 0, i == 0 && j == 0, 1, 1, 1, 1};
  }, kNoMove);
  EdgeLoad(in, m.Id(2, 0), m.Id(2, 1), m.Id(2, 2), q * t, 0, 1);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    if (run == 2) in.Restart = 2, in.Curves.back() = {0, 0, 3, 3};
    auto r = RunSurface(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    const double factor = run == 1 ? 1 : 3;
    EXPECT_NEAR(r->U(m.Id(2, 2), 1), factor * q / E, 1e-12);
    ASSERT_FALSE(r->forces.empty());
    for (size_t k = 0; k < r->forces[0].size(); k += 3) EXPECT_NEAR(r->forces[0][k], factor * q * t, 1e-9);
  }
}

TEST_F(SurfaceElementTest, PlaneStrainAndNoInPlaneStatusesGiveTheirStiffness) {
  // One Q8 element under uniform tension, free in y (plane stress), or with
  // the plane-strain matrix; a plate status leaves it without stiffness.
  const double E = 1000, nu = 0.25, t = 1, q = 2;
  for (int status : {1, 2, 3}) {
    SCOPED_TRACE(status);
    InputWriter in;
    Isotropic(in, E, nu);
    Mesh m{Shape::Q8, 1, 1, 1, 1};
    AddMesh(in, m, "MEMBRANE_Q8", t, status, [&](int i, int j) {
      return std::array<int, 6>{i == 0, i == 0 && j == 0, 1, 1, 1, 1};
    }, kNoMove);
    EdgeLoad(in, m.Id(2, 0), m.Id(2, 1), m.Id(2, 2), q, 0, 1);
    auto r = RunSurface(dir, in);
    if (status == 3) {
      EXPECT_NE(ErrorMessage.Code, 0);  // nothing holds the load
      continue;
    }
    ASSERT_EQ(ErrorMessage.Code, 0);
    // Plane strain, free in y: ex = (1 - nu^2) q / E.
    const double ex = status == 1 ? q / E : (1 - nu * nu) * q / E;
    EXPECT_NEAR(r->U(m.Id(2, 2), 1), ex, 1e-12);
  }
}

struct ConvergenceRow {
  int n;
  double value, error;
};

// The error at each mesh relative to the closed form.
template <class Solve>
std::vector<ConvergenceRow> Converge(std::initializer_list<int> meshes, double exact, Solve solve) {
  std::vector<ConvergenceRow> rows;
  for (int n : meshes) {
    const double v = solve(n);
    rows.push_back({n, v, std::fabs(v - exact) / std::fabs(exact)});
  }
  return rows;
}

void ExpectConverges(const std::vector<ConvergenceRow>& rows, double finest) {
  for (size_t k = 1; k < rows.size(); ++k) EXPECT_LT(rows[k].error, rows[k - 1].error) << "mesh " << rows[k].n;
  EXPECT_LT(rows.back().error, finest);
}

TEST_F(SurfaceElementTest, PlaneStressCantileverConvergesToTheElasticityAnswer) {
  // End shear P with a parabolic distribution on a cantilever of L = 10,
  // h = 1, t = 1: v = P L^3 / (3 E I) + (4 + 5 nu) P L / (2 E h t).
  const double E = 1e4, nu = 0.25, L = 10, h = 1, P = 1;
  const double exact = P * L * L * L / (3 * E * h * h * h / 12) + (4 + 5 * nu) * P * L / (2 * E * h);
  // mesh (cells along the height), tip deflection, relative error:
  //   1  0.400338  5.68e-03
  //   2  0.402103  1.30e-03
  //   4  0.402364  6.49e-04
  auto rows = Converge({1, 2, 4}, exact, [&](int n) {
    InputWriter in;
    Isotropic(in, E, nu);
    Mesh m{Shape::Q8, 10 * n, n, L, h};
    AddMesh(in, m, "MEMBRANE_Q8", 1, 1, [&](int i, int) {
      return std::array<int, 6>{i == 0, i == 0, 1, 1, 1, 1};
    }, kNoMove);
    // Consistent nodal shares of the parabolic shear on each tip edge.
    const double g[3] = {-0.774596669241483, 0, 0.774596669241483}, w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    std::map<int, double> f;
    const double s = h / n;
    for (int e = 0; e < n; ++e)
      for (int k = 0; k < 3; ++k) {
        const double y = (e + (g[k] + 1) / 2) * s - h / 2;
        const double tau = 1.5 * P / h * (1 - 4 * y * y / (h * h));
        const double N[3] = {g[k] * (g[k] - 1) / 2, 1 - g[k] * g[k], g[k] * (g[k] + 1) / 2};
        for (int a = 0; a < 3; ++a) f[m.Id(20 * n, 2 * e + a)] += N[a] * tau * w[k] * s / 2;
      }
    for (auto [node, v] : f) in.Load(node, 1, {0, v, 0, 0, 0, 0});
    auto r = RunSurface(dir, in);
    EXPECT_EQ(ErrorMessage.Code, 0);
    return r->U(m.Id(20 * n, n), 2);
  });
  ExpectConverges(rows, 0.002);
}

// Square plate a x a, t, under uniform load q on every element; the
// centre deflection against Timoshenko's coefficient times q a^4 / D.
double PlateCentre(const TempDir& dir, Shape shape, const char* keyword, int n, bool clamped, double t,
                   double* centreMoment = nullptr) {
  const double E = 1e4, nu = 0.3, a = 1, q = 1;
  InputWriter in;
  Isotropic(in, E, nu);
  Mesh m{shape, n, n, a, a};
  AddMesh(in, m, keyword, t, 3, [&](int i, int j) {
    const bool ex = i == 0 || i == 2 * n, ey = j == 0 || j == 2 * n;
    const int c = m.Centre(i, j);
    // Hard simple support: no deflection and no rotation about the edge's normal.
    return std::array<int, 6>{1, 1, ex || ey || c, ex || (clamped && ey), ey || (clamped && ex), 1};
  }, kNoMove);
  UniformLoad(in, keyword, int(m.Elements().size()), keyword[6] == 'Q' ? 9 : 6, 0, 0, -q);
  auto r = RunSurface(dir, in);
  EXPECT_EQ(ErrorMessage.Code, 0);
  if (centreMoment && !r->forces.empty()) *centreMoment = r->forces[0][0];
  const double D = E * t * t * t / (12 * (1 - nu * nu));
  return -r->U(m.Id(n, n), 3) * D / (q * a * a * a * a);
}

TEST_F(SurfaceElementTest, SquarePlatesConvergeToTimoshenkosCoefficients) {
  // PlateQ9, t / a = 0.01, centre deflection coefficient w D / (q a^4):
  //        simply supported (0.00406235)   clamped (0.00126532)
  //   n    value        error               value        error
  //   2    0.00383060   5.71e-02            0.00154322   2.20e-01
  //   4    0.00404177   5.07e-03            0.00123889   2.09e-02
  //   8    0.00406408   4.26e-04            0.00126413   9.39e-04
  struct Case {
    bool clamped;
    double exact;
  };
  for (const Case c : {Case{false, 0.00406235}, Case{true, 0.00126532}}) {
    SCOPED_TRACE(c.clamped ? "clamped" : "simply supported");
    auto rows = Converge({2, 4, 8}, c.exact, [&](int n) {
      return PlateCentre(dir, Shape::Q9, "PLATE_Q9", n, c.clamped, 0.01);
    });
    ExpectConverges(rows, 0.002);
  }
}

// A plate kind whose state stores page on a file: what each page moved
// when the last element's forces were handed over.
class PagedPlateModel : public SurfaceModel {
 public:
  void PlateQ9Results(const double* v, int32_t i) override {
    SurfaceModel::PlateQ9Results(v, i);
    for (int32_t k = 1; k <= Elements->Count(); ++k) {
      const TElement& kind = Elements->Items(k);
      if (i != kind.Count || !kind.Stresses || kind.KindName != "PlateQ9") continue;
      stressPages = kind.Stresses->PageReads() + kind.Stresses->PageWrites();
      strainPages = kind.Strains ? kind.Strains->PageReads() + kind.Strains->PageWrites() : 0;
      storeBytes = kind.Stresses->Count() * 8;
      paged = !kind.Stresses->InMemory();
    }
  }
  int64_t stressPages = 0, strainPages = 0, storeBytes = 0;
  bool paged = false;
};

TEST_F(SurfaceElementTest, PagedStressStoresMoveEachPageAFewTimesAndGiveTheInMemoryForces) {
  // 12 x 12 nine-node plates under four cases: the stresses of one element
  // for every case lie together, so a store paged in 4 KiB pages is read and
  // written page after page (the element loop once went through the cases
  // of each element a page apart: thousands of page moves).
  const int n = 12, cases = 4;
  auto input = [&] {
    InputWriter in;
    Isotropic(in, 1e4, 0.3);
    in.Cases = cases;
    Mesh m{Shape::Q9, n, n, 1, 1};
    AddMesh(in, m, "PLATE_Q9", 0.05, 3, [&](int i, int j) {
      const bool ex = i == 0 || i == 2 * n, ey = j == 0 || j == 2 * n;
      return std::array<int, 6>{1, 1, ex || ey || m.Centre(i, j), ex, ey, 1};
    }, kNoMove);
    // An element's loads follow each other.
    char b[96];
    for (int e = 1; e <= n * n; ++e)
      for (int c = 1; c <= cases; ++c) {
        std::snprintf(b, sizeof b, "1 0 0 %d", -c);
        std::string rest;
        for (int k = 1; k <= 9; ++k) rest += (k > 1 ? "\n" : "") + std::string(b);
        in.ElementLoad("PLATE_Q9", e, c, 'V', rest);
      }
    return in.Text();
  };
  auto run = [&](int64_t limit) {
    const int64_t keepLimit = StoreMemoryLimit;
    const int32_t keepPage = StorePageBytes;
    StoreMemoryLimit = limit;
    StorePageBytes = 4096;
    dir.Write("m.IN", input());
    auto m = std::make_unique<PagedPlateModel>();
    m->Create(dir.Path("m"));
    m->Run();
    StoreMemoryLimit = keepLimit;
    StorePageBytes = keepPage;
    EXPECT_EQ(ErrorMessage.Code, 0);
    return m;
  };
  const auto inMemory = run(0);
  const auto paged = run(1);
  ASSERT_TRUE(paged->paged);
  EXPECT_FALSE(inMemory->paged);
  ASSERT_EQ(paged->forces.size(), size_t(n * n));
  EXPECT_EQ(paged->forces, inMemory->forces);
  // The case loads scale the forces: the third case is three times the first.
  const std::vector<double>& f = paged->forces[0];
  const size_t node5 = 4 * cases;  // the element's inner corner: a moment there
  ASSERT_GT(std::fabs(f[node5 * 6]), 0.0);
  EXPECT_NEAR(f[(node5 + 2) * 6], 3 * f[node5 * 6], 1e-9 * std::fabs(f[node5 * 6]));
  const int64_t pages = (paged->storeBytes + 4095) / 4096;
  EXPECT_LE(paged->stressPages, 6 * pages);
  EXPECT_LE(paged->strainPages, 6 * pages);
}

TEST_F(SurfaceElementTest, TriangularPlatesConvergeOnAThickSimplySupportedSquare) {
  // PlateT6, t / a = 0.1: the thin-plate coefficient plus the shear
  // deflection of the centre's Marcus moment 2 beta q a^2 / (1 + nu), beta =
  // 0.0479 (nu = 0.3), over kappa G t: 0.00406235 + 0.4 beta (t/a)^2 / (1 - nu^2).
  //   n    value        error
  //   2    0.00323010   2.44e-01
  //   4    0.00416351   2.56e-02
  //   8    0.00426472   1.91e-03
  const double nu = 0.3, ta = 0.1;
  const double exact = 0.00406235 + 0.4 * 0.0479 * ta * ta / (1 - nu * nu);
  ExpectConverges(Converge({2, 4, 8}, exact, [&](int n) {
    return PlateCentre(dir, Shape::T6, "PLATE_T6", n, false, ta);
  }), 0.003);
}

TEST_F(SurfaceElementTest, SimplySupportedPlateVibratesAtItsClosedFormFrequency) {
  // Consistent mass rho t on the deflection, 4 x 4 PlateQ9, a = 1, t = 0.01:
  // omega = 2 pi^2 sqrt(D / (rho t)).
  const double E = 1e4, nu = 0.3, t = 0.01, rho = 2.5;
  InputWriter in;
  Isotropic(in, E, nu);
  in.Materials[0].Density = rho * 1000;
  Mesh m{Shape::Q9, 4, 4, 1, 1};
  AddMesh(in, m, "PLATE_Q9", t, 3, [&](int i, int j) {
    const bool ex = i == 0 || i == 8, ey = j == 0 || j == 8;
    return std::array<int, 6>{1, 1, ex || ey || m.Centre(i, j), ex, ey, 1};
  }, kNoMove);
  in.Analysis = 2;
  std::string text = in.Text();
  const std::string old = "STATIC ANALYSIS CONTROL\n" + in.Control + "\n";
  text.replace(text.find(old), old.size(), "MODAL ANALYSIS CONTROL\n0 1 2 0 40 1 3 1e-10 1e-10\n");
  dir.Write("m.IN", text);
  auto r = std::make_unique<SurfaceModel>();
  r->Create(dir.Path("m"));
  r->Run();
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_FALSE(r->eigenvalues.empty());
  const double D = E * t * t * t / (12 * (1 - nu * nu));
  const double omega = 2 * M_PI * M_PI * std::sqrt(D / (rho * t));
  EXPECT_NEAR(std::sqrt(r->eigenvalues[0]), omega, 0.01 * omega);
}

TEST_F(SurfaceElementTest, LongPlateStripFindsItsCloseModesAtTheirClosedFormFrequencies) {
  // A thin concrete strip of 80 x 1 m, 0.02 m thick, simply supported on
  // every edge, 160 x 2 PlateQ9 under lumped masses, ten modes asked as the
  // vibration dialog asks them (a subspace of 20, 30 iterations, 1e-10).
  // Its modes (m, 1), omega = pi^2 (m^2 / a^2 + 1 / b^2) sqrt(D / (rho t)),
  // lie within about 3 % of each other in omega^2, the twenty-first within
  // 15 %: the iteration stalled before any met the tolerance and the run
  // found no eigenvalue.
  const double E = 3e7, nu = 0.3, t = 0.02, rho = 2.5, a = 80, b = 1;
  InputWriter in;
  Isotropic(in, E, nu);
  in.Materials[0].Density = rho * 1000;
  Mesh m{Shape::Q9, 160, 2, a, b};
  AddMesh(in, m, "PLATE_Q9", t, 3, [&](int i, int j) {
    const bool ex = i == 0 || i == 2 * m.nx, ey = j == 0 || j == 2 * m.ny;
    return std::array<int, 6>{1, 1, ex || ey || m.Centre(i, j), ex, ey, 1};
  }, kNoMove);
  in.Analysis = 2;
  std::string text = in.Text();
  const std::string old = "STATIC ANALYSIS CONTROL\n" + in.Control + "\n";
  text.replace(text.find(old), old.size(), "MODAL ANALYSIS CONTROL\n0 1 1 0 30 10 20 1e-10 1e-5\n");
  dir.Write("m.IN", text);
  const double D = E * t * t * t / (12 * (1 - nu * nu));
  // The matrices in memory and in scratch files.
  for (const bool inFiles : {false, true}) {
    SCOPED_TRACE(inFiles ? "files" : "memory");
    TModal::ForceMatrixFile = inFiles;
    auto r = std::make_unique<SurfaceModel>();
    r->Create(dir.Path("m"));
    r->Run();
    TModal::ForceMatrixFile = false;
    ASSERT_EQ(ErrorMessage.Code, 0);
    EXPECT_GE(ErrorMessage.Element, 10);
    ASSERT_GE(r->eigenvalues.size(), 10u);
    for (int k = 1; k <= 10; ++k) {
      const double omega = M_PI * M_PI * (k * k / (a * a) + 1 / (b * b)) * std::sqrt(D / (rho * t));
      EXPECT_NEAR(std::sqrt(r->eigenvalues[size_t(k - 1)]), omega, 0.01 * omega) << k;
    }
  }
}

TEST_F(SurfaceElementTest, SelfWeightTurnedIntoMassesVibratesAsTheDensity) {
  // The nine-node plate's self-weight reaches its boundary nodes with
  // negative corner shares; turned into masses it is shared as the lumped
  // masses are, so that the plate vibrates as with its lumped density.
  const double E = 1e4, nu = 0.3, t = 0.01, rho = 2500;
  std::vector<double> first;
  for (const char* control : {"0 1 1 0 40 1 3 1e-10 1e-10", "0 1 0 1 40 1 3 1e-10 1e-10"}) {
    SCOPED_TRACE(control);
    InputWriter in;
    Isotropic(in, E, nu);
    in.Materials[0].Density = rho;
    Mesh m{Shape::Q9, 4, 4, 1, 1};
    AddMesh(in, m, "PLATE_Q9", t, 3, [&](int i, int j) {
      const bool ex = i == 0 || i == 8, ey = j == 0 || j == 8;
      return std::array<int, 6>{1, 1, ex || ey || m.Centre(i, j), ex, ey, 1};
    }, kNoMove);
    for (int e = 1; e <= 16; ++e) in.ElementLoad("PLATE_Q9", e, 1, 'G', "1");
    in.Analysis = 2;
    std::string text = in.Text();
    const std::string old = "STATIC ANALYSIS CONTROL\n" + in.Control + "\n";
    text.replace(text.find(old), old.size(), "MODAL ANALYSIS CONTROL\n" + std::string(control) + "\n");
    dir.Write("m.IN", text);
    auto r = std::make_unique<SurfaceModel>();
    r->Create(dir.Path("m"));
    r->Run();
    ASSERT_EQ(ErrorMessage.Code, 0);
    ASSERT_FALSE(r->eigenvalues.empty());
    first.push_back(r->eigenvalues[0]);
  }
  EXPECT_NEAR(first[1], first[0], 1e-9 * first[0]);
}

TEST_F(SurfaceElementTest, CompressedSimplySupportedPlateBucklesAtFourTimesTheEulerLoad) {
  // Membranes carry the compression, plates the bending, on the same nodes;
  // a static run with restart leaves nx = -q, and the buckling factor is
  // N_cr / q with N_cr = 4 pi^2 D / a^2 (a = 1, 4 x 4 mesh).
  const double E = 1e4, nu = 0.3, t = 0.01, q = 1;
  InputWriter in;
  Isotropic(in, E, nu);
  Mesh m{Shape::Q9, 4, 4, 1, 1};
  const int ref = AddMesh(in, m, "PLATE_Q9", t, 3, [&](int i, int j) {
    const bool ex = i == 0 || i == 8, ey = j == 0 || j == 8, c = m.Centre(i, j);
    return std::array<int, 6>{i == 0 || c, (i == 0 && j == 0) || c, ex || ey || c, ex, ey, 1};
  }, kNoMove);
  for (const auto& e : m.Elements()) {
    std::string line;
    char b[64];
    for (int k = 0; k < 8; ++k) std::snprintf(b, sizeof b, "%8d", e[size_t(k)]), line += b;
    std::snprintf(b, sizeof b, "%8d%8d %.15g 1 0", ref, 1, t);
    in.Kind("MEMBRANE_Q8").Raw.push_back(line + b);
  }
  for (int j = 0; j < 8; j += 2) EdgeLoad(in, m.Id(8, j), m.Id(8, j + 1), m.Id(8, j + 2), -q, 0, 0.25);
  in.Restart = 1;
  dir.Write("m.IN", in.Text());
  {
    auto r = std::make_unique<SurfaceModel>();
    r->Create(dir.Path("m"));
    r->Run();
    ASSERT_EQ(ErrorMessage.Code, 0);
  }
  in.Analysis = 3;
  std::string text = in.Text();
  const std::string old = "STATIC ANALYSIS CONTROL\n" + in.Control + "\n";
  text.replace(text.find(old), old.size(), "BUCKLING ANALYSIS CONTROL\n0 1 40 1 3 1e-10 1e-10\n");
  dir.Write("m.IN", text);
  auto r = std::make_unique<SurfaceModel>();
  r->Create(dir.Path("m"));
  r->Run();
  ASSERT_EQ(ErrorMessage.Code, 0);
  ASSERT_FALSE(r->eigenvalues.empty());
  const double D = E * t * t * t / (12 * (1 - nu * nu));
  const double exact = 4 * M_PI * M_PI * D / q;
  EXPECT_NEAR(r->eigenvalues[0], exact, 0.01 * exact);
}

TEST_F(SurfaceElementTest, HeatedMembranesAreStressedOnlyWhereTheyAreHeldBack) {
  // Uniform heating dT: held on every edge, n = -E t alpha dT / (1 - nu) in
  // both directions; free to expand, no force and the free thermal strain.
  const double E = 2000, nu = 0.25, t = 0.3, alpha = 1e-5, dT = 40, a = 2, b = 1;
  for (auto [shape, keyword] : {std::pair{Shape::Q8, "MEMBRANE_Q8"}, std::pair{Shape::T6, "MEMBRANE_T6"}}) {
    for (bool held : {true, false}) {
      SCOPED_TRACE(std::string(keyword) + (held ? " held" : " free"));
      InputWriter in;
      Isotropic(in, E, nu);
      in.Materials[0].Alpha = alpha;
      Mesh m{shape, 2, 1, a, b};
      AddMesh(in, m, keyword, t, 1, [&](int i, int j) {
        // Held: every edge along its normal.
        return std::array<int, 6>{i == 0 || (held && i == 4), (i == 0 && j == 0) || (held && (j == 0 || j == 2)), 1,
                                  1, 1, 1};
      }, kNoMove);
      const int nodes = shape == Shape::T6 ? 6 : 8;
      for (int e = 1; e <= int(m.Elements().size()); ++e) {
        std::string rest;
        for (int k = 1; k <= nodes; ++k) rest += (k > 1 ? "\n" : "") + std::string("1 ") + std::to_string(dT) + " 0";
        in.ElementLoad(keyword, e, 1, 'T', rest);
      }
      auto r = RunSurface(dir, in);
      ASSERT_EQ(ErrorMessage.Code, 0);
      const double n = held ? -E * t * alpha * dT / (1 - nu) : 0.0;
      ASSERT_FALSE(r->forces.empty());
      for (const auto& f : r->forces)
        for (size_t k = 0; k < f.size(); k += 3) {
          EXPECT_NEAR(f[k], n, 1e-9);
          EXPECT_NEAR(f[k + 1], n, 1e-9);
          EXPECT_NEAR(f[k + 2], 0, 1e-9);
        }
      if (!held) {
        EXPECT_NEAR(r->U(m.Id(4, 2), 1), alpha * dT * a, 1e-12);
        EXPECT_NEAR(r->U(m.Id(4, 2), 2), alpha * dT * b, 1e-12);
      }
    }
  }
}

TEST_F(SurfaceElementTest, BedsUnderAUniformSettlementCarryTheirModulusOverTheArea) {
  // A membrane free only in Z on a bed of modulus k in local z: a uniform
  // load p settles it by p / k everywhere.
  const double k = 400, p = 6, a = 3, b = 2;
  for (auto [shape, membrane, bed] : {std::tuple{Shape::Q8, "MEMBRANE_Q8", "WINKLER_Q8_SUPPORT"},
                                      std::tuple{Shape::T6, "MEMBRANE_T6", "WINKLER_T6_SUPPORT"}}) {
    SCOPED_TRACE(bed);
    InputWriter in;
    Isotropic(in, 1000, 0.3);
    in.Moduli.push_back(k);
    Mesh m{shape, 2, 1, a, b};
    const int ref = AddMesh(in, m, membrane, 0.1, 1, [](int, int) { return std::array<int, 6>{1, 1, 0, 1, 1, 1}; },
                            kNoMove);
    AddBed(in, m, bed, ref, 0, 0, 3);
    const int elements = int(m.Elements().size());
    UniformLoad(in, membrane, elements, shape == Shape::T6 ? 6 : 8, 0, 0, -p);
    auto r = RunSurface(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    for (int n = 1; n < ref; ++n)
      if (m.Used((n - 1) % m.Columns(), (n - 1) / m.Columns())) {
        EXPECT_NEAR(r->U(n, 3), -p / k, 1e-12) << n;
      }
    // Pressures k d at every node; the bed carries k d A.
    ASSERT_EQ(r->beds.size(), size_t(elements));
    for (const auto& v : r->beds)
      for (size_t i = 0; i < v.size(); i += 3) {
        EXPECT_NEAR(v[i + 2], -p, 1e-9);
        EXPECT_EQ(v[i], 0);
      }
    // The settled element carries k d A; without Wx and Wy it holds nothing
    // in its plane.
    TElement& kind = r->Elements->Items(2);
    TElementMatrix K;
    TElement::NewElementMatrix(K);
    kind.PrepareElement(1);
    kind.Stiffness(1, true, K, true);
    double z = 0;
    for (int e = 0; e < kind.NodeCount; ++e)
      for (int f = 0; f < kind.NodeCount; ++f)
        for (int i = 0; i < 6; ++i)
          for (int j = 0; j < 6; ++j) {
            const double v = K[size_t(324 * e + 36 * f + 6 * i + j)];
            if (i == 2 && j == 2)
              z += v;
            else
              EXPECT_EQ(v, 0);
          }
    EXPECT_NEAR(z * (-p / k), -p * a * b / elements, 1e-9);
  }
}

TEST_F(SurfaceElementTest, PlatesOnAnElasticBed) {
  // Unit bed modulus and plate rigidity: the characteristic length is 1.
  const double nu = 0.3, t = 0.05, E = 12 * (1 - nu * nu) / (t * t * t), k = 1;
  auto run = [&](const Mesh& m, auto codes, auto load) {
    InputWriter in;
    Isotropic(in, E, nu);
    in.Moduli.push_back(k);
    const int ref = AddMesh(in, m, "PLATE_Q9", t, 3, codes, kNoMove);
    AddBed(in, m, "WINKLER_Q8_SUPPORT", ref, 0, 0, 3);
    load(in);
    return RunSurface(dir, in);
  };
  {
    // A free plate under a uniform load sinks evenly by q / k.
    const double q = 0.02;
    Mesh m{Shape::Q9, 2, 2, 3, 3};
    auto r = run(m, [&](int i, int j) { return std::array<int, 6>{1, 1, m.Centre(i, j), 0, 0, 1}; },
                 [&](InputWriter& in) { UniformLoad(in, "PLATE_Q9", 4, 9, 0, 0, -q); });
    ASSERT_EQ(ErrorMessage.Code, 0);
    for (int j = 0; j <= 4; ++j)
      for (int i = 0; i <= 4; ++i)
        if (!m.Centre(i, j)) {
          EXPECT_NEAR(r->U(m.Id(i, j), 3), -q / k, 1e-10);
          EXPECT_NEAR(r->U(m.Id(i, j), 4), 0, 1e-10);
        }
  }
  {
    // A point load P at the centre of a large plate: w = P / (8 sqrt(k D)).
    // A quarter of a 10 x 10 plate, 10 x 10 elements, with symmetry edges:
    // 0.501240 against 0.5.
    const double P = 4;
    Mesh m{Shape::Q9, 10, 10, 5, 5};
    auto r = run(m, [&](int i, int j) { return std::array<int, 6>{1, 1, m.Centre(i, j), j == 0, i == 0, 1}; },
                 [&](InputWriter& in) { in.Load(m.Id(0, 0), 1, {0, 0, -P / 4, 0, 0, 0}); });
    ASSERT_EQ(ErrorMessage.Code, 0);
    const double exact = P / (8 * std::sqrt(k * 1.0));
    EXPECT_NEAR(-r->U(m.Id(0, 0), 3), exact, 0.01 * exact);
  }
}

TEST_F(SurfaceElementTest, CrackedConcretePlateLosesPoissonCouplingAndKeepsItsStiffnessRecord) {
  // Moment-curvature curves (1, 2) and a shear modulus (3); a curvature past
  // the kink gives a secant well below the uncracked one.
  const double t = 0.2, I = t * t * t / 12, kx = 0.005;
  InputWriter in;
  in.Moduli = {};
  in.Curves = {{0, 0, 0.001, 10, 0.01, 20}, {0, 0, 0.001, 10, 0.01, 20}, {0, 0, 1, 1e6}};
  in.Materials = {{1, 0.2, 2500, 0, 2, 3}};
  Mesh m{Shape::Q9, 1, 1, 1, 1};
  AddMesh(in, m, "PLATE_Q9", t, 3, [](int, int) { return std::array<int, 6>{1, 1, 1, 1, 1, 1}; }, kNoMove);
  in.Kind("PLATE_Q9").Raw[0].back() = '1';  // RC flag
  dir.Write("m.IN", in.Text());
  auto r = std::make_unique<SurfaceModel>();
  r->Create(dir.Path("m"));
  auto& plate = dynamic_cast<TPlateQ9&>(r->Elements->Items(1));
  plate.MaterialNonlinear = true;
  plate.NewStateStore(plate.Strains);
  plate.Strains->SetValue(plate.StateIndex(1, 1, 5, 1), kx);
  plate.PrepareElement(1);
  TPlateRigidity R;
  for (bool cracked : {false, true}) {
    SCOPED_TRACE(cracked);
    plate.Strains->SetValue(plate.StateIndex(1, 1, 5, 1), cracked ? kx : 0.0);
    plate.Rigidity(1, 5, true, t, R);
    const double Ex = CurveValue(r->Curves->Item(1), 2, cracked ? kx : 0.0) / I;
    EXPECT_NEAR(R.Bending[0][0], Ex * I / (1 - (cracked ? 0 : 0.04)), 1e-9 * Ex);
    EXPECT_EQ(R.Bending[0][1] == 0, cracked);
    // The record of case 1 holds the moduli, the curve values and the Poisson ratios.
    EXPECT_NEAR(plate.StiffnessData[0], Ex, 1e-9 * Ex);
    EXPECT_NEAR(plate.StiffnessData[2], Ex * I, 1e-9 * Ex);
    EXPECT_EQ(plate.StiffnessData[4], cracked ? 0.0 : 0.2);
  }
  // Handed over whole with the results.
  plate.WriteResults();
  ASSERT_EQ(r->stiffness.size(), 6u);
  EXPECT_EQ(r->stiffness[0], plate.StiffnessData[0]);
}

TEST_F(SurfaceElementTest, CrackedConcreteStripUnderEndMomentFollowsItsMomentCurvatureCurve) {
  // A clamped strip in one-way bending under a constant moment m per unit
  // width: the curvature is the curve's at m (with free long edges the
  // Poisson coupling drops out of mx either way), so the tip deflection is
  // kappa L^2 / 2. Below the kink the section is uncracked, above it the
  // secant iteration has to find the cracked curvature.
  const double L = 2, b = 0.5, t = 0.2;
  struct Case {
    double m, kappa;
    bool cracked;
  };
  for (const Case& c : {Case{5, 0.0005, false}, Case{15, 0.001 + 5 * 0.009 / 10, true}}) {
    SCOPED_TRACE(c.m);
    InputWriter in;
    in.Moduli = {};
    in.Curves = {{0, 0, 0.001, 10, 0.01, 20}, {0, 0, 0.001, 10, 0.01, 20}, {0, 0, 1, 1e6}, {0, 0, 1, 1}};
    in.Materials = {{1, 0.2, 0, 0, 2, 3}};
    in.Control = "0 1 2 1 20 1e-9 1e-9 1e-9 4 0 0";
    Mesh m{Shape::Q9, 4, 1, L, b};
    AddMesh(in, m, "PLATE_Q9", t, 3, [&](int i, int j) {
      return std::array<int, 6>{1, 1, i == 0 || m.Centre(i, j), i == 0, i == 0, 1};
    }, kNoMove);
    for (auto& line : in.Kind("PLATE_Q9").Raw) line.back() = '1';  // RC flag
    const double M = c.m * b;
    const int tip = 2 * m.nx;
    in.Load(m.Id(tip, 0), 1, {0, 0, 0, 0, -M / 6, 0});
    in.Load(m.Id(tip, 1), 1, {0, 0, 0, 0, -M * 4 / 6, 0});
    in.Load(m.Id(tip, 2), 1, {0, 0, 0, 0, -M / 6, 0});
    auto r = RunSurface(dir, in);
    ASSERT_EQ(ErrorMessage.Code, 0);
    const double w = c.kappa * L * L / 2;
    for (int j = 0; j <= 2; ++j) EXPECT_NEAR(std::abs(r->U(m.Id(tip, j), 3)), w, 0.01 * w);
    // The stiffness records handed over say whether the section cracked:
    // the Poisson ratio of a cracked direction is 0.
    ASSERT_EQ(r->stiffness.size(), size_t(6 * m.nx));
    for (int e = 0; e < m.nx; ++e) EXPECT_NEAR(r->stiffness[size_t(6 * e + 4)], c.cracked ? 0.0 : 0.2, 1e-6);
  }
}

}  // namespace
}  // namespace solver
