/*
 * Draws the results along a chain of beams or ribs, with a track, a value table and the
 * cross-section. LoadChain turns the selection and the component into Data.Chain and Data.Group;
 * Rebuild then reads the curves, makes the drawings and sets the captions. Data.Group decides
 * between six plots and the four of stresses, and CreateDrawings, FillValueTable and
 * UpdateValueTable must agree on that layout. The case has to be settled before Rebuild, since
 * Case.PairKind() decides whether the table has one value column or two.
 */
#include "diagrams/ui/frmFuncRudEredm.h"

#include <algorithm>
#include <string>
#include <utility>

#include "diagrams/FunctionWindowCore.h"
#include "diagrams/SectionDrawings.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "graphics/devices/DevWPnl.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "results/texts/CaseCaptions.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextContext.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/StructCombo.h"
#include "ui/views/ScopeExit.h"

TfrmFuncRudEredm* BarResultDiagramWindow = nullptr;

namespace {

constexpr int32_t kBarWindowPlacement = 54;
constexpr int32_t kBarTextTrackTitle = 739, kBarTextPosition = 1429;
// Captions (program texts) and print titles (document texts): forces, displacements, stresses; beam, rib;
// one element, then several.
constexpr int32_t kBarCaptions[3][2][2] = {
    {{3992, 3993}, {3994, 3995}}, {{3988, 3989}, {3990, 3991}}, {{4579, 4580}, {4581, 4582}}};
constexpr int32_t kBarTitles[3][2][2] = {{{746, 747}, {748, 749}}, {{742, 743}, {744, 745}}, {{1035, 1036}, {1037, 1038}}};
constexpr int32_t kBarTextStressPoint = 50;
// Under stresses the combo offers single cases and the kinds that show both extremes.
const TCaseKindSet kBarStressCaseKinds = {0, 3, 6};
constexpr int32_t kBarLengthQuantity = 2;
constexpr int32_t kBarTextEnvelopeOnly = 5085, kBarTextEnvelopeAndCases = 5086;
// Square flat buttons round glyphs of 16 pixels.
constexpr int32_t kBarEnvelopeButtonSize = 26;

// Keeps the part of a curve name before the bar, or the whole name if it has none.
std::string BarBeforeBar(const std::string& s) { return s.substr(0, s.find('|')); }

}  // namespace

TfrmFuncRudEredm::TfrmFuncRudEredm(TComponent* AOwner) : TfrmFunctions(AOwner) {
  int32_t left = 4;
  for (TSpeedButton** b : {&btnBurkoltNincs, &btnBurkoltVan}) {
    // The loop runs over the addresses of the two members, so comparing addresses tells which
    // button is being made.
    const bool only = b == &btnBurkoltNincs;
    *b = new TSpeedButton(this);
    (*b)->SetName(only ? "btnBurkoltNincs" : "btnBurkoltVan");
    (*b)->SetParent(pnButtons);
    (*b)->SetGroupIndex(1);
    (*b)->SetFlat(true);
    (*b)->SetGlyphFile(PictureFolder() + (only ? "FV_BURKOLT_NINCS" : "FV_BURKOLT_VAN") + ".bmp");
    (*b)->SetHint(ProgramText(only ? kBarTextEnvelopeOnly : kBarTextEnvelopeAndCases));
    (*b)->SetShowHint(true);
    (*b)->SetBounds(left, 4, kBarEnvelopeButtonSize, kBarEnvelopeButtonSize);
    (*b)->OnClick = [this](TObject*) { btnBurkoltNincsClick(); };
    // The buttons start at 4 and 32, and the rest of the bar is laid out from 64.
    left += kBarEnvelopeButtonSize + 2;
  }
  LayoutButtonBar(left + 4);
  OnCreate = [this](TObject*) { SetFormNumber(kBarWindowPlacement); };
  BarResultDiagramWindow = this;
}

TfrmFuncRudEredm::~TfrmFuncRudEredm() {
  // Never a dangling window for the print dialog.
  if (BarResultDiagramWindow == this) BarResultDiagramWindow = nullptr;
}

