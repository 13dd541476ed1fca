#include "ui/main/frN3.h"

#include <filesystem>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/text/TextProcs.h"
#include "graphics/drawing/ModelPreview.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/PerspObj.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "ui/main/QuickButtons.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/PartEdits.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {
constexpr int32_t kTextCancel = 221, kTextPerspectivePicture = 903, kTextNoPerspective = 1242, kTextParts = 1243;
constexpr int32_t kHints[4] = {1372, 1374, 1376, 903};
constexpr const char* kViews[4] = {"XZ", "YZ", "XY", "XYZ"};
constexpr TColor kGrey = 0x808080;
constexpr TColor kHighlightLines = 0xC06000;
constexpr int32_t kGap = 8;
}  // namespace

int32_t ViewKindOfPick(int32_t result) {
  switch (result) {
    case TfrmN3::kFront: return 0;
    case TfrmN3::kSide: return 2;
    case TfrmN3::kTop: return 1;
    case TfrmN3::kPerspective: return 3;
    default: return -1;
  }
}

TfrmN3::TfrmN3(TComponent* AOwner, TModellViewDesktop& desktop) : TfrmDefault(AOwner), desktop_(desktop) {
  SetName("frmN3");
  HelpContext = kHelpContext;
  Position = TPosition::poScreenCenter;
  const int32_t cell = kPicture + 4;
  SetClientWidth(2 * cell + 3 * kGap);
  SetClientHeight(2 * cell + 3 * kGap + 64);
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t tag = k + 1;
    auto* p = new TPanel(this);
    p->SetName(std::string("pnl") + kViews[k]);
    p->SetParent(this);
    // Front and side in the upper row, top and perspective below.
    p->SetBounds(kGap + (k % 2) * (cell + kGap), kGap + (k / 2) * (cell + kGap), cell, cell);
    p->SetBevelOuter(TBevelCut::bvLowered);
    p->SetCaption("");
    p->Tag = tag;
    auto* b = new TPaintBox(this);
    b->SetName(std::string("img") + kViews[k]);
    b->SetParent(p);
    b->SetBounds(2, 2, kPicture, kPicture);
    b->Tag = tag;
    b->SetHint(ProgramText(kHints[k]));
    b->OnPaint = [this, b, tag](TObject*) {
      if (TCanvas* c = b->Canvas(); c && normal_[size_t(tag - 1)])
        c->Draw(0, 0, Hot == tag ? Highlighted(tag) : Normal(tag));
    };
    b->OnMouseMove = [this, tag](TObject*, TShiftState, int, int) { PictureMouseMove(tag); };
    b->OnClick = [this, tag](TObject*) { PictureClick(tag); };
    Panels[size_t(k)] = p;
    Pictures[size_t(k)] = b;
    normal_[size_t(k)] = std::make_unique<TBitmap>(kPicture, kPicture);
    highlighted_[size_t(k)] = std::make_unique<TBitmap>(kPicture, kPicture);
  }
  const int32_t below = 2 * cell + 2 * kGap + 4;
  lblNezetek = new TLabel(this);
  lblNezetek->SetName("lblNezetek");
  lblNezetek->SetParent(this);
  lblNezetek->SetBounds(kGap, below, 2 * cell, 16);
  lblNezetek->SetAutoSize(false);
  lblReszletek = new TLabel(this);
  lblReszletek->SetName("lblReszletek");
  lblReszletek->SetParent(this);
  lblReszletek->SetBounds(kGap, below + 18, 2 * cell, 16);
  lblReszletek->SetAutoSize(false);
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(ClientWidth() - kGap - 90, below + 32, 90, 25);
  btnCancel->SetCaption(ProgramText(kTextCancel));
  btnCancel->ModalResult = kCancel;
  btnCancel->Cancel = true;
  SetFormNumber(kPlacement);
  OnShow = [this](TObject* s) {
    TfrmDefault::FormShow(s);
    FormShowOwn();
  };
}

TfrmN3::~TfrmN3() = default;

