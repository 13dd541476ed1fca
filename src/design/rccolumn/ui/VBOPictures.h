// The pictures of the column window: the active panel to the clipboard (a
// metafile of the drawing, or the rendered bitmap of a solid surface), a
// picture file in the model's images folder (the active panel or the whole
// page, as a bitmap, a JPEG or a metafile), and the window's picture
// generator through which the drawing print dialog prints and exports the
// panels. Every way out gives back the progress bar, the screen colours and
// the autosave timer; a picture file is written whole beside itself and a
// failure says so and leaves no file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/devices/devWMF.h"

class TKorvTaskDesktop;
class TMetafile;
class TTaskPanel;
class TVBOEllMultiTaskPanel;
class TVBOEllTaskPanel;
class TVBOMultiTaskDesktop;
class TVBOPanelBase;
class TVBOWindowLink;
class TfrmVBOEll;

// What the picture file dialog asks and answers.
struct TVBOPictureFileQuestion {
  std::string Title;
  std::string Filter;       // the four types joined by "|"
  int32_t FilterIndex = 2;  // in: last used; out: chosen
  std::string InitialDir;
  std::string FileName;     // out
  bool AllViews = false;    // out: the whole page rather than the active panel
};
using TVBOAskPictureFile = std::function<bool(TVBOPictureFileQuestion& q)>;

// The window as its pictures see it.
struct TVBOPictureContext {
  TVBOWindowLink* Window = nullptr;
  TVBOEllTaskPanel* SectionPanel = nullptr;
  TKorvTaskDesktop* SectionDesktop = nullptr;
  TVBOMultiTaskDesktop* Results = nullptr;
  bool CheckPage = false;
  std::string ModelFileName;  // with its folder
  std::string ImagesFolder;   // the model's, ending in "/"
  // The file dialog; unset: the program's save dialog with the choice of
  // the active view or all views.
  TVBOAskPictureFile AskFile;
  // The window's caption (print dialog).
  std::string Caption;
};

// The column window's context.
TVBOPictureContext VBOPictureContextOf(TfrmVBOEll& window);

// Program texts of the pictures.
constexpr int32_t kVBOTextMakingPicture = 3996, kVBOTextCreator = 3841, kVBOTextMaker = 3842,
                  kVBOTextDescription = 3843, kVBOTextPictureTitle = 1565, kVBOTextDrawingOf = 3702;
constexpr int32_t kVBOPictureFilterTexts[4] = {3845, 3848, 3852, 3853};
constexpr int32_t kVBOTextActiveView = 3765, kVBOTextAllViews = 3766;
// "The picture could not be saved: %s"
constexpr int32_t kVBOTextPictureNotSaved = 48060;
// "The picture could not be copied: %s"
constexpr int32_t kVBOTextPictureNotCopied = 48061;

class TVBOMetafileGenerator : public TFixedViewGenerator {
 public:
  explicit TVBOMetafileGenerator(TVBOPictureContext context);

  TVBOPictureContext Context;
  // Every panel at its place on the page (UseLayout), or the active one alone.
  bool WholePage() const { return UseLayout; }
  void SetWholePage(bool on) { UseLayout = on; }
  // The page composer switches the panels' content off while it lays out pages.
  bool DrawingEnabled = true;

  int32_t PanelCount() override;
  bool IsBitmapPanel(int32_t i) override;
  void DrawPanel(int32_t i, TPaintDevice& device) override;
  void RenderPanel(int32_t i, TCanvas& canvas, const TRect& rect) override;
  // The information lists over the panel (section list first, then result list).
  void AfterPanel(int32_t i, TPaintDevice& device, int32_t dpiX, int32_t dpiY) override;
  void GetPageSize(int32_t& width, int32_t& height) override;
  void GetPanelWindow(int32_t i, double& xMin, double& xMax, double& yMin, double& yMax) override;
  // Modes 2 to 4 of the active result panel carry their H and V scales.
  int32_t UsesScale() override;
  double ScaleX() override;
  double ScaleY() override;
  uint8_t PanelFitMode() override { return UsesScale() ? 1 : 0; }
  bool IncludePanel(int32_t i) override;
  void GetPanelPlacement(int32_t i, float& l, float& t, float& r, float& b) override;
  void GetPanelBounds(int32_t i, TRect& rect) override;

  // Panel i of the page shown (the section panel on the input page).
  TVBOPanelBase* PanelAt(int32_t i) const;
};

// The clipboard metafile of a panel: the drawing with all parts on the
// panel's window, 190 mm wide or 277 mm high at most at the resolution of
// the panel's canvas, with the result information list when it shows.
std::unique_ptr<TMetafile> VBOPanelMetafile(const TVBOPictureContext& c, TVBOPanelBase& panel);

// What a copy put on the clipboard.
enum class TVBOCopied { Nothing, Metafile, Bitmap };
// The window's copy: on the check page a surface panel shaded solid with
// edges goes as its rendered bitmap, every other panel as a metafile.
TVBOCopied VBOCopyToClipboard(const TVBOPictureContext& c);

// The window's picture file: the file written, or "" when cancelled or
// failed (the failure shown).
std::string VBOSavePictureFile(const TVBOPictureContext& c);

// The window's print command: the drawing print dialog with the window as
// its column check source.
void VBOPrintDrawing(const TVBOPictureContext& c, TfrmVBOEll* window);
