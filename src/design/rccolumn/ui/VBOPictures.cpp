/*
 * Turns the column window's views into pictures for the clipboard, a file or the printer. A
 * context taken from the window says which page is shown and which panels belong to it; the
 * generator answers the metafile base class's questions about panels, sizes and scales from that
 * context. Copying draws one panel, saving draws the active view or the whole page, and printing
 * lends the generator to the drawing dialog. Each of the three holds a bracket object meanwhile,
 * which suspends autosave and restores the screen's colours at the end.
 */
#include "design/rccolumn/ui/VBOPictures.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "design/rccolumn/VBOPanelState.h"
#include "design/rccolumn/VBOPictureRules.h"
#include "design/rccolumn/VBOWindowData.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/VBOWindowLink.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "graphics/devices/DevWPnl.h"
#include "model/AutoSaveTimer.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysDirScan.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "ui/controls/KvComp00.h"
#include "ui/tasks/tskKorv.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskDesktop.h"
#include "ui/views/TaskObj.h"

namespace {

// Every way out of a picture gives back what it took: the progress bar is
// finished, the screen's colour scheme applied again (the drawings switch
// to the scheme of the device they draw on) and the autosave timer resumed.
class TVBOPictureBracket {
 public:
  // The flag remembers whether this object started the progress bar, so the destructor finishes it
  // only in that case.
  explicit TVBOPictureBracket(bool progress) : progress_(progress && ProcessBar) {
    if (TaskAutoSaveTimer) TaskAutoSaveTimer->Suspend();
    if (progress_) ProcessBar->Start(ProgramText(kVBOTextMakingPicture), false, 0);
  }
  ~TVBOPictureBracket() {
    if (progress_) ProcessBar->Finish();
    ApplyColorScheme(0, 0);
    if (TaskAutoSaveTimer) TaskAutoSaveTimer->Resume();
  }
  TVBOPictureBracket(const TVBOPictureBracket&) = delete;
  TVBOPictureBracket& operator=(const TVBOPictureBracket&) = delete;

 private:
  bool progress_;
};

// The input page has no active result, so callers get nullptr there even when the results desktop
// exists.
TVBOEllMultiTaskPanel* VboActiveResult(const TVBOPictureContext& c) {
  return c.CheckPage && c.Results ? c.Results->ActiveResultPanel() : nullptr;
}

// The file name without its folder.
std::string VboBareName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program's save dialog with the choice of the active view or all views.
bool VboAskPictureFile(TVBOPictureFileQuestion& q) {
  TSaveDialog dialog(nullptr);
  dialog.Title = q.Title;
  dialog.Filter = q.Filter;
  dialog.FilterIndex = q.FilterIndex;
  dialog.InitialDir = q.InitialDir;
  dialog.Options = dialog.Options | ofOverwritePrompt | ofNoChangeDir;
  // The panel is owned here and owns its two radio buttons, so all of them are still alive after
  // Execute when the chosen button is read.
  auto owned = std::make_unique<TPanel>(nullptr);
  TPanel* panel = owned.get();
  panel->SetBevelOuter(TBevelCut::bvNone);
  auto* active = new TRadioButton(panel);
  active->SetParent(panel);
  active->SetCaption(ProgramText(kVBOTextActiveView));
  active->SetBounds(45, 4, 160, 16);
  active->SetChecked(true);
  auto* all = new TRadioButton(panel);
  all->SetParent(panel);
  all->SetCaption(ProgramText(kVBOTextAllViews));
  all->SetBounds(45, 22, 160, 16);
  panel->SetHeight(42);
  dialog.Panel = panel;
  // On cancel the question stays as it was; file name, filter and view choice are written back
  // only after acceptance.
  if (!dialog.Execute()) return false;
  q.FileName = dialog.FileName;
  q.FilterIndex = dialog.FilterIndex;
  q.AllViews = all->Checked();
  return true;
}

std::vector<uint8_t> VboJpegBytes(const TBitmap& bitmap) {
  TJPEGImage jpeg;
  jpeg.CompressionQuality = kVBOPictureJpegQuality;
  jpeg.Assign(bitmap);
  return jpeg.SaveToBytes();
}

}  // namespace

