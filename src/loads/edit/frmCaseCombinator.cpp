/*
 * Shows a combinator's settings in two editable grids and takes them back on OK. The constructor
 * builds the controls and fills them from the combinator; after that the edits live only in the
 * cells. Accept parses the cells into local lists, tries them on a copy of the combinator and
 * generates the combinations, and only then stores the results. A refusal at any of these stages
 * therefore needs no undoing, and neither does Cancel.
 */
#include "loads/edit/frmCaseCombinator.h"

#include <charconv>
#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBZelKomb.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "platform/system/SysLocale.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"

namespace {

constexpr int32_t kCombinatorTextCaption = 15720, kCombinatorTextGroup = 15721, kCombinatorTextKind = 15722,
                  kCombinatorTextOneAtATime = 15723, kCombinatorTextGammaSup = 15724, kCombinatorTextGammaInf = 15725,
                  kCombinatorTextPsi0 = 15726, kCombinatorTextPsi1 = 15727, kCombinatorTextPsi2 = 15728,
                  kCombinatorTextSet = 15729, kCombinatorTextUltimate = 15730, kCombinatorTextNewGroup = 15731,
                  kCombinatorTextTooMany = 15736, kCombinatorTextBadCell = 15739;
// Existing texts: the load case column, the kinds of load groups and the
// serviceability combinations.
constexpr int32_t kCombinatorTextLoadCase = 3941, kCombinatorTextPermanent = 2976, kCombinatorTextAccidental = 2978,
                  kCombinatorTextCharacteristic = 3947, kCombinatorTextFrequent = 3948,
                  kCombinatorTextQuasiPermanent = 3949;
constexpr int32_t kCombinatorTextOk = 220, kCombinatorTextCancel = 221;

// Strips spaces and tabs only. A blank cell gives an empty string before substr is reached, which
// would throw on npos.
std::string CombinatorTrim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The kind is added to the first text number, so the texts must follow the order of the kinds:
// kind 2 gives 2976 + 2 = 2978, the accidental text that cbSet also shows.
std::string CombinatorKindName(int32_t kind) { return ProgramText(kCombinatorTextPermanent + kind); }

// The whole trimmed text must be one integer in range: "12a" fails because parsing stops before
// the "a", and "+3" fails because from_chars takes no plus sign. On failure value may already have
// been overwritten, as with the 12 of "12a".
bool CombinatorInt(const std::string& cell, int32_t& value) {
  const std::string t = CombinatorTrim(cell);
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size();
}

// Changes ASCII letters only, so an accented letter in a kind's name must be typed in the same
// case.
std::string CombinatorLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The kind by its name or its number.
bool CombinatorKind(const std::string& cell, int32_t& kind) {
  // A number is taken as it stands, without a range check here.
  if (CombinatorInt(cell, kind)) return true;
  const std::string t = CombinatorLower(CombinatorTrim(cell));
  for (int32_t k = gkPermanent; k <= gkAccidental; ++k)
    if (t == CombinatorLower(CombinatorKindName(k))) {
      kind = k;
      return true;
    }
  return false;
}

// %g keeps six significant digits, and Accept reads this text back, so that is the precision a
// factor keeps through the dialog. With a comma as separator 1.35 is shown as "1,35".
std::string CombinatorReal(double v) {
  std::string s = FormatWithPoint("%g", v);
  const char sep = sys::DecimalSeparator();
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

}  // namespace

// The combinator is held by reference and must outlive the form. Build comes first because Fill
// writes into the controls it makes.
TfrmCaseCombinator::TfrmCaseCombinator(TComponent* AOwner, TCaseCombinator& combinator)
    : TForm(AOwner), combinator_(combinator) {
  SetName("frmCaseCombinator");
  Build();
  Fill();
}

void TfrmCaseCombinator::Build() {
  SetCaption(ProgramText(kCombinatorTextCaption));
  SetBorderStyle(TFormBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientWidth(720);
  SetClientHeight(400);

  // The form is passed as owner to each control and frees it, so the raw pointers are never
  // deleted here.
  laSet = new TLabel(this);
  laSet->SetName("laSet");
  laSet->SetParent(this);
  laSet->SetCaption(ProgramText(kCombinatorTextSet));
  laSet->SetBounds(8, 12, 120, 17);
  cbSet = new TComboBox(this);
  cbSet->SetName("cbSet");
  cbSet->SetParent(this);
  cbSet->SetStyle(TComboBoxStyle::csDropDownList);
  cbSet->SetBounds(132, 8, 220, 24);
  // The order matters: Fill selects the item by the number of the set, and Accept casts the item's
  // index back to a set.
  for (int32_t id : {kCombinatorTextUltimate, kCombinatorTextAccidental, kCombinatorTextCharacteristic,
                     kCombinatorTextFrequent, kCombinatorTextQuasiPermanent})
    cbSet->Items()->Add(ProgramText(id));

  sgCases = new TStringGrid(this);
  sgCases->SetName("sgCases");
  sgCases->SetParent(this);
  sgCases->SetBounds(8, 40, 160, 312);
  sgCases->SetColCount(2);
  sgCases->SetColWidths(0, 70);
  sgCases->SetColWidths(1, 60);
  sgCases->SetOptions(sgCases->Options() | goEditing | goTabs);

  sgGroups = new TStringGrid(this);
  sgGroups->SetName("sgGroups");
  sgGroups->SetParent(this);
  sgGroups->SetBounds(176, 40, 536, 312);
  sgGroups->SetColCount(gcCount);
  sgGroups->SetColWidths(0, 50);
  sgGroups->SetColWidths(gcKind, 100);
  sgGroups->SetColWidths(gcOneAtATime, 90);
  for (int c = gcGammaSup; c < gcCount; ++c) sgGroups->SetColWidths(c, 54);
  sgGroups->SetOptions(sgGroups->Options() | goEditing | goTabs);

  btnNewGroup = new TButton(this);
  btnNewGroup->SetName("btnNewGroup");
  btnNewGroup->SetParent(this);
  btnNewGroup->SetCaption(ProgramText(kCombinatorTextNewGroup));
  btnNewGroup->SetBounds(176, 362, 120, 27);
  btnNewGroup->OnClick = [this](TObject*) { AddGroup(); };

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetCaption(ProgramText(kCombinatorTextOk));
  btnOK->Default = true;
  btnOK->SetBounds(532, 362, 86, 27);
  btnOK->OnClick = [this](TObject*) {
    // The modal result is set only after a successful Accept, which is what keeps the dialog open
    // on a refusal. Cancel carries its result itself and needs no handler.
    if (Accept()) SetModalResult(mrOk);
  };
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption(ProgramText(kCombinatorTextCancel));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  btnCancel->SetBounds(626, 362, 86, 27);
}

void TfrmCaseCombinator::Fill() {
  cbSet->SetItemIndex(combinator_.Set());
  const int32_t cases = combinator_.CaseCount();
  // Row 0 holds the headings, so case c sits in row c and the row number doubles as the case
  // number.
  sgCases->SetRowCount(cases + 1);
  sgCases->SetCells(0, 0, ProgramText(kCombinatorTextLoadCase));
  sgCases->SetCells(1, 0, ProgramText(kCombinatorTextGroup));
  for (int32_t c = 1; c <= cases; ++c) {
    sgCases->SetCells(0, c, std::to_string(c));
    sgCases->SetCells(1, c, std::to_string(combinator_.CaseGroup(c)));
  }
  const auto& groups = combinator_.Groups();
  sgGroups->SetRowCount(int(groups.size()) + 1);
  // One heading for each column, in column order: the group number first, then the order of
  // TGroupColumn.
  const int32_t heads[gcCount] = {kCombinatorTextGroup,    kCombinatorTextKind,     kCombinatorTextOneAtATime,
                                  kCombinatorTextGammaSup, kCombinatorTextGammaInf, kCombinatorTextPsi0,
                                  kCombinatorTextPsi1,     kCombinatorTextPsi2};
  for (int c = 0; c < gcCount; ++c) sgGroups->SetCells(c, 0, ProgramText(heads[c]));
  // Groups are numbered from 1 in the grid: groups[0] goes to row 1.
  for (size_t k = 0; k < groups.size(); ++k) ShowGroup(int(k + 1), groups[k]);
}

void TfrmCaseCombinator::ShowGroup(int row, const TCombinatorGroup& g) {
  sgGroups->SetCells(0, row, std::to_string(row));
  sgGroups->SetCells(gcKind, row, CombinatorKindName(g.Kind));
  sgGroups->SetCells(gcOneAtATime, row, g.OneAtATime ? "1" : "0");
  // The order must match the columns from gcGammaSup to gcPsi2, and the pointer list in Accept.
  // Columns 3 to 7 map to indexes 0 to 4.
  const double values[] = {g.GammaSup, g.GammaInf, g.Psi0, g.Psi1, g.Psi2};
  for (int c = gcGammaSup; c < gcCount; ++c) sgGroups->SetCells(c, row, CombinatorReal(values[c - gcGammaSup]));
}

void TfrmCaseCombinator::AddGroup() {
  // The old row count is the index of the new row: three groups and the heading make 4 rows, so
  // the new group is number 4. It stays in the grid alone until Accept takes it.
  const int row = sgGroups->RowCount();
  sgGroups->SetRowCount(row + 1);
  ShowGroup(row, combinator_.DefaultGroup(gkVariable));
}

void TfrmCaseCombinator::Refuse(const std::string& message) {
  ShowError(ProgramText(kCombinatorTextCaption) + "|" + message);
}

bool TfrmCaseCombinator::Accept() {
  // Moves the grid to the faulty cell and names its row and column heading in the message. It
  // returns false so that a caller can refuse and leave in one statement.
  auto badCell = [this](TStringGrid* grid, int c, int r) {
    grid->SetCol(c);
    grid->SetRow(r);
    Refuse(Format(ProgramText(kCombinatorTextBadCell), int32_t(r), grid->Cells(c, 0)));
    return false;
  };
  std::vector<int32_t> caseGroups;
  for (int r = 1; r < sgCases->RowCount(); ++r) {
    int32_t g = 0;
    if (!CombinatorInt(sgCases->Cells(1, r), g)) return badCell(sgCases, 1, r);
    caseGroups.push_back(g);
  }
  std::vector<TCombinatorGroup> groups;
  for (int r = 1; r < sgGroups->RowCount(); ++r) {
    TCombinatorGroup g;
    int32_t flag = 0;
    if (!CombinatorKind(sgGroups->Cells(gcKind, r), g.Kind)) return badCell(sgGroups, gcKind, r);
    if (!CombinatorInt(sgGroups->Cells(gcOneAtATime, r), flag) || (flag != 0 && flag != 1))
      return badCell(sgGroups, gcOneAtATime, r);
    g.OneAtATime = flag == 1;
    // The pointers aim into this round's g, so the factors must be parsed before g is copied into
    // the list.
    double* values[] = {&g.GammaSup, &g.GammaInf, &g.Psi0, &g.Psi1, &g.Psi2};
    for (int c = gcGammaSup; c < gcCount; ++c)
      if (!ParseCmbReal(CombinatorTrim(sgGroups->Cells(c, r)), *values[c - gcGammaSup])) return badCell(sgGroups, c, r);
    groups.push_back(g);
  }
  const int32_t set = cbSet->ItemIndex();
  // Tried on a copy: refused settings leave the combinator as it was.
  TCaseCombinator tried = combinator_;
  int32_t where = 0;
  // The set falls back to csUltimate when nothing is selected. On a refusal, where receives the
  // position of the fault.
  const int32_t fault =
      tried.SetSettings(caseGroups, groups, TCombinationSet(set < 0 ? int32_t(csUltimate) : set), where);
  // Here where is a case number counted from 1: it is also the grid row, while the list index is
  // one less.
  if (fault == TCaseCombinator::kTextNoSuchGroup) {
    sgCases->SetRow(where);
    Refuse(Format(ProgramText(fault), where, caseGroups[size_t(where - 1)]));
    return false;
  }
  // For the other faults where is used as a row of the group grid.
  if (fault != 0) {
    sgGroups->SetRow(where);
    Refuse(Format(ProgramText(fault), where));
    return false;
  }
  std::vector<TCaseFactors> made;
  // Generating on the copy means that too many combinations also leave the caller's settings
  // alone.
  if (!tried.Generate(made)) {
    Refuse(Format(ProgramText(kCombinatorTextTooMany), int32_t(TCaseCombinator::kMaxCombinations)));
    return false;
  }
  // The first write to the caller's object, made only after parsing, checking and generating have
  // succeeded.
  combinator_ = tried;
  generated_ = std::move(made);
  accepted_ = true;
  return true;
}
