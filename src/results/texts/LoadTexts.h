// Descriptions of the loads of the shown load case that act on a node, line,
// surface element, domain or support, or of one load, for the loads page's
// hint and the load tables. Lines of a multi-line text are parted by "|".
#pragma once

#include <cstdint>
#include <string>

void NodeLoadsText(int64_t node, std::string& result);
// load 0: every load of the case on the line, with the edge loads of the
// surfaces beside a rib or element edge; otherwise that load alone.
void LineLoadsText(int64_t line, int64_t load, std::string& result);
void SurfaceLoadsText(int64_t surface, std::string& result);
void DomainLoadsText(int64_t domain, std::string& result);
void SupportDisplacementLoadText(int64_t support, int64_t load, std::string& result);
// The last displacement load of the case on the support.
void SupportDisplacementLoadsText(int64_t support, std::string& result);
void DomainPointLoadText(int64_t load, std::string& result);
void SurfacePointLoadText(int64_t load, std::string& result);
void DomainLineLoadText(int64_t load, std::string& result);

// Means of component k (1-3) of a distributed surface or domain load.
float SurfaceLoadAverage(int64_t load, int32_t component);
float DomainLoadAverage(int64_t load, int32_t component);
// The first nodal support (kind 4 or below) on the node; 0 when none.
int64_t FirstNodalSupport(int64_t node);
