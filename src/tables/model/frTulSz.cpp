#include "tables/model/frTulSz.h"

#include <algorithm>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TreeView.h"
#include "tables/model/KorvFilter.h"
#include "ui/controls/CheckTree.h"

TfrmTulSzuro* frmTulSzuro = nullptr;

namespace {

constexpr int32_t kClientWidth = 560, kClientHeight = 430;
constexpr int32_t kBoxSize = 16;
// Quantity kinds: sizes for bar lengths, thicknesses for surfaces.
constexpr int32_t kLengthKind = 1, kThicknessKind = 4;
constexpr int32_t kCaption = 3106;

// Check boxes for the tree states: unticked, partly, ticked, then greyed.
void DrawStateImages(TImageList& images) {
  for (int32_t i = 0; i < 7; ++i) {
    std::vector<uint32_t> px(size_t(kBoxSize * kBoxSize), 0xFFFFFF);
    const uint32_t ink = i > 3 ? 0xA0A0A0 : 0x000000;
    for (int32_t k = 2; k < 14; ++k)
      px[size_t(2 * kBoxSize + k)] = px[size_t(13 * kBoxSize + k)] = px[size_t(k * kBoxSize + 2)] =
          px[size_t(k * kBoxSize + 13)] = ink;
    const int32_t mark = i > 3 ? i - 3 : i;
    for (int32_t y = 5; y < 11; ++y)
      for (int32_t x = 5; x < 11; ++x)
        if (mark == 3 || (mark == 2 && (x + y) % 2 == 0)) px[size_t(y * kBoxSize + x)] = ink;
    images.AddPixels(kBoxSize, kBoxSize, px.data());
  }
}

template <class T>
T* Make(TWinControl* parent, TComponent* owner, const char* name, int l, int t, int w, int h) {
  T* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
  return c;
}

const TMertekObj* Quantity(int32_t tag) { return GetQuantityObject(tag <= 2 ? kLengthKind : kThicknessKind); }

}  // namespace

