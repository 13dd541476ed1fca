// Writes the material and rebar steel libraries of the design codes from
// their readable tables (data/materials), and checks the tables against the
// formulas of the standards they quote.
//
//   makematerials build <output folder> <language suffixes, comma-separated> <tables...>
//   makematerials check <tables...>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "loads/data/CodeRecords.h"

namespace {

// One line of a table. A key in values is either a word such as E or a number such as 221, which
// MaterialOf turns into a place in the Design array.
struct Row {
  std::string kind;  // concrete, steel, rebar
  std::string name;
  std::map<std::string, double> values;  // in the record's units
  std::map<std::string, double> checks;  // quoted values that only the check reads
  int line = 0;
};

// One table file as read. A later @check replaces an earlier one and holds for the whole table,
// whereas @standard holds only for the rows after it.
struct Table {
  std::string file;
  std::string materials;  // library stem
  std::string rebars;     // rebar file name
  int32_t number = 0;
  std::string codeText;
  std::string standard;
  std::string check;      // the formulas the check applies
  std::vector<Row> rows;
  // Runs parallel to rows, rebar rows included, so both must grow together and be read with the
  // same index.
  std::vector<std::string> standards;  // per row
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  std::cerr << file << ":" << line << ": " << what << "\n";
  std::exit(1);
}

// Dropping the carriage return lets tables with Windows line ends read the same. Text of nothing
// but blanks gives an empty string.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// "name=value" pairs; a value ending in "MPa" is a stress in N/mm2, stored in kN/m2.
void ReadPairs(const std::string& text, std::map<std::string, double>& out, const std::string& file, int line) {
  std::istringstream in(text);
  std::string pair;
  // Pairs are split at white space, so none may stand around the equals sign.
  while (in >> pair) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) Fail(file, line, "expected name=value, found " + pair);
    std::string v = pair.substr(eq + 1);
    double factor = 1;
    // "fy=500MPa" becomes 500 times 1000, that is 500000. A bare "MPa" keeps its letters and then
    // fails as not a number.
    if (v.size() > 3 && v.compare(v.size() - 3, 3, "MPa") == 0) {
      v.resize(v.size() - 3);
      factor = 1000;
    }
    char* end = nullptr;
    const double x = std::strtod(v.c_str(), &end);
    // strtod stops at the first character it cannot use, so anything left over is an error. Empty
    // text needs its own test, because there the end pointer already stands on the terminator.
    if (v.empty() || *end != '\0') Fail(file, line, "not a number: " + pair);
    // A name given twice keeps its last value.
    out[pair.substr(0, eq)] = x * factor;
  }
}

Table ReadTable(const std::string& file) {
  std::ifstream in(file);
  if (!in) Fail(file, 0, "cannot be read");
  Table t;
  t.file = file;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    const std::string s = Trim(line);
    if (s.empty() || s[0] == '#') continue;
    if (s[0] == '@') {
      std::istringstream d(s);
      std::string key;
      d >> key;
      std::string rest;
      std::getline(d, rest);
      rest = Trim(rest);
      if (key == "@materials") {
        std::istringstream r(rest);
        // The first word is the file stem and the second the number; whatever follows, blanks
        // included, is the code text.
        r >> t.materials >> t.number;
        std::getline(r, t.codeText);
        t.codeText = Trim(t.codeText);
      } else if (key == "@rebars") {
        t.rebars = rest;
      } else if (key == "@standard") {
        t.standard = rest;
      } else if (key == "@check") {
        t.check = rest;
      } else {
        Fail(file, n, "unknown directive " + key);
      }
      continue;
    }
    const size_t tab1 = s.find('\t'), tab2 = tab1 == std::string::npos ? tab1 : s.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) Fail(file, n, "expected kind<TAB>name<TAB>values");
    Row r;
    r.line = n;
    r.kind = s.substr(0, tab1);
    r.name = s.substr(tab1 + 1, tab2 - tab1 - 1);
    if (r.kind != "concrete" && r.kind != "steel" && r.kind != "rebar") Fail(file, n, "unknown kind " + r.kind);
    if (r.name.empty() || r.name.size() > 15) Fail(file, n, "a name has 1 to 15 characters");
    std::string values = s.substr(tab2 + 1);
    // What follows the bar goes to checks and never reaches the written records.
    const size_t bar = values.find('|');
    if (bar != std::string::npos) {
      ReadPairs(values.substr(bar + 1), r.checks, file, n);
      values.resize(bar);
    }
    ReadPairs(values, r.values, file, n);
    t.rows.push_back(r);
    t.standards.push_back(t.standard);
  }
  // Both names are required even if the table has rows of only one sort, because Build writes both
  // files for each table.
  if (t.materials.empty() || t.rebars.empty()) Fail(file, 0, "needs @materials and @rebars");
  return t;
}

