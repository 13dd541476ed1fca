// The parameters dialog's pages of angle dimensions, level marks and labels:
// each a panel over the place of the linear page's own controls, shown by
// the kind of the edited record. The symbol buttons and the pens of the
// linear page serve the angle page too; the text options give way to the
// label lines on the label page.
#include <algorithm>
#include <string>
#include <vector>

#include "edit/geometry/frmKottaPar.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"

namespace {

// Captions and hints.
constexpr int32_t kTextInsideArc = 14191, kTextOutsideArc = 14192, kTextHorizontal = 14077, kTextRadial = 14193,
                  kTextTangential = 14194, kTextLevelValue = 14195, kTextSignedValue = 14196, kTextGap = 14197,
                  kTextPlanLevel = 5387, kTextElevationLevel = 5388, kTextLabelCaption = 5353,
                  kTextDimensionCaption = 5339;
constexpr int32_t kTextAllByPage[4] = {5351, 5354, 5355, 5358};
constexpr int32_t kFrameHints[3] = {5404, 5405, 5406};
constexpr int32_t kBackgroundHints[2] = {5407, 5408};
constexpr int32_t kAlignHints[4] = {5323, 5324, 5325, 5409};
// The label alignments of btnLeft, btnCenter, btnRight and btnLR.
constexpr uint8_t kAlignments[4] = {6, 7, 8, 0};

// The page area the linear page's own controls take (between the symbol
// row and the pens); the level and label pages take the symbol row too.
constexpr int32_t kPageLeft = 8, kPageTop = 38, kPageWidth = 444, kPageHeight = 104, kSymbolTop = 8;
// The label lines: below the page, left of the colour controls.
constexpr int32_t kMemoTop = 146, kMemoWidth = 310, kMemoHeight = 80;

}  // namespace

int32_t TfrmKottaPar::KindPage() const {
  switch (Record.Kind) {
    case dkAngle: return 1;
    case dkPlanLevel:
    case dkElevationLevel: return 2;
    case dkAnnotation:
    case dkResultLabel: return 3;
    default: return 0;
  }
}