TfrmTulSzuro::TfrmTulSzuro(TComponent* AOwner, TKorvFilter* filter) : TfrmPara(AOwner), filter_(filter) {
  SetName("frmTulSzuro");
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  DrawBox1->SetVisible(false);
  stateImages_ = std::make_unique<TImageList>(nullptr);
  DrawStateImages(*stateImages_);

  ctASz = Make<TCheckTree>(this, this, "ctASz", 8, 8, 220, 370);
  ctASz->SetStateImages(stateImages_.get());
  ctASz->OnStateChange = [this](TObject*, int index, bool ticked) { TickChange(index, ticked); };
  laMegf = Make<TLabel>(this, this, "laMegf", 8, kClientHeight - 30, 220, 20);

  gbHalmaz = Make<TGroupBox>(this, this, "gbHalmaz", 236, 8, 316, 72);
  rbTeljes = Make<TRadioButton>(gbHalmaz, this, "rbTeljes", 10, 18, 290, 16);
  rbReszlet = Make<TRadioButton>(gbHalmaz, this, "rbReszlet", 10, 34, 290, 16);
  rbJelolt = Make<TRadioButton>(gbHalmaz, this, "rbJelolt", 10, 50, 290, 16);
  for (TRadioButton* rb : {rbTeljes, rbReszlet, rbJelolt}) rb->OnClick = [this](TObject*) { RadioChange(); };
  rbTeljes->SetChecked(true);

  Panel1 = Make<TPanel>(this, this, "Panel1", 236, 86, 316, 292);
  gbRudak = Make<TGroupBox>(Panel1, this, "gbRudak", 0, 0, 316, 196);
  cbFilterRH = Make<TCheckBox>(gbRudak, this, "cbFilterRH", 10, 18, 290, 18);
  lmRudhossz = Make<TLabel>(gbRudak, this, "lmRudhossz", 10, 42, 100, 18);
  coRh1 = Make<TComboBox>(gbRudak, this, "coRh1", 110, 40, 84, 22);
  LabelFocus1 = Make<TLabel>(gbRudak, this, "LabelFocus1", 198, 42, 10, 18);
  coRh2 = Make<TComboBox>(gbRudak, this, "coRh2", 210, 40, 84, 22);
  laElo = Make<TLabel>(gbRudak, this, "laElo", 10, 70, 200, 16);
  DrawBox2 = Make<TDrawBox>(gbRudak, this, "DrawBox2", 10, 88, 200, 62);
  laLmax = Make<TLabel>(gbRudak, this, "laLmax", 10, 156, 200, 16);
  btnFull = Make<TButton>(gbRudak, this, "btnFull", 218, 120, 82, 25);

  gbFeluletek = Make<TGroupBox>(Panel1, this, "gbFeluletek", 0, 204, 316, 80);
  cbFilterVa = Make<TCheckBox>(gbFeluletek, this, "cbFilterVa", 10, 18, 290, 18);
  lmVastagsag = Make<TLabel>(gbFeluletek, this, "lmVastagsag", 10, 44, 100, 18);
  coVa1 = Make<TComboBox>(gbFeluletek, this, "coVa1", 110, 42, 84, 22);
  LabelFocus2 = Make<TLabel>(gbFeluletek, this, "LabelFocus2", 198, 44, 10, 18);
  coVa2 = Make<TComboBox>(gbFeluletek, this, "coVa2", 210, 42, 84, 22);

  TComboBox* combos[4] = {coRh1, coRh2, coVa1, coVa2};
  for (int32_t tag = 1; tag <= 4; ++tag) {
    TComboBox* c = combos[tag - 1];
    c->SetStyle(TComboBoxStyle::csDropDown);
    c->Tag = tag;
    Box(tag).combo = c;
    c->OnChange = [this, tag](TObject*) {
      if (!loading_) Box(tag).modified = true;
    };
    c->OnSelect = [this, tag](TObject*) {
      if (!loading_) ComboUpdate(Box(tag).combo);
    };
    c->OnExit = [this, tag](TObject*) {
      if (Box(tag).modified) ComboUpdate(Box(tag).combo);
    };
  }
  DrawBox2->OnDraw = [this](TObject*) { DrawBox2Draw(); };
  btnFull->OnClick = [this](TObject*) { btnFullClick(); };
  cbFilterRH->OnClick = [this](TObject*) { cbFilterRHClick(); };
  cbFilterVa->OnClick = [this](TObject*) { cbFilterVaClick(); };

  // The texts.
  SetCaption(ProgramText(kCaption));
  gbHalmaz->SetCaption(ProgramText(3107));
  rbTeljes->SetCaption(ProgramText(3108));
  rbReszlet->SetCaption(ProgramText(3109));
  rbJelolt->SetCaption(ProgramText(3110));
  lmRudhossz->SetCaption(ProgramText(3114));
  lmVastagsag->SetCaption(ProgramText(3115));
  laElo->SetCaption(ProgramText(3116));
  LabelFocus1->SetCaption("-");
  LabelFocus2->SetCaption("-");
  btnFull->SetHint(ProgramText(3132));
  btnFull->SetCaption(ProgramText(3126));
  cbFilterRH->SetCaption(ProgramText(3133));
  cbFilterVa->SetCaption(ProgramText(3134));
  for (int32_t k = 0; k < 4; ++k) rangeTexts_[size_t(k)].clear();
  btnOK->SetTop(kClientHeight - 33);
  btnCancel->SetTop(kClientHeight - 33);
  btnOK->SetLeft(kClientWidth - 2 * 90);
  btnCancel->SetLeft(kClientWidth - 90);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TfrmTulSzuro::~TfrmTulSzuro() {
  if (frmTulSzuro == this) frmTulSzuro = nullptr;
  if (ctASz) {
    ctASz->OnStateChange = nullptr;
    ctASz->SetStateImages(nullptr);
  }
}

// --- what the tables and the browser call ---

void TfrmTulSzuro::SetTableKinds(const TObjKindSet& kinds, bool reset) {
  const bool differ = !(kinds == tableKinds_);
  tableKinds_ = kinds;
  if (!filter_) return;
  filter_->SetObjectKinds(kinds);
  if (reset) {
    savedMaterialChecks_.assign(savedMaterialChecks_.size(), true);
    savedSectionChecks_.assign(savedSectionChecks_.size(), true);
    hasRangeText_.fill(false);
  }
  kindsSet_ = true;
  filter_->Rebuild(differ);
}

void TfrmTulSzuro::ForgetRangeTexts() {
  kindsSet_ = false;
  Changed = false;
  hasRangeText_.fill(false);
}

void TfrmTulSzuro::SetupForSelection(uint8_t startingSet, const TObjKindSet& kinds) {
  SetStartingSetRadio(startingSet);
  tableKinds_ = kinds;
  if (!filter_) return;
  filter_->SetObjectKinds(kinds);
  filter_->SetStartingSet(startingSet);
  filter_->SetObjectKinds(kinds);
}

void TfrmTulSzuro::ShowStartingSet(bool show) {
  gbHalmaz->SetVisible(show);
  Panel1->SetTop(show ? 86 : 8);
}

void TfrmTulSzuro::SetMemberMode(bool on) {
  memberMode_ = on;
  if (filter_) filter_->SetMemberMode(on);
}

uint8_t TfrmTulSzuro::GetStartingSet() const {
  return rbJelolt->Checked() ? ssSelected : rbReszlet->Checked() ? ssCurrentPart : ssWhole;
}

void TfrmTulSzuro::SetStartingSetRadio(uint8_t set) {
  loading_ = true;
  if (set == ssWhole) rbTeljes->SetChecked(true);
  if (set == ssCurrentPart && rbReszlet->Enabled()) rbReszlet->SetChecked(true);
  if (set == ssSelected && rbJelolt->Enabled()) rbJelolt->SetChecked(true);
  loading_ = false;
  if (!filter_) return;
  filter_->SetStartingSet(set);
  filter_->Rebuild(false);
}

// --- loading ---

std::string TfrmTulSzuro::Format(int32_t tag, double value) const {
  const TMertekObj* q = Quantity(tag);
  return q ? q->FormatValue(value, false) : FloatToStrF(value, TFloatFormat::ffGeneral, 6, 0);
}

void TfrmTulSzuro::FillBox(int32_t tag, const std::vector<double>& values, bool keepText) {
  TBox& b = Box(tag);
  const std::string text = b.combo->Caption();
  loading_ = true;
  b.combo->Items()->Clear();
  b.items = values;
  for (double v : values) b.combo->Items()->Add(Format(tag, v));
  if (keepText) b.combo->SetCaption(text);
  loading_ = false;
}

void TfrmTulSzuro::SetBoxText(int32_t tag, double value) {
  loading_ = true;
  Box(tag).combo->SetItemIndex(-1);
  Box(tag).combo->SetCaption(Format(tag, value));
  loading_ = false;
}

void TfrmTulSzuro::SelectFirst(int32_t tag) {
  loading_ = true;
  Box(tag).combo->SetItemIndex(Box(tag).items.empty() ? -1 : 0);
  if (Box(tag).items.empty()) Box(tag).combo->SetCaption("");
  loading_ = false;
}

void TfrmTulSzuro::SelectLast(int32_t tag) {
  loading_ = true;
  Box(tag).combo->SetItemIndex(int(Box(tag).items.size()) - 1);
  if (Box(tag).items.empty()) Box(tag).combo->SetCaption("");
  loading_ = false;
}

double TfrmTulSzuro::BoxValue(int32_t tag) const {
  const TBox& b = Box(tag);
  TRangeBox r;
  const int i = b.combo->ItemIndex();
  const std::string text = b.combo->Caption();
  if (i >= 0 && size_t(i) < b.items.size()) {
    r.Empty = false;
    r.Value = b.items[size_t(i)];
  } else if (!text.empty()) {
    const TMertekObj* q = Quantity(tag);
    const double typed = StrToFloatDef(text, 0);
    r.Empty = false;
    r.Value = q ? q->DisplayToBase(typed) : typed;
  }
  const double v = ReadRangeBox(tag, r, lists_);
  return tag >= 3 ? double(float(v)) : v;
}

void TfrmTulSzuro::LoadDialog() {
  if (!filter_) return;
  TKorvDataBase* db = filter_->Database();
  tree_.MaterialCount = db ? int32_t(db->Materials().Count()) : 0;
  tree_.SectionCount = db ? int32_t(db->Sections().Count()) : 0;
  savedMaterialChecks_.resize(size_t(tree_.MaterialCount), true);
  savedSectionChecks_.resize(size_t(tree_.SectionCount), true);
  // The tree: materials, then sections when there are any.
  TTreeNodes* nodes = ctASz->Items();
  nodes->Clear();
  TTreeNode* root = nodes->Add(nullptr, ProgramText(505));
  for (int32_t i = 1; i <= tree_.MaterialCount; ++i) nodes->AddChild(root, db->Materials().GetName(i));
  if (tree_.HasSections()) {
    TTreeNode* sections = nodes->Add(nullptr, ProgramText(506));
    for (int32_t i = 1; i <= tree_.SectionCount; ++i) nodes->AddChild(sections, db->Sections().GetName(i));
  }
  ctASz->FullExpand();

  if (!KeepStartingSet) {
    if (!kindsSet_) {
      SetStartingSetRadio(ssWhole);
    } else {
      rbReszlet->SetEnabled(ActiveFilterView().PartsDisplay());
      const int64_t selected = db ? db->Lines().CountSelectedOfKinds(filter_->LineKindMask) +
                                        db->Surfaces().CountSelectedOfKinds(filter_->SurfaceKindMask) +
                                        db->Domains().CountSelectedOfKinds(filter_->DomainKindMask)
                                  : 0;
      rbJelolt->SetEnabled(selected > 0);
      loading_ = true;
      rbTeljes->SetChecked(true);
      if (rbReszlet->Enabled()) rbReszlet->SetChecked(true);
      if (rbJelolt->Enabled()) rbJelolt->SetChecked(true);
      loading_ = false;
    }
  }
  filter_->SetStartingSet(GetStartingSet());
  filter_->Rebuild(false);

  lists_.Collect(*filter_, tree_.MaterialCount, tree_.SectionCount);
  FillBox(1, lists_.Lengths.UsableValues(), false);
  FillBox(2, lists_.Lengths.UsableValues(), false);
  FillBox(3, lists_.Thicknesses.UsableValues(), false);
  FillBox(4, lists_.Thicknesses.UsableValues(), false);
  if (!KeepStartingSet)
    for (int32_t tag = 1; tag <= 4; ++tag) {
      if (hasRangeText_[size_t(tag - 1)]) {
        loading_ = true;
        Box(tag).combo->SetCaption(rangeTexts_[size_t(tag - 1)]);
        loading_ = false;
      } else if (tag % 2 == 1) {
        SelectFirst(tag);
      } else {
        SelectLast(tag);
      }
    }
  for (TBox& b : boxes_) b.modified = true;

  lastChange_ = lcAll;
  ShowChecks();
  const TMertekObj* q = Quantity(1);
  const double longest = lists_.Lengths.Values.empty() ? 0 : lists_.Lengths.Values.back();
  laLmax->SetCaption(ProgramText(3062) + " = " + (q ? q->FormatValue(longest, true) : FloatToStrF(longest, TFloatFormat::ffGeneral, 6, 0)));
  ApplyDialog(kFamilyLines | kFamilySurfaces);
  savedMaterialChecks_ = filter_->MaterialChecked;
  savedSectionChecks_ = filter_->SectionChecked;
  savedLines_ = filter_->LineFlags();
  savedSurfaces_ = filter_->SurfaceFlags();
  savedDomains_ = filter_->DomainFlags();
  savedMembers_ = filter_->MemberFlags();
  EnableGroups();
  MarkUsableValues();
}

void TfrmTulSzuro::EnableGroups() {
  const bool surfaces = !Box(3).items.empty();
  for (TControl* c : std::initializer_list<TControl*>{gbFeluletek, lmVastagsag, coVa1, coVa2, LabelFocus2, cbFilterVa})
    c->SetEnabled(surfaces);
  const bool bars = !Box(1).items.empty();
  for (TControl* c :
       std::initializer_list<TControl*>{gbRudak, lmRudhossz, coRh1, coRh2, LabelFocus1, cbFilterRH, laLmax, btnFull})
    c->SetEnabled(bars);
}

void TfrmTulSzuro::ShowChecks() {
  const std::vector<int32_t> states = ::ShowChecks(*filter_, tree_);
  for (int32_t i = 0; i < int32_t(states.size()) && i < ctASz->Items()->Count(); ++i)
    ctASz->SetItemState(i, states[size_t(i)]);
  // The roots show what their children show.
  ctASz->SetItemState(0, kCheckUnchecked);
  if (tree_.HasSections()) ctASz->SetItemState(tree_.SectionRoot(), kCheckUnchecked);
}

void TfrmTulSzuro::MarkUsableValues() {
  lists_.MarkUsable(*filter_, lastChange_);
  const double tol = filter_->Tolerance;
  FillBox(1, lists_.Lengths.UsableBelow(filter_->RangeHigh, tol), false);
  SelectFirst(1);
  FillBox(2, lists_.Lengths.UsableAbove(filter_->RangeLow, tol), false);
  SelectLast(2);
  if (lastChange_ == lcMaterials) {
    FillBox(3, lists_.Thicknesses.UsableBelow(filter_->ThicknessHigh, tol), false);
    SelectFirst(3);
    FillBox(4, lists_.Thicknesses.UsableAbove(filter_->ThicknessLow, tol), false);
    SelectLast(4);
  }
}

// --- handlers ---

void TfrmTulSzuro::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // The histogram's picture takes the box's size.
  DrawBox2->ClearCanvas();
  if (PlaceLeft != 0 || PlaceTop != 0) {
    SetLeft(PlaceLeft);
    SetTop(PlaceTop);
  }
  if (!filter_) return;
  SetStartingSetRadio(filter_->StartingSet);
  shownStartingSet_ = GetStartingSet();
  shownLengthCriterion_ = filter_->LengthCriterion;
  shownThicknessCriterion_ = filter_->ThicknessCriterion;
  savedRange_[0] = filter_->RangeLow;
  savedRange_[1] = filter_->RangeHigh;
  savedRange_[2] = filter_->ThicknessLow;
  savedRange_[3] = filter_->ThicknessHigh;
  const bool length = filter_->LengthCriterion, thickness = filter_->ThicknessCriterion;
  cbFilterRH->SetChecked(length);
  cbFilterVa->SetChecked(thickness);
  LoadDialog();
  // A remembered range is narrowed to the extremes of the starting set.
  if (length) {
    savedRange_[0] = std::max(savedRange_[0], filter_->MemberMode ? filter_->MinMemberLength : filter_->MinLineLength);
    savedRange_[1] = std::min(savedRange_[1], filter_->MemberMode ? filter_->MaxMemberLength : filter_->MaxLineLength);
    SetBoxText(1, savedRange_[0]);
    SetBoxText(2, savedRange_[1]);
    ComboUpdate(coRh1);
  }
  if (thickness) {
    savedRange_[2] = std::max(savedRange_[2], filter_->MinThickness);
    savedRange_[3] = std::min(savedRange_[3], filter_->MaxThickness);
    SetBoxText(3, savedRange_[2]);
    SetBoxText(4, savedRange_[3]);
    ComboUpdate(coVa1);
  }
  ApplyDialog(kFamilyLines | kFamilySurfaces);
}

