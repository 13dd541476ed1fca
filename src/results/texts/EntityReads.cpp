#include "results/texts/EntityReads.h"

#include <cstring>

#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "sections/SzelvenyRec.h"

namespace texts {

bool InTable(int64_t i, int64_t count) { return i >= 1 && i <= count; }

uint8_t LineKind(TKorvDataBase& db, int64_t line) {
  if (!InTable(line, db.Lines().Count())) return 0xFF;
  return uint8_t(db.Lines().GetKind(line) & 0x7F);
}

bool ReadLineAttr(TKorvDataBase& db, int64_t line, TLineAttrRec& r) {
  std::memset(&r, 0, sizeof r);
  return InTable(line, db.Lines().Count()) && db.Lines().GetAttr(line, r);
}

bool ReadLineFpAttr(TKorvDataBase& db, int64_t line, TLineFpAttrRec& r) {
  r = TLineFpAttrRec{};
  return InTable(line, db.Lines().Count()) && db.Lines().GetFpAttr(line, r);
}

bool ReadSurface(TKorvDataBase& db, int64_t surface, TSurfaceRec& r) {
  r = TSurfaceRec{};
  if (!InTable(surface, db.Surfaces().Count())) return false;
  db.Surfaces().GetSurface(surface, r);
  return true;
}

bool ReadDomain(TKorvDataBase& db, int64_t domain, TDomainRec& r) {
  r = TDomainRec{};
  if (!InTable(domain, db.Domains().Count())) return false;
  db.Domains().GetDomain(domain, r);
  return true;
}

std::string MaterialName(TKorvDataBase& db, int64_t material) {
  if (!InTable(material, db.Materials().Count())) return std::string();
  TMaterialRec m{};
  db.Materials().GetMaterial(material, m);
  return m.Name.Get();
}

std::string SectionName(TKorvDataBase& db, int64_t section) {
  if (section < 1 || section > INT32_MAX) return std::string();
  TSzelvenyRec s{};
  if (!db.Sections().GetSection(int32_t(section), s)) return std::string();
  return s.Name.Get();
}

bool LineHasBed(TKorvDataBase& db, int64_t line) {
  const uint8_t kind = LineKind(db, line);
  if (kind != lkBeam && kind != lkRib) return false;
  TLineAttrRec a;
  ReadLineAttr(db, line, a);
  float bed[3];
  std::memcpy(bed, kind == lkBeam ? a.Beam.Bed : a.Rib.Bed, sizeof bed);
  return bed[0] + bed[1] + bed[2] > 0;
}

}  // namespace texts
