/*
 * Shows the checks of one steel design member as plots, a summary, a track and a value table.
 * ShowUtilisationDiagramWindow drives the order: Open stores the model, the case and a snapshot of
 * the steel design, SetMember sets the texts, and Rebuild reads Data and makes the drawings from
 * it. Data.CodeId, read in Open, selects the texts, the viewports and the table layout.
 * CreateDrawings leaves the place of the largest utilisation in PeakPosition, from which the
 * marker is then set.
 */
#include "diagrams/ui/frmFuncKihasznaltsag.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "design/steel/AcelMeretezo.h"
#include "design/steel/SteelDesignStores.h"
#include "diagrams/FunctionWindowCore.h"
#include "diagrams/MemberListDrawing.h"
#include "diagrams/SectionDrawings.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/devices/DevWPnl.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "results/texts/CaseCaptions.h"
#include "results/texts/TextContext.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/StructCombo.h"
#include "ui/views/ScopeExit.h"

TfrmFuncKihasznaltsag* UtilisationDiagramWindow = nullptr;

namespace {

constexpr int32_t kUtilWindowPlacement = 70;
constexpr int32_t kUtilTextCaption = 5079, kUtilTextMembers = 5084;
constexpr int32_t kUtilTextTrack = 1428, kUtilTextPosition = 1429;
constexpr int32_t kUtilTextBracedY = 1422, kUtilTextBracedZ = 1423;
constexpr int32_t kUtilLengthQuantity = 2;
constexpr int32_t kUtilPrintKind = 9;
// The bracing flags of a member's steel design parameters: braced about y, about z.
constexpr size_t kUtilBracedYByte = 81, kUtilBracedZByte = 82;

// Caption suffix (program text), print title (document text) and help
// topic of the codes 0 to 4 (0: none).
struct TUtilWindowTexts {
  int32_t Suffix, PrintTitle, Help;
};
// The row index is the code id: code 2 takes suffix 5081, title 1431 and help topic 288. A help
// number of 0 leaves the window's HelpContext alone.
constexpr TUtilWindowTexts kUtilWindowTexts[5] = {
    {5080, 1430, 290}, {5083, 1434, 0}, {5081, 1431, 288}, {0, 0, 0}, {5082, 1432, 0}};

// Gives nullptr for an id outside 0 to 4 and for the empty row 3; callers then do without the
// suffix, title and help.
const TUtilWindowTexts* UtilTextsOf(int32_t codeId) {
  if (codeId < 0 || codeId > 4 || kUtilWindowTexts[codeId].Suffix == 0) return nullptr;
  return &kUtilWindowTexts[codeId];
}

// A name without a bar comes back whole, because substr accepts npos as its length.
std::string UtilBeforeBar(const std::string& s) { return s.substr(0, s.find('|')); }

}  // namespace

TfrmFuncKihasznaltsag::TfrmFuncKihasznaltsag(TComponent* AOwner) : TfrmFunctions(AOwner) {
  Panel1 = new TPanel(this);
  Panel1->SetParent(pnButtons);
  Panel1->SetBounds(4, 2, 200, 30);
  laSzerkElem = new TLabel(this);
  laSzerkElem->SetParent(Panel1);
  laSzerkElem->SetBounds(4, 8, 100, 16);
  laSzerkElem->SetCaption(ProgramText(kUtilTextMembers));
  coSzerkElem = new TComboBox(this);
  coSzerkElem->SetParent(Panel1);
  coSzerkElem->SetStyle(TComboBoxStyle::csDropDownList);
  coSzerkElem->SetBounds(0, 4, 70, 22);
  // Needs the label and the combo to exist already, as it places one by the measured width of the
  // other.
  AfterShow();
  coSzerkElem->OnChange = [this](TObject*) { coSzerkElemChange(); };
  OnCreate = [this](TObject*) { SetFormNumber(kUtilWindowPlacement); };
  PrintKind = kUtilPrintKind;
  UtilisationDiagramWindow = this;
}

TfrmFuncKihasznaltsag::~TfrmFuncKihasznaltsag() {
  if (db_)
    if (TAcelMeretezoObj* steel = SteelDesignOf(*db_)) {
      // The results are put back only if the case kind or id differs from the one at opening, and
      // this must come before the snapshot is freed. The snapshot itself is freed in either case.
      if (Case.CaseKind != SavedCaseKind || Case.CaseId != SavedCaseId) steel->RestoreSnapshot();
      steel->FreeSnapshot();
    }
  // Never a dangling window for the print dialog.
  if (UtilisationDiagramWindow == this) UtilisationDiagramWindow = nullptr;
}