void TfrmTulSzuro::ComboUpdate(TComboBox* box) {
  if (!filter_ || !box) return;
  const int32_t tag = int32_t(box->Tag);
  const double tol = filter_->Tolerance;
  const TFilterValues& values = tag <= 2 ? lists_.Lengths : lists_.Thicknesses;
  const double v = BoxValue(tag);
  const int32_t other = tag % 2 == 1 ? tag + 1 : tag - 1;
  FillBox(other, tag % 2 == 1 ? values.UsableAbove(v, tol) : values.UsableBelow(v, tol), true);
  const double o = BoxValue(other);
  if (!Box(other).combo->Caption().empty() && (tag % 2 == 1 ? v > o : v < o)) {
    loading_ = true;
    Box(other).combo->SetItemIndex(-1);
    Box(other).combo->SetCaption("");
    loading_ = false;
    Box(other).modified = true;
  }
  Box(tag).modified = false;
  lastChange_ = lcRange;
  ApplyDialog(tag <= 2 ? kFamilyLines : kFamilySurfaces);
}

void TfrmTulSzuro::TickChange(int32_t node, bool ticked) {
  if (!filter_ || loading_) return;
  const uint8_t families = ::TickChanged(*filter_, tree_, node, ticked, lastChange_);
  MarkUsableValues();
  ApplyDialog(families);
  Changed = true;
}

