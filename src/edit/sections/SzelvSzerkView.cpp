/*
 * Shows the edited section on the panel, lists its properties beside it and repeats both for a
 * picture or print. Free functions compute the full view window and the property rows; the panel,
 * the coordinate window and the properties panel reach the state through their editor pointer and
 * fall back to defaults or do nothing without it. TSzelvSzerkRajz paints background, grid,
 * section, axes and origin marker in that order, and TSzelvGenerator sends the same drawing to
 * another device, followed by the table if it is visible. A changed projection marks the outlines
 * for rebuilding, because their tolerance depends on the pixel size.
 */
#include "edit/sections/SzelvSzerkView.h"

#include <algorithm>
#include <cmath>

#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextMarks.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevStd.h"
#include "graphics/devices/ProjObj.h"
#include "platform/vcl/Buttons.h"
#include "sections/SectionValues.h"
#include "sections/SzelvenyList.h"
#include "sections/drawing/SectionDrawing.h"
#include "ui/controls/TabList.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// The quantity kind of a unit key; 0 when there is none.
TMertekObj* Quantity(const char* key) {
  // Kind numbers start at 1; a number that yields no kind is passed over.
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == key) return GetQuantityObject(k);
  return nullptr;
}

// Text alignment codes of the devices.
constexpr int32_t kAlignCentre = 6, kAlignRight = 2, kAlignBottom = 8;

// Strips spaces only. For a text of nothing but spaces a is npos, which is tested before b is
// used.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

constexpr double kFullViewMargin = 0.05, kTinySection = 0.01, kTinyMargin = 0.05;
// The paint style, draw flags and fixed arguments of the section in the editor.
constexpr int32_t kSectionStyle = 78;
constexpr uint32_t kSectionFlags = 63;
constexpr int32_t kGridStyle = 44, kAxesStyle = 50;

}  // namespace

// Gives w as min horizontal, min vertical, max horizontal, max vertical. Only the bounds are asked
// for, so a pending outline rebuild is left for later.
void SzerkFullView(TSzelvSzerkState& state, double w[4]) {
  if (!state.HasSection() || state.Sections.SegmentCount(1) == 0) {
    std::copy(kSzerkEmptyWindow, kSzerkEmptyWindow + 4, w);
    return;
  }
  state.RefreshOutlines(SzerkChanges({kSzerkChangeBounds}));
  const double* b = state.Bounds;
  const double width = b[2] - b[0], height = b[3] - b[1];
  // Five percent is added on each side: a section 0.4 wide and 0.2 high gets margins of 0.02 and
  // 0.01.
  double mx = width * kFullViewMargin, my = height * kFullViewMargin;
  // Both sizes must be tiny for the fixed margin, which keeps the window from shrinking to almost
  // nothing. A strip 0.005 wide and 0.3 high still gets the proportional margins.
  if (width < kTinySection && height < kTinySection) mx = my = kTinyMargin;
  w[0] = b[0] - mx;
  w[1] = b[1] - my;
  w[2] = b[2] + mx;
  w[3] = b[3] + my;
}

// The order of the ten values is the order of the rows in SzelvInfoRows, so the two must change
// together. All are 0 when there is no section or its properties cannot be computed.
std::array<double, 10> SzelvInfoValues(TSzelvenyList& sections) {
  std::array<double, 10> v{};
  if (sections.Count() < 1) return v;
  float yc = 0, zc = 0, i1 = 0, i2 = 0, alpha = 0;
  TSzelvenyRec rec;
  if (!SectionPropertiesOf(sections, 1, rec, yc, zc, i1, i2, alpha)) return v;
  v = {Val(rec.A), Val(rec.It), Val(rec.Iy), Val(rec.Iz), Val(rec.Iyz), yc, zc, i1, i2, alpha};
  return v;
}

