#include "diagrams/ui/frmFuncRudEredm.h"

#include <algorithm>
#include <utility>

#include "diagrams/FunctionWindowCore.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "graphics/devices/DevWPnl.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "results/texts/CaseCaptions.h"
#include "results/texts/TextContext.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/StructCombo.h"
#include "ui/views/ScopeExit.h"

TfrmFuncRudEredm* BarResultDiagramWindow = nullptr;

namespace {

constexpr int32_t kBarWindowPlacement = 54;
constexpr int32_t kBarTextTrackTitle = 739, kBarTextPosition = 1429;
// Captions (program texts) and print titles (document texts): forces beam, rib; displacements beam, rib;
// one element, then several.
constexpr int32_t kBarCaptions[2][2][2] = {{{3992, 3993}, {3994, 3995}}, {{3988, 3989}, {3990, 3991}}};
constexpr int32_t kBarTitles[2][2][2] = {{{746, 747}, {748, 749}}, {{742, 743}, {744, 745}}};
constexpr int32_t kBarLengthQuantity = 2;
constexpr int32_t kBarTextEnvelopeOnly = 5085, kBarTextEnvelopeAndCases = 5086;

std::string BarBeforeBar(const std::string& s) { return s.substr(0, s.find('|')); }

}  // namespace

TfrmFuncRudEredm::TfrmFuncRudEredm(TComponent* AOwner) : TfrmFunctions(AOwner) {
  int32_t left = 4;
  for (TSpeedButton** b : {&btnBurkoltNincs, &btnBurkoltVan}) {
    *b = new TSpeedButton(this);
    (*b)->SetParent(pnButtons);
    (*b)->SetGroupIndex(1);
    (*b)->SetCaption(ProgramText(b == &btnBurkoltNincs ? kBarTextEnvelopeOnly : kBarTextEnvelopeAndCases));
    (*b)->SetBounds(left, 4, 100, 25);
    (*b)->OnClick = [this](TObject*) { btnBurkoltNincsClick(); };
    left += 104;
  }
  LayoutButtonBar(left + 4);
  OnCreate = [this](TObject*) { SetFormNumber(kBarWindowPlacement); };
  BarResultDiagramWindow = this;
}

TfrmFuncRudEredm::~TfrmFuncRudEredm() {
  // Never a dangling window for the print dialog.
  if (BarResultDiagramWindow == this) BarResultDiagramWindow = nullptr;
}

bool TfrmFuncRudEredm::LoadChain(TKorvDataBase& db, int32_t line, int32_t component) {
  db_ = &db;
  Data.Chain.clear();
  Data.Group = TBarResultFunctions::GroupOfComponent(component);
  PrintKind = Data.Group == kBarGroupForces ? 1 : Data.Group == kBarGroupDisplacements ? 2 : 3;
  TSwapLong list;
  list.Create();
  uint8_t kind = 0;
  int32_t first = 0, last = 0;
  const bool chained = db.GetSelectedChain(list, kind, false, first, last);
  if (chained)
    for (int64_t i = 1; i <= list.Count(); ++i) Data.Chain.push_back(list.GetValue(i));
  else if (line >= 1 && line <= db.Lines().Count()) {
    Data.Chain = {line};
    kind = db.Lines().GetKind(line);
  }
  ElementKind = kind == lkRib ? 2 : 1;
  if (Data.Chain.size() == 1) ElementNumber = db.Lines().Attr(Data.Chain[0]).ElementNumber;
  // Only beams and ribs give points; a group outside displacements and forces draws nothing.
  const bool bars = kind == lkBeam || kind == lkRib;
  return chained && bars && (Data.Group == kBarGroupDisplacements || Data.Group == kBarGroupForces);
}

void TfrmFuncRudEredm::SetCaptions() {
  const size_t kind = PrintKind == 1 ? 0 : 1, bar = ElementKind == 2 ? 1 : 0, many = Data.Chain.size() == 1 ? 0 : 1;
  const int64_t n = many ? int64_t(Data.Chain.size()) : ElementNumber;
  SetCaption(texts::Fmt(ProgramText(kBarCaptions[kind][bar][many]), n));
  PrintTitle = texts::Fmt(DocumentText(kBarTitles[kind][bar][many]), n);
}

bool TfrmFuncRudEredm::CaseCurvesShown() const { return btnBurkoltVan->Down(); }

void TfrmFuncRudEredm::btnBurkoltNincsClick() {
  // The lines joining a pair's two extremes go with the single cases' curves.
  const bool shown = CaseCurvesShown();
  for (auto& d : FunctionDrawings) d->ShowConnections = shown;
  DiagramApplyEnvelopeButtons(Data.Sets, shown, kBarCaseCurveColor);
  SetRepaint();
  dbPaint->Invalidate();
}

void TfrmFuncRudEredm::BuildAndOfferEnvelope() {
  Data.Build(*db_, Case);
  // The buttons choose only where there are cases beside the envelope.
  const bool cases = Data.CaseCurves > 0;
  btnBurkoltNincs->SetEnabled(cases);
  btnBurkoltVan->SetEnabled(cases);
  btnBurkoltVan->SetDown(cases);
  btnBurkoltNincs->SetDown(!cases);
}

void TfrmFuncRudEredm::cmbStatEsetChange() {
  const TDiagramCaseItem* item = ChosenCase();
  if (!db_ || !item) return;
  const TBarDiagramCase c = BarDiagramCaseOf(*db_, item->AnalysisKind, item->CaseKind, item->CaseId);
  if (IsEnvelopeKind(c.CaseKind) && c.AnalysisKind == 1 && c.CaseResults.empty()) return;
  if (c.AnalysisKind == Case.AnalysisKind && c.CaseKind == Case.CaseKind && c.CaseId == Case.CaseId) return;
  Case = c;
  BuildAndOfferEnvelope();
  Refresh();
  ShowPositionText();
  btnBurkoltNincsClick();
}

