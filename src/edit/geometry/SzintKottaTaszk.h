// The level-mark tool: a symbol at a point of the model labelled with the
// point's coordinate along the gravity axis. In a view along the gravity axis
// a plan mark (one click); in every other view an elevation mark (the point,
// then where the symbol goes along the view's horizontal). A mark is bound
// to what it was placed on: the domain holding the point when there is one,
// else the node, line or surface element. Each placement is one undo step.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/KottaTaszk.h"

class TSzintKottaTaszk;
class TViewPanel;

// What a level mark or a label is bound to: kind 0 node (index 0: a free
// point), 1 to 3 line, 4 surface element, 5 domain.
struct TDimensionHost {
  uint8_t Kind = 0;
  int32_t Index = 0;
  TVector3 Point{};
};

// r cut to the cursor's view (empty outside it).
void ClipToView(const TTaskCursor& cursor, TRect& r);

// The preview of the mark the next click would place.
class TSzintKottaCursor : public TGrafCspCursor {
 public:
  static constexpr int32_t kPlanSize = 5, kElevationSize = 7;

  TSzintKottaCursor(TSzintKottaTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;
  void GetBoundsRect(TRect& r) override;
  void Detach() { owner_ = nullptr; }

  TDimensionHost Host;
  bool Found = false;
  int32_t VerticalCoord = 3;

 private:
  // Where the preview goes: the symbol at (X, Y), the point at (AX, AY).
  struct TPreview {
    int32_t Phase = 0, X = 0, Y = 0, AX = 0, AY = 0;
    bool Plan = false;
    std::string Label;
  };
  bool Layout(TPreview& l);
  TSzintKottaTaszk* owner_;
};

class TSzintKottaTaszk : public TKottaKindTaszk {
 public:
  static constexpr int32_t kTextPlanStatus = 5400, kTextElevationStatus = 5401, kTextPlanStep = 109,
                           kTextElevationStep = 111;

  explicit TSzintKottaTaszk(int32_t level);
  ~TSzintKottaTaszk() override;

  // State is the phase of an elevation mark: 0 waiting for the point, 1 for
  // the symbol's place. Anchor: the point, kept between the two clicks.
  TVector3 Anchor{};
  TDimensionHost AnchorHost;

  void Start() override;
  void Activate() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  void HandleClick() override;
  void Reset() override;
  // Dimension lines are never picked for a mark or a label.
  int32_t PlaceState() const override { return -1; }
  // Esc ends the dimension tool in every phase (a half-placed mark goes).
  void Cancel() override;

  // The object under the cursor of task: the single hit or the front one of
  // several, a free point without hits (when the cursor has a model point);
  // the domain holding it preferred. False when nothing is found.
  static bool IdentifyHost(const TKottaKindTaszk& task, TDimensionHost& host);
  // The domain rule alone: a node, line or surface element inside a domain
  // gives the domain (kind 5); kind 41 without one gives the element (4).
  static void PreferDomain(TKorvDataBase& db, TDimensionHost& host);
  // The level tool in force: 4 in a general view, else the window's (3 or 4).
  int32_t ToolKind() const;
  // The horizontal axis of the model whose unit step from p looks most
  // horizontal on the screen (the first on a tie).
  int32_t ChooseTextCoord(const TVector3& p) const;
  // The gravity axis (1..3).
  int32_t VerticalCoord() const;

 private:
  // Stores the working record; true when a record was added.
  bool Store(int32_t stepText);
};

// The model's vertical axis (1..3), the axis of the gravity direction; Z
// when the model gives none.
int32_t GravityAxis(const TKorvDataBase* db);
// Whether view looks along the model's gravity axis (a plan view).
bool IsPlanView(const TViewPanel* view, int32_t verticalCoord);