void TfrmFuncKihasznaltsag::AfterShow() {
  coSzerkElem->SetLeft(laSzerkElem->Left() + laSzerkElem->Width() + 5);
  Panel1->SetWidth(coSzerkElem->Left() + coSzerkElem->Width() + 5);
  LayoutButtonBar(Panel1->Left() + Panel1->Width() + 8);
}

void TfrmFuncKihasznaltsag::Open(TKorvDataBase& db, const TBarDiagramCase& c) {
  db_ = &db;
  Case = c;
  SavedCaseKind = c.CaseKind;
  SavedCaseId = c.CaseId;
  Data.CodeId = db.DesignCode().CodeId();
  if (const TUtilWindowTexts* t = UtilTextsOf(Data.CodeId); t && t->Help > 0) HelpContext = t->Help;
  coSzerkElem->Items()->Clear();
  // Members count from 1 and combo items from 0, so item 0 is member 1; SetMember and
  // coSzerkElemChange convert by the same offset.
  for (int64_t i = 1; i <= db.SteelParams().Count(); ++i) coSzerkElem->Items()->Add(std::to_string(i));
  // Taken before the first Data.Build, because building may recompute the steel design for another
  // case.
  if (TAcelMeretezoObj* steel = SteelDesignOf(db)) steel->SaveSnapshot();
}

void TfrmFuncKihasznaltsag::SetMember(int32_t member) {
  Member = member;
  const TUtilWindowTexts* t = UtilTextsOf(Data.CodeId);
  PrintTitle = t ? texts::Fmt(DocumentText(t->PrintTitle), member) : std::string();
  // While this is set, coSzerkElemChange returns at once, so selecting the item from code cannot
  // start a second rebuild.
  settingMember_ = true;
  coSzerkElem->SetItemIndex(member - 1);
  settingMember_ = false;
  SetCaption(texts::Fmt(ProgramText(kUtilTextCaption), member));
}

// Appends to the caption as it stands, so it belongs after SetMember, and a second call in a row
// would add the suffix twice.
void TfrmFuncKihasznaltsag::AddCodeToCaption() {
  if (const TUtilWindowTexts* t = UtilTextsOf(Data.CodeId)) SetCaption(Caption() + " " + ProgramText(t->Suffix));
}

void TfrmFuncKihasznaltsag::Rebuild() {
  if (!db_) return;
  // The data must be read before the drawings are made, since CreateDrawings takes the curves and
  // the peak from it; the marker can be set only after that.
  Data.Build(*db_, Member, Case);
  DefineAndCreate();
  SetPosition(PeakPosition);
  ShowPositionText();
  SetRepaint();
  dbPaint->Invalidate();
}

void TfrmFuncKihasznaltsag::coSzerkElemChange() {
  if (settingMember_) return;
  const int32_t member = coSzerkElem->ItemIndex() + 1;
  // An empty combo selection has index -1 and gives member 0, which is refused; choosing the
  // current member again costs no rebuild.
  if (member < 1 || member == Member) return;
  SetMember(member);
  Rebuild();
}

void TfrmFuncKihasznaltsag::cmbStatEsetChange() {
  const TDiagramCaseItem* item = ChosenCase();
  if (!db_ || !item) return;
  TBarDiagramCase c;
  // Any analysis kind other than 2 is folded into 1 before the comparison below, so that equal
  // cases compare equal.
  c.AnalysisKind = item->AnalysisKind == 2 ? 2 : 1;
  c.CaseKind = item->CaseKind;
  c.CaseId = item->CaseId;
  if (c.AnalysisKind == Case.AnalysisKind && c.CaseKind == Case.CaseKind && c.CaseId == Case.CaseId) return;
  Case = c;
  // The reads bring the steel design up to the new case.
  Data.Build(*db_, Member, Case);
  Refresh();
  SetPosition(PeakPosition);
  ShowPositionText();
}