// A missing key reads as the fallback, so a value left out of the table ends up as 0 in the
// record.
double Get(const Row& r, const char* key, double fallback = 0) {
  auto it = r.values.find(key);
  return it == r.values.end() ? fallback : it->second;
}

// E and G must stand in the table as plain N/mm2, without the MPa suffix: the factor 1000 is
// applied here, and the suffix would apply it a second time.
TMaterialRec MaterialOf(const Table& t, const Row& r, const std::string& standard) {
  TMaterialRec m;
  // Clears every byte first, so that fields not set below are written to the file as zeros.
  std::memset(&m, 0, sizeof m);
  m.Standard = t.number;
  m.Designation.Set(t.codeText);
  m.FreeDesignation.Set(standard);
  m.Kind = r.kind == "steel" ? kMaterialSteel : kMaterialConcrete;
  m.Name.Set(r.name);
  m.FillColor = 0x02AAB6B6;
  m.Ex = m.Ey = Get(r, "E") * 1000;
  m.Poisson = Get(r, "nu");
  m.G = Get(r, "G") * 1000;
  m.AlphaT = Get(r, "at");
  m.Density = Get(r, "rho");
  for (const auto& [key, v] : r.values) {
    // Key "221" gives (221 - 173) / 8 = 6, so its value goes to Design[6]; the range ends at 245,
    // index 9. Word keys such as "nu" give 0 from atoi and are passed over.
    const int offset = std::atoi(key.c_str());
    if (offset >= 173 && offset <= 245 && (offset - 173) % 8 == 0) m.Design[(offset - 173) / 8] = v;
  }
  return m;
}

// E and fy are plain N/mm2 in the table, as for materials, and become kN/m2 here; the strains are
// stored as they stand.
TRebarSteelRec RebarOf(const Table& t, const Row& r) {
  TRebarSteelRec s;
  std::memset(&s, 0, sizeof s);
  s.Standard = t.number;
  s.Name.Set(r.name);
  s.E = Get(r, "E") * 1000;
  s.Strength = Get(r, "fy") * 1000;
  s.Strain1 = Get(r, "e1");
  s.Strain2 = Get(r, "e2");
  s.Fifth = Get(r, "k");
  return s;
}

// An existing file is replaced. The folder must exist already, as opening a stream does not create
// one.
void Write(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  if (!out) Fail(path, 0, "cannot be written");
}

// Writes the files table by table, so when a later table fails, those of the earlier ones are
// already in the folder.
int Build(const std::string& folder, const std::string& suffixList, const std::vector<std::string>& files) {
  std::vector<std::string> suffixes;
  std::istringstream s(suffixList);
  for (std::string x; std::getline(s, x, ',');) suffixes.push_back(x);
  for (const std::string& file : files) {
    const Table t = ReadTable(file);
    std::vector<TMaterialRec> materials;
    std::vector<TRebarSteelRec> rebars;
    // The index runs over all rows because standards does; the position in materials would be off
    // after the first rebar row.
    for (size_t i = 0; i < t.rows.size(); ++i) {
      if (t.rows[i].kind == "rebar")
        rebars.push_back(RebarOf(t, t.rows[i]));
      else
        materials.push_back(MaterialOf(t, t.rows[i], t.standards[i]));
    }
    // Each suffix gets a file with the same bytes. The rebar file is written once, under its name
    // as given.
    for (const std::string& suffix : suffixes)
      Write(folder + "/" + t.materials + suffix, materials.data(), materials.size() * sizeof(TMaterialRec));
    Write(folder + "/" + t.rebars, rebars.data(), rebars.size() * sizeof(TRebarSteelRec));
  }
  return 0;
}

// Class name "C20/25" -> fck 20; "B 25" -> 25.
double FckOfName(const std::string& name) { return name.size() > 1 ? std::atof(name.c_str() + 1) : 0; }