// Gives true only for a selected chain of beams or ribs and a component of one of the three
// groups; the caller shows no window otherwise. The fields are filled in even when the answer is
// false.
bool TfrmFuncRudEredm::LoadChain(TKorvDataBase& db, int32_t line, int32_t component) {
  db_ = &db;
  Data.Chain.clear();
  Data.Group = TBarResultFunctions::GroupOfComponent(component);
  // Group 0 also ends up as print kind 3, but the return value below rejects it.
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
  // Anything that is not a rib counts as a beam here; the bars test below sorts out the other
  // kinds.
  ElementKind = kind == lkRib ? 2 : 1;
  Material = Section = 0;
  if (!Data.Chain.empty()) {
    // The first line's material and section stand for the chain's.
    const TLineAttrRec attr = db.Lines().Attr(Data.Chain[0]);
    Material = attr.Material;
    Section = attr.Section;
  }
  Data.Section = Section;
  // The element number is needed only for the caption of a single element; a longer chain shows
  // its line count instead.
  if (Data.Chain.size() == 1) ElementNumber = db.Lines().Attr(Data.Chain[0]).ElementNumber;
  // Only beams and ribs give points; a component outside the three groups draws nothing.
  const bool bars = kind == lkBeam || kind == lkRib;
  return chained && bars && Data.Group != 0;
}

void TfrmFuncRudEredm::SetCaptions() {
  // Turns the state into table indices: print kind 2, a rib and several lines give [1][1][1], that
  // is caption 3991 and title 745.
  const size_t kind = PrintKind == 1 ? 0 : PrintKind == 2 ? 1 : 2, bar = ElementKind == 2 ? 1 : 0, many = Data.Chain.size() == 1 ? 0 : 1;
  const int64_t n = many ? int64_t(Data.Chain.size()) : ElementNumber;
  SetCaption(texts::Fmt(ProgramText(kBarCaptions[kind][bar][many]), n));
  PrintTitle = texts::Fmt(DocumentText(kBarTitles[kind][bar][many]), n);
}

bool TfrmFuncRudEredm::CaseCurvesShown() const { return btnBurkoltVan->Down(); }

// Both buttons share this handler, which reads their state and not the sender. Rebuild and
// cmbStatEsetChange call it too after Data.Build, so that new curves and drawings follow the
// buttons.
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
  // Each build presses the button that shows the cases if there are any, whatever was chosen
  // before, and the envelope button otherwise.
  btnBurkoltVan->SetDown(cases);
  btnBurkoltNincs->SetDown(!cases);
}

void TfrmFuncRudEredm::cmbStatEsetChange() {
  const TDiagramCaseItem* item = ChosenCase();
  if (!db_ || !item) return;
  const TBarDiagramCase c = BarDiagramCaseOf(*db_, item->AnalysisKind, item->CaseKind, item->CaseId);
  // An envelope of analysis kind 1 with no case results has nothing to draw, so the window stays
  // on its present case.
  if (IsEnvelopeKind(c.CaseKind) && c.AnalysisKind == 1 && c.CaseResults.empty()) return;
  // Choosing the same case again would also reset the envelope buttons, so it ends here.
  if (c.AnalysisKind == Case.AnalysisKind && c.CaseKind == Case.CaseKind && c.CaseId == Case.CaseId) return;
  Case = c;
  // The data comes first, then the drawings, the texts at the marker and last the button state.
  // The marker is not moved, so values of two cases can be compared at one place.
  BuildAndOfferEnvelope();
  Refresh();
  ShowPositionText();
  btnBurkoltNincsClick();
}

void TfrmFuncRudEredm::Rebuild() {
  if (!db_) return;
  BuildAndOfferEnvelope();
  DefineAndCreate();
  // There is no track if CreateDrawings gave up for want of viewports or sets; otherwise the
  // marker starts halfway, at 3 for a total length of 6.
  if (TrackDrawing) {
    SetPosition(TrackDrawing->TotalLength / 2);
    ShowPositionText();
  }
  // Relies on the print kind, element kind and chain that LoadChain has set.
  SetCaptions();
  btnBurkoltNincsClick();
}

