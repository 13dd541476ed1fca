#include "results/texts/HintObj.h"

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/DesignHintSource.h"
#include "results/texts/EntityReads.h"
#include "results/texts/ResultHints.h"
#include "results/texts/SurfaceTexts.h"
#include "results/texts/TextContext.h"

using namespace texts;

THintObj::THintObj() {
  if (TTextContext* c = TextContext()) {
    const TTextViewState v = c->ViewState();
    Component = v.Component;
    CaseNumber = v.CaseId;
    CaseKind = v.EnvelopeKind;
    AnalysisKind = v.AnalysisKind;
  }
  Hit = EmptyHit();
}

void THintObj::Build(const TAzonositasRec& hit, std::string& text) {
  text.clear();
  const uint8_t kind = hit.Kind;
  if (kind < 48 && AcceptedKinds.Has(kind)) Hit = hit;
}

void THintObj::EndLine() {
  std::string line;
  for (size_t i = 0; i < Parts.size(); ++i) {
    if (i > 0) line += "  ";
    line += Parts[i];
  }
  if (!line.empty()) Lines.push_back(std::move(line));
}

void THintObj::GetText(std::string& text) const {
  text.clear();
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i > 0) text += "|";
    text += Lines[i];
  }
}

TVasNyomHObj::TVasNyomHObj() { SetAcceptedKinds(TAzonKindSet::Of({0, 1, 2})); }

void TVasNyomHObj::Build(const TAzonositasRec& hit, std::string& text) {
  THintObj::Build(hit, text);
  Hit = hit;
  Lines.clear();
  std::string label;
  HitLabel(Hit, label);
  Lines.push_back(label);
  int32_t first = Component, second = 0;
  switch (Component) {
    case 183: first = 179, second = 181; break;
    case 184: first = 180, second = 182; break;
    case 189: first = 185, second = 187; break;
    case 190: first = 186, second = 188; break;
    default: break;
  }
  auto sides = [&](bool maximum) {
    PointLine(first, maximum);
    EndLine();
    if (second != 0) {
      PointLine(second, maximum);
      EndLine();
    }
  };
  switch (CaseKind) {
    case 4: sides(false); break;
    case 5: sides(true); break;
    case 6: sides(false), sides(true); break;
    default: break;
  }
  GetText(text);
}

void TVasNyomHObj::PointLine(int32_t component, bool maximum) {
  Parts.clear();
  if (component == 0) return;
  TTextContext* context = TextContext();
  TKorvDataBase* db = context ? context->Model() : nullptr;
  if (!db) return;
  const TDesignHintSource& source = DesignHintSource();
  bool found = false;
  float extreme = 0;
  // The value of the component at one point of an element; zeros skipped.
  auto take = [&](int64_t surface, int32_t point) {
    if (point < 1 || point > 9 || !context->IsSurfaceShown(surface)) return;
    TVasalasEllRec r;
    if (!source.CheckRecord(surface, r)) return;
    const float v = CheckPointValue(r.Points[point - 1], component, maximum);
    if (v == 0) return;
    if (!found || (maximum ? v > extreme : v < extreme)) extreme = v;
    found = true;
  };
  const int32_t index = Hit.Index;
  switch (Hit.Kind) {
    case 0:
      if (!InTable(index, db->Nodes().Count())) break;
      for (int32_t s : db->Nodes().GetSurfaceChain().ChainValues(index)) {
        if (!InTable(s, db->Surfaces().Count())) continue;
        const int32_t k = db->Surfaces().IndexOfCorner(s, index);
        if (k > 0) take(s, 2 * k - 1);
      }
      break;
    case 1:
      if (!InTable(index, db->Lines().Count())) break;
      for (int32_t s : db->Lines().GetSurfaceChain().ChainValues(index)) {
        if (!InTable(s, db->Surfaces().Count())) continue;
        const int32_t k = db->Surfaces().IndexOfEdge(s, index);
        if (k > 0) take(s, 2 * k);
      }
      break;
    case 4: {
      TSurfaceRec r;
      if (ReadSurface(*db, index, r)) take(index, 2 * int32_t(r.CornerCount) + 1);
      break;
    }
    default: return;
  }
  Parts.push_back(HintComponentLabel(component) + " " + ProgramText(maximum ? 711 : 710) + ":");
  Parts.push_back(found ? HintValueText(33, extreme) : std::string("-"));
}
