#include "ui/views/Views.h"

#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

// The page records a new view starts with: static, vibration, buckling, concrete, steel.
constexpr std::array<TPageRecord, 5> kDefaultPages = {{
    {1, 3, 0, 0, 1, 1, 3},
    {3, 3, 0, 0, 1, 1, 173},
    {5, 3, 0, 0, 1, 1, 71},
    {1, 3, 0, 0, 1, 1, 81},
    {1, 3, 0, 0, 1, 1, 9},
}};

const TViewChangeSet kNewPanelInvalid = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 37, 38};

}  // namespace

TViewPanel::TViewPanel(TComponent* AOwner, TTaskDesktop* desktop, int32_t splitIndex, float left, float top,
                       float width, float height, TKorvDataBase* dataBase)
    : TViewData(AOwner, desktop, splitIndex, left, top, width, height, dataBase) {}

TViewPanel::~TViewPanel() = default;

void TViewPanel::Create() {
  TTaskPanel::Create();
  GdiDevice()->SetOutputFlags(kOutputBitmap);
  Switches = DefaultViewSwitches();
  SetViewKind(0);
  SetStoredWindow(-1, -0.5, 25, 15);
  DisplayKind = 0;
  DeformedMode = 0;
  AnalysisKind = 0;
  RequestedCase = CaseId = 1;
  EnvelopeKind = 0;
  Step = 1;
  Component = 1;
  RenderMode = 0;
  ComponentScale.fill(1);
  for (size_t p = 0; p < kDefaultPages.size(); ++p) PageRecords[p] = kDefaultPages[p];
  SetDrawingKind(0);
  Invalidate(kNewPanelInvalid);
}

void TViewPanel::SetDrawingKind(uint8_t kind) {
  if (kind == DrawingKind && Drawing) return;
  Drawing.reset();
  DrawingKind = kind;
  if (RenderMode == 2) DrawingKind = 17;
  if (RenderMode == 3) DrawingKind = 18;
  Drawing = std::make_unique<TStdDrawing>(GdiDevice(), this, 0);
  Invalidate({vcRepaint});
}

void TViewPanel::SetAnimating(bool on) {
  Animating = on;
  if (Drawing) Drawing->Animating = on ? 1 : 0;
}

void TViewPanel::GetViewState(TViewStateRec& r) const {
  r = TViewStateRec{};
  // The panel keeps left, top, width and height; the record right and bottom.
  const float* rect = IsMaximized() ? SavedFrame : Frame;
  r.Rect[0] = rect[0], r.Rect[1] = rect[1], r.Rect[2] = rect[0] + rect[2], r.Rect[3] = rect[1] + rect[3];
  r.SplitIndex = SplitterIndex;
  std::memcpy(r.Switches, Switches.Bytes.data(), sizeof r.Switches);
  for (int32_t k = 0; k < 4; ++k) r.Window[k] = StoredWindow[k];
  r.ViewKind = GetViewKind();
  r.Projection = PerspectiveSettings;
  r.Case = RequestedCase;
  r.Step = Step;
  r.DisplayKind = DisplayKind;
  r.DeformedMode = DeformedMode;
  r.AnalysisKind = AnalysisKind;
  r.DrawingKind = DrawingKind;
  r.EnvelopeKind = EnvelopeKind;
  r.Component = Component;
  std::memcpy(r.Pages, PageRecords.data(), sizeof r.Pages);
  std::memcpy(r.ScaleFactors, ComponentScale.data(), sizeof r.ScaleFactors);
  std::memcpy(r.Levels, ComponentLevels.data(), sizeof r.Levels);
  std::memcpy(r.ScaleModes, ComponentModes.data(), sizeof r.ScaleModes);
  std::memcpy(r.ColourCounts, ComponentCounts.data(), sizeof r.ColourCounts);
  r.LegendLeft = legend_[0], r.LegendTop = legend_[1], r.InfoLeft = legend_[2], r.InfoTop = legend_[3];
  std::memcpy(r.Reserved1, reserved1_.data(), sizeof r.Reserved1);
  r.RenderMode = RenderMode;
  std::memcpy(r.Reserved2, reserved2_.data(), sizeof r.Reserved2);
}