void TfrmFuncRudEredm::DefineViewports(TPaintDevice& device) {
  Viewports = DefineBarResultViewports(device, Data.Group);
}

void TfrmFuncRudEredm::CreateDrawings(TPaintDevice& device) {
  const bool stresses = Data.Group == kBarGroupStresses;
  const size_t plotCount = stresses ? 4 : 6;
  // Four viewports follow the plots, so stresses need eight and the other groups ten. The indices
  // below stay within that: 4 to 7 or 6 to 9.
  if (Viewports.size() < plotCount + 4 || Data.Sets.size() < plotCount) return;
  // Viewports after the plots: forces and displacements track, value table,
  // properties, cross-section; stresses value table, track, cross-section, properties.
  const size_t track = stresses ? 5 : 6, values = stresses ? 4 : 7, section = stresses ? 6 : 9,
               properties = stresses ? 7 : 8;
  std::vector<TFunctionDrawing*> plots;
  std::vector<TFunctions*> sets;
  for (size_t i = 0; i < plotCount; ++i) {
    auto d = std::make_unique<TFunctionDrawing>(&device, this);
    d->Viewport = Viewports[i];
    // Plot order and set order may differ, so the set is found through SetOfPlot.
    TFunctions* set = Data.Sets[size_t(Data.SetOfPlot(int32_t(i)))].get();
    d->SetFunctions(set);
    d->FitRange(true, true);
    // These pointers stay valid after the move, because only the ownership passes to
    // FunctionDrawings.
    plots.push_back(d.get());
    sets.push_back(set);
    FunctionDrawings.push_back(std::move(d));
  }
  if (stresses) {
    // The largest and smallest normal stresses on one scale, the shears on another.
    DiagramFitValueRanges(plots, sets, {0, 2}, true, true, 1.0f / 3000);
    DiagramFitValueRanges(plots, sets, {1, 3}, true, true, 1.0f / 3000);
  } else {
    // Plots 0 to 2 are fitted together and 3 to 5 apart from them. For displacements the second
    // group passes 0.001, about three times the 1/3000 used elsewhere.
    DiagramFitValueRanges(plots, sets, {0, 1, 2}, true, true, 1.0f / 3000);
    DiagramFitValueRanges(plots, sets, {3, 4, 5}, true, true,
                          Data.Group == kBarGroupDisplacements ? 0.001f : 1.0f / 3000);
  }
  TrackDrawing = std::make_unique<TTrackDrawing>(&device, this);
  TrackDrawing->Viewport = Viewports[track];
  TrackDrawing->Title = DocumentText(kBarTextTrackTitle);
  for (const TBarChainSegment& s : Data.Segments(*db_)) TrackDrawing->AddSegment(s.Element, s.StartNode, s.Length, s.EndNode);
  // The first plot is there for certain, as the loop above has made at least four.
  TrackDrawing->SetReference(FunctionDrawings[0].get());
  auto table = std::make_unique<TListDrawing>(&device, this);
  table->Viewport = Viewports[values];
  ListDrawings.push_back(std::move(table));
  // Must follow the push of the table and precede any reordering of the list, because both table
  // methods take ListDrawings[0].
  FillValueTable(device);
  auto list = std::make_unique<TXSectionListDrawing>(&device, this, *db_, Material, Section, false);
  list->Viewport = Viewports[properties];
  list->RowPitch = 100;
  ListDrawings.push_back(std::move(list));
  auto cross = std::make_unique<TXSectionDrawing>(&device, this);
  cross->Viewport = Viewports[section];
  cross->Sections = &db_->Sections();
  cross->Section = Section;
  // Under stresses the points the curves belong to are drawn and numbered.
  cross->ShowPoints = cross->NumberPoints = stresses;
  SectionDrawings.push_back(std::move(cross));
  // Seven for forces and displacements, five for stresses: the plots and one more.
  dbPaint->SetHotCount(int32_t(FunctionDrawings.size()) + 1);
}

