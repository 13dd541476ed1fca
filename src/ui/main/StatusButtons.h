// The main window's status bar: its text panel, drawn by the window (a
// leading "!" or "?" colours the text), and the row of quick buttons beside
// it that switch what the active view shows. The buttons keep no state: every
// idle pass sets them from the model and the active view.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/types/GraphicsTypes.h"
#include "ui/main/QuickButtons.h"

class TCanvas;
class TKorvDataBase;
class TPanel;
class TSpeedButton;
class TViewPanel;
class TWinControl;
struct TModelContents;

// The status text as drawn: without its colour mark, in its colour; not
// drawn at all when empty.
struct TStatusLook {
  std::string Text;
  TColor Colour = clBtnText;
};
TStatusLook StatusLook(const std::string& text);
// Panel 0 of the status bar: filled, the text on one line, vertically
// centred, 4 pixels from the left.
void DrawStatusPanel(TCanvas& canvas, const TRect& rect, const std::string& text);

enum TQuickButtonId : int32_t {
  qbAutoIntersect,  // sbAutoMetszes
  qbMouseGrid,      // sbEgerGrid
  qbParts,          // sbReszletek
  qbSelectParts,    // sbReszKijKapcs
  qbSections,       // sbMetszetek
  qbMesh,           // sbHalozat
  qbLoads,          // sbTeher
  qbSymbols,        // sbSzimb
  qbLocalSystems,   // sbLokRendszer
  qbNumbering,      // sbSzamozas
  qbLayersShown,    // sbHatterBe
  qbLayersIdent,    // sbHatterAzon
  kQuickButtonCount
};

// The counts of the quick buttons that the model holds, taken with the
// other counts of the idle pass.
struct TQuickButtonCounts {
  std::array<TAdaptiveCount, 3> Adaptive;
  bool HasParts = false;
  bool HasSectionLinesOrPlanes = false;
};
TQuickButtonCounts CountQuickButtons(const TKorvDataBase& db);

class TStatusButtons {
 public:
  // The panel pnlGyorsGombok on parent, right-aligned, the buttons 20 x 19
  // from left to right.
  TStatusButtons(TWinControl* owner, TWinControl* parent);

  TPanel* Panel = nullptr;
  std::array<TSpeedButton*, kQuickButtonCount> Buttons{};
  TSpeedButton* Button(TQuickButtonId id) const { return Buttons[size_t(id)]; }

  // The database and the active view the buttons read and switch; none:
  // every button disabled.
  TKorvDataBase* DataBase = nullptr;
  TViewPanel* View = nullptr;

  // One idle pass: the buttons from the model and the view; the model is
  // counted again only after it changed.
  void Update();
  // A button's click: the model flag or view switches it stands for.
  void Clicked(TQuickButtonId id);
  // A button rolled out its palette.
  std::function<void(TQuickButtonId id)> OnRoll;
  // The hints; auto intersection names the key that flips it.
  void ApplyTexts(const std::string& autoIntersectKey);

 private:
  void Apply(TSpeedButton* b, const TQuickButtonState& s);
  // The loads button asks the loads once per model change and case.
  bool CaseHasShownLoads();
  uint64_t loadsSerial_ = 0;
  const TKorvDataBase* loadsDb_ = nullptr;
  int32_t loadsCase_ = -1;
  bool loadsShown_ = false;
  const TKorvDataBase* countsDb_ = nullptr;
  uint64_t countsSerial_ = 0;
  TQuickButtonCounts counts_;
};
