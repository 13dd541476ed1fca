// The translate tool: the selection moves by the vector of two points, or
// copies of it are made by increment, by division of the vector, at a
// given distance along it, or one per click; and the drag tool, which
// moves the selection by the mouse without a dialog. Their cursors show the
// copies (or the move) live.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "edit/geometry/GrafTrafCursor.h"
#include "edit/geometry/GrafTrafTaszk.h"

// Modes of the translate tool (the dialog's items).
enum TEltolMode : uint8_t { emIncrement = 0, emDivision = 1, emDistance = 2, emMultiple = 3, emMove = 4 };

// What the dialog chose.
struct TTransformChoice {
  int32_t Mode = 0;
  int32_t Connect = 0;  // 0 none, 1 the doubly selected nodes, 2 all
  int32_t N = 1;
  double D = 0;  // translate: the distance between copies
  bool Elements = true, Loads = true, Dimensions = true;
};

// The step of one copy and the number of copies of a translation by
// vector. Mode 2 counts whole steps d in the vector's length plus extra
// (the preview adds the editing tolerance, the apply nothing).
struct TTranslateSteps {
  int32_t Count = 0;
  TVector3 Step{};
  bool Capped = false;  // the count was held to the copy limit
};
TTranslateSteps TranslateSteps(int32_t mode, const TVector3& vector, int32_t n, double d, double extra);

// The undo step suffix of a translation.
std::string TranslateUndoSuffix(int32_t mode, const TVector3& vector, int32_t n, double d);

class TEltolTaszk : public TGrafTrafTaszk {
 public:
  static constexpr int32_t kTextUndo = 11, kTextPrompt = 1113;
  static constexpr int32_t kTextProgressCopies = 1115, kTextProgressMultiple = 1116, kTextProgressMove = 1117;
  static constexpr int32_t kTextSecondPoint = 1118, kTextFirstPoint = 1119;

  explicit TEltolTaszk(int32_t level = kLevelTool);

  uint8_t Mode = emIncrement;
  int32_t N = 1;
  TVector3 Vector{};
  double VectorLength = 0;
  TVector3 StepVector{};
  double StepDistance = 0;
  TVector3 CurrentVector{};
  // The base point (first click) and the point under the mouse.
  TVector3 BasePoint{}, CurrentPoint{};

  void Start() override;
  void Execute() override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;
  void Apply() override;
  void MoveSelection() override;
  void TransformPoint(const TVector3& p, TVector3& result) override;
  void TransformPointN(const TVector3& p, int32_t n, TVector3& result) override;
  // Takes the dialog's choice (also what a test gives instead of the dialog).
  void TakeChoice(const TTransformChoice& choice);
  // The preview's step and copy count from the base point to point.
  void UpdatePreview(const TVector3& point);
};

class TDragTaszk : public TGrafTrafTaszk {
 public:
  static constexpr int32_t kTextUndo = 1003;

  TDragTaszk(int32_t level, const TVector3& startPoint);

  TVector3 Vector{};
  TVector3 CurrentVector{};
  int32_t ExecuteCount = 0;
  TVector3 BasePoint{};

  void Start() override;
  void Execute() override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;
  void Apply() override;
  void MoveSelection() override;
  void TransformPoint(const TVector3& p, TVector3& result) override;
  void TransformPointN(const TVector3& p, int32_t n, TVector3& result) override;
};

class TEltolCursor : public TGrafTrafCursor {
 public:
  using TGrafTrafCursor::TGrafTrafCursor;
  void GetBoundsRect(TRect& r) override;
  void DrawCopies(TCanvas& c) override;
  void DrawMarks(TCanvas& c, bool hasPoint) override;
  // One copy shifted by offset; the lines from each node to connect to its
  // copy at offset.
  void DrawCopy(TCanvas& c, const TVector3& offset);
  void DrawConnections(TCanvas& c, const TVector3& offset);
};

class TDragCursor : public TGrafTrafCursor {
 public:
  using TGrafTrafCursor::TGrafTrafCursor;
  void GetBoundsRect(TRect& r) override;
  void DrawCopies(TCanvas& c) override;
  void DrawMarks(TCanvas& c, bool hasPoint) override;
};

// The translate dialog shown modally; false for Cancel. gatherResult
// presets the connect choice (1: no marked node, 2: marked nodes found);
// editTolerance is the least distance. The real dialog unless replaced.
using TTranslateDialogProc = std::function<bool(TTransformChoice& choice, int32_t gatherResult, double editTolerance)>;
extern TTranslateDialogProc TranslateDialogProc;