std::string TfrmFuncKihasznaltsag::TrackTitle() const {
  std::string title = texts::Fmt(DocumentText(kUtilTextTrack), Member);
  // The Dutch and Romanian checks depend on the member's bracing: the title says it.
  if ((Data.CodeId == 1 || Data.CodeId == 4) && Member >= 1 && Member <= db_->SteelParams().Count()) {
    // Zeroed first, so that the two flags read as not braced unless GetParams sets them.
    TSteelParamBytes p{};
    db_->SteelParams().GetParams(Member, p);
    const bool y = p.b[kUtilBracedYByte] != 0, z = p.b[kUtilBracedZByte] != 0;
    if (y || z) {
      // With both flags set the suffix is the two texts in one pair of brackets with a comma
      // between; with one flag there is no comma.
      title += " (";
      if (y) title += DocumentText(kUtilTextBracedY);
      if (y && z) title += ", ";
      if (z) title += DocumentText(kUtilTextBracedZ);
      title += ")";
    }
  }
  return title;
}

void TfrmFuncKihasznaltsag::DefineViewports(TPaintDevice& device) {
  Viewports = DefineUtilisationViewports(device, Data.CodeId);
}

void TfrmFuncKihasznaltsag::CreateDrawings(TPaintDevice& device) {
  const int32_t n = Data.CheckCount();
  const TUtilisationPlaces places = UtilisationPlaces(Data.CodeId);
  // Each check needs a viewport, and five more hold the summary, track, value table, member list
  // and cross-section. Four checks thus need nine viewports and five sets: plots at 0 to 3,
  // summary at 4, track at 5, the rest where places says. If anything is short, no drawing is
  // made.
  if (n == 0 || Data.Sets.size() != size_t(n) + 1 || Viewports.size() < size_t(n) + 5) return;
  std::vector<TFunctionDrawing*> plots;
  std::vector<TFunctions*> sets;
  std::vector<float> maxima;
  for (int32_t i = 0; i < n; ++i) {
    auto d = std::make_unique<TFunctionDrawing>(&device, this);
    d->Viewport = Viewports[size_t(i)];
    TFunctions* set = Data.Sets[size_t(Data.SetOfPlot(i))].get();
    d->SetFunctions(set);
    d->TakeRangeFromData(true, true);
    d->SetMinValue(0);
    // Noted before the range is raised to 1: maxima of 0.4 and 0.7 would otherwise both read 1 and
    // the peak plot could not be told.
    maxima.push_back(d->MaxValue);
    // The limit line stays in sight however low the utilisation.
    if (d->MaxValue < 1) d->SetMaxValue(1);
    plots.push_back(d.get());
    sets.push_back(set);
    FunctionDrawings.push_back(std::move(d));
  }
  const int32_t peak = UtilisationPeakPlot(maxima);
  // With no peak plot the marker starts at 0.
  PeakPosition = peak < 0 ? 0.0 : double(Data.Sets[size_t(Data.SetOfPlot(peak))]->GetPeakX(1));
  // Every plot index goes into one group, so the checks are fitted together and their heights can
  // be compared.
  std::vector<int32_t> all(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) all[size_t(i)] = i;
  DiagramFitValueRanges(plots, sets, all, false, true, 0);

  auto summary = std::make_unique<TFunctionDrawing>(&device, this);
  summary->Viewport = Viewports[size_t(n)];
  summary->SetFunctions(Data.Summary());
  summary->TakeRangeFromData(true, true);
  summary->SetMinValue(0);
  if (summary->MaxValue < 1) summary->SetMaxValue(1);
  // The plain pointer outlives the move below, because the drawing itself stays where it is and
  // FunctionDrawings owns it from then on.
  TFunctionDrawing* summaryPlot = summary.get();
  FunctionDrawings.push_back(std::move(summary));

  TrackDrawing = std::make_unique<TTrackDrawing>(&device, this);
  TrackDrawing->Viewport = Viewports[size_t(n) + 1];
  TrackDrawing->Title = TrackTitle();
  TrackDrawing->SetReference(summaryPlot);
  for (const TBarChainSegment& s : Data.Segments(*db_))
    TrackDrawing->AddSegment(s.Element, s.StartNode, s.Length, s.EndNode);

  auto table = std::make_unique<TListDrawing>(&device, this);
  table->Viewport = Viewports[size_t(places.ValueTable)];
  ListDrawings.push_back(std::move(table));
  // Writes into ListDrawings[0], so it has to run after the table is pushed.
  FillValueTable(device);
  // The value table stays first: the position's values are its overlay.
  auto members = std::make_unique<TMemberListDrawing>(&device, this, *db_, Member, Data.CodeId);
  members->Viewport = Viewports[size_t(places.MemberList)];
  members->RowPitch = 100;
  ListDrawings.push_back(std::move(members));
  auto cross = std::make_unique<TXSectionDrawing>(&device, this);
  cross->Viewport = Viewports[size_t(places.CrossSection)];
  cross->Sections = &db_->Sections();
  cross->Section = db_->SteelParams().GetMemberSection(Member);
  cross->ShowPoints = cross->NumberPoints = false;
  SectionDrawings.push_back(std::move(cross));
  // With four checks this gives 6: four plots, the summary and one more.
  dbPaint->SetHotCount(int32_t(FunctionDrawings.size()) + 1);
}