void TfrmKottaPar::BuildKindPages() {
  const auto panel = [this](const char* name, int32_t top, int32_t height) {
    auto* p = new TPanel(this);
    p->SetName(name);
    p->SetParent(tsSettings ? static_cast<TWinControl*>(tsSettings) : this);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetCaption("");
    p->SetBounds(kPageLeft, top, kPageWidth, height);
    p->SetVisible(false);
    return p;
  };
  const auto group = [this](TWinControl* parent, const char* name, const std::string& caption, int32_t x, int32_t y,
                            int32_t w, int32_t h) {
    auto* g = new TGroupBox(this);
    g->SetName(name);
    g->SetParent(parent);
    g->SetCaption(caption);
    g->SetBounds(x, y, w, h);
    return g;
  };
  const auto radio = [this](TWinControl* parent, const char* name, const std::string& caption, int32_t x,
                            int32_t y, int32_t w = 140) {
    auto* r = new TRadioButton(this);
    r->SetName(name);
    r->SetParent(parent);
    r->SetCaption(caption);
    r->SetBounds(x, y, w, 20);
    return r;
  };
  const auto edit = [this](TWinControl* parent, const char* name, const std::string& caption, int32_t x,
                           int32_t y) {
    auto* l = new TLabel(this);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetBounds(x, y + 3, 40, 16);
    auto* e = new TEdit(this);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(x + 42, y, 60, 22);
    return e;
  };
  const auto button = [this](TWinControl* parent, const char* name, const std::string& caption, int32_t x,
                             int32_t y, int32_t groupIndex, int32_t hint) {
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(x, y, 26, 26);
    b->SetGroupIndex(groupIndex);
    b->AllowAllUp = true;
    b->SetCaption(caption);
    if (hint) {
      b->SetHint(ProgramText(hint));
      b->SetShowHint(true);
    }
    return b;
  };

  // Angle: text inside or outside the arc, its orientation, the sizes.
  pnAngle = panel("pnAngle", kPageTop, kPageHeight);
  TGroupBox* place = group(pnAngle, "gbPlaceSz", "", 0, 0, 150, 50);
  rbInsideSz = radio(place, "rbInsideSz", ProgramText(kTextInsideArc), 6, 4);
  rbOutsideSz = radio(place, "rbOutsideSz", ProgramText(kTextOutsideArc), 6, 26);
  TGroupBox* orient = group(pnAngle, "gbOrientationSz", "", 156, 0, 288, 50);
  rbHorizSz = radio(orient, "rbHorizSz", ProgramText(kTextHorizontal), 6, 4);
  rbRadialSz = radio(orient, "rbRadialSz", ProgramText(kTextRadial), 6, 26);
  rbTangentSz = radio(orient, "rbTangentSz", ProgramText(kTextTangential), 150, 4);
  lmdsz = edit(pnAngle, "lmdsz", "d", 0, 56);
  lmhsz = edit(pnAngle, "lmhsz", "h", 156, 56);
  lmzsz = edit(pnAngle, "lmzsz", "z", 312, 56);

  // Level marks: the plan and the elevation symbol side by side, each with
  // its value style and size.
  pnLevel = panel("pnLevel", kSymbolTop, kPageTop - kSymbolTop + kPageHeight);
  static const char* const kPlanNames[kLevelMarkCount] = {"tbCircleCheck", "tbCircle", "tbCircleExt", "tbCross",
                                                          "tbCrossExt"};
  static const char* const kPlanCaptions[kLevelMarkCount] = {"(+)", "O+", "O-", "+", "+/"};
  static const char* const kElevationNames[kLevelMarkCount] = {"tbCorner", "tbTriangleExt", "tbTriangleRight",
                                                               "tbTriangleTop", "tbTriangleTopRight"};
  static const char* const kElevationCaptions[kLevelMarkCount] = {"|_", "V_", "V>", "V^", "V^>"};
  TGroupBox* plan = group(pnLevel, "gbPlanLevel", ProgramText(kTextPlanLevel), 0, 0, 219, 130);
  TGroupBox* elevation = group(pnLevel, "gbElevationLevel", ProgramText(kTextElevationLevel), 225, 0, 219, 130);
  for (int i = 0; i < kLevelMarkCount; ++i) {
    tbPlanMarks[i] = button(plan, kPlanNames[i], kPlanCaptions[i], 6 + i * 28, 18, 11, 0);
    tbElevationMarks[i] = button(elevation, kElevationNames[i], kElevationCaptions[i], 6 + i * 28, 18, 12, 0);
  }
  rbSzint = radio(plan, "rbSzint", ProgramText(kTextLevelValue), 6, 48, 200);
  rbSzintPlusz = radio(plan, "rbSzintPlusz", ProgramText(kTextSignedValue), 6, 70, 200);
  lmSzinth = edit(plan, "lmSzinth", "h", 6, 96);
  rbMagas = radio(elevation, "rbMagas", ProgramText(kTextLevelValue), 6, 48, 200);
  rbMagasPlusz = radio(elevation, "rbMagasPlusz", ProgramText(kTextSignedValue), 6, 70, 200);
  lmMagash = edit(elevation, "lmMagash", "h", 6, 96);
  for (TRadioButton* r : {rbSzint, rbSzintPlusz, rbMagas, rbMagasPlusz}) r->OnClick = [this](TObject*) {
      UpdatePreview();
    };

  // Labels: frame, alignment, background, gap; their lines in the memo in
  // place of the text options.
  pnLabel = panel("pnLabel", kSymbolTop, kPageTop - kSymbolTop + kPageHeight);
  tbNone = button(pnLabel, "tbNone", "A", 0, 0, 21, kFrameHints[0]);
  tbExt = button(pnLabel, "tbExt", "/A", 28, 0, 21, kFrameHints[1]);
  tbBox = button(pnLabel, "tbBox", "[A]", 56, 0, 21, kFrameHints[2]);
  btnLeft = button(pnLabel, "btnLeft", "|=", 110, 0, 22, kAlignHints[0]);
  btnCenter = button(pnLabel, "btnCenter", "=", 138, 0, 22, kAlignHints[1]);
  btnRight = button(pnLabel, "btnRight", "=|", 166, 0, 22, kAlignHints[2]);
  btnLR = button(pnLabel, "btnLR", "<=>", 194, 0, 22, kAlignHints[3]);
  tbOpaque = button(pnLabel, "tbOpaque", "#", 248, 0, 23, kBackgroundHints[0]);
  tbTransparent = button(pnLabel, "tbTransparent", ".", 276, 0, 23, kBackgroundHints[1]);
  lmGap = edit(pnLabel, "lmGap", ProgramText(kTextGap), 0, 36);
  // The lines below the page, left of the colour; the font button under them.
  TWinControl* host = tsSettings ? static_cast<TWinControl*>(tsSettings) : this;
  Memo1 = new TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(host);
  Memo1->SetBounds(kPageLeft, kMemoTop, kMemoWidth, kMemoHeight);
  Memo1->SetVisible(false);
  if (btnFonts) btnFonts->SetBounds(kPageLeft, kMemoTop + kMemoHeight + 6, kMemoWidth, 25);
  cbFontAll = new TCheckBox(this);
  cbFontAll->SetName("cbFontAll");
  cbFontAll->SetParent(this);
  cbFontAll->SetCaption(ProgramText(kTextFontAll));
  cbFontAll->SetBounds(8, 384, 250, 20);
  cbFontAll->SetVisible(false);
}

