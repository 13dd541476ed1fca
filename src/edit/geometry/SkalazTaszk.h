// The scale tool: the selection is scaled about a centre with one factor per
// global axis, the ratio of a target's to a reference point's distance from
// the centre along it; scaled copies by increment or by division, one per
// click, or the selection itself resized.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "edit/geometry/EltolTaszk.h"
#include "edit/geometry/ForgatTaszk.h"
#include "edit/geometry/GrafTrafCursor.h"
#include "edit/geometry/GrafTrafTaszk.h"

enum TSkalazMode : uint8_t { smIncrement = 0, smDivision = 1, smMultiple = 2, smResize = 3 };

// The factors along X, Y, Z from the centre c, the reference q and the mouse
// m; an axis where q lies on c, or m on q, keeps factor 1.
std::array<double, 3> ScaleFactors(const TVector3& c, const TVector3& q, const TVector3& m, double tolerance);
// The undo step suffix: "(50%; 50%; 100%)" with the count by mode.
std::string ScaleUndoSuffix(int32_t mode, const std::array<double, 3>& factors, int32_t n);

class TfrmSkSzorzo;

class TSkalazTaszk : public TGrafTrafTaszk {
 public:
  static constexpr int32_t kTextUndo = 14, kTextPrompt = 1129, kTextProgressResize = 1130, kTextCentre = 1131,
                           kTextReference = 1132, kTextTarget = 1133;

  explicit TSkalazTaszk(int32_t level = kLevelTool);
  ~TSkalazTaszk() override;

  uint8_t Mode = smIncrement;
  int32_t N = 1;
  std::array<double, 3> Factors{1, 1, 1}, CurrentFactors{1, 1, 1}, Reductions{0, 0, 0};
  TVector3 Centre{}, Reference{}, CurrentPoint{};
  bool FactorsTyped = false;
  // The floating factor window, shown while the target is asked.
  TfrmSkSzorzo* FactorWindow = nullptr;

  void Start() override;
  void Execute() override;
  void Cancel() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void KeyPress(TTaskPanel* panel, char32_t& ch, TShiftState shift) override;
  void GetStatusText(std::string& text) override;
  void Apply() override;
  void MoveSelection() override;
  void TransformPoint(const TVector3& p, TVector3& result) override;
  void TransformPointN(const TVector3& p, int32_t n, TVector3& result) override;
  void TakeChoice(const TTransformChoice& choice);
  // The factors to the mouse at point and the reductions per copy.
  void UpdateFactors(const TVector3& point);
  // Factors typed in percent, as the factor window's Enter gives them.
  void TypeFactors(const std::array<double, 3>& percent);
  void SetReductions();

 private:
  void ShowFactorWindow(bool show);
};

class TSkalazCursor : public TGrafTrafCursor {
 public:
  using TGrafTrafCursor::TGrafTrafCursor;
  void GetBoundsRect(TRect& r) override;
  void DrawCopies(TCanvas& c) override;
  void DrawMarks(TCanvas& c, bool hasPoint) override;
};

// The scale dialog shown modally; false for Cancel. The real dialog unless replaced.
using TScaleDialogProc = std::function<bool(TTrafChoice& choice, int32_t gatherResult, bool background)>;
extern TScaleDialogProc ScaleDialogProc;