// ---- the window's context ----

TVBOPictureContext VBOPictureContextOf(TfrmVBOEll& w) {
  // The context is a copy of the window's state at this moment. Its panel pointers are borrowed,
  // so it is meant for one operation while the window exists. Without a model the file name and
  // images folder stay empty.
  TVBOPictureContext c;
  c.Window = &w;
  c.SectionPanel = w.SectionPanel;
  c.SectionDesktop = w.SectionDesktop;
  c.Results = w.ResultDesktop;
  c.CheckPage = w.CheckPageActive();
  if (w.Model) {
    c.ModelFileName = w.Model->GetFileName();
    c.ImagesFolder = w.Model->GetImagesFolder();
  }
  c.AskFile = w.Dialogs.PictureFile;
  c.Caption = w.Caption();
  return c;
}

// ---- the generator ----

TVBOMetafileGenerator::TVBOMetafileGenerator(TVBOPictureContext context) : Context(std::move(context)) {
  UseViewport1 = false;
}

TVBOPanelBase* TVBOMetafileGenerator::PanelAt(int32_t i) const {
  // On the input page every index leads to the single section panel, matching the count of 1 that
  // PanelCount gives there.
  if (Context.CheckPage) return Context.Results ? Context.Results->ResultPanel(i) : nullptr;
  return Context.SectionPanel;
}

int32_t TVBOMetafileGenerator::PanelCount() {
  return Context.CheckPage && Context.Results ? Context.Results->PanelCount() : 1;
}

bool TVBOMetafileGenerator::IsBitmapPanel(int32_t i) {
  if (!Context.CheckPage || !Context.Results) return false;
  const TVBOEllMultiTaskPanel* p = Context.Results->ResultPanel(i);
  // Only a surface view shaded with solid edges counts; the same test decides in
  // VBOCopyToClipboard whether a bitmap is copied.
  return p && p->GetMode() == kVBOModeSurface && p->Shading() == shSolidEdges;
}

void TVBOMetafileGenerator::DrawPanel(int32_t i, TPaintDevice& device) {
  // DrawingEnabled is switched off by the print dialog through SetContentDrawing, and the lists in
  // AfterPanel obey it too.
  if (!DrawingEnabled) return;
  TVBOPanelBase* p = PanelAt(i);
  if (p && p->Drawing) p->Drawing->DrawOn(&device, p, kVBOAllParts);
}

void TVBOMetafileGenerator::RenderPanel(int32_t i, TCanvas& canvas, const TRect& rect) {
  TMetafileGenerator::RenderPanel(i, canvas, rect);
  TVBOPanelBase* p = PanelAt(i);
  if (!p || rect.Width() <= 0 || rect.Height() <= 0) return;
  // Rendered at the screen's resolution for the picture device's width.
  const int32_t dpi = std::max(1, StripDpiX);
  // A rectangle of 2000 by 1500 on a 600 dpi device gives a width of 2000 * 96 / 600 = 320 and a
  // height of 1500 * 320 / 2000 = 240. The products are taken in 64 bits so large print sizes do
  // not overflow, and the lower limit of 1 avoids an empty bitmap.
  const int32_t w = std::max(1, int32_t(int64_t(rect.Width()) * 96 / dpi));
  const int32_t h = std::max(1, int32_t(int64_t(rect.Height()) * w / std::max(1, rect.Width())));
  TBitmap picture;
  picture.SetSize(w, h);
  if (p->RenderToBitmap(&picture, TRect{0, 0, w, h})) AddBitmapStrip(picture);
}

void TVBOMetafileGenerator::AfterPanel(int32_t i, TPaintDevice& device, int32_t, int32_t) {
  if (!DrawingEnabled || !Context.Window) return;
  if (TVBOPanelBase* p = PanelAt(i)) Context.Window->DrawInfoLists(p, device);
}

