/*
 * Ties the general task panel to the program's settings, colour table and zoom tasks. InitControls
 * reads the scroll steps and dresses the buttons once, and later state changes swap the maximize
 * picture. Pressing a view button starts a zoom task through MakeZoomTask, and EndInteraction and
 * the destructor end it again. Painting and picture output change colours only for their own
 * duration and put them back on leaving.
 */
#include "ui/views/KorvTaskPanel.h"

#include <algorithm>
#include <iterator>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"

TZoomTaskMaker MakeZoomTask = nullptr;

namespace {
// The pictures of the view images, by index.
constexpr const char* kViewImages[] = {"ZOOM_IN",      "ZOOM_OUT",      "VIEW_UNDO", "VIEW_REDO", "VIEW_CLOSE",
                                       "VIEW_RESTORE", "VIEW_MAXIMIZE", "ZOOM_ALL",  "PAN",       "ROTATE"};

// A null button or an index outside the table, such as the -1 of a button without a picture, is
// skipped.
void ShowGlyph(TSpeedButton* b, int32_t image) {
  if (b && image >= 0 && image < int32_t(std::size(kViewImages)))
    b->SetGlyphFile(PictureFolder() + kViewImages[image] + ".bmp");
}
}  // namespace

// The task was made with a pointer to this panel, so it has to end while the panel still exists.
TKorvTaskPanel::~TKorvTaskPanel() {
  if (ViewButton && TaskManager) TaskManager->EndTasksFrom(kLevelZoom);
}

void TKorvTaskPanel::InitControls() {
  SetColor(ViewDrawColor(1));
  if (ProgramSettings) {
    LineScroll = ProgramSettings->GetScrollPixels();
    PageScroll = ProgramSettings->GetScrollPagePixels();
  }
  // A line of no pixels would scroll nothing and divide the page by zero.
  LineScroll = std::max(LineScroll, 1);
  // A page is at least one line: a line of 20 and a page of 5 pixels give a page of 20.
  PageScroll = std::max(PageScroll, LineScroll);
  for (TScrollBar* bar : {HScroll, VScroll}) {
    bar->SetSmallChange(1);
    bar->SetLargeChange(PageSteps());
  }
  // Images of the main window's menus and the hint texts, per button.
  struct TLook {
    int32_t image, shortHint, longHint;
  };
  // One entry per button, in the order of Buttons and ButtonGlyphs. An image of -1 means none and
  // a text number of 0 means no hint.
  static constexpr TLook looks[kPanelButtonCount] = {{-1, 0, 0},    {-1, 0, 0},   {18, 371, 373}, {19, 370, 372}, {20, 374, 0},
                                                     {38, 863, 0}, {39, 864, 0}, {29, 377, 0},   {37, 378, 0}};
  for (int32_t i = 0; i < kPanelButtonCount; ++i) {
    const TLook& l = looks[i];
    ButtonActions[i]->SetImageIndex(l.image);
    ShowGlyph(Buttons[i], ButtonGlyphs[i]);
    if (l.shortHint == 0) continue;
    std::string hint = ProgramText(l.shortHint);
    // The VCL splits a hint at the bar: the part before it is the tooltip, the part after it the
    // longer text.
    if (l.longHint != 0) hint += "|" + ProgramText(l.longHint);
    ButtonActions[i]->SetHint(hint);
  }
}

// The bars count in lines, not pixels: a page of 110 pixels with lines of 20 gives 5 steps. Both
// limits repeat here because the fields can hold other values before InitControls has run.
int32_t TKorvTaskPanel::PageSteps() const { return std::max(1, PageScroll / std::max(1, LineScroll)); }

// The base class is told of the press in every case, even when no task can start or the maker
// returns none.
void TKorvTaskPanel::PressViewButton(uint8_t kind) {
  if (TaskManager && TaskManager->CanStart(kLevelZoom) && MakeZoomTask)
    if (auto task = MakeZoomTask(this, kind)) TaskManager->StartTask(std::move(task));
  TTaskPanel::PressViewButton(kind);
}

void TKorvTaskPanel::GetReservedRect(TRect& r) {
  const TRect c = ClientRect();
  r = {c.Left, c.Bottom - 70, c.Left + 70, c.Bottom};
}

bool TKorvTaskPanel::GetNavigationWireframe() { return ProgramSettings && ProgramSettings->GetDragWireframe(); }

void TKorvTaskPanel::EndInteraction() {
  if (TaskManager) TaskManager->EndTasksFrom(kLevelZoom);
  TTaskPanel::EndInteraction();
}

void TKorvTaskPanel::UpdateMaximizeAction(TAction* action) {
  // MaxGlyph remembers the last picture, so the bitmap is loaded again only when the state
  // changes.
  const int32_t glyph = IsMaximized() ? 5 : 6;
  if (glyph != MaxGlyph) {
    MaxGlyph = glyph;
    ButtonGlyphs[pbMaximize] = glyph;
    ShowGlyph(Buttons[pbMaximize], glyph);
  }
  TTaskPanel::UpdateMaximizeAction(action);
}

bool TKorvTaskPanel::RenderToBitmap(TBitmap* bitmap, const TRect& r) {
  // Pictures take the colours of printed output on the light scheme.
  const int32_t scheme = ProgramSettings ? ProgramSettings->GetColorScheme() : 1;
  if (ProgramSettings) ProgramSettings->SetColorScheme(1);
  // Runs after the base class has rendered. The scheme goes back first, then the colour table is
  // applied from it, and the background is read last.
  TScopeExit back{[this, scheme] {
    if (ProgramSettings) ProgramSettings->SetColorScheme(scheme);
    ApplyColorScheme(0, 0);
    SetColor(ViewDrawColor(1));
  }};
  ApplyColorScheme(3, 0);
  SetColor(ViewDrawColor(1));
  return TTaskPanel::RenderToBitmap(bitmap, r);
}

void TKorvTaskPanel::Paint() {
  // The picture is cleared in the view colour of the program's table, for
  // this paint only. Set as the control's colour it would ask for another
  // paint, which would set it again: the view would repaint without end.
  const TColor saved = clearColor_;
  clearColor_ = ViewDrawColor(1);
  TScopeExit back{[this, saved] { clearColor_ = saved; }};
  TTaskPanel::Paint();
}

void TKorvTaskPanel::SaveView() {
  // The order left, bottom, right, top is the one SetWindow takes in RestoreView. Until this has
  // run the memory holds four zeros, so save before restoring.
  const TProjector& p = *Projector();
  ViewMemory[0] = p.WinLeft;
  ViewMemory[1] = p.WinBottom;
  ViewMemory[2] = p.WinRight;
  ViewMemory[3] = p.WinTop;
}

void TKorvTaskPanel::RestoreView() { Projector()->SetWindow(ViewMemory[0], ViewMemory[1], ViewMemory[2], ViewMemory[3]); }

// Keeps the centre of the present window and replaces its size. A scale of 100 and a width of 200
// give w = 10, so the window reaches 10 to each side and is 20 wide.
void TKorvTaskPanel::SetScaledWindow(double scale, double width, double height) {
  const TProjector& p = *Projector();
  const double cx = (p.WinLeft + p.WinRight) / 2, cy = (p.WinBottom + p.WinTop) / 2;
  const double w = width * scale / 1000 / 2, h = height * scale / 1000 / 2;
  Projector()->SetWindow(cx - w, cy - h, cx + w, cy + h);
}