void TfrmFuncRudEredm::FillValueTable(TPaintDevice& device) {
  TListDrawing& t = *ListDrawings[0];
  const bool pair = Case.PairKind();
  const bool stresses = Data.Group == kBarGroupStresses;
  const TFunctions& first = *Data.Sets[0];
  const int32_t n = first.FunctionCount();
  // The last functions of a set carry the values shown: in a pair kind the last two are its
  // extremes, so with five functions the columns take the colours of 4 and 5. Otherwise the last
  // one serves alone.
  const int32_t a = pair ? first.GetLineColor(n - 1) : first.GetLineColor(n), b = first.GetLineColor(n);
  const double caption = stresses ? 420 : 250, value = stresses ? 240 : 260;
  t.RowPitch = stresses ? 125 : 100;
  t.AddColumn(0, 68, caption);
  t.AddColumn(2, 68, device.TextWidth("="));
  t.AddColumn(1, a, value);
  if (pair) t.AddColumn(1, b, value);
  // A pair kind has one more cell in each row, to match its fourth column.
  const std::string sep = pair ? "|=| | " : "|=| ";
  std::string title;
  FunctionDiagramCaseTitle(Case.AnalysisKind, Case.CaseKind, Case.CaseId, title);
  const TMertekObj* length = GetQuantityObject(kBarLengthQuantity);
  const std::string lengthUnit = length ? length->GetUnitName() : std::string();
  std::string position = DocumentText(kBarTextPosition);
  const size_t at = position.find("%s");
  // Without a length quantity the placeholder is replaced by nothing; a text without a placeholder
  // is left as it is.
  if (at != std::string::npos) position.replace(at, 2, lengthUnit);
  t.Rows = {title, "----", position + sep, "----"};
  if (stresses) {
    const TMertekObj* stress = GetQuantityObject(StressQty);
    const std::string unit = stress ? stress->GetUnitName() : std::string();
    // Stress rows are one for each point, a rule, and one for each set. With eight points and four
    // sets that makes 4 + 8 + 1 + 4 = 17 rows, and UpdateValueTable has to produce the same 17.
    for (int32_t j = 1; j <= Data.StressPointCount; ++j)
      t.Rows.push_back(DocumentText(kBarTextStressPoint) + std::to_string(j) + " [" + unit + "]" + sep);
    t.Rows.push_back("----");
    for (const auto& s : Data.Sets) t.Rows.push_back(BarBeforeBar(s->GetName(s->FunctionCount())) + sep);
    return;
  }
  // The captions follow the plots through SetOfPlot, as the values in UpdateValueTable do.
  for (int32_t i = 0; i < 6; ++i) {
    const TFunctions& s = *Data.Sets[size_t(Data.SetOfPlot(i))];
    t.Rows.push_back(BarBeforeBar(s.GetName(s.FunctionCount())) + sep);
  }
}

void TfrmFuncRudEredm::UpdateValueTable() {
  if (ListDrawings.empty()) return;
  TListDrawing& t = *ListDrawings[0];
  const bool pair = Case.PairKind();
  const bool stresses = Data.Group == kBarGroupStresses;
  const TMertekObj* length = GetQuantityObject(kBarLengthQuantity);
  const std::string pos = DiagramPositionText(Position, length);
  const float x = float(Position);
  // These four stand over the title, rule, position and rule; a pair kind leaves its second
  // position cell blank.
  t.OverlayRows = {" ", " ", " | |" + pos + (pair ? "| " : ""), " "};
  // Without a pair only lo is read, so callers must pass the function they want shown as lo and
  // not as hi.
  auto values = [&](const TFunctions& s, int32_t lo, int32_t hi) {
    std::string v, w;
    s.FormatValueAt(lo, x, v);
    if (!pair) return " | |" + v;
    s.FormatValueAt(hi, x, w);
    return " | |" + v + "|" + w;
  };
  if (stresses) {
    // An extreme kind reads the point stresses of the governing records, one case its own curves.
    const bool firstOfPair = pair || Case.CaseKind == 1 || Case.CaseKind == 4;
    for (int32_t j = 1; j <= Data.StressPointCount; ++j) {
      // The table holds two functions for each point. For point 3 a pair kind shows 5 and 6, case
      // kinds 1 and 4 show 5, and the others show 6; without the table, function 3 of the first
      // set is read.
      if (Data.StressTable)
        t.OverlayRows.push_back(values(*Data.StressTable, firstOfPair ? 2 * j - 1 : 2 * j, 2 * j));
      else
        t.OverlayRows.push_back(values(*Data.Sets[0], j, j));
    }
    // Stands over the rule between the point rows and the set rows.
    t.OverlayRows.push_back(" ");
    for (const auto& s : Data.Sets) t.OverlayRows.push_back(values(*s, s->FunctionCount() - (pair ? 1 : 0), s->FunctionCount()));
    return;
  }
  for (int32_t i = 0; i < 6; ++i) {
    const TFunctions& s = *Data.Sets[size_t(Data.SetOfPlot(i))];
    // A pair kind shows the last two functions, any other the last one, matching the colours taken
    // in FillValueTable.
    const int32_t last = s.FunctionCount();
    t.OverlayRows.push_back(values(s, pair ? last - 1 : last, last));
  }
}