void TVBOMetafileGenerator::GetPageSize(int32_t& width, int32_t& height) {
  width = height = 0;
  if (Context.CheckPage && !WholePage()) {
    TVBOEllMultiTaskPanel* p = VboActiveResult(Context);
    TViewportRec vp{};
    if (p && p->GdiDevice() && p->GdiDevice()->GetViewport(2, vp)) {
      // Viewport corners are inclusive, hence the 1 added: corners 0 and 639 make 640 pixels.
      // Without a panel, device or viewport the size stays 0.
      width = vp.Right - vp.Left + 1;
      height = vp.Bottom - vp.Top + 1;
    }
    return;
  }
  if (Context.SectionPanel) {
    width = Context.SectionPanel->ClientWidth();
    height = Context.SectionPanel->ClientHeight();
  }
}

void TVBOMetafileGenerator::GetPanelWindow(int32_t i, double& xMin, double& xMax, double& yMin, double& yMax) {
  xMin = xMax = yMin = yMax = 0;
  // The device returns the window as xMin, yMin, xMax, yMax while this method lists both x values
  // first, so the arguments are deliberately in a different order.
  if (TVBOPanelBase* p = PanelAt(i); p && p->GdiDevice()) p->GdiDevice()->GetViewportWindow(2, xMin, yMin, xMax, yMax);
}

int32_t TVBOMetafileGenerator::UsesScale() {
  const TVBOEllMultiTaskPanel* p = VboActiveResult(Context);
  // The test relies on the interaction diagram modes from kVBOModeNMy to kVBOModeMyMz having
  // consecutive numbers.
  return p && p->GetMode() >= kVBOModeNMy && p->GetMode() <= kVBOModeMyMz ? 1 : 0;
}

double TVBOMetafileGenerator::ScaleX() {
  // A nonzero UsesScale also proves that an active result panel exists, so the pointer below needs
  // no test of its own.
  if (!UsesScale()) return 1;
  const TVBOEllMultiTaskPanel* p = VboActiveResult(Context);
  const double h = p->GetScaleH(p->GetMode());
  // The picture's scale is the reciprocal of the panel's: a panel scale of 4 gives 0.25, and a
  // scale of zero or less gives 1 instead of a division by zero.
  return h > 0 ? 1 / h : 1;
}

double TVBOMetafileGenerator::ScaleY() {
  if (!UsesScale()) return 1;
  const TVBOEllMultiTaskPanel* p = VboActiveResult(Context);
  const double v = p->GetScaleV(p->GetMode());
  return v > 0 ? 1 / v : 1;
}

bool TVBOMetafileGenerator::IncludePanel(int32_t i) {
  if (!Context.CheckPage) return true;
  const TVBOPanelBase* p = PanelAt(i);
  // A whole page takes the visible panels, a single view just the active one.
  return p && (WholePage() ? p->Visible() : p->IsActive());
}

void TVBOMetafileGenerator::GetPanelPlacement(int32_t i, float& l, float& t, float& r, float& b) {
  // The frame is given as fractions of the page, so 0, 0, 1, 1 lets the section panel fill it.
  l = t = 0;
  r = b = 1;
  if (!Context.CheckPage) return;
  if (const TVBOPanelBase* p = PanelAt(i)) p->GetFrame(l, t, r, b);
}

void TVBOMetafileGenerator::GetPanelBounds(int32_t i, TRect& rect) {
  rect = {};
  if (Context.CheckPage) {
    if (const TVBOPanelBase* p = PanelAt(i)) rect = p->BoundsRect();
    return;
  }
  if (Context.SectionPanel) rect = {0, 0, Context.SectionPanel->Width(), Context.SectionPanel->Height()};
}

// ---- the clipboard ----

