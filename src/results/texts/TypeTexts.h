// Short type texts of line elements, surface elements and domains, and the
// texts that name the elements or domains on either side of an edge.
#pragma once

#include <cstdint>
#include <string>

// Truss, beam, rib, spring or gap with its element number; empty otherwise.
void GetLineTypeText(int64_t line, std::string& result);
void GetSurfaceTypeText(int64_t surface, std::string& result);
void GetSurfaceTypeTextDoc(int64_t surface, std::string& result);
// The number and the kind name of a domain.
void GetDomainText(int64_t domain, std::string& result);
void GetDomainNumberText(int64_t domain, std::string& result);
void GetDomainNumberedText(int64_t domain, std::string& result);
void SurfacePairText(int64_t a, int64_t b, std::string& result);
void DomainPairText(int64_t a, int64_t b, std::string& result);
void DomainNumberPairText(int64_t a, int64_t b, std::string& result);
// Appended to the result: the surfaces, then the domains of an edge.
struct TEdgePair {
  int32_t Surface1, Surface2, Domain1, Domain2;
};
void EdgeText(const TEdgePair& edge, std::string& result);
void EdgeTextSlashed(const TEdgePair& edge, std::string& result);
