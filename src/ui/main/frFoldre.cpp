/*
 * Lets the user pick the vibration results and coefficients behind a seismic load and stores them
 * as one parameter block. ShowModal fills the controls through FormShow before the window opens
 * and writes through FormClose after OK. The two combo boxes feed FirstOrder and EntryPosition,
 * from which ComputeBetas reads Modes and derives Betas. GetBlock and SetBlock translate between
 * the controls and the block. BetaClick gives TfrmBeta copies of the periods and factors and takes
 * the factors back after OK. The design code, read once in FormCreate, decides which coefficient
 * panel is in use.
 */
#include "ui/main/frFoldre.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "results/texts/CaseNames.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/SajatGrid.h"

namespace {

constexpr int32_t kTextCaption = 364, kTextResultSet = 4728, kTextCase = 4729, kTextBetaButton = 4754;
constexpr int32_t kTextParameters = 4727, kTextFirstOrder = 4740, kTextSecondOrder = 4741, kTextExtentX = 4745;
constexpr int32_t kTextBetaCaption = 3238, kTextBetaHeader = 3239, kTextBetaTitle = 3487;
constexpr int32_t kTextColumnHints[3] = {2502, 3485, 3486}, kTextColumns[3] = {1041, 1042, 1043};
constexpr int32_t kTextTooManyModes = 13502, kTextSeismicWarningTitle = 472;
constexpr int32_t kLengthQuantity = 1, kTimeQuantity = 36, kSpeedQuantity = 41;
constexpr int32_t kDialogPicture = 52;
constexpr int32_t kPanelHeight = 150, kPanelWidth = 380;

// The combo items carry a small number in their object slot instead of a pointer: 1 or 2 for the
// result set, a position from 1 for a case. Such a value must not be dereferenced or deleted.
TObject* Tagged(intptr_t v) { return reinterpret_cast<TObject*>(v); }
intptr_t TagOf(TObject* o) { return reinterpret_cast<intptr_t>(o); }

void Bold(TLabel* l) {
  l->Font().Style |= 1;
  l->Font().Changed();
}

}  // namespace

// ---- TfrmBeta ------------------------------------------------------------------

TfrmBeta::TfrmBeta(TComponent* AOwner, int32_t modeCount, const std::array<float, seismic::kMaxModes>& periods,
                   const std::array<float, seismic::kMaxModes>& betas, const std::string& caseName)
    : TfrmPara(AOwner), ModeCount(std::clamp(modeCount, 0, seismic::kMaxModes)), Periods(periods), Betas(betas) {
  // Periods and Betas are the dialog's own copies, so edits stay here until BetaClick takes Betas
  // back. ModeCount is held within 0 to kMaxModes, which keeps the row checks below inside both
  // arrays.
  SetName("frmBeta");
  DrawBox1->SetVisible(false);
  SetCaption(ProgramText(kTextBetaCaption));
  laFejlec = new TLabel(this);
  laFejlec->SetName("laFejlec");
  laFejlec->SetParent(this);
  laFejlec->SetBounds(10, 8, 300, 16);
  laFejlec->SetCaption(caseName.empty() ? ProgramText(kTextBetaTitle) : FormatTextArgs(ProgramText(kTextBetaHeader), {caseName}));
  Bold(laFejlec);
  Grid = new TTmrDrawGrid(this);
  Grid->SetName("Grid");
  Grid->SetParent(this);
  Grid->SetBounds(10, 30, 300, 260);
  Grid->SetTablaTipus(ttModosithato);
  Grid->FixedColColor = clBtnFace;
  Grid->SetColumnCount(3);
  TMertekObj* time = GetQuantityObject(kTimeQuantity);
  const std::string unit = time ? " [" + time->GetUnitName() + "]" : std::string();
  Grid->SetColumn(0, true, false, okText, 4, 0, 1, DocumentText(kTextColumns[0]), ProgramText(kTextColumnHints[0]), -1);
  Grid->SetColumn(1, true, false, okFloat, 10, 4, 1, DocumentText(kTextColumns[1]) + "|" + unit,
                  ProgramText(kTextColumnHints[1]), -1);
  Grid->SetColumn(2, true, true, okFloatP, 10, 3, 1, DocumentText(kTextColumns[2]), ProgramText(kTextColumnHints[2]), -1);
  Grid->UpdateVisibleColumns(true);
  // Typed text reaches WriteBeta for column 2 alone; another column, or a text WriteBeta rejects,
  // answers gfRefused.
  Grid->OnRead = [this](TObject*, int32_t r, int32_t c) { return CellText(r, c); };
  Grid->OnWriting = [this](TObject*, int32_t r, int32_t c, const std::string& text) {
    return c == 2 && WriteBeta(r, text) ? gfCell : gfRefused;
  };
  Grid->SetDataRowCount(ModeCount);
  Grid->SetMode(0);
  SetClientWidth(320);
  SetClientHeight(335);
  btnOK->SetBounds(320 - 2 * 90, 300, 82, 25);
  btnCancel->SetBounds(320 - 90, 300, 82, 25);
  Position = TPosition::poScreenCenter;
}

