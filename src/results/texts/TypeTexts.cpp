/*
 * Names lines, surfaces, domains and edges by combining a numbered program text with the element
 * or domain number. The single-object functions clear their result and look up the record; the
 * pair functions join two of those texts, and the edge functions join the surface pair with the
 * domain pair. Edge functions append to their result, whereas the others replace it.
 */
#include "results/texts/TypeTexts.h"

#include "results/texts/EntityReads.h"
#include "results/texts/TextContext.h"

using namespace texts;

void GetLineTypeText(int64_t line, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  if (!db) return;
  static constexpr int32_t kTexts[5] = {1135, 1136, 1137, 1676, 1678};
  const uint8_t kind = LineKind(*db, line);
  // This test has to come before the lookup: kTexts has five entries and is indexed by kind, so a
  // further line kind needs its own entry.
  if (kind > lkGap) return;
  TLineAttrRec a;
  ReadLineAttr(*db, line, a);
  result = Fmt(ProgramText(kTexts[kind]), int32_t(a.ElementNumber));
}

void GetSurfaceTypeText(int64_t surface, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  TSurfaceRec r;
  if (!db || !ReadSurface(*db, surface, r)) return;
  // Kinds 1 and 2 share a text, and 0 marks an unknown kind, for which result stays empty.
  const int32_t text = r.Kind == 1 || r.Kind == 2 ? 1628 : r.Kind == 3 ? 1629 : r.Kind == 4 ? 1630 : 0;
  if (text) result = Fmt(ProgramText(text), int32_t(r.ElementNumber));
}

void GetSurfaceTypeTextDoc(int64_t surface, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  TSurfaceRec r;
  if (!db || !ReadSurface(*db, surface, r)) return;
  const int32_t text = r.Kind == 1 || r.Kind == 2 ? 766 : r.Kind == 3 ? 767 : r.Kind == 4 ? 765 : 0;
  if (text) result = DocumentText(text);
}

void GetDomainText(int64_t domain, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  TDomainRec r;
  if (!db || !ReadDomain(*db, domain, r)) return;
  const uint8_t k = r.Props.Kind;
  const int32_t name = k == 1 || k == 2 ? 525 : k == 3 ? 529 : k == 4 ? 531 : 0;
  // An unknown kind still gives the numbered text, with an empty name; GetDomainNumberedText gives
  // nothing in that case.
  result = Fmt(ProgramText(4112), domain, name ? ProgramText(name) : std::string());
}

// No model is consulted, so the number is written whether or not the domain exists.
void GetDomainNumberText(int64_t domain, std::string& result) { result = Fmt(ProgramText(1623), domain); }

void GetDomainNumberedText(int64_t domain, std::string& result) {
  result.clear();
  TKorvDataBase* db = TextModel();
  TDomainRec r;
  if (!db || !ReadDomain(*db, domain, r)) return;
  const uint8_t k = r.Props.Kind;
  const int32_t text = k == 1 || k == 2 ? 1624 : k == 3 ? 1625 : k == 4 ? 1626 : 0;
  if (text) result = Fmt(ProgramText(text), domain);
}

void SurfacePairText(int64_t a, int64_t b, std::string& result) {
  std::string first, second;
  GetSurfaceTypeText(a, first);
  if (b == 0 || b == a) {
    result = first;
    return;
  }
  GetSurfaceTypeText(b, second);
  // Two elements with the same text are written once, but keep the parentheses that a single
  // element lacks.
  result = first == second ? Fmt("(%s)", first) : Fmt("(%s, %s)", first, second);
}

void DomainPairText(int64_t a, int64_t b, std::string& result) {
  std::string first, second;
  GetDomainText(a, first);
  if (b == 0 || b == a) {
    result = first;
    return;
  }
  GetDomainText(b, second);
  result = Fmt("(%s, %s)", first, second);
}

void DomainNumberPairText(int64_t a, int64_t b, std::string& result) {
  std::string first, second;
  GetDomainNumberText(a, first);
  if (b == 0 || b == a) {
    result = first;
    return;
  }
  GetDomainNumberText(b, second);
  result = Fmt("(%s, %s)", first, second);
}

void EdgeText(const TEdgePair& e, std::string& result) {
  // Built apart from result, so the comma depends only on whether a surface part was written and
  // not on what result already held.
  std::string text, part;
  if (e.Surface1 > 0) {
    SurfacePairText(e.Surface1, e.Surface2, part);
    text = part;
  }
  if (e.Domain1 > 0) {
    if (!text.empty()) text += ", ";
    DomainNumberPairText(e.Domain1, e.Domain2, part);
    text += part;
  }
  result += text;
}

void EdgeTextSlashed(const TEdgePair& e, std::string& result) {
  std::string part;
  if (e.Surface1 > 0) {
    SurfacePairText(e.Surface1, e.Surface2, part);
    // Each part brings its own separator, so result may be empty or already filled. Domains appear
    // here with their kind name, while EdgeText gives only the number.
    result += " / " + part;
  }
  if (e.Domain1 > 0) {
    DomainPairText(e.Domain1, e.Domain2, part);
    result += " / " + part;
  }
}