void TfrmN3::BuildPictures() {
  TKorvDataBase& db = *desktop_.Database;
  TViewPanel* view = desktop_.ActiveView();
  TSwapBool nodes, lines;
  nodes.Create();
  lines.Create();
  if (view) view->UpdateChanges({vcPartFlags});
  for (int64_t i = 1; i <= db.NodeCount(); ++i) nodes.Add(!view || view->IsNodeShown(i));
  for (int64_t i = 1; i <= db.LineCount(); ++i) lines.Add(!view || view->IsLineShown(i));
  lblReszletek->SetCaption("");
  if (view && view->GetSwitch(swPartsDisplay)) {
    int64_t one = 0;
    const int64_t n = CheckedPartCount(*view, &one);
    if (n > 1) lblReszletek->SetCaption(FormatTextArgs(ProgramText(kTextParts), {std::to_string(n)}));
    else if (n == 1) lblReszletek->SetCaption(FormatTextArgs(ProgramText(kTextParts), {db.Parts().GetPartName(one)}));
  }
  TPerspectiveRec persp = view ? view->PerspectiveSettings : TPerspectiveRec{};
  PerspectiveName = std::string(reinterpret_cast<const char*>(persp.Head + 1), std::min<size_t>(persp.Head[0], 12));
  if (db.Perspectives().Count() == 0) PerspectiveName = ProgramText(kTextNoPerspective).substr(0, 12);
  TPreviewParams p;
  p.Margin = 8;
  p.LineColor = kGrey;
  p.SecondColor = kHighlightLines;
  p.Rect = {0, 0, kPicture, kPicture};
  p.NodeFlags = &nodes;
  p.LineFlags = &lines;
  p.NodeFilter = 1;
  p.Lines = 1;
  for (int k = 0; k < 3; ++k) p.Angles[k] = persp.Angles[k];
  p.EyeDistance = persp.Distance;
  p.Background = view && view->GetSwitch(kSwBackgroundShown) ? 1 : 0;
  p.Architecture = 0;
  if (p.Background) p.LayerFlags = &view->LayerVisible;
  TPreviewState state;
  BuildPreview(db, state, p);
  for (int k = 0; k < 4; ++k) {
    TCanvas& a = normal_[size_t(k)]->Canvas();
    TCanvas& b = highlighted_[size_t(k)]->Canvas();
    a.Brush.Color = clBtnFace;
    a.FillRect({0, 0, kPicture, kPicture});
    b.Brush.Color = clWhite;
    b.FillRect({0, 0, kPicture, kPicture});
    DrawPreview2(db, state, a, b, kViews[k]);
  }
  for (TPaintBox* b : Pictures) b->Invalidate();
}

void TfrmN3::PictureMouseMove(int32_t tag) {
  std::string hint = Pictures[size_t(tag - 1)]->Hint();
  if (tag == kPerspective) hint = ProgramText(kTextPerspectivePicture) + " " + PerspectiveName;
  if (Hot == tag && lblNezetek->Caption() == hint) return;
  lblNezetek->SetCaption(hint);
  Hot = tag;
  for (int k = 0; k < 4; ++k) {
    Panels[size_t(k)]->SetColor(k + 1 == tag ? clActiveCaption : clBtnFace);
    Pictures[size_t(k)]->Invalidate();
  }
}

void TfrmN3::PictureClick(int32_t tag) { SetModalResult(tag); }

void TfrmN3::FormShowOwn() {
  TKorvDataBase& db = *desktop_.Database;
  SetCaption(std::filesystem::path(db.GetFileName()).filename().string());
  BuildPictures();
  // The mouse goes to the picture of the view's own direction.
  const TViewPanel* view = desktop_.ActiveView();
  const uint8_t kind = view ? view->GetViewKind() : 3;
  const int32_t tag = kind == 0 ? kFront : kind == 1 ? kTop : kind == 2 ? kSide : kPerspective;
  TPanel* p = Panels[size_t(tag - 1)];
  SetCursorPos(p->ClientToScreen(TPoint{p->Width() / 2, p->Height() / 2}));
}