// The bars in a row text separate its cells: caption, equals sign, value. The value cells stay
// blank here and UpdateValueTable supplies them as overlay rows, so both methods must produce the
// same number of rows in the same order.
void TfrmFuncKihasznaltsag::FillValueTable(TPaintDevice& device) {
  TListDrawing& t = *ListDrawings[0];
  t.RowPitch = Data.CodeId == 2 || Data.CodeId == 4 ? 120 : 110;
  t.AddColumn(0, 68, 450);
  t.AddColumn(2, 68, device.TextWidth(" = "));
  t.AddColumn(1, 12, 300);
  std::string title;
  FunctionDiagramCaseTitle(Case.AnalysisKind, Case.CaseKind, Case.CaseId, title);
  const TMertekObj* length = GetQuantityObject(kUtilLengthQuantity);
  const std::string position = texts::Fmt(DocumentText(kUtilTextPosition), length ? length->GetUnitName() : "");
  t.Rows = {title, "----", position + "|=| ", "----"};
  for (int32_t i = 0; i < Data.CheckCount(); ++i)
    t.Rows.push_back(UtilBeforeBar(Data.Sets[size_t(Data.SetOfPlot(i))]->GetCurrentName()) + "|=| ");
  t.Rows.push_back("----");
  t.Rows.push_back(Data.Summary()->GetCurrentName());
  // Left blank for the governing check, which the last overlay row fills in.
  t.Rows.push_back(" ");
}

void TfrmFuncKihasznaltsag::UpdateValueTable() {
  if (ListDrawings.empty() || Data.Sets.empty()) return;
  TListDrawing& t = *ListDrawings[0];
  const std::string pos = DiagramPositionText(Position, GetQuantityObject(kUtilLengthQuantity));
  // Four overlay rows stand for the title, the rule, the position and the second rule. With three
  // checks both lists come to ten rows: four, three and three.
  t.OverlayRows = {" ", " ", " | |" + pos, " "};
  for (int32_t i = 0; i < Data.CheckCount(); ++i) {
    std::string v;
    Data.Sets[size_t(Data.SetOfPlot(i))]->FormatValueAt(1, float(Position), v);
    t.OverlayRows.push_back(" | |" + v);
  }
  t.OverlayRows.push_back(" ");
  t.OverlayRows.push_back(" ");
  std::string governing;
  const TFunctions& summary = *Data.Summary();
  // The last function of the summary set is the governing envelope, hence the count is used as the
  // function number.
  summary.FormatValueAt(summary.FunctionCount(), float(Position), governing);
  t.OverlayRows.push_back(governing);
}

bool ShowUtilisationDiagramWindow(TKorvDataBase& db, int32_t member, const TBarDiagramCase& c,
                                  std::vector<TDiagramCaseItem> cases, int32_t chosen) {
  // Refused before a window exists, so the code after it can count on steel results and a valid
  // member.
  if (!SteelDesignOf(db) || member < 1 || member > db.SteelParams().Count()) return false;
  TfrmFuncKihasznaltsag* w = NewForm<TfrmFuncKihasznaltsag>(nullptr);
  // Frees the window on every way out, which also runs the destructor that gives the steel results
  // back.
  TScopeExit freeWindow{[w] { w->Free(); }};
  w->Open(db, c);
  w->SetCases(std::move(cases), chosen);
  w->SetMember(member);
  w->Rebuild();
  w->AddCodeToCaption();
  w->ShowModal();
  return true;
}