void TfrmKottaPar::ShowKindPage() {
  const int32_t page = KindPage();
  // The linear page's own controls give way to the page: its groups, the
  // extension-line box and the sizes with the letters left of them.
  std::vector<TControl*> own{rbInside->Parent(), rbAuto->Parent(), cbSeged};
  for (TEdit* e : {lmd, lmx, lmy, lmh, lmz}) {
    own.push_back(e);
    TWinControl* host = e->Parent();
    for (int i = 0; host && i < host->ControlCount(); ++i)
      if (auto* l = dynamic_cast<TLabel*>(host->Controls(i)); l && l->Top() == e->Top() + 3 && l->Left() == e->Left() - 42)
        own.push_back(l);
  }
  for (TControl* c : own) c->SetVisible(page == 0);
  for (TSpeedButton* b : tbMarks) b->SetVisible(page <= 1);
  for (TComboBox* c : {pscMain, pscExt, lwcMain, lwcExt}) c->SetVisible(page <= 1);
  pnAngle->SetVisible(page == 1);
  pnLevel->SetVisible(page == 2);
  pnLabel->SetVisible(page == 3);
  // Labels have no text options: their lines instead.
  for (TControl* c : std::initializer_list<TControl*>{cbValue, cbUnit, rbSmall->Parent(), coPrefix, coPostfix, laText})
    c->SetVisible(page != 3);
  Memo1->SetVisible(page == 3);
  // Applying the font to every label is the floating window's choice, not the edit's.
  cbFontAll->SetVisible(page == 3 && cbAll->Visible());
  SetCaption(ProgramText(page == 3 ? kTextLabelCaption : kTextDimensionCaption));
  cbAll->SetCaption(ProgramText(kTextAllByPage[std::clamp(page, 0, 3)]));
}

void TfrmKottaPar::LoadKindPage() {
  const TDimensionRec& r = Record;
  switch (KindPage()) {
    case 1:
      rbInsideSz->SetChecked(r.LabelPos == 0);
      rbOutsideSz->SetChecked(r.LabelPos == 1);
      rbHorizSz->SetChecked(r.LabelOrientation == 1);
      rbRadialSz->SetChecked(r.LabelOrientation == 4);
      rbTangentSz->SetChecked(r.LabelOrientation == 5);
      ShowSize(lmdsz, r.Gap);
      ShowSize(lmhsz, r.TickSize);
      ShowSize(lmzsz, r.TextGap);
      break;
    case 2: {
      // The record's own kind from the record, the other from its style.
      TDimensionRec& own = r.Kind == dkPlanLevel ? PlanLevel : ElevationLevel;
      TDimensionRec& other = r.Kind == dkPlanLevel ? ElevationLevel : PlanLevel;
      own.Mark = r.Mark;
      own.LabelPos = r.LabelPos;
      own.TickSize = r.TickSize;
      if (Table) {
        const TDimensionRec& style = Table->Styles[r.Kind == dkPlanLevel ? 4 : 3];
        other.Mark = style.Mark;
        other.LabelPos = style.LabelPos;
        other.TickSize = style.TickSize;
      }
      for (int i = 0; i < kLevelMarkCount; ++i) {
        tbPlanMarks[i]->SetDown(PlanLevel.Mark == kFirstPlanMark + i);
        tbElevationMarks[i]->SetDown(ElevationLevel.Mark == kFirstElevationMark + i);
      }
      rbSzint->SetChecked(PlanLevel.LabelPos == 0);
      rbSzintPlusz->SetChecked(PlanLevel.LabelPos == 1);
      rbMagas->SetChecked(ElevationLevel.LabelPos == 0);
      rbMagasPlusz->SetChecked(ElevationLevel.LabelPos == 1);
      ShowSize(lmSzinth, PlanLevel.TickSize);
      ShowSize(lmMagash, ElevationLevel.TickSize);
      break;
    }
    case 3: {
      tbNone->SetDown(r.Mark == 19);
      tbExt->SetDown(r.Mark == 20);
      tbBox->SetDown(r.Mark == 21);
      TSpeedButton* align[4] = {btnLeft, btnCenter, btnRight, btnLR};
      for (int i = 0; i < 4; ++i) align[i]->SetDown(r.LabelOrientation == kAlignments[i]);
      tbTransparent->SetDown(r.ShowUnit == 1);
      tbOpaque->SetDown(r.ShowUnit == 0);
      ShowSize(lmGap, r.Gap);
      Memo1->Lines()->Clear();
      // A text of one empty line (a bare line break) shows empty.
      const bool blank = TextLines.empty() || (TextLines.size() == 1 && TextLines[0].empty());
      if (!blank)
        for (const std::string& line : TextLines) Memo1->Lines()->Add(line);
      break;
    }
    default:
      break;
  }
}

