// What the model-view tasks start of the editing tools, dialogs and tables
// that lie above them: the drag tools, the ruler settings, the dimension and
// element tools, the table browser, the property filter and the delete
// dialog. The main window fills these at start-up; an unset hook starts
// nothing and answers as if the user had cancelled.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/geometry/VectorGeom.h"

class TTaskObj;

// The element tools a pick on an object starts on the elements page.
enum class TElementTool : uint8_t {
  NodalSupport, LineSupport, Surface, Domain, Bar, Spring, Gap, Interface, InterfaceNN, InterfaceLL,
  DegreesOfFreedom
};

// The delete dialog's boxes, in the order the dialog lists them.
enum TDeleteBox : uint8_t {
  cbGeoCspt, cbGeoVonal, cbGeoFelulet, cbElemVonal, cbElemFelulet, cbElemTamasz, cbElemReferencia,
  cbElemTest, cbElemRugo, cbElemKontakt, cbElemInterface, cbElemTartomany, cbElemLyuk, cbElemHalo,
  cbThrCspt, cbThrKonc, cbThrFelMego, cbThrHomers, cbThrHosszvalt, cbThrOnsuly, cbThrTomeg,
  cbThrHatasabra, cbThrTamMozg, cbThrVonalMego, cbThrFeszEro, cbVasPar, cbVasKio, cbSzerkElem,
  cbOrtho, cbAligned, cbAngle, cbLevel, cbElevation, cbText, cbResult, kDeleteBoxCount
};
// Per box: whether the user left it ticked and whether it was enabled.
struct TDeleteChoices {
  std::array<bool, kDeleteBoxCount> Checked{};
  std::array<bool, kDeleteBoxCount> Enabled{};
  // The dialog's load counts by load kind (1..35) over the selection.
  std::array<int64_t, 36> LoadCounts{};
  bool Ticked(TDeleteBox box) const { return Checked[box]; }
  bool TickedAndEnabled(TDeleteBox box) const { return Checked[box] && Enabled[box]; }
};

struct TTaskHooks {
  // Drag tools of level 13 at the pressed hit's point.
  std::function<std::unique_ptr<TTaskObj>(int32_t level, const TVector3& point)> CreateDragTask;
  std::function<std::unique_ptr<TTaskObj>(int32_t level, int32_t ruler, const TVector3& point)>
      CreateRulerDragTask;
  std::function<std::unique_ptr<TTaskObj>(int32_t dimension)> CreateDimensionDragTask;
  // The dimension modify tool (level 2) for one dimension line.
  std::function<std::unique_ptr<TTaskObj>(int32_t level, int32_t dimension)> CreateDimensionModifyTask;
  // An element tool (level 2) working on the selection.
  std::function<std::unique_ptr<TTaskObj>(TElementTool tool)> CreateElementTool;
  // The ruler settings dialog for one ruler, shown modally.
  std::function<void(int32_t ruler)> EditRuler;
  // The table browser at one model table.
  std::function<void(int32_t tableId)> ShowTable;
  // The property filter window re-reads the model, when it exists.
  std::function<void()> RefreshPropertyFilter;
  // The delete dialog of a variant (0-3), shown modally; true for OK.
  std::function<bool(int32_t variant, TDeleteChoices& choices)> ShowDeleteDialog;
  // The model's element filter made when missing, reset to the whole model
  // and given the palette's allowed kinds.
  std::function<void(const TObjKindSet& allowed)> ResetElementFilter;
  // The modal selection with its prompt text and allowed kinds; true for OK.
  std::function<bool(int32_t prompt, const TObjKindSet& kinds)> SelectObjectsModal;
  // The same for the objects of the architectural model.
  std::function<bool(int32_t prompt)> SelectArchObjectsModal;
  // A main window action carried out by its name, for the tools a page task
  // opens that live in modules above it; true when the action ran.
  std::function<bool(const std::string& action)> ExecuteAction;
};

TTaskHooks& TaskHooks();
// The names of the hooks that are set, for the start-up check.
std::vector<std::string> SetTaskHooks();

// The hooks run by name; unset ones start nothing (nullptr, false).
std::unique_ptr<TTaskObj> CreateDragTask(int32_t level, const TVector3& point);
std::unique_ptr<TTaskObj> CreateRulerDragTask(int32_t level, int32_t ruler, const TVector3& point);
std::unique_ptr<TTaskObj> CreateDimensionDragTask(int32_t dimension);
std::unique_ptr<TTaskObj> CreateDimensionModifyTask(int32_t level, int32_t dimension);
std::unique_ptr<TTaskObj> CreateElementTool(TElementTool tool);
void EditRuler(int32_t ruler);
void ShowModelTable(int32_t tableId);
bool ExecuteMainAction(const std::string& action);
void RefreshPropertyFilter();
bool ShowDeleteDialog(int32_t variant, TDeleteChoices& choices);
void ResetElementFilter(const TObjKindSet& allowed);
bool SelectObjectsModal(int32_t prompt, const TObjKindSet& kinds);
bool SelectArchObjectsModal(int32_t prompt);
// Reached directly: the system's beep (two objects under the cursor at a
// pick), and the coordinate window's live display detached (true) while one
// object's selection is drawn, attached again (false).
void SelectionBeep();
void DetachCoordWindow(bool detach);
