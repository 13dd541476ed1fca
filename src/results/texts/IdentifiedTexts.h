// The hint of the single object under the cursor on the elements and loads
// pages: its description, or the loads of the shown case on it; on the
// result and design pages the values of the active view's results there.
// The page is the model's active work page.
#pragma once

#include <cstdint>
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
// The same for a given page (1 elements, 2 loads, 3-7 results and designs;
// a reference on pages 0-2).
void IdentifiedObjectTextOnPage(int32_t page, const TAzonositasRec& hit, std::string& result);
// The result text of the hit; the component argument names the option set
// of the caller and does not change the text.
constexpr int32_t kIdentifiedResultOptions = 31;
void IdentifiedResultText(int32_t component, const TAzonositasRec& hit, std::string& result);