// Torsion shows as dashes only when the area is not 0, so an editor without a section lists plain
// zeros.
std::vector<std::string> SzelvInfoRows(const std::array<double, 10>& values) {
  static const struct {
    int32_t Text;
    const char* Quantity;
    bool Line;
  } rows[10] = {{328, "AREA", false},         {331, "INERTIA", false},      {332, "INERTIA", false},
                {333, "INERTIA", false},      {334, "INERTIA", false},      {359, "XSECTIONSIZE", true},
                {360, "XSECTIONSIZE", false}, {346, "INERTIA", true},       {347, "INERTIA", false},
                {348, "ANGLE", false}};
  std::vector<std::string> out;
  for (size_t i = 0; i < 10; ++i) {
    const TMertekObj* q = Quantity(rows[i].Quantity);
    std::string value = Trimmed(q ? q->FormatValue(values[i], false) : std::to_string(values[i]));
    // A torsion constant not yet known shows as such, not as 0.
    if (i == 1 && !(values[1] > 0) && values[0] != 0) value = "---";
    // The bar separates the label from the value; DrawInfoTable splits the row there to align the
    // two columns.
    std::string row = DocumentText(rows[i].Text) + "[" + (q ? q->GetUnitName() : std::string()) + "]= |" + value;
    // Code 1 makes DrawInfoTable rule a line above the row. It falls on the sixth and eighth rows,
    // which splits the table into three groups.
    if (rows[i].Line) row += std::string(kCellCodeMarkUtf8) + "1";
    out.push_back(std::move(row));
  }
  return out;
}

// ---- the panel ----

TSzelvTaskPanel::TSzelvTaskPanel(TComponent* AOwner, TTaskDesktop* desktop)
    : TKorvTaskPanel(AOwner, desktop, 0, 0, 0, 1, 1) {
  SetName("SzelvTaskPanel");
}

TfrmSzelvenySzerk* TSzelvTaskPanel::Editor() {
  // The result is kept once found. A failed search is not remembered, so a call made before the
  // panel has its parent does no harm to later ones. The parents are tried from the nearest
  // outwards, then the owner.
  if (!editor_) {
    for (TWinControl* p = Parent(); p && !editor_; p = p->Parent()) editor_ = dynamic_cast<TfrmSzelvenySzerk*>(p);
    if (!editor_) editor_ = dynamic_cast<TfrmSzelvenySzerk*>(Owner());
  }
  return editor_;
}

void TSzelvTaskPanel::InitControls() {
  TKorvTaskPanel::InitControls();
  SetAlign(TAlign::alClient);
  SetViewKind(kViewYZ);
  SetStoredWindow(kSzerkEmptyWindow[0], kSzerkEmptyWindow[1], kSzerkEmptyWindow[2], kSzerkEmptyWindow[3]);
  DisplayFlags &= uint8_t(~0x40);
}

void TSzelvTaskPanel::GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) {
  double w[4];
  // The empty window is set first, so the extent is defined even while no editor is found.
  std::copy(kSzerkEmptyWindow, kSzerkEmptyWindow + 4, w);
  if (TfrmSzelvenySzerk* e = Editor()) SzerkFullView(e->State, w);
  xMin = w[0];
  yMin = w[1];
  xMax = w[2];
  yMax = w[3];
}

void TSzelvTaskPanel::PressViewButton(uint8_t kind) {
  // When the running task does not let a zoom start, the press is dropped before the base class
  // sees it and the button stays up.
  if (TaskManager && !TaskManager->CanStart(kLevelZoom)) return;
  TKorvTaskPanel::PressViewButton(kind);
  TfrmSzelvenySzerk* e = Editor();
  if (!e) return;
  if (TSpeedButton* b = e->ViewButton(kind)) b->SetDown(true);
}

void TSzelvTaskPanel::ReleaseViewButton(uint8_t kind, bool commit) {
  TKorvTaskPanel::ReleaseViewButton(kind, commit);
  TfrmSzelvenySzerk* e = Editor();
  if (!e) return;
  if (TSpeedButton* b = e->ViewButton(kind)) b->SetDown(false);
}

void TSzelvTaskPanel::ProjectorChanged(TProjector* projector, TProjChangedParamSet changed) {
  TKorvTaskPanel::ProjectorChanged(projector, changed);
  // The outlines are kept at the tolerance of one pixel.
  if (changed)
    if (TfrmSzelvenySzerk* e = Editor()) e->State.PendingChanges.set(kSzerkChangeOutlines);
}

void TSzelvTaskPanel::PaintGDI() {
  if (TfrmSzelvenySzerk* e = Editor()) e->PaintPanel();
}

// ---- the drawing ----

TSzelvSzerkRajz::TSzelvSzerkRajz(TPaintDevice* device, TfrmSzelvenySzerk* editor)
    : TStdDrawing(device, editor, 0), Editor(editor) {}

void TSzelvSzerkRajz::Draw() {
  if (!Editor) return;
  Device->SelectViewport(2);
  if (Parts & kPartBackground) Device->ClearViewport();
  PaintGrid();
  if (!Aborted && Editor->State.HasSection())
    Editor->Sections().DrawSection(*Device, 1, 3, 2, nullptr, 0, DrawColor(kViewBackgroundColorEntry), kSectionStyle,
                                   kSectionFlags, 0, 0, 0, 0, 0);
  PaintAxesSymbol();
  PaintOriginMarker();
}

