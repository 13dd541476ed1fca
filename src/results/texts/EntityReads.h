// Range-checked reads of the open model for the entity texts: an index
// outside its table gives a zero-filled record (and false), so that a damaged
// record yields empty parts instead of a read outside the tables.
#pragma once

#include <cstdint>
#include <string>

#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/surfaces/DBFeluletObj.h"

namespace texts {

bool InTable(int64_t i, int64_t count);
// The line kind (low seven bits); 0xFF outside the table.
uint8_t LineKind(TKorvDataBase& db, int64_t line);
bool ReadLineAttr(TKorvDataBase& db, int64_t line, TLineAttrRec& r);
bool ReadLineFpAttr(TKorvDataBase& db, int64_t line, TLineFpAttrRec& r);
bool ReadSurface(TKorvDataBase& db, int64_t surface, TSurfaceRec& r);
bool ReadDomain(TKorvDataBase& db, int64_t domain, TDomainRec& r);
std::string MaterialName(TKorvDataBase& db, int64_t material);
std::string SectionName(TKorvDataBase& db, int64_t section);
// Whether a beam or rib has an elastic bed.
bool LineHasBed(TKorvDataBase& db, int64_t line);

}  // namespace texts
