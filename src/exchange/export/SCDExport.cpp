/*
 * Converts model data into the records of the seven block types, in the units of the file, and
 * writes them out at the end. BeginBlock makes the store for a phase, whose number is also the
 * block type, and the Write methods append to that store, so a phase must be begun before its
 * first record. The records gather in Writer.Blocks until EndExport has WriteFile put them out in
 * type order.
 */
#include "exchange/export/SCDExport.h"

#include <cmath>
#include <cstring>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/system/AtomicFile.h"
#include "sections/SzelvenyRec.h"

namespace {

// From the internal units (m, kN, kNm, kN/m², kN/m³) into the file's.
constexpr double kScdCm = 100;            // m -> cm
// 1 kN is 1000 N and 1 daN is 10 N.
constexpr double kScdDaN = 100;           // kN -> daN
// 100 daN times 100 cm.
constexpr double kScdDaNcm = 1e4;         // kNm -> daN·cm
// 100 daN over 10000 cm²: a modulus of 2.1e8 kN/m² becomes 2.1e6 daN/cm².
constexpr double kScdModulus = 0.01;      // kN/m² -> daN/cm²
// 100 daN over a million cm³.
constexpr double kScdBed = 1e-4;          // kN/m³ -> daN/cm³
constexpr double kScdTinyCoordinate = 1e-10;

// Turns rounding noise, and minus zero with it, into a plain 0.
double ScdCoordinate(double v) { return std::fabs(v) < kScdTinyCoordinate ? 0 : v; }

// A bar position as stored (negative: minus a share of the length) as a
// distance in cm.
double ScdPosition(float stored, double length) {
  // On a 6 m bar a stored -0.25 means a quarter of the length and a stored 1.5 means metres; both
  // give 150 cm.
  return (stored < 0 ? -double(stored) * length : double(stored)) * kScdCm;
}

}  // namespace

// Once a step fails, ok skips the remaining writes and the commit, so a partly written file never
// replaces the one at fileName. The error text is fetched before the file is discarded.
bool TSCDWriter::WriteFile(const std::string& fileName) {
  error_.clear();
  sys::AtomicFile file;
  // A symbolic link planted at the chosen name is replaced, never written through.
  bool ok = file.OpenDerived(fileName, std::string());
  TPianoFileStream stream(file);
  uint8_t header[kPianoHeaderBytes];
  PianoHeader(header);
  ok = ok && stream.Write(header, sizeof header);
  // Missing and empty blocks are left out altogether, without even a head; ReadPianoFile leaves
  // their places null.
  for (const auto& block : Blocks)
    if (ok && block && block->Count() > 0) ok = block->SaveToStream(stream);
  ok = ok && file.Commit();
  if (!ok) {
    error_ = file.ErrorText();
    file.Discard();
  }
  return ok;
}

TSCDExporter::TSCDExporter(TKorvDataBase& db, const std::string& fileName) : TExporter(db, fileName) {
  Phases[5] = Phases[6] = Phases[7] = true;
  LineKinds = NodeLineKinds = KindSet16({1, 2});
  SupportKinds = KindSet16({0});
}

// The phase must lie in 1 to 7, as NewPianoBlock gives null for others and the result is used at
// once. Beginning a phase again replaces its block and drops the records gathered in it.
void TSCDExporter::BeginBlock(int32_t phase) {
  const int64_t lines = db_.Lines().Count();
  int64_t expected = 1;
  switch (phase) {
    case 1: expected = db_.Materials().Count(); break;
    case 2: expected = db_.Sections().Count(); break;
    case 3: expected = db_.Nodes().Count(); break;
    case 4: case 5: expected = lines; break;
    // With 3 combinations and 40 loads this estimates 160 records.
    case 6: expected = (db_.Combinations().Count() + 1) * db_.Loads().Count(); break;
    default: expected = lines * 11; break;
  }
  // The estimates size the first page; more records simply follow.
  std::unique_ptr<TPianoStream> block = NewPianoBlock(phase);
  // The counts are 64-bit but CreateBlock takes 32 bits, so the estimate is limited first;
  // CreateBlock then applies its own memory limit.
  block->CreateBlock(int32_t(std::min<int64_t>(std::max<int64_t>(expected, 1), INT32_MAX)));
  Writer.Blocks[phase - 1] = std::move(block);
}

