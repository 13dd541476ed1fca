// makesections <profiles.txt> <output folder>
//
// Writes the standard section libraries from the table of rolled section
// dimensions: one library file per file stem named in the table, each section
// with its outline (flanges, web and root fillets) and the properties of the
// standard formulas for rolled I and H sections, in metres.
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/SysFiles.h"
#include "sections/SzelvenyDBFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Profile {
  std::string name;
  double h, b, tw, tf, r;  // mm
};

struct Library {
  const char* stem;
  const char* title;
};

const Library kLibraries[] = {
    {"EU_IPE", "IPE European I beams"},
    {"EU_HE", "HE European wide flange beams"},
    {"UB", "UB British universal beams"},
    {"UC", "UC British universal columns"},
    {"AISC_W_Shapes", "W shapes"},
};

TSzelvSzakaszRec Seg(double y1, double z1, double y2, double z2) {
  TSzelvSzakaszRec s{};
  s.Y1 = float(y1);
  s.Z1 = float(z1);
  s.Y2 = float(y2);
  s.Z2 = float(z2);
  s.InContour = 1;
  return s;
}

// Appends the section to a plain list through a polygon-free route: the
// outline is written as one contour of lines and concave fillet arcs.
void AddRolledI(TSzelvenyList& list, TSzelvenyList& scratch, const Profile& p) {
  const double m = 0.001;
  const double h = p.h * m, b = p.b * m, tw = p.tw * m, tf = p.tf * m, r = p.r * m;
  const double H = h / 2, B = b / 2, W = tw / 2, F = H - tf;

  // Closed forms of a doubly symmetric rolled section with four root fillets.
  const double A = 2 * b * tf + (h - 2 * tf) * tw + (4 - kPi) * r * r;
  const double Iy = (b * h * h * h - (b - tw) * std::pow(h - 2 * tf, 3)) / 12 + 0.03 * std::pow(r, 4) +
                    0.2146 * r * r * std::pow(h - 2 * tf - 0.4468 * r, 2);
  const double Iz = (2 * tf * b * b * b + (h - 2 * tf) * tw * tw * tw) / 12 + 0.03 * std::pow(r, 4) +
                    0.2146 * r * r * std::pow(tw + 0.4468 * r, 2);
  const double D = ((r + tw / 2) * (r + tw / 2) + (r + tf) * (r + tf) - r * r) / (2 * r + tf);
  const double alpha = (tw / tf) * (0.145 + 0.1 * r / tf);
  const double It = 2.0 / 3 * (b - 0.63 * tf) * tf * tf * tf + (h - 2 * tf) * tw * tw * tw / 3 +
                    2 * alpha * std::pow(D, 4);
  const double Iw = tf * b * b * b * (h - tf) * (h - tf) / 24;

  // Counter-clockwise outline from the bottom left corner. A concave fillet
  // is walked clockwise about its centre, so it is stored as the
  // counter-clockwise arc the other way round and used backwards.
  TGrSzelvSzakaszA segs;
  std::vector<uint8_t> dirs;
  auto line = [&](double y1, double z1, double y2, double z2) {
    segs.push_back(Seg(y1, z1, y2, z2));
    dirs.push_back(1);
  };
  auto fillet = [&](double y1, double z1, double y2, double z2, double cy, double cz) {
    TSzelvSzakaszRec s = Seg(y2, z2, y1, z1);
    s.Arc = 1;
    s.CY = float(cy);
    s.CZ = float(cz);
    segs.push_back(s);
    dirs.push_back(2);
  };
  line(-B, -H, B, -H);
  line(B, -H, B, -F);
  line(B, -F, W + r, -F);
  fillet(W + r, -F, W, -F + r, W + r, -F + r);
  line(W, -F + r, W, F - r);
  fillet(W, F - r, W + r, F, W + r, F - r);
  line(W + r, F, B, F);
  line(B, F, B, H);
  line(B, H, -B, H);
  line(-B, H, -B, F);
  line(-B, F, -W - r, F);
  fillet(-W - r, F, -W, F - r, -W - r, F - r);
  line(-W, F - r, -W, -F + r);
  fillet(-W, -F + r, -W - r, -F, -W - r, -F + r);
  line(-W - r, -F, -B, -F);
  line(-B, -F, -B, -H);

  // The section goes through the list's own loading of its stores, then into
  // the library, where it becomes one rigid part with the formula values.
  TSzelvenyRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.Name.Set(p.name);
  rec.A = A;
  rec.Ay = A - (h - 2 * tf) * tw;
  rec.Az = A - 2 * b * tf + (tw + 2 * r) * tf;
  rec.It = It;
  rec.Iy = Iy;
  rec.Iz = Iz;
  rec.Iw = Iw;
  rec.Family = kFamilyI;
  rec.Width = rec.B = b;
  rec.Height = rec.H = h;
  rec.WebThickness = tw;
  rec.FlangeThickness = tf;
  rec.CentroidLeft = B;
  rec.CentroidBottom = H;
  rec.GeomIndex = 1;
  SetRectStressPoints(rec);
  const uint16_t n = uint16_t(segs.size());
  const TSzelvGeomRec geom{kGeomSolid, 1, n, 1, 0, 1, 1};
  const TSzelvKonturRec contour{1, n, kContourOutline};
  std::vector<TSzelvKonturElemRec> items(n);
  for (uint16_t k = 0; k < n; ++k) items[k] = {uint16_t(k + 1), dirs[k]};
  TPackedFile pf;
  pf.Create();
  pf.WriteBlock(kUndoBlocks.Sections, &rec, sizeof rec);
  pf.WriteBlock(kUndoBlocks.Directory, &geom, sizeof geom);
  pf.WriteBlock(kUndoBlocks.Segments, segs.data(), int32_t(n * sizeof(TSzelvSzakaszRec)));
  pf.WriteBlock(kUndoBlocks.Contours, &contour, sizeof contour);
  pf.WriteBlock(kUndoBlocks.Items, items.data(), int32_t(n * sizeof(TSzelvKonturElemRec)));
  scratch.LoadFromFile(pf, kUndoBlocks);
  list.AddFrom(scratch, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: makesections <profiles.txt> <output folder>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "makesections: cannot read %s\n", argv[1]);
    return 1;
  }
  std::map<std::string, std::vector<Profile>> byLibrary;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    Profile p;
    try {
      if (f.size() != 7) throw std::invalid_argument("fields");
      p = {f[1], std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), std::stod(f[5]), std::stod(f[6])};
    } catch (const std::exception&) {
      std::fprintf(stderr, "makesections: %s:%d: expected 7 tab-separated fields\n", argv[1], lineNo);
      return 1;
    }
    if (!(p.h > 2 * p.tf + 2 * p.r && p.b > p.tw + 2 * p.r && p.tw > 0 && p.tf > 0 && p.r >= 0) ||
        p.name.size() > size_t(kSectionNameLength)) {
      std::fprintf(stderr, "makesections: %s:%d: impossible section %s\n", argv[1], lineNo,
                   p.name.c_str());
      return 1;
    }
    byLibrary[f[0]].push_back(p);
  }
  const std::string out = std::string(argv[2]) + "/";
  try {
    for (const Library& lib : kLibraries) {
      const auto found = byLibrary.find(lib.stem);
      if (found == byLibrary.end()) continue;
      const std::string path = out + lib.stem + ".SEC";
      sys::RemoveFile(path);
      TSzelvLibHeader header{};
      header.Title.Set(lib.title);
      header.Family = kFamilyI;
      header.ReadOnly = 1;
      TSzelvenyList scratch;
      scratch.CreatePlain();
      TSzelvenyDBFile file;
      file.CreateNew(path, header);
      for (const Profile& p : found->second) AddRolledI(file, scratch, p);
      file.Save();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "makesections: %s\n", e.what());
    return 1;
  }
  return 0;
}