// Rows count from 1 and the arrays from 0, so row 1 shows Periods[0] and Betas[0]. A row outside 1
// to ModeCount gives an empty text.
std::string TfrmBeta::CellText(int32_t row, int32_t column) const {
  if (row < 1 || row > ModeCount) return {};
  switch (column) {
    case 0: return std::to_string(row);
    case 1: {
      TMertekObj* time = GetQuantityObject(kTimeQuantity);
      const double t = Periods[size_t(row - 1)];
      return time ? time->FormatValue(t, false) : FormatFloat("0.0000", t);
    }
    case 2: return FormatFloat("0.000", Betas[size_t(row - 1)]);
    default: return {};
  }
}

bool TfrmBeta::WriteBeta(int32_t row, const std::string& text) {
  double v = 0;
  // The finiteness test is needed beside v < 0, since a NaN compares false with 0 and would pass.
  // Refused text leaves Betas and Modified as they were.
  if (row < 1 || row > ModeCount || !TryStrToFloat(text, v) || !std::isfinite(v) || v < 0) return false;
  // Stored while the table is shown or edited, not while it loads.
  if (Grid && Grid->Mode() != 0 && Grid->Mode() != 4) return false;
  Betas[size_t(row - 1)] = float(v);
  Modified = true;
  return true;
}

// ---- TfrmFoldrenges ------------------------------------------------------------

TfrmFoldrenges::TfrmFoldrenges(TComponent* AOwner, TKorvDataBase& db, int32_t viewCase)
    : TfrmPara(AOwner), db_(db), viewCase_(viewCase) {
  SetName("frmFoldrenges");
  HelpContext = kSeismicDialogHelp;
  FormCreate();
}