void TfrmFuncRudEredm::Rebuild() {
  if (!db_) return;
  BuildAndOfferEnvelope();
  DefineAndCreate();
  if (TrackDrawing) {
    SetPosition(TrackDrawing->TotalLength / 2);
    ShowPositionText();
  }
  SetCaptions();
  btnBurkoltNincsClick();
}

void TfrmFuncRudEredm::DefineViewports(TPaintDevice& device) {
  Viewports = DefineBarResultViewports(device, Data.Group);
}

void TfrmFuncRudEredm::CreateDrawings(TPaintDevice& device) {
  if (Viewports.size() < 10 || Data.Sets.size() < 6) return;
  std::vector<TFunctionDrawing*> plots;
  std::vector<TFunctions*> sets;
  for (int32_t i = 0; i < 6; ++i) {
    auto d = std::make_unique<TFunctionDrawing>(&device, this);
    d->Viewport = Viewports[size_t(i)];
    TFunctions* set = Data.Sets[size_t(Data.SetOfPlot(i))].get();
    d->SetFunctions(set);
    d->FitRange(true, true);
    plots.push_back(d.get());
    sets.push_back(set);
    FunctionDrawings.push_back(std::move(d));
  }
  DiagramFitValueRanges(plots, sets, {0, 1, 2}, true, true, 1.0f / 3000);
  DiagramFitValueRanges(plots, sets, {3, 4, 5}, true, true, Data.Group == kBarGroupDisplacements ? 0.001f : 1.0f / 3000);
  TrackDrawing = std::make_unique<TTrackDrawing>(&device, this);
  TrackDrawing->Viewport = Viewports[6];
  TrackDrawing->Title = DocumentText(kBarTextTrackTitle);
  for (const TBarChainSegment& s : Data.Segments(*db_)) TrackDrawing->AddSegment(s.Element, s.StartNode, s.Length, s.EndNode);
  TrackDrawing->SetReference(FunctionDrawings[0].get());
  auto table = std::make_unique<TListDrawing>(&device, this);
  table->Viewport = Viewports[7];
  ListDrawings.push_back(std::move(table));
  FillValueTable(device);
  dbPaint->SetHotCount(int32_t(FunctionDrawings.size()) + 1);
}

void TfrmFuncRudEredm::FillValueTable(TPaintDevice& device) {
  TListDrawing& t = *ListDrawings[0];
  const bool pair = Case.PairKind();
  const TFunctions& first = *Data.Sets[0];
  const int32_t n = first.FunctionCount();
  const int32_t a = pair ? first.GetLineColor(n - 1) : first.GetLineColor(n), b = first.GetLineColor(n);
  t.RowPitch = 100;
  t.AddColumn(0, 68, 250);
  t.AddColumn(2, 68, device.TextWidth("="));
  t.AddColumn(1, a, 260);
  if (pair) t.AddColumn(1, b, 260);
  const std::string sep = pair ? "|=| | " : "|=| ";
  std::string title;
  FunctionDiagramCaseTitle(Case.AnalysisKind, Case.CaseKind, Case.CaseId, title);
  const TMertekObj* length = GetQuantityObject(kBarLengthQuantity);
  const std::string lengthUnit = length ? length->GetUnitName() : std::string();
  std::string position = DocumentText(kBarTextPosition);
  const size_t at = position.find("%s");
  if (at != std::string::npos) position.replace(at, 2, lengthUnit);
  t.Rows = {title, "----", position + sep, "----"};
  for (int32_t i = 0; i < 6; ++i) {
    const TFunctions& s = *Data.Sets[size_t(Data.SetOfPlot(i))];
    t.Rows.push_back(BarBeforeBar(s.GetName(s.FunctionCount())) + sep);
  }
}

void TfrmFuncRudEredm::UpdateValueTable() {
  if (ListDrawings.empty()) return;
  TListDrawing& t = *ListDrawings[0];
  const bool pair = Case.PairKind();
  const TMertekObj* length = GetQuantityObject(kBarLengthQuantity);
  const std::string pos = DiagramPositionText(Position, length);
  t.OverlayRows = {" ", " ", " | |" + pos + (pair ? "| " : ""), " "};
  for (int32_t i = 0; i < 6; ++i) {
    const TFunctions& s = *Data.Sets[size_t(Data.SetOfPlot(i))];
    const int32_t last = s.FunctionCount();
    std::string v, w;
    if (pair) {
      s.FormatValueAt(last - 1, float(Position), v);
      s.FormatValueAt(last, float(Position), w);
      t.OverlayRows.push_back(" | |" + v + "|" + w);
    } else {
      s.FormatValueAt(last, float(Position), v);
      t.OverlayRows.push_back(" | |" + v);
    }
  }
}

bool ShowBarResultDiagramWindow(TKorvDataBase& db, int32_t line, int32_t component, const TBarDiagramCase& c,
                                std::vector<TDiagramCaseItem> cases, int32_t chosen) {
  TfrmFuncRudEredm* w = NewForm<TfrmFuncRudEredm>(nullptr);
  TScopeExit freeWindow{[w] { w->Free(); }};
  w->Case = c;
  w->SetCases(std::move(cases), chosen);
  if (!w->LoadChain(db, line, component)) return false;
  w->Rebuild();
  w->ShowModal();
  return true;
}
