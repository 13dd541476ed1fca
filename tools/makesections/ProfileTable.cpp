#include "ProfileTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

bool KindOf(const std::string& s, ProfileKind& kind) {
  static const struct {
    const char* name;
    ProfileKind kind;
  } kinds[] = {{"I", ProfileKind::I},   {"TI", ProfileKind::TI}, {"U", ProfileKind::U},
               {"TU", ProfileKind::TU}, {"L", ProfileKind::L},   {"CHS", ProfileKind::CHS},
               {"RHS", ProfileKind::RHS}};
  for (const auto& k : kinds)
    if (s == k.name) {
      kind = k.kind;
      return true;
    }
  return false;
}

double Number(const std::string& s) {
  size_t used = 0;
  const double v = std::stod(s, &used);
  if (used != s.size()) throw std::invalid_argument(s);
  return v;
}

}  // namespace

int DimensionCount(ProfileKind kind) {
  switch (kind) {
    case ProfileKind::I: return 5;
    case ProfileKind::TI: return 7;
    case ProfileKind::U: return 6;
    case ProfileKind::TU: return 7;
    case ProfileKind::L: return 5;
    case ProfileKind::CHS: return 2;
    case ProfileKind::RHS: return 5;
  }
  return 0;
}

bool IsTapered(ProfileKind kind) { return kind == ProfileKind::TI || kind == ProfileKind::TU; }

std::vector<ProfileRow> ReadProfileTable(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<ProfileRow> rows;
  std::string library;
  ProfileKind kind = ProfileKind::I;
  bool haveKind = false, inches = false, atOutstand = false;
  uint8_t fabrication = kFabricationRolled;
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      std::stringstream ss(line.substr(1));
      std::string key, value, extra;
      ss >> key >> value;
      if (value.empty() || (ss >> extra)) fail("expected @key value");
      if (key == "library") {
        library = value;
      } else if (key == "shape") {
        if (!KindOf(value, kind)) fail("unknown shape " + value);
        haveKind = true;
      } else if (key == "taper") {
        if (value != "width" && value != "outstand") fail("taper is width or outstand");
        atOutstand = value == "outstand";
      } else if (key == "fabrication") {
        if (value == "rolled") fabrication = kFabricationRolled;
        else if (value == "cold-formed") fabrication = kFabricationColdFormed;
        else if (value == "welded") fabrication = kFabricationWelded;
        else fail("fabrication is rolled, cold-formed or welded");
      } else if (key == "units") {
        if (value != "mm" && value != "in") fail("units are mm or in");
        inches = value == "in";
      } else {
        fail("unknown directive @" + key);
      }
      continue;
    }
    if (library.empty() || !haveKind) fail("a row before @library and @shape");
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) fail("expected name<TAB>dimensions");
    ProfileRow row;
    row.library = library;
    row.kind = kind;
    row.taperAtOutstand = atOutstand;
    row.fabrication = fabrication;
    row.name = line.substr(0, tab);
    row.where = path + ":" + std::to_string(lineNo);
    std::string rest = line.substr(tab + 1), published;
    const size_t bar = rest.find('|');
    if (bar != std::string::npos) {
      published = rest.substr(bar + 1);
      rest = rest.substr(0, bar);
    }
    try {
      std::stringstream ds(rest);
      for (std::string cell; ds >> cell;) row.dims.push_back(Number(cell));
      // Lengths are converted; a flange slope is a percentage in any units.
      const size_t lengths = IsTapered(kind) ? row.dims.size() - 1 : row.dims.size();
      if (inches)
        for (size_t k = 0; k < lengths && k < row.dims.size(); ++k) row.dims[k] *= 25.4;
      std::vector<double> p;
      std::stringstream ps(published);
      for (std::string cell; ps >> cell;) p.push_back(cell == "-" ? -1 : Number(cell));
      if (bar != std::string::npos && p.size() != 4) fail("expected | A Iy Iz It");
      if (!p.empty()) {
        const double area = inches ? 6.4516 : 1, inertia = inches ? 41.62314 : 1;
        auto conv = [](double v, double f) { return v < 0 ? v : v * f; };
        row.A = conv(p[0], area);
        row.Iy = conv(p[1], inertia);
        row.Iz = conv(p[2], inertia);
        row.It = conv(p[3], inertia);
      }
    } catch (const std::invalid_argument&) {
      fail("not a number");
    } catch (const std::out_of_range&) {
      fail("number out of range");
    }
    if (int(row.dims.size()) != DimensionCount(kind)) fail("wrong number of dimensions for " + row.name);
    rows.push_back(std::move(row));
  }
  return rows;
}