void TfrmKottaPar::StoreKindPage() {
  TDimensionRec& r = Record;
  switch (KindPage()) {
    case 1:
      if (rbInsideSz->Checked()) r.LabelPos = 0;
      if (rbOutsideSz->Checked()) r.LabelPos = 1;
      if (rbHorizSz->Checked()) r.LabelOrientation = 1;
      if (rbRadialSz->Checked()) r.LabelOrientation = 4;
      if (rbTangentSz->Checked()) r.LabelOrientation = 5;
      r.Gap = ReadSize(lmdsz, r.Gap);
      r.TickSize = ReadSize(lmhsz, r.TickSize);
      r.TextGap = ReadSize(lmzsz, r.TextGap);
      break;
    case 2: {
      // Both level records take the dialog record's common values and their
      // own symbol, value style and size; the record is the one of its kind.
      const auto take = [&](TDimensionRec& level, uint8_t kind, TSpeedButton* const* marks, int32_t first,
                            TRadioButton* plain, TRadioButton* sign, TEdit* size) {
        const TDimensionRec kept = level;
        level = r;
        level.Kind = kind;
        level.Mark = kept.Mark;
        level.LabelPos = kept.LabelPos;
        for (int i = 0; i < kLevelMarkCount; ++i)
          if (marks[i]->Down()) level.Mark = uint8_t(first + i);
        if (plain->Checked()) level.LabelPos = 0;
        if (sign->Checked()) level.LabelPos = 1;
        level.TickSize = ReadSize(size, kept.TickSize);
      };
      take(PlanLevel, dkPlanLevel, tbPlanMarks, kFirstPlanMark, rbSzint, rbSzintPlusz, lmSzinth);
      take(ElevationLevel, dkElevationLevel, tbElevationMarks, kFirstElevationMark, rbMagas, rbMagasPlusz,
           lmMagash);
      r = r.Kind == dkPlanLevel ? PlanLevel : ElevationLevel;
      break;
    }
    case 3: {
      if (tbNone->Down()) r.Mark = 19;
      if (tbExt->Down()) r.Mark = 20;
      if (tbBox->Down()) r.Mark = 21;
      TSpeedButton* align[4] = {btnLeft, btnCenter, btnRight, btnLR};
      for (int i = 0; i < 4; ++i)
        if (align[i]->Down()) r.LabelOrientation = kAlignments[i];
      if (tbTransparent->Down()) r.ShowUnit = 1;
      if (tbOpaque->Down()) r.ShowUnit = 0;
      r.Gap = ReadSize(lmGap, r.Gap);
      TextLines.clear();
      for (int i = 0; i < Memo1->Lines()->Count(); ++i) TextLines.push_back(Memo1->Lines()->Strings(i));
      break;
    }
    default:
      break;
  }
}

TEdit* TfrmKottaPar::InvalidKindPage() const {
  switch (KindPage()) {
    case 1: return SizeHoldsValue(lmhsz) ? nullptr : lmhsz;
    case 2:
      if (!SizeHoldsValue(lmSzinth)) return lmSzinth;
      return SizeHoldsValue(lmMagash) ? nullptr : lmMagash;
    default: return nullptr;  // the label page holds no size that must be set
  }
}