std::unique_ptr<TMetafile> VBOPanelMetafile(const TVBOPictureContext& c, TVBOPanelBase& panel) {
  TGDIPaintDevice* gdi = panel.GdiDevice();
  TCanvas* canvas = panel.GDICanvas();
  const int32_t dpiX = gdi ? gdi->DpiX : 96, dpiY = gdi ? gdi->DpiY : 96;
  int32_t w = 0, h = 0;
  VBOClipboardPictureSize(panel.Width(), panel.Height(), dpiX, dpiY, w, h);
  auto metafile = std::make_unique<TMetafile>();
  metafile->SetWidth(w);
  metafile->SetHeight(h);
  const std::string creator = FormatTextArgs(ProgramText(kVBOTextCreator), {"7", "0"}) + ", " +
                              FormatTextArgs(DocumentText(kVBOTextMaker), {"Oltrix Kft."});
  const std::string description = FormatTextArgs(ProgramText(kVBOTextDescription), {VboBareName(c.ModelFileName)});
  TWMFPaintDevice device;
  device.Create(metafile.get(), canvas, creator, description);
  // Only the kOptMetafile bit is cleared; the device's other options stay as Create left them.
  device.Options = uint8_t(device.Options & ~kOptMetafile);
  // A panel without a device gets a unit window, so the viewport below is never defined with an
  // empty range.
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
  if (gdi) gdi->GetViewportWindow(2, x1, y1, x2, y2);
  // The corners are inclusive, so the last pixel is w - 1 and h - 1. The viewport carries the
  // panel's own window, which keeps the view as it appears on screen.
  device.DefineViewport(2, 0, 0, w - 1, h - 1, x1, y1, x2, y2);
  device.SelectViewport(2);
  if (panel.Drawing) panel.Drawing->DrawOn(&device, &panel, kVBOAllParts);
  if (c.Window) c.Window->DrawInfoLists(&panel, device);
  device.SelectViewport(1);
  return metafile;
}

TVBOCopied VBOCopyToClipboard(const TVBOPictureContext& c) {
  // The bracket stands outside the try block, so it is still held while an error message is shown
  // and gives everything back on return.
  TVBOPictureBracket bracket(true);
  try {
    TVBOEllMultiTaskPanel* active = VboActiveResult(c);
    if (active && active->GetMode() == kVBOModeSurface && active->Shading() == shSolidEdges) {
      // A shaded surface is copied by its own panel as a bitmap, and no metafile is made.
      active->CopyToClipboard();
      return TVBOCopied::Bitmap;
    }
    TVBOPanelBase* panel = c.CheckPage ? static_cast<TVBOPanelBase*>(active) : c.SectionPanel;
    if (!panel) return TVBOCopied::Nothing;
    std::unique_ptr<TMetafile> m = VBOPanelMetafile(c, *panel);
    sys::SetClipboardData(sys::RegisterClipboardFormat("image/emf"), m->SaveToEmf());
    // Beside it the same picture as a standard image, which other programs paste.
    TBitmap picture(std::max(1, panel->Width()), std::max(1, panel->Height()));
    // The image is played from the finished metafile instead of drawing the panel again, so both
    // formats show the same content.
    m->Play(picture.Canvas(), TRect{0, 0, picture.Width(), picture.Height()});
    sys::SetClipboardData(sys::RegisterClipboardFormat("image/png"), picture.SaveToPngBytes());
    return TVBOCopied::Metafile;
  } catch (const std::exception& e) {
    // The copy ends and says why; the bracket gives everything back.
    ShowError(FormatTextArgs(ProgramText(kVBOTextPictureNotCopied), {e.what()}));
    return TVBOCopied::Nothing;
  }
}

// ---- the picture file ----