// Concerns the internal forces, block type 7, and does nothing until that phase has begun.
void TSCDExporter::ExpectRecords(int64_t count) {
  if (Writer.Blocks[6]) Writer.Blocks[6]->Reserve(count);
}

void TSCDExporter::WriteMaterial(int32_t number, const TMaterialRec& m) {
  TSCDAnyagRec r{};
  r.Number = number;
  r.Name.Set(m.Name.Get());
  r.E = m.Ex * kScdModulus;
  r.Nu = m.Poisson;
  // Density times gravity gives N/m³, and a tenth of it daN/m³. The density is rounded first:
  // 7849.6 counts as 7850 and with 9.81 gives 7700.85.
  r.Rho = std::round(m.Density) * db_.Gravity.Acceleration / 10;
  r.Alpha = m.AlphaT;
  BlockOf<TSCDAnyag>(1).Add(r);
}

void TSCDExporter::WriteSection(int32_t number, const TSzelvenyRec& s) {
  TSCDSzelvenyRec r{};
  r.Number = number;
  r.Width = s.Width * kScdCm;
  r.Height = s.Height * kScdCm;
  BlockOf<TSCDSzelveny>(2).Add(r);
}

void TSCDExporter::WriteNode(int64_t node, int32_t number, const TSupportRec* support) {
  TSCDCspRec r{};
  r.Number = number;
  const TVector3 p = db_.Nodes().Coord(node);
  r.X = ScdCoordinate(p.x);
  r.Y = ScdCoordinate(p.y);
  r.Z = ScdCoordinate(p.z);
  const uint8_t dof = db_.Nodes().GetDofMask(node);
  char lock[6];
  // Bit k of the mask becomes character k, so a mask of 7 gives "111000".
  for (int k = 0; k < 6; ++k) lock[k] = (dof >> k) & 1 ? '1' : '0';
  if (support)
    for (int k = 0; k < 3; ++k) {
      // A positive stiffness overrides the character from the mask, in the first three places
      // only: "111000" with stiffness in the third direction alone becomes "113000".
      const double stiffness = support->Stiffness[k];
      if (stiffness > 0) lock[k] = '3';
    }
  // The array has no terminating zero, so the length must be given.
  r.Lock.Set(std::string_view(lock, 6));
  BlockOf<TSCDCsp>(3).Add(r);
}

// Node, material and section numbers are taken from info unchanged, so they must agree with the
// numbers given to WriteNode, WriteMaterial and WriteSection.
void TSCDExporter::WriteBeam(int64_t, int32_t number, double bed, const TLineInfoRec& info) {
  TSCDRudRec r{};
  r.Number = number;
  r.StartNode = info.StartNode;
  r.EndNode = info.EndNode;
  r.Material = info.Attr.Material;
  r.Section = info.Attr.Section;
  r.Bed = bed * kScdBed;
  BlockOf<TSCDRud>(4).Add(r);
}

void TSCDExporter::WriteChainMember(int32_t chain, int32_t beam) {
  BlockOf<TSCDSzerkElem>(5).Add(TSCDSzerkElemRec{chain, beam});
}

void TSCDExporter::AddLoad(const TTeherRec& load, uint8_t type, double v1, double v2, double v3, double v4) {
  TSCDTeher& block = BlockOf<TSCDTeher>(6);
  TSCDTeherRec r{};
  // Numbers the records, not the model's loads, because WriteLoad can turn one load into three.
  r.Number = int32_t(block.Count() + 1);
  r.Case = load.Case;
  r.Element = load.Entity;
  r.Type = type;
  r.Value[0] = v1, r.Value[1] = v2, r.Value[2] = v3, r.Value[3] = v4;
  block.Add(r);
}