void TfrmTulSzuro::ApplyDialog(uint8_t families) {
  if (!filter_) return;
  filter_->RangeLow = BoxValue(1);
  filter_->RangeHigh = BoxValue(2);
  filter_->ThicknessLow = float(BoxValue(3));
  filter_->ThicknessHigh = float(BoxValue(4));
  filter_->LengthCriterion = cbFilterRH->Checked();
  filter_->ThicknessCriterion = cbFilterVa->Checked();
  filter_->ApplyCriteria(families);
  laMegf->SetCaption(MatchText(filter_->MatchCount));
  DrawBox2->Invalidate();
  btnOK->SetEnabled(filter_->MatchCount > 0);
}

void TfrmTulSzuro::DrawBox2Draw() {
  if (!filter_) return;
  const THistogramBars bars = HistogramBars(*filter_);
  if (bars.Empty) return;
  TCanvas& c = DrawBox2->DrCanvas();
  c.Pen.Color = clBlue;
  c.Pen.Changed();
  c.MoveTo(2 * bars.Low, 57);
  c.LineTo(2 * bars.High, 57);
  for (int32_t x : {2 * bars.Low, 2 * bars.High}) {
    c.MoveTo(x, 55);
    c.LineTo(x, 60);
  }
  c.Pen.Color = clBtnText;
  c.Pen.Changed();
  c.MoveTo(0, 51);
  c.LineTo(200, 51);
  for (int32_t i = 0; i < 100; ++i) {
    const int32_t h = bars.Heights[size_t(i)];
    if (h <= 0) continue;
    c.Pen.Color = bars.Low <= i && i <= bars.High ? clBlue : clBtnShadow;
    c.Pen.Changed();
    for (int32_t x : {2 * i, 2 * i + 1}) {
      c.MoveTo(x, 50);
      c.LineTo(x, 50 - h - 1);
    }
  }
}