// Differences are counted and reported to the end, so one run shows them all; only a table that
// cannot be read stops it at once.
int Check(const std::vector<std::string>& files) {
  int faults = 0;
  auto expect = [&faults](const Table& t, const Row& r, const char* what, double table, double formula,
                          double tolerance) {
    if (std::fabs(table - formula) > tolerance) {
      std::cerr << t.file << ":" << r.line << ": " << r.name << " " << what << " " << table
                << " differs from the standard's formula, " << formula << "\n";
      ++faults;
    }
  };
  for (const std::string& file : files) {
    const Table t = ReadTable(file);
    for (const Row& r : t.rows) {
      if (r.kind == "rebar") {
        // The end of the elastic range: the strength over the modulus.
        const double e = Get(r, "E");
        // Both values are in N/mm2, so 500 over 200000 gives 0.0025. This holds for rebar rows
        // whatever @check says.
        expect(t, r, "e1", Get(r, "e1"), e > 0 ? Get(r, "fy") / e : 0, 5e-7);
      }
      if (r.kind != "concrete") continue;
      const double fck = FckOfName(r.name);
      if (t.check == "ec2") {
        // EN 1992-1-1, Table 3.1: the quoted values against its formulas.
        const double fcm = fck + 8;
        // For C20/25, fck 20 gives fctm 2.21 and, with fcm 28, Ecm 29.96. Quoted values of 2.2 and
        // 30 pass, since the tolerances allow for the rounding of the printed table.
        const double fctm = fck <= 50 ? 0.30 * std::pow(fck, 2.0 / 3.0) : 2.12 * std::log(1 + fcm / 10);
        const double ecm = 22 * std::pow(fcm / 10, 0.3);
        const double ec1 = std::min(0.7 * std::pow(fcm, 0.31), 2.8) / 1000;
        // At fck 50 the two branches meet within the tolerance: the formula gives 0.003491 against
        // the constant 0.0035.
        const double ecu1 = fck >= 50 ? (2.8 + 27 * std::pow((98 - fcm) / 100, 4)) / 1000 : 0.0035;
        const double ec2 = fck >= 50 ? (2.0 + 0.085 * std::pow(fck - 50, 0.53)) / 1000 : 0.002;
        const double ecu2 = fck >= 50 ? (2.6 + 35 * std::pow((90 - fck) / 100, 4)) / 1000 : 0.0035;
        expect(t, r, "fck", Get(r, "221") / 1000, fck, 1e-9);
        auto c = r.checks.find("fcm");
        // A missing quoted value is taken as -1, which no formula result comes near, so leaving it
        // out is reported as a difference.
        expect(t, r, "fcm", c == r.checks.end() ? -1 : c->second, fcm, 1e-9);
        c = r.checks.find("fctm");
        expect(t, r, "fctm", c == r.checks.end() ? -1 : c->second, fctm, 0.051);
        expect(t, r, "Ecm", Get(r, "E") / 1000, ecm, 0.51);
        expect(t, r, "eps_c1", Get(r, "189"), ec1, 0.000051);
        expect(t, r, "eps_cu1", Get(r, "197"), ecu1, 0.000051);
        expect(t, r, "eps_c2", Get(r, "205"), ec2, 0.000051);
        expect(t, r, "eps_cu2", Get(r, "213"), ecu2, 0.000051);
      } else if (t.check == "nen6720") {
        // NEN 6720, art. 6.1.1 and 6.1.3 with B the class number: the cube
        // strength f'ck = B, Eb = 22250 + 250 B; the bilinear diagram's
        // strains of 6.1.4.
        expect(t, r, "f'ck", Get(r, "221") / 1000, fck, 1e-9);
        // Class B 25 gives 22250 + 6250 = 28500, which the table must match exactly.
        expect(t, r, "Eb", Get(r, "E"), 22250 + 250 * fck, 1e-9);
        expect(t, r, "eps'bpl", Get(r, "197"), 0.00175, 1e-12);
        expect(t, r, "eps'bu", Get(r, "213"), 0.0035, 1e-12);
      } else if (t.check == "din1045-1") {
        // DIN 1045-1, Table 9: Ecm = 9500 (fck + 8)^(1/3), rounded to 100.
        expect(t, r, "Ecm", Get(r, "E"), 9500 * std::cbrt(fck + 8), 50.1);
      }
    }
  }
  return faults == 0 ? 0 : 1;
}

}  // namespace

// Wrong usage returns 2, which keeps it apart from the 1 of a failed build or check.
int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "build") == 0)
    return Build(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
  if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return Check(std::vector<std::string>(argv + 2, argv + argc));
  std::cerr << "usage: makematerials build <folder> <suffixes> <tables...> | check <tables...>\n";
  return 2;
}