// The reference is to a set that lives as long as the program, so callers may keep it.
const TCaseKindSet& TfrmFuncRudEredm::CaseKindsAllowed(int32_t group) {
  return group == kBarGroupStresses ? kBarStressCaseKinds : kAllCaseKinds;
}

bool ShowBarResultDiagramWindow(TKorvDataBase& db, int32_t line, int32_t component, const TBarDiagramCase& c,
                                std::vector<TDiagramCaseItem> cases, int32_t chosen) {
  TfrmFuncRudEredm* w = NewForm<TfrmFuncRudEredm>(nullptr);
  // Frees the window also when LoadChain refuses and nothing has been shown.
  TScopeExit freeWindow{[w] { w->Free(); }};
  w->Case = c;
  const TCaseKindSet& allowed = TfrmFuncRudEredm::CaseKindsAllowed(TBarResultFunctions::GroupOfComponent(component));
  if (!cases.empty() && allowed != kAllCaseKinds) {
    // The combo keeps the kinds the group shows; a case of another kind is
    // stood in for by one of the kinds kept.
    std::vector<uint8_t> kinds;
    int32_t selected = -1;
    for (size_t i = 0; i < cases.size(); ++i) {
      // An entry whose Object is not positive goes in as kind 0, which keeps the indices of kinds
      // and cases in step.
      kinds.push_back(cases[i].Object > 0 ? cases[i].CaseKind : 0);
      // chosen is an Object value while DiagramChooseCases works with positions, so it is
      // translated here and back again below.
      if (cases[i].Object == chosen) selected = int32_t(i);
    }
    const TDiagramCaseChoice choice = DiagramChooseCases(kinds, selected, allowed);
    std::vector<TDiagramCaseItem> kept;
    for (int32_t i : choice.Kept) kept.push_back(cases[size_t(i)]);
    // choice.Chosen counts within the kept entries, not within the original list.
    chosen = choice.Chosen >= 0 ? kept[size_t(choice.Chosen)].Object : -1;
    // A case whose kind is allowed stays as the caller gave it, even though the list was thinned
    // out.
    if (!allowed.count(c.CaseKind) && choice.Chosen >= 0) {
      const TDiagramCaseItem& item = kept[size_t(choice.Chosen)];
      w->Case = BarDiagramCaseOf(db, item.AnalysisKind, item.CaseKind, item.CaseId);
    }
    cases = std::move(kept);
  }
  // Catches what the list could not settle, such as an empty list or no choice in it: the analysis
  // kind and id stay, and the case kind is exchanged for an allowed one.
  if (!allowed.count(w->Case.CaseKind)) w->Case = BarDiagramCaseOf(db, c.AnalysisKind, DiagramSubstituteKind(c.CaseKind, allowed), c.CaseId);
  w->SetCases(std::move(cases), chosen);
  // Data.Chain and Data.Group must be in place before Rebuild, which builds the curves from them.
  if (!w->LoadChain(db, line, component)) return false;
  w->Rebuild();
  w->ShowModal();
  return true;
}
