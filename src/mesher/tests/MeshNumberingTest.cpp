// The mesh file numbers each of its lists 0, 1, 2, ... without a gap, and
// its references agree: outlines with short edges beside long ones (small
// jogs), drawn at random from a fixed seed, are meshed and every file is
// read back by a reader that takes nothing on trust.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "mesher/AFMesh.h"
#include "mesher/DomainMeshing.h"
#include "mesher/tests/MeshTestDomains.h"

using namespace meshtest;

namespace {

// The file's text, checked item by item: each item line carries its own
// position as index, every reference names an item of the file, and a
// triangle's side j runs from its corner j to corner j + 1. Empty when the
// file is sound, else what is wrong.
std::string StrictFault(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return "no file";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream s(text);
  auto count = [&](const char* what, long long& n) -> std::string {
    if (!(s >> n) || n < 0) return std::string("no count of ") + what;
    return "";
  };
  long long np = 0, nl = 0, nt = 0;
  if (auto f = count("points", np); !f.empty()) return f;
  for (long long i = 0; i < np; ++i) {
    long long k;
    double x, y;
    if (!(s >> k >> x >> y)) return "point line " + std::to_string(i) + " unreadable";
    if (k != i) return "point " + std::to_string(i) + " carries index " + std::to_string(k);
  }
  if (auto f = count("lines", nl); !f.empty()) return f;
  std::vector<std::pair<long long, long long>> lines;
  for (long long i = 0; i < nl; ++i) {
    long long k, a, b;
    if (!(s >> k >> a >> b)) return "line " + std::to_string(i) + " unreadable";
    if (k != i) return "line " + std::to_string(i) + " carries index " + std::to_string(k);
    if (a < 0 || a >= np || b < 0 || b >= np || a == b) return "line " + std::to_string(i) + " names no point pair";
    lines.push_back({a, b});
  }
  if (auto f = count("triangles", nt); !f.empty()) return f;
  for (long long i = 0; i < nt; ++i) {
    long long k, p[3], l[3];
    if (!(s >> k >> p[0] >> p[1] >> p[2] >> l[0] >> l[1] >> l[2])) return "triangle " + std::to_string(i) + " unreadable";
    if (k != i) return "triangle " + std::to_string(i) + " carries index " + std::to_string(k);
    for (int j = 0; j < 3; ++j) {
      if (p[j] < 0 || p[j] >= np || l[j] < 0 || l[j] >= nl) return "triangle " + std::to_string(i) + " names no item";
      const auto [a, b] = lines[static_cast<size_t>(l[j])];
      if (a != p[j] || b != p[(j + 1) % 3]) return "triangle " + std::to_string(i) + " side " + std::to_string(j) + " does not join its corners";
    }
  }
  std::string rest;
  if (s >> rest) return "text after the triangles";
  return "";
}

// A rectangle whose sides carry small notches or bumps (a short edge up, a
// length along, a short edge down) and whose corners may be cut off by a
// short edge, at random, divided as the meshing driver divides lines: at
// size h each short edge stays one piece beside pieces of about h.
TMeshPolygon JoggedOutline(std::mt19937& rng, double h) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double w = 3 + 4 * unit(rng), ht = 2 + 3 * unit(rng);
  const TTopoPoint corner[4] = {{0, 0}, {w, 0}, {w, ht}, {0, ht}};
  auto shortEdge = [&] { return h * (0.01 + 0.2 * unit(rng)); };
  std::vector<TTopoPoint> pts;
  for (int side = 0; side < 4; ++side) {
    const TTopoPoint a = corner[side], b = corner[(side + 1) % 4];
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    const double ux = (b.X - a.X) / len, uy = (b.Y - a.Y) / len;
    const double nx = -uy, ny = ux;  // into the domain
    auto at = [&](double along, double in) { return TTopoPoint{a.X + ux * along + nx * in, a.Y + uy * along + ny * in}; };
    const double cut = unit(rng) < 0.3 ? shortEdge() : 0;
    pts.push_back(at(cut, 0));
    if (unit(rng) < 0.8) {
      const double from = len * (0.1 + 0.5 * unit(rng));
      const double along = (len - from) * (0.1 + 0.6 * unit(rng));
      const double step = (unit(rng) < 0.5 ? -1 : 1) * shortEdge();
      pts.push_back(at(from, 0));
      pts.push_back(at(from, step));
      pts.push_back(at(from + along, step));
      pts.push_back(at(from + along, 0));
    }
    // A cut corner: the next side starts a short way along.
    if (unit(rng) < 0.3) pts.push_back(at(len - shortEdge(), 0));
  }
  return Divided(pts, h);
}

// The driver's run of the mesher, keeping the output file: graded first,
// at the element size alone where the graded front ends in an error.
int32_t RunKeepingOutput(const TMeshExchangeFolder& folder, const TMeshDomainInput& in, double h) {
  int32_t code = 0;
  for (const bool grade : {true, false}) {
    folder.DeleteFiles();
    WriteMeshInput(folder.InputFile(), in.polygons, in.singlePoints);
    code = 0;
    TAFMesh m("Korvan_Mesh", 30 * kPi / 180, 0.5, h,
              [&](int32_t c, const std::string&, const std::vector<TTopoPoint>&) { code = c; }, nullptr, true);
    m.rGradeToShortEdges = grade;
    m.Run(folder.InputFile(), folder.OutputFile(), 0, 100, static_cast<float>(1e-4), false, "", "");
    if (code == 0) return 0;
  }
  return code;
}

TEST(MeshFileNumbering, RandomOutlinesWithShortEdgesReadBack) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> unit(0, 1);
  TMeshExchangeFolder folder;
  int meshed = 0;
  for (int k = 0; k < 40; ++k) {
    const double h = 0.2 + 0.3 * unit(rng);
    const TMeshPolygon outline = JoggedOutline(rng, h);
    ASSERT_GT(SignedArea(outline), 0) << "case " << k;
    const TMeshDomainInput in{{outline}, {}};
    const int32_t code = RunKeepingOutput(folder, in, h);
    ASSERT_EQ(code, 0) << "case " << k;
    const std::string fault = StrictFault(folder.OutputFile());
    EXPECT_EQ(fault, "") << "case " << k;
    const TMeshCheck check = CheckMesh(in, ReadMeshOutput(folder.OutputFile()));
    EXPECT_TRUE(check.valid) << "case " << k << ": " << check.fault;
    ++meshed;
  }
  EXPECT_EQ(meshed, 40);
}

}  // namespace