void TSzelvSzerkRajz::PaintGrid() {
  if (Aborted || !(Parts & kPartGrid)) return;
  TViewSettingsRec s;
  Editor->GetSettings(s);
  if (!s.Switches[3]) return;
  // The grid steps of the section plane's two axes (the second and third of the record).
  const double ys = s.CursorStep[1], zs = s.CursorStep[2];
  const double px = std::abs(Device->PixelsToWorldX(3)), py = std::abs(Device->PixelsToWorldY(3));
  if (px > ys && py > zs) return;
  DrawGrid(kGridStyle, s.Switches[4] != 0, ys, zs);
}

void TSzelvSzerkRajz::PaintAxesSymbol() {
  const int32_t scroll = ProgramSettings ? ProgramSettings->GetScrollButtonSize() : 13;
  DrawAxesSymbol(kAxesStyle, kViewYZ, 8, scroll + 12, true);
}

void TSzelvSzerkRajz::PaintOriginMarker() {
  if (!Editor->Koord) return;
  const TVector3 o = Editor->Koord->Koord().GetOrigin();
  DrawOriginMarker(o.y, o.z);
}

// ---- the coordinate window ----

TfrmSzelvKoord::TfrmSzelvKoord(TComponent* AOwner, TfrmSzelvenySzerk* editor) : TfrmKoord(AOwner), Editor(editor) {
  SetName("frmSzelvKoord");
}

void TfrmSzelvKoord::InitFields() {
  InitSectionPlaneFields();
  UpdateEditorCaptions();
}

void TfrmSzelvKoord::UpdateEditorCaptions() { UpdateSectionPlaneCaptions(); }

void TfrmSzelvKoord::PlaceWindow() {
  if (!Parent()) return;
  TRect r = Parent()->ClientRect();
  if (Editor && Editor->Panel) Editor->Panel->GetViewRect(r);
  SetBounds(r.Right - 4 - Width(), r.Bottom - 4 - Height(), Width(), Height());
  KeepInside();
}

void TfrmSzelvKoord::GetAllowedRect(TRect& r) {
  if (!Parent()) {
    r = TRect{};
    return;
  }
  // The whole panel: the editor has no status bar below it.
  r = Parent()->ClientRect();
}

void TfrmSzelvKoord::OriginMark(bool draw) {
  if (draw && Editor) Editor->NotifyChange(SzerkChanges({kSzerkChangePaint}));
}

void TfrmSzelvKoord::FocusActiveView() {
  if (Editor && Editor->Panel && Editor->Panel->CanFocus()) Editor->Panel->SetFocus();
}

// ---- the properties panel ----

TFrmSzelvInfo::TFrmSzelvInfo(TComponent* AOwner, TfrmSzelvenySzerk* editor) : TfrmSzvInf(AOwner), Editor(editor) {
  SetName("FrmSzelvInfo");
  MoveCursorOnShow = false;
}

void TFrmSzelvInfo::SetValues(const std::array<double, 10>& values) {
  const int32_t rowHeight = std::abs(TabListInf->Font().Height()) + 6;
  TabListInf->SetItemHeight(std::max(rowHeight, 12));
  TabListInf->Items()->BeginUpdate();
  TabListInf->Items()->Clear();
  for (const std::string& row : SzelvInfoRows(values)) TabListInf->Items()->Add(row);
  TabListInf->Items()->EndUpdate();
  TabListInf->AutoSize();
  const int32_t border = 1;
  const int32_t width = Header->Width() + TabListInf->Width() + 2 * border + 4;
  const int32_t height = TabListInf->Height() + 2 * border + 4;
  TabListInf->SetBounds(Header->Width() + 2, 2, TabListInf->Width(), TabListInf->Height());
  // In the right half of its parent the panel keeps its right edge.
  const bool right = Parent() && Left() > Parent()->ClientWidth() / 2;
  const int32_t left = right ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, height);
}

void TFrmSzelvInfo::GetAllowedRect(TRect& r) {
  if (!Parent() || !Editor || !Editor->Panel) {
    r = TRect{};
    return;
  }
  Editor->Panel->GetViewRect(r);
}