void TfrmTulSzuro::RadioChange() {
  if (!Visible() || loading_ || !filter_) return;
  ctASz->CheckAll(false);
  filter_->ClearMaterialChecks();
  filter_->ClearSectionChecks();
  SetupForSelection(GetStartingSet(), tableKinds_);
  if (!filter_->Busy) {
    filter_->Rebuild(false);
    ShowChecks();
  }
  for (auto& m : lists_.Lengths.Masks) m.assign(m.size(), true);
  for (auto& m : lists_.Thicknesses.Masks) m.assign(m.size(), true);
  FillBox(1, lists_.Lengths.UsableValues(), false);
  FillBox(2, lists_.Lengths.UsableValues(), false);
  FillBox(3, lists_.Thicknesses.UsableValues(), false);
  FillBox(4, lists_.Thicknesses.UsableValues(), false);
  lastChange_ = lcAll;
  SelectFirst(3);
  SelectFirst(1);
  SelectLast(4);
  SelectLast(2);
  ApplyDialog(kFamilyLines | kFamilySurfaces);
}

void TfrmTulSzuro::btnFullClick() {
  SelectFirst(1);
  SelectLast(2);
  ApplyDialog(kFamilyLines);
  DrawBox2->Invalidate();
}

void TfrmTulSzuro::cbFilterRHClick() {
  coRh1->SetEnabled(cbFilterRH->Checked());
  coRh2->SetEnabled(cbFilterRH->Checked());
  if (!loading_) ApplyDialog(kFamilyLines);
}

