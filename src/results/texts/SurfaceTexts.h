// One-line descriptions of surface elements, domains, domain openings and
// references, and the short label of an identification hit.
#pragma once

#include <cstdint>
#include <string>

struct TAzonositasRec;

// Empty outside the table and for element kinds other than 1 to 4.
void SurfaceDescription(int64_t surface, std::string& result);
void DomainDescription(int64_t domain, std::string& result);
void OpeningText(int64_t domain, int64_t hole, std::string& result);
// Empty unless the hole exists.
void OpeningDescription(int64_t domain, int64_t hole, std::string& result);
// "R n (x; y; z)" and for vectors and planes further points on further lines.
void ReferenceDescription(int64_t reference, std::string& result);
// "Node n, ", "Node m, " of a line's mid-node or "Plate n, " of a hit.
void HitLabel(const TAzonositasRec& hit, std::string& result);
