// What the cross-section editor window keeps and decides, apart from its
// controls: the private section list whose section 1 is edited, its outline
// polygons, the pending redraw and rebuild work, the selection state, the
// undo protocol of the tools (all or nothing), the undo captions, the
// remembered shape values and the questions and storing on closing. The
// window binds its panel to the hooks; the tests drive this alone.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/geometry/AzonPoliList.h"
#include "model/core/ModelRecords.h"
#include "sections/SzelvenyList.h"

// Change kinds of the editor's pending set.
enum : int32_t {
  kSzerkChangeView = 0,      // the panel's view is out of date
  kSzerkChangePaint = 2,     // the panel needs painting
  kSzerkChangeBounds = 39,   // the section's bounding rectangle
  kSzerkChangeOutlines = 40  // the outline polygons
};
using TSzerkChanges = std::bitset<48>;
TSzerkChanges SzerkChanges(std::initializer_list<int32_t> kinds);
// A content change: view, bounds and outlines.
TSzerkChanges SzerkContentChange();

// Section types of the geometry directory.
enum : uint8_t { kSzerkThinWalled = 0, kSzerkSolid = 1 };

// The last values of each shape dialog, kept for the life of the window
// (lengths in metres, angles in degrees, the index of the insertion point).
struct TSzerkShapeMemory {
  struct Circle { int32_t Index = 0; double D = 0.1, Angle = 0; } circle;
  struct Rect { int32_t Index = 0; double B = 0.4, H = 0.4, Angle = 0; } rect;
  struct IShape {
    int32_t Index = -1;  // the centroid
    double A1 = 0.1, A2 = 0.1, A3 = 0.1, B1 = 0.1, B2 = 0.2, B3 = 0.1, Angle = 0;
  } ishape;
  struct Ring { int32_t Index = 0; double D = 0.1, T = 0.01, Angle = 0; } ring;
  struct Strip { int32_t Index = 0; double L = 0.1, T = 0.01, Angle = 0; } strip;
  double ThinPolygonT = 0.01;
  struct ThinI { int32_t Index = 1; double Tf = 0.01, Tw = 0.01, W = 0.15, H = 0.3, Angle = 0; } thinI;
  struct Box {
    int32_t Index = 1;
    double Tf = 0.005, Tw = 0.005, W = 0.05, H = 0.1, Angle = 0;
    uint8_t Forming = 3;  // 3 welded, 2 cold-formed
  } box;
};

// What closing the window asks.
enum class TSzerkCloseStep { Close, AskDiscard, AskSave };

// The answers of the save question.
struct TSzerkSaveAnswers {
  std::string Name;
  double Torsion = 1;    // internal units; read only when asked
  bool SecondChoice = false;  // existing section: store it as a new one
};

class TSzelvSzerkState {
 public:
  TSzelvSzerkState() = default;
  TSzelvSzerkState(const TSzelvSzerkState&) = delete;
  TSzelvSzerkState& operator=(const TSzelvSzerkState&) = delete;
  // Creates the list and the outline store; the settings come from the model.
  void Create(const TViewSettingsRec& modelSettings);

  TSzelvenyList Sections;
  TAzonPoliListObj OutlinePolygons;
  bool IsNewSection = true;
  std::string SectionName;
  TSzerkChanges PendingChanges;
  double Bounds[4] = {0, 0, 0, 0};  // min horizontal, min vertical, max horizontal, max vertical
  uint8_t SectionType = kSzerkSolid;
  uint8_t HoleMode = 0;
  TSzerkShapeMemory Shapes;
  bool ElementsSelected = false, PointsSelected = false, HasElements = false, HasPoints = false;
  bool SaveAsNew = false;
  bool AskTorsion = false;
  double TorsionValue = 0;

  // Bound by the window to its panel.
  std::function<void()> OnRepaint, OnInvalidateView;
  // The world size of one device pixel: the tolerance of the outlines.
  std::function<double()> PixelSize;

  void GetSettings(TViewSettingsRec& out) const;
  void SetSettings(const TViewSettingsRec& settings);
  const TViewSettingsRec& Settings() const { return settings_; }

  // The undo protocol of a tool.
  void BeginUndoStep(const std::string& name);
  void CommitUndoStep();
  void CancelUndoStep();
  void AddUndoStep(const std::string& name);
  void ClearUndo();
  // Runs one edit of section 1 as one undo step, all or nothing: an edit
  // that leaves a hole outside every solid part, or that throws, is rolled
  // back (the exception passes on). True when the step was kept.
  bool RunEdit(const std::string& stepName, const std::function<void()>& change);

  bool HasSection() const { return Sections.Count() >= 1; }
  bool HasInvalidHoles();
  void ClearSection();

  void NotifyChange(const TSzerkChanges& changes);
  void ValidateChanges(const TSzerkChanges& changes) { PendingChanges &= ~changes; }
  // Does the rebuild work both asked and pending; false when it raised.
  bool RefreshOutlines(const TSzerkChanges& changes);
  void UpdateStateFlags();

  // A new section type: with emptySection (the window is shown, and asked
  // first when a section exists) the section goes; the history goes always.
  void ChangeSectionType(uint8_t type, bool emptySection);

  // Captions and hints of the undo and redo actions.
  std::string UndoCaption(bool redo) const;
  std::string UndoHint(bool redo) const;

  // Closing: what to ask, the save question's fields, and the storing.
  // Also decides SaveAsNew for a window that closes without the question.
  TSzerkCloseStep CloseStep(bool modalOk);
  // False when there is nothing to store (no section or no element).
  bool CanSave() const;
  // Sets AskTorsion from section 1 before the question is shown.
  void PrepareSave();
  // Checks and takes the answers. A torsion constant that is not a number
  // or is negative is refused (false: ask again); 0 is taken with the
  // warning that the analysis needs a real value.
  bool TakeSaveAnswers(const TSzerkSaveAnswers& answers, bool& zeroTorsionWarning);
  // After OK: section 1 centred on its centroid, the torsion constant stored,
  // the settings handed back to the model.
  void FinishClose(TViewSettingsRec& modelSettings);

 private:
  TViewSettingsRec settings_{};
};

// Step names longer than 38 characters keep 35 and get "...".
std::string CutStepName(const std::string& name);