void TfrmTulSzuro::cbFilterVaClick() {
  coVa1->SetEnabled(cbFilterVa->Checked());
  coVa2->SetEnabled(cbFilterVa->Checked());
  if (!loading_) ApplyDialog(kFamilySurfaces);
}

void TfrmTulSzuro::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  if (!filter_) return;
  if (ModalResult() == mrOk) {
    auto differs = [this](int32_t tag) {
      return !hasRangeText_[size_t(tag - 1)] || Box(tag).combo->Caption() != rangeTexts_[size_t(tag - 1)];
    };
    if (cbFilterRH->Checked() != shownLengthCriterion_ || (cbFilterRH->Checked() && (differs(1) || differs(2))))
      Changed = true;
    if (cbFilterVa->Checked() != shownThicknessCriterion_ || (cbFilterVa->Checked() && (differs(3) || differs(4))))
      Changed = true;
    for (int32_t tag = 1; tag <= 4; ++tag) {
      rangeTexts_[size_t(tag - 1)] = Box(tag).combo->Caption();
      hasRangeText_[size_t(tag - 1)] = true;
    }
    if (filter_->MaterialChecked != savedMaterialChecks_ || filter_->SectionChecked != savedSectionChecks_)
      Changed = true;
    savedMaterialChecks_ = filter_->MaterialChecked;
    savedSectionChecks_ = filter_->SectionChecked;
    if (GetStartingSet() != shownStartingSet_) {
      Changed = true;
      KeepStartingSet = true;
    }
  } else {
    filter_->MaterialChecked = savedMaterialChecks_;
    filter_->SectionChecked = savedSectionChecks_;
    loading_ = true;
    for (int32_t tag = 1; tag <= 4; ++tag)
      if (hasRangeText_[size_t(tag - 1)]) Box(tag).combo->SetCaption(rangeTexts_[size_t(tag - 1)]);
    loading_ = false;
    // The radio rebuilds the starting set, so the saved inclusion comes
    // back after it.
    SetStartingSetRadio(shownStartingSet_);
    filter_->RestoreFlags(savedLines_, savedSurfaces_, savedDomains_, savedMembers_);
  }
}