void TSCDExporter::WriteLoad(const TTeherRec& load, int32_t element) {
  switch (load.Kind) {
    case 1:
      // A nodal load along a reference has no place in the file's types.
      if (LoadInt(load, 33) == 0)
        AddLoad(load, 'N', LoadSingle(load, 17) * kScdDaN, 0, 0, 0);
      else
        AddLoad(load, 0, 0, 0, 0, 0);
      return;
    case 3: case 23: case 4: case 24: {
      // Turned into the bar's axes through the bar the load lies on.
      TTeherRec original = load, local{};
      original.Entity = element;
      db_.Loads().LoadToElementSystem(original, local);
      const double length = db_.Loads().BarLength(element);
      if (load.Kind == 3 || load.Kind == 23) {
        AddLoad(load, 'C', LoadSingle(local, 17) * kScdDaN, 0, ScdPosition(LoadSingle(local, 33), length), 0);
        return;
      }
      const double q1 = LoadSingle(local, 17) * kScdDaN, q2 = LoadSingle(local, 41) * kScdDaN;
      const double a = ScdPosition(LoadSingle(local, 58), length), b = ScdPosition(LoadSingle(local, 62), length);
      AddLoad(load, 'P', q1, q2, a, b);
      // On a 6 m bar with 5 and 8 kN/m between 2 m and 4 m, the main record is 500 to 800 daN/m at
      // 200 to 400 cm. The ends add 0 to 500 at 0 to 200 cm and 800 to 0 at 400 to 600 cm.
      if (LoadByte(load, 67) == 1) {
        // The tapered ends: from nothing at the bar's start up to the
        // first intensity, and from the second down to nothing at its end.
        AddLoad(load, 'P', 0, q1, 0, a);
        AddLoad(load, 'P', q2, 0, b, length * kScdCm);
      }
      return;
    }
    case 5: case 22: {
      const double t1 = LoadSingle(load, 9), t2 = LoadSingle(load, 13), t3 = LoadSingle(load, 17);
      const uint8_t axis = LoadByte(load, 21);
      double centroid = 0;
      TSzelvenyRec s{};
      const int32_t section = element >= 1 && element <= db_.Lines().Count() ? db_.Lines().Attr(element).Section : 0;
      if ((axis == 'Y' || axis == 'Z') && db_.Sections().GetSection(section, s)) {
        const double e = axis == 'Y' ? s.CentroidLeft : s.CentroidBottom;
        const double d = axis == 'Y' ? s.Width : s.Height;
        // Interpolates between the two edge temperatures at the centroid: t3 = 30, t2 = 60 and a
        // centroid 0.1 m up a 0.3 m depth give 40, and with t1 = 20 the load is 20. A section
        // without depth takes t3.
        centroid = d > 0 ? t3 + (t2 - t3) * e / d : t3;
      }
      AddLoad(load, 'T', centroid - t1, 0, 0, 0);
      return;
    }
    case 9: case 13: case 21: {
      // kg/m x factor x m/s² gives N/m.
      const double weight = db_.Lines().GetUnitWeight(element) * LoadSingle(load, 9) * db_.Gravity.Acceleration / 10;
      // The division by ten has made it daN/m: 40 kg/m with factor 1 and gravity 9.81 gives 39.24.
      AddLoad(load, 'S', weight, 0, 0, 0);
      return;
    }
    case 10:
      AddLoad(load, 'T', double(LoadSingle(load, 13)) - LoadSingle(load, 9), 0, 0, 0);
      return;
    // Other load kinds leave no record and raise no error.
    default:
      return;
  }
}

// Expects the position in metres and six with three forces in kN before three moments in kNm: a
// force of 3 becomes 300 daN, a moment of 12.5 becomes 125000 daN·cm.
void TSCDExporter::WriteInternalForce(int32_t beam, int32_t result, double position, const float six[6]) {
  TSCDIgeRec r{};
  r.Beam = beam;
  r.Case = result;
  r.Position = position * kScdCm;
  for (int k = 0; k < 3; ++k) {
    r.Force[k] = six[k] * kScdDaN;
    r.Moment[k] = six[3 + k] * kScdDaNcm;
  }
  BlockOf<TSCDIge>(7).Add(r);
}

void TSCDExporter::EndExport() { written_ = Writer.WriteFile(FileName); }
