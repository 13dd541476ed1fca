// The hint of the single object under the cursor on the elements and loads
// pages: its description, or the loads of the shown case on it. The page is
// the model's active work page.
#pragma once

#include <string>

struct TAzonositasRec;

// Identification kinds the texts tell apart.
enum TIdentifiedKind : uint8_t {
  idkNode = 0, idkLineElement = 1, idkRib = 2, idkLine = 3, idkSurfaceElement = 4, idkDomain = 5, idkDomainEdge = 6,
  idkNodalSupport = 7, idkLineSupport = 8, idkArchFirst = 16, idkArchLast = 18, idkInterface = 24, idkReference = 25,
  idkLoad = 26,
};

// Empty on the other pages, for kinds without a text and without a model.
void IdentifiedObjectText(const TAzonositasRec& hit, std::string& result);
// The same for a given page (1 elements, 2 loads; a reference on pages 0-2).
void IdentifiedObjectTextOnPage(int32_t page, const TAzonositasRec& hit, std::string& result);