void TFrmSzelvInfo::DrawInfoTable(TPaintDevice& d, int32_t dpiX, int32_t dpiY) {
  (void)dpiX, (void)dpiY;
  const int32_t count = TabListInf->Items()->Count();
  if (count == 0 || !Editor || !Editor->Panel) return;
  d.SelectStyle(26);
  d.Font.Name = "Arial";
  d.Font.SetHeight(-11);
  d.Font.Color = clBlack;
  const double h = 1.1 * d.TextHeight("k"), g = h / 10, w = d.TextWidth("k");
  std::vector<std::string> rows;
  double lw = 0, rw = 0, sw = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::string row = TTabList::StripStyleCode(TabListInf->Items()->Strings(i));
    const size_t bar = row.find('|');
    if (bar == std::string::npos) {
      sw = std::max(sw, d.TextWidth(row));
    } else {
      lw = std::max(lw, d.TextWidth(row.substr(0, bar)));
      rw = std::max(rw, d.TextWidth(row.substr(bar + 1)));
    }
    rows.push_back(std::move(row));
  }
  const double tw = 3 * w + std::max(sw, lw + rw), th = count * h + w / 2;
  // The corner of the picture that the panel is in on the screen.
  TRect view;
  Editor->Panel->GetViewRect(view);
  const bool right = Left() + Width() / 2 > (view.Left + view.Right) / 2;
  const bool bottom = Top() + Height() / 2 > (view.Top + view.Bottom) / 2;
  const TViewportRec& vp = d.Vp;
  const double x0 = std::min(vp.XMin, vp.XMax), x1 = std::max(vp.XMin, vp.XMax);
  const double y0 = std::min(vp.YMin, vp.YMax), y1 = std::max(vp.YMin, vp.YMax);
  const double mx = std::abs(d.PixelsToWorldX(4)), my = std::abs(d.PixelsToWorldY(4));
  const double left = right ? x1 - mx - tw : x0 + mx;
  const double top = bottom ? y0 + my + th : y1 - my;
  if (d.MediumKind != 1) {
    d.Brush.Color = TColor(0xE0E0E0);
    d.Brush.Changed();
    d.Pen.Color = clBlack;
    d.Pen.Width = 1;
    d.Pen.Style = TPenStyle::psSolid;
    d.Pen.Changed();
    d.FillRect(left, top - th, left + tw, top);
    d.Line(left, top - th, left + tw, top - th);
    d.Line(left + tw, top - th, left + tw, top);
    d.Line(left + tw, top, left, top);
    d.Line(left, top, left, top - th);
  }
  double y = top - w / 2;
  for (size_t i = 0; i < rows.size(); ++i) {
    int32_t code = 0;
    std::string raw = TabListInf->Items()->Strings(int32_t(i));
    code = TTabList::TakeStyleCode(raw);
    if (code == 1 || code == 3 || code == 6 || code == 7) d.Line(left, y + g / 2, left + tw, y + g / 2);
    const std::string& row = rows[i];
    const size_t bar = row.find('|');
    if (bar == std::string::npos) {
      d.SetTextAlign(kAlignCentre, kAlignBottom);
      d.TextOut(row, left + tw / 2, y - h + g, 0);
    } else {
      d.SetTextAlign(kAlignRight, kAlignBottom);
      d.TextOut(row.substr(0, bar), left + lw + w, y - h + g, 0);
      d.TextOut(row.substr(bar + 1), left + tw - w, y - h + g, 0);
    }
    y -= h;
  }
  d.SetTextAlign(0, 0);
}

// ---- the picture generator ----

void TSzelvGenerator::DrawPanel(int32_t, TPaintDevice& device) {
  if (Editor && Editor->Drawing) Editor->Drawing->DrawOn(&device, Editor, TfrmSzelvenySzerk::kAllDrawingParts);
}

void TSzelvGenerator::AfterPanel(int32_t, TPaintDevice& device, int32_t dpiX, int32_t dpiY) {
  if (Editor && Editor->InfoPanel && Editor->InfoPanel->Visible()) Editor->InfoPanel->DrawInfoTable(device, dpiX, dpiY);
}

void TSzelvGenerator::GetPageSize(int32_t& width, int32_t& height) {
  width = PictureWidth;
  height = PictureHeight;
  if ((width <= 0 || height <= 0) && Editor && Editor->Panel) {
    width = Editor->Panel->Width();
    height = Editor->Panel->Height();
  }
}

void TSzelvGenerator::GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) {
  xMin = xMax = yMin = yMax = 0;
  if (!Editor || !Editor->Panel || !Editor->Panel->GdiDevice()) return;
  Editor->Panel->GdiDevice()->GetViewportWindow(2, xMin, yMin, xMax, yMax);
}