void TViewPanel::SetViewState(const TViewStateRec& record) {
  TViewStateRec r = record;
  RepairViewState(r);
  TViewSwitches s;
  std::memcpy(s.Bytes.data(), r.Switches, sizeof r.Switches);
  SetAllSwitches(s);
  PerspectiveSettings = r.Projection;
  SetViewKind(r.ViewKind);
  AnalysisKind = r.AnalysisKind;
  RequestedCase = CaseId = r.Case;
  EnvelopeKind = r.EnvelopeKind;
  Step = r.Step;
  SetDrawingKind(r.DrawingKind);
  DrawingKind = r.DrawingKind;
  DisplayKind = r.DisplayKind;
  DeformedMode = r.DeformedMode;
  Component = r.Component;
  std::memcpy(PageRecords.data(), r.Pages, sizeof r.Pages);
  std::memcpy(ComponentScale.data(), r.ScaleFactors, sizeof r.ScaleFactors);
  std::memcpy(ComponentLevels.data(), r.Levels, sizeof r.Levels);
  std::memcpy(ComponentModes.data(), r.ScaleModes, sizeof r.ScaleModes);
  std::memcpy(ComponentCounts.data(), r.ColourCounts, sizeof r.ColourCounts);
  legend_ = {r.LegendLeft, r.LegendTop, r.InfoLeft, r.InfoTop};
  std::memcpy(reserved1_.data(), r.Reserved1, sizeof r.Reserved1);
  std::memcpy(reserved2_.data(), r.Reserved2, sizeof r.Reserved2);
  RenderMode = r.RenderMode;
  if (r.Window[2] - r.Window[0] > 0 && r.Window[3] - r.Window[1] > 0) {
    SetStoredWindow(r.Window[0], r.Window[1], r.Window[2], r.Window[3]);
  } else {
    ZoomAll();
    TRealRect w;
    Projector()->GetFrame(w);
    SetStoredWindow(w.X1, w.Y1, w.X2, w.Y2);
  }
  Invalidate({vcRepaint});
}

// ---- positions until the view's geometry buffers exist ----

bool TViewPanel::PointVisible(const TVector3&, double) { return true; }

TVector3 TViewPanel::NodePosition(int64_t node) const {
  TVector3 p{};
  if (DataBase) DataBase->Nodes().GetCoord(node, p);
  return p;
}

TVector3 TViewPanel::NodeScreen(int64_t node) const {
  TVector3 v{};
  ProjectPoint(NodePosition(node), v);
  return v;
}

TVector3 TViewPanel::LineMidPosition(int64_t line) const {
  if (!DataBase) return {};
  TLineInfoRec info{};
  DataBase->Lines().GetLineInfo(line, info);
  const TVector3 a = NodePosition(info.StartNode), b = NodePosition(info.EndNode);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

TVector3 TViewPanel::LineMidScreen(int64_t line) const {
  TVector3 v{};
  ProjectPoint(LineMidPosition(line), v);
  return v;
}

void TViewPanel::RibOffsetBand(int64_t line, bool screen, std::array<TVector3, 6>& band) const {
  TLineInfoRec info{};
  if (DataBase) DataBase->Lines().GetLineInfo(line, info);
  const TVector3 a = NodePosition(info.StartNode), m = LineMidPosition(line), b = NodePosition(info.EndNode);
  band = {a, m, b, b, m, a};
  if (screen)
    for (TVector3& p : band) ProjectPoint(TVector3(p), p);
}

void TViewPanel::DeformedLine(int64_t, int32_t, bool, std::vector<TVector3>& points) const { points.clear(); }

void TViewPanel::LineResultBase(int64_t, bool, std::vector<TVector3>& points) const { points.clear(); }