// Builds both coefficient panels whatever the design code is, so their pointers can be used
// without a test: ComputeBetas reads lmTc even when gbSTAS is hidden. The values come later, in
// FormShow.
void TfrmFoldrenges::FormCreate() {
  DrawBox1->Tag = kDialogPicture;
  DrawBox1->SetVisible(false);
  Code = db_.GetDesignCode();
  SetCaption(ProgramText(kTextCaption));
  auto label = [](TWinControl* parent, const char* name, const std::string& text, int x, int y, int w) {
    auto* l = new TLabel(parent);
    l->SetName(name);
    l->SetParent(parent);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(text);
    return l;
  };
  auto combo = [this](const char* name, int y) {
    auto* c = new TComboBox(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(150, y, 240, 22);
    c->SetStyle(TComboBoxStyle::csDropDownList);
    return c;
  };
  laVizsg = label(this, "laVizsg", ProgramText(kTextResultSet), 10, 12, 136);
  coVizsg = combo("coVizsg", 10);
  laEset = label(this, "laEset", ProgramText(kTextCase), 10, 40, 136);
  coEset = combo("coEset", 38);
  coVizsg->OnChange = [this](TObject*) { coVizsgChange(); };
  coEset->OnChange = [this](TObject*) { coEsetChange(); };

  auto group = [this](const char* name) {
    auto* g = new TGroupBox(this);
    g->SetName(name);
    g->SetParent(this);
    g->SetBounds(10, 70, kPanelWidth, kPanelHeight + 28);
    return g;
  };
  // Makes an edit and the label that handles its value, and hands the edit back through sister.
  // The edit comes first because SetSister ties the label to it. A null quantity is not set on the
  // label, and hint 0 means no hint.
  auto value = [](TWinControl* parent, const char* name, const char* edit, const std::string& caption, int y,
                  TMertekObj* quantity, int32_t hint, TTmrEdit*& sister) {
    sister = new TTmrEdit(parent);
    sister->SetName(edit);
    sister->SetParent(parent);
    sister->SetBounds(150, y - 2, 100, 22);
    auto* l = new TLabelMertek(parent);
    l->SetName(name);
    l->SetParent(parent);
    l->SetBounds(12, y, 134, 16);
    l->SetCaption(caption);
    l->SetSister(sister);
    if (quantity) l->SetMertek(quantity);
    l->SetMinValue(0);
    if (hint > 0) {
      l->SetHint(ProgramText(hint));
      sister->SetHint(ProgramText(hint));
    }
    return l;
  };
  auto button = [](TWinControl* parent, const char* name) {
    auto* b = new TButton(parent);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(262, 24, 106, 25);
    b->SetCaption(ProgramText(kTextBetaButton));
    return b;
  };
  const std::string codeName = " (" + CodeLongName(Code) + ")";

  gbSTAS = group("gbSTAS");
  laParamSTAS = label(gbSTAS, "laParamSTAS", ProgramText(kTextParameters) + codeName, 12, 4, 240);
  Bold(laParamSTAS);
  lmAlfa = value(gbSTAS, "lmAlfa", "teAlfa", ProgramText(4730), 28, nullptr, 0, teAlfa);
  lmKs = value(gbSTAS, "lmKs", "teKs", ProgramText(4731), 52, nullptr, 0, teKs);
  lmPszi = value(gbSTAS, "lmPszi", "tePszi", ProgramText(4732), 76, nullptr, 4736, tePszi);
  lmTc = value(gbSTAS, "lmTc", "teTc", ProgramText(4733), 100, GetQuantityObject(kTimeQuantity), 4737, teTc);
  lmVe = value(gbSTAS, "lmVe", "teVe", ProgramText(4734), 124, GetQuantityObject(kSpeedQuantity), 4738, teVe);
  // L_c: one of the model's extents, or a length typed in.
  auto* lc = new TTmrCombo(gbSTAS);
  lc->SetName("coLc");
  lc->SetParent(gbSTAS);
  lc->SetBounds(150, 146, 120, 22);
  coLc = lc;
  lmLc = new TLabelMertek(gbSTAS);
  lmLc->SetName("lmLc");
  lmLc->SetParent(gbSTAS);
  lmLc->SetBounds(12, 148, 134, 16);
  lmLc->SetCaption(ProgramText(4735));
  lmLc->SetSister(lc);
  lmLc->SetMertek(GetQuantityObject(kLengthQuantity));
  lmLc->SetHint(ProgramText(4739));
  btnBetaSTAS = button(gbSTAS, "btnBetaSTAS");
  // The factors depend on Tc, so a new Tc means computing them again.
  teTc->OnUpdate = [this](TObject*) { teTcUpdate(); };

  gbMSZ = group("gbMSZ");
  laParamMSZ = label(gbMSZ, "laParamMSZ", ProgramText(kTextParameters) + codeName, 12, 4, 240);
  Bold(laParamMSZ);
  lmMkg = value(gbMSZ, "lmMkg", "teMkg", ProgramText(4748), 28, nullptr, 4751, teMkg);
  lmMks = value(gbMSZ, "lmMks", "teMks", ProgramText(4749), 52, nullptr, 4752, teMks);
  lmMkt = value(gbMSZ, "lmMkt", "teMkt", ProgramText(4750), 76, nullptr, 4753, teMkt);
  lmMpszi = value(gbMSZ, "lmMpszi", "teMpszi", ProgramText(4732), 100, nullptr, 4736, teMpszi);
  gbMSZ->SetHeight(124 + 8);
  btnBetaMSZ = button(gbMSZ, "btnBetaMSZ");
  btnBetaMSZ->OnClick = btnBetaSTAS->OnClick = [this](TObject*) { BetaClick(); };

  gbSTAS->SetVisible(Code == seismic::kCodeRomanian);
  gbMSZ->SetVisible(Code == seismic::kCodeHungarian);
  // The window height follows the panel in use: 132 for the Hungarian code, so the client height
  // is 70 + 132 + 50 = 252 and the buttons sit at 214. Another code takes the height of gbSTAS,
  // 178, which gives 298 and 260.
  const int32_t panel = Code == seismic::kCodeHungarian ? gbMSZ->Height() : gbSTAS->Height();
  SetClientWidth(kPanelWidth + 20);
  SetClientHeight(70 + panel + 50);
  const int32_t bottom = 70 + panel + 12;
  btnOK->SetBounds(ClientWidth() - 2 * 90 - 10, bottom, 82, 25);
  btnCancel->SetBounds(ClientWidth() - 90 - 10, bottom, 82, 25);
  Betas.fill(0.0f);
  Position = TPosition::poScreenCenter;
}

// Read from the item's number and not from its index, since index 0 is the second order set when
// the first order one has no results. With nothing chosen the answer is true.
bool TfrmFoldrenges::FirstOrder() const {
  const int i = coVizsg->ItemIndex();
  return i < 0 || TagOf(coVizsg->Items()->Objects(i)) == 1;
}

// The position counts from 1 in the list that ReadVibrationEntries returns for the chosen set;
// GetBlock subtracts 1 to index it.
int32_t TfrmFoldrenges::EntryPosition() const {
  const int i = coEset->ItemIndex();
  return i < 0 ? 0 : int32_t(TagOf(coEset->Items()->Objects(i)));
}

// A result set is offered only if it has vibration entries. The set must be chosen before
// FillCaseList, which reads it through FirstOrder, and the case list must be filled before
// LoadFromCase looks up the stored case in it.
bool TfrmFoldrenges::FormShow() {
  coVizsg->Items()->Clear();
  const TPackedFile* file = db_.ResultFile();
  if (file && !ReadVibrationEntries(*file, true).empty()) coVizsg->Items()->AddObject(ProgramText(kTextFirstOrder), Tagged(1));
  if (file && !ReadVibrationEntries(*file, false).empty())
    coVizsg->Items()->AddObject(ProgramText(kTextSecondOrder), Tagged(2));
  coVizsg->SetItemIndex(coVizsg->Items()->Count() > 0 ? 0 : -1);
  FillCaseList();
  coVizsg->SetEnabled(coVizsg->Items()->Count() > 1);
  if (coEset->Items()->Count() == 0) return false;
  LoadFromCase();
  if (Code == seismic::kCodeRomanian) FillLcList();
  return true;
}

// Filling runs before the modal loop and writing after it, so FormClose sees the final state of
// the controls and a cancelled dialog writes nothing.
TModalResult TfrmFoldrenges::ShowModal() {
  if (!FormShow()) return mrCancel;
  const TModalResult r = TfrmPara::ShowModal();
  if (r == mrOk) FormClose();
  return r;
}

// Lists the cases of the chosen set and selects the first. Each tag is the entry's position in the
// file's list, whichever name is shown. A list with a single case is disabled, as there is nothing
// to choose.
void TfrmFoldrenges::FillCaseList() {
  coEset->Items()->Clear();
  const TPackedFile* file = db_.ResultFile();
  if (file && coVizsg->ItemIndex() >= 0) {
    int32_t position = 0;
    for (const TVibrationEntry& e : ReadVibrationEntries(*file, FirstOrder())) {
      std::string name;
      GetLoadCaseLongName(e.Case, 0, name);
      if (name.empty()) name = db_.LoadCases().CaseName(e.Case);
      coEset->Items()->AddObject(name, Tagged(++position));
    }
  }
  coEset->SetItemIndex(coEset->Items()->Count() > 0 ? 0 : -1);
  btnOK->SetEnabled(coEset->Items()->Count() > 0);
  coEset->SetEnabled(coEset->Items()->Count() > 1);
}

// FillCaseList comes first: it moves the choice to a case of the new set, whose modes ComputeBetas
// then reads.
void TfrmFoldrenges::coVizsgChange() {
  FillCaseList();
  ComputeBetas();
}

void TfrmFoldrenges::coEsetChange() { ComputeBetas(); }

void TfrmFoldrenges::teTcUpdate() { ComputeBetas(); }

// Reads the modes of the chosen case and derives Betas from them and Tc, so factors typed in by
// hand are replaced when the set, the case or Tc changes. With too many modes it stops before that
// step: Betas keeps its old values, and OK stays disabled until a case that fits is chosen.
void TfrmFoldrenges::ComputeBetas() {
  const TPackedFile* file = db_.ResultFile();
  Modes = file ? ReadSeismicModes(*file, FirstOrder(), EntryPosition()) : TSeismicModes{};
  // The block has room for the factors of a limited number of modes: a
  // larger vibration case cannot be taken.
  const bool fits = !Modes.TooMany;
  btnOK->SetEnabled(fits && EntryPosition() > 0);
  if (!fits) {
    ShowError(ProgramText(kTextSeismicWarningTitle) + "|" +
              FormatTextArgs(ProgramText(kTextTooManyModes), {std::to_string(Modes.Count), std::to_string(seismic::kMaxModes)}));
    return;
  }
  ComputeSeismicBetas(Code, lmTc->GetValueExt(), Modes, Betas);
}

// The order of c is that of the coefficients in the block, which GetBlock and SetBlock use too;
// the three must be changed together.
void TfrmFoldrenges::SetDefaults() {
  const TSeismicCoefficients c = SeismicDefaults(Code);
  if (Code == seismic::kCodeRomanian) {
    lmAlfa->SetValueExt(c[0]);
    lmKs->SetValueExt(c[1]);
    lmPszi->SetValueExt(c[2]);
    lmTc->SetValueExt(c[3]);
    lmVe->SetValueExt(c[4]);
    lmLc->SetValueExt(c[5]);
  } else {
    lmMkg->SetValueExt(c[0]);
    lmMks->SetValueExt(c[1]);
    lmMkt->SetValueExt(c[2]);
    lmMpszi->SetValueExt(c[3]);
  }
  ComputeBetas();
}

// The entry is looked up again by position, so the block describes the current choice. With no
// result file or no choice, entry keeps its default values and the block is still built.
void TfrmFoldrenges::GetBlock(uint8_t (&block)[seismic::kBlockBytes]) const {
  TVibrationEntry entry;
  const TPackedFile* file = db_.ResultFile();
  const int32_t position = EntryPosition();
  if (file && position > 0) {
    const std::vector<TVibrationEntry> entries = ReadVibrationEntries(*file, FirstOrder());
    if (position <= int32_t(entries.size())) entry = entries[size_t(position - 1)];
  }
  TSeismicCoefficients c{};
  if (Code == seismic::kCodeRomanian) {
    c = {float(lmAlfa->GetValueExt()), float(lmKs->GetValueExt()), float(lmPszi->GetValueExt()),
         float(lmTc->GetValueExt()),   float(lmVe->GetValueExt()), float(lmLc->GetValueExt())};
  } else {
    // This panel has four coefficients; the two places left over are filled with 0.
    c = {float(lmMkg->GetValueExt()), float(lmMks->GetValueExt()), float(lmMkt->GetValueExt()),
         float(lmMpszi->GetValueExt()), 0, 0};
  }
  BuildSeismicBlock(Code, FirstOrder(), entry, c, Betas, block);
}

void TfrmFoldrenges::SetBlock(const uint8_t (&block)[seismic::kBlockBytes]) {
  // The coefficients are 4 byte floats in a row: f(3) reads 12 bytes after kCoefficients.
  auto f = [&block](int k) { return double(seismic::Float(block, seismic::kCoefficients + 4 * k)); };
  if (Code == seismic::kCodeRomanian) {
    lmAlfa->SetValueExt(f(0));
    lmKs->SetValueExt(f(1));
    lmPszi->SetValueExt(f(2));
    lmTc->SetValueExt(f(3));
    lmVe->SetValueExt(f(4));
    lmLc->SetValueExt(f(5));
  } else if (Code == seismic::kCodeHungarian) {
    lmMkg->SetValueExt(f(0));
    lmMks->SetValueExt(f(1));
    lmMkt->SetValueExt(f(2));
    lmMpszi->SetValueExt(f(3));
  }
  // The factors are taken last, so anything a new Tc does to Betas through teTcUpdate is
  // overwritten by the stored ones.
  for (int32_t i = 1; i <= seismic::kMaxModes; ++i) Betas[size_t(i - 1)] = seismic::Beta(block, i);
}

// Restores the dialog from the block of the edited case. Without a stored vibration case it sets
// the defaults and keeps the set and case that FormShow selected.
void TfrmFoldrenges::LoadFromCase() {
  TTeherEsetRec r{};
  db_.LoadCases().GetLoadCase(viewCase_, r);
  if (seismic::Int(r.TypeData, seismic::kVibrationCase) <= 0) {
    SetDefaults();
    return;
  }
  SetBlock(r.TypeData);
  float periods[seismic::kMaxModes];
  // Modes is filled from the store and not by ComputeBetas, which would replace the stored
  // factors. The count is limited to the size of the arrays.
  db_.LoadCases().GetSeismicModePeriods(periods);
  Modes.Count = std::clamp(seismic::Int(r.TypeData, seismic::kModeCount), 0, seismic::kMaxModes);
  Modes.TooMany = false;
  std::copy(std::begin(periods), std::end(periods), Modes.Periods.begin());
  // The stored result set and the stored vibration case, when they are there.
  const int set = coVizsg->Items()->IndexOfObject(Tagged(r.TypeData[seismic::kResultSet] == 1 ? 1 : 2));
  // A set that is not listed gives -1 and leaves the choice as it is. Otherwise the case list is
  // refilled, because its positions belong to one set.
  if (set >= 0 && set != coVizsg->ItemIndex()) {
    coVizsg->SetItemIndex(set);
    FillCaseList();
  }
  // The selection is cleared first, so a stored case that is not found leaves nothing chosen and
  // OK disabled until the user picks one.
  coEset->SetItemIndex(-1);
  if (const TPackedFile* file = db_.ResultFile()) {
    const TVibrationSetRef ref = FindVibrationSet(*file, FirstOrder(), seismic::Int(r.TypeData, seismic::kVibrationCase));
    if (ref.Found) coEset->SetItemIndex(coEset->Items()->IndexOfObject(Tagged(ref.Position)));
  }
  btnOK->SetEnabled(coEset->ItemIndex() >= 0);
}

// Offers the model's three extents and takes one of the first two as L_c. With extents 12, 20 and
// 9, chosen is 1 and L_c becomes 20; equal plan extents also give 1.
void TfrmFoldrenges::FillLcList() {
  const std::array<double, 3> e = ModelExtents(db_);
  TMertekObj* length = GetQuantityObject(kLengthQuantity);
  coLc->Items()->Clear();
  for (int i = 0; i < 3; ++i)
    coLc->Items()->Add(length ? length->FormatValue(e[size_t(i)], false) : FormatFloat("0.00", e[size_t(i)]));
  // The longer of the two plan extents.
  const int chosen = e[1] >= e[0] ? 1 : 0;
  coLc->SetItemIndex(chosen);
  lmLc->SetValueExt(e[size_t(chosen)]);
  lmLc->SetHint(ProgramText(4739) + " (" + ProgramText(kTextExtentX + chosen) + ")");
}

// The mode count comes from a freshly built block, the periods and factors from the members.
// Edited factors reach the load case later, when FormClose writes the block.
void TfrmFoldrenges::BetaClick() {
  uint8_t block[seismic::kBlockBytes];
  GetBlock(block);
  const std::string name = viewCase_ > 0 ? db_.LoadCases().CaseName(viewCase_) : std::string();
  std::unique_ptr<TfrmBeta> table(NewForm<TfrmBeta>(nullptr, seismic::Int(block, seismic::kModeCount), Modes.Periods, Betas, name));
  if (table->ShowModal() == mrOk) Betas = table->Betas;
}

void TfrmFoldrenges::FormClose() {
  uint8_t block[seismic::kBlockBytes];
  GetBlock(block);
  WriteSeismicPair(db_.LoadCases(), viewCase_, block);
}
