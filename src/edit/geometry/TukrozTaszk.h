// The mirror tool: the selection is mirrored on the plane through a line of
// two points in the active view, perpendicular to the view (its depth axis
// stays): one mirrored copy, one per pair of clicks, each from the previous
// copy, or the selection itself moves to its image.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "edit/geometry/EltolTaszk.h"
#include "edit/geometry/ForgatTaszk.h"
#include "edit/geometry/GrafTrafCursor.h"
#include "edit/geometry/GrafTrafTaszk.h"

enum TTukrozMode : uint8_t { tmCopy = 0, tmMultiple = 1, tmMove = 2 };

// The image of p on the plane through the line b-q of the in-plane axes a1,
// a2; p itself when the line is shorter than tolerance.
TVector3 MirrorPoint(const TVector3& p, const TVector3& b, const TVector3& q, int32_t a1, int32_t a2, double tolerance);

class TTukrozTaszk : public TGrafTrafTaszk {
 public:
  static constexpr int32_t kTextUndo = 13, kTextPrompt = 1124, kTextProgressMove = 1125, kTextProgressCopy = 1126,
                           kTextSecondPoint = 1127, kTextFirstPoint = 1128;

  explicit TTukrozTaszk(int32_t level = kLevelTool);

  uint8_t Mode = tmCopy;
  TVector3 BasePoint{}, SecondPoint{};
  int32_t Depth = 2, A1 = 0, A2 = 1;

  void Start() override;
  void Execute() override;
  void Cancel() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;
  void Apply() override;
  void TransformPoint(const TVector3& p, TVector3& result) override;
  void TransformPointN(const TVector3& p, int32_t n, TVector3& result) override;
  void TakeChoice(const TTransformChoice& choice);
  // The depth axis and the in-plane axes from a view of kind viewKind (a
  // perspective view keeps them as they are, before the first click Z).
  void FollowView(uint8_t viewKind);
};

class TTukrozCursor : public TGrafTrafCursor {
 public:
  using TGrafTrafCursor::TGrafTrafCursor;
  void GetBoundsRect(TRect& r) override;
  void DrawCopies(TCanvas& c) override;
  void DrawMarks(TCanvas& c, bool hasPoint) override;
};

// The mirror dialog shown modally; false for Cancel. The real dialog unless replaced.
using TMirrorDialogProc = std::function<bool(TTrafChoice& choice, int32_t gatherResult, bool background)>;
extern TMirrorDialogProc MirrorDialogProc;