std::string VBOSavePictureFile(const TVBOPictureContext& c) {
  // The views are drawn again on every way out.
  TScopeExit redraw{[&c] {
    if (c.CheckPage && c.Results)
      c.Results->InvalidateAll(VBOChanges({kVBOChangeRedraw}));
    else if (c.SectionPanel)
      c.SectionPanel->Invalidate(VBOChanges({kVBOChangeRedraw}));
  }};
  // The bracket is created after the redraw guard and so destroyed before it: the screen's colour
  // scheme is back by the time the views are marked for drawing.
  TVBOPictureBracket bracket(false);
  // An empty folder name is allowed and just leaves the dialog without a starting folder; a named
  // folder that cannot be made ends the save before any question is asked.
  if (!c.ImagesFolder.empty() && !sys::EnsureFolder(c.ImagesFolder)) {
    ShowError(FormatTextArgs(ProgramText(kVBOTextPictureNotSaved), {c.ImagesFolder}));
    return {};
  }
  TVBOPictureFileQuestion q;
  q.Title = ProgramText(kVBOTextPictureTitle);
  for (int32_t id : kVBOPictureFilterTexts) q.Filter += (q.Filter.empty() ? "" : "|") + ProgramText(id);
  q.FilterIndex = VBOPictureFilter(ProgramSettings ? ProgramSettings->GetCaptureImageType() : kVBOPictureDefaultFilter);
  q.InitialDir = c.ImagesFolder;
  // The window may supply its own question in place of the dialog. A cancelled question or an
  // empty name returns an empty path without a message, while the failures below each show one.
  const bool asked = c.AskFile ? c.AskFile(q) : VboAskPictureFile(q);
  if (!asked || q.FileName.empty()) return {};
  // The answered filter goes through VBOPictureFilter again before it is stored and before it
  // decides the file name and format.
  const int32_t filter = VBOPictureFilter(q.FilterIndex);
  if (ProgramSettings) ProgramSettings->SetCaptureImageType(filter);
  const std::string path = VBOPictureFileName(q.FileName, filter);
  // The input page has just one panel, so the choice between active view and all views has no
  // effect there.
  const bool wholePage = q.AllViews || !c.CheckPage;

  std::vector<uint8_t> bytes;
  try {
    // The whole picture is encoded in memory first, so a failure while drawing leaves no partly
    // written file behind.
    if (VBOPictureIsMetafile(filter)) {
      TVBOMetafileGenerator generator(c);
      generator.SetWholePage(wholePage);
      std::unique_ptr<TMetafile> m = generator.Generate();
      if (m) bytes = filter == kVBOPictureEmf ? m->SaveToEmf() : m->SaveToWmf();
    } else {
      std::unique_ptr<TBitmap> b;
      if (wholePage) {
        TTaskDesktop* desk = c.CheckPage ? static_cast<TTaskDesktop*>(c.Results) : c.SectionDesktop;
        if (desk) b = desk->RenderBitmap();
      } else if (TVBOEllMultiTaskPanel* p = VboActiveResult(c)) {
        b = p->CreateSnapshotBitmap();
      }
      if (b) bytes = filter == kVBOPictureBmp ? b->SaveToBytes() : VboJpegBytes(*b);
    }
  } catch (const std::exception& e) {
    ShowError(FormatTextArgs(ProgramText(kVBOTextPictureNotSaved), {e.what()}));
    return {};
  }
  // Empty bytes stand for any picture that could not be made without an exception, such as a
  // missing desktop, panel or bitmap.
  if (bytes.empty()) {
    ShowError(FormatTextArgs(ProgramText(kVBOTextPictureNotSaved), {path}));
    return {};
  }
  std::string error;
  if (!VBOWritePictureFile(path, bytes, error)) {
    ShowError(FormatTextArgs(ProgramText(kVBOTextPictureNotSaved), {path + ": " + error}));
    return {};
  }
  return path;
}

// ---- printing ----

void VBOPrintDrawing(const TVBOPictureContext& c, TfrmVBOEll* window) {
  TVBOPictureBracket bracket(false);
  // Picking tasks and those above them end before the modal dialog opens.
  if (TaskManager) TaskManager->EndTasksFrom(kLevelPick);
  TVBOMetafileGenerator generator(c);
  TDrawingSourceFinder& finder = DrawingSourceHooks.Finders[kDrawingSourceColumnCheck];
  // The finder is a reference to the shared hook, so its former value is copied here to be put
  // back later.
  const TDrawingSourceFinder before = finder;
  finder = [&generator, &c](TDrawingSource& source) {
    // The dialog's source gets the address of a local generator, which has to outlive the dialog.
    // The guards below run in reverse order: the dialog is freed, then the former finder returns,
    // and only then does the generator go.
    source.Generator = &generator;
    source.WindowCaption = c.Caption;
    source.SetContentDrawing = [&generator](bool on) { generator.DrawingEnabled = on; };
    return true;
  };
  TScopeExit restore{[&, before] { finder = before; }};
  auto* dialog = NewForm<TfrmDrawing>(nullptr);
  TScopeExit freed{[dialog] { dialog->Free(); }};
  dialog->FDataBase = window ? window->Model : nullptr;
  // The hook must already be in place here, as it is what supplies the generator for this kind of
  // source.
  dialog->SetSource(kDrawingSourceColumnCheck);
  dialog->ShowModal();
}
