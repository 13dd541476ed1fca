// The tasks of the beam reinforcement window's drawing panel: the idle task
// that runs while the window is open (a click picks a support, Shift and Ctrl
// pick by the selection palette's mode, a click on empty space draws the
// palette's shape, a double click, Enter or Space opens the support widths
// dialog), the window's selection tool, and the command processors that turn
// picks, shapes and select-all into the window's support selection. The
// supports the window adds at the chain's ends are never selected. The only
// object the identification reports is a support (kind 38, its 0-based
// index in the hit).
#pragma once

#include <cstdint>
#include <string>

#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/JelolTaszk.h"
#include "ui/tasks/tskKorv.h"

class TfrmGerEll;
class TWinControl;

// The hit kind of a support of the beam drawing.
constexpr uint8_t kGerHitSupport = 38;
// The levels of the idle task and of the selection tool.
constexpr int32_t kGerIdleLevel = 3, kGerSelectLevel = 11;
// The selection palette's member the selection tool offers.
constexpr int32_t kGerPaletteSupports = 39;

// The window's view adapter and its support identification on a task.
void InstallGerEllViewInfo(TKorvTaszk& task);

// The support is one the user may select: not one added at a chain end.
bool GerRealSupport(const TfrmGerEll& window, size_t support);
// The palette's mode applied to one support's flag; true when it changed.
bool ApplyGerSupportMode(TfrmGerEll& window, size_t support, uint8_t mode);
// The selection changed: the supports drawn again.
void RedrawGerSupports(TfrmGerEll& window);

// A typed point or a click moves no desktop cursor in the beam window.
class TGerEllCommandProcessor : public TCommandProcessor {
 public:
  using TCommandProcessor::TCommandProcessor;
  void GoToPoint(TKorvTaszk*, const TVector3&) override {}
};

class TGerEllDefaultCommandProcessor : public TGerEllCommandProcessor {
 public:
  explicit TGerEllDefaultCommandProcessor(TDefaultTaszk* task);

  bool HasSelection(TKorvTaszk* task) override;
  void PickObject(TKorvTaszk* task, const TAzonositasRec& hit, int32_t mode) override;
  void SelectAll(TKorvTaszk* task) override;
  void ClearSelection(TKorvTaszk* task) override;
  void StartShapeTask(TKorvTaszk* task, int32_t shape) override;
  // A support is taken when both corners of its figure (its left face at
  // the band's bottom, its right face at the beam's axis) lie inside.
  void SelectInShape(TKorvTaszk* task, const TSegmentTest& segment, const TPointTest& point) override;

 private:
  TDefaultTaszk* task_;
};

class TGerEllDefaultTaszk : public TDefaultTaszk {
 public:
  explicit TGerEllDefaultTaszk(int32_t level = kGerIdleLevel);

  // Identification reports supports only; the window's cancel entry is off.
  void Activate() override;
  // The cursor starts at the coordinate window's point.
  void InitCursor() override;
  // Shift or Ctrl: the palette's pick or shape. Otherwise on a support: an
  // unselected one becomes the only selected support; a double click, Enter
  // or Space then opens the support widths dialog for every selected one.
  void Execute() override;
  void DblClick(TTaskPanel* panel) override;

 private:
  bool doubleClick_ = false;
};

// The window's selection tool (level 11): the palette with OK and Cancel
// over the idle task, the window's selection action checked while it runs.
// The beam window is modal: the selection palette and its shape palette
// move into it while the tool runs (at the drawing's top left) and go back
// to where they were when it ends.
class TGerEllJelolTaszk : public TJelolTaszk {
 public:
  explicit TGerEllJelolTaszk(const std::string& prompt);
  ~TGerEllJelolTaszk() override;
  void Start() override;
  void SetToolButtonDown(bool down) override;
  void DisableUndo() override {}
  // The palette's filter button is off: there is one kind to select.
  void SaveUndoState() override;
  void RestoreFocusAndUndo() override;

 private:
  void MovePalettes(bool intoWindow);
  bool started_ = false;
  bool moved_ = false;
  int32_t savedLeft_ = 0, savedTop_ = 0;
};
