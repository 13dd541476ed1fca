// The angle dimension tool: two legs, each given by two points (a node, a
// free point, or a line giving two at once), then the arc's place; the
// cursor chooses which of the four angles about the legs' meeting point the
// arc shows. Each placement is one undo step.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GeomTaszk.h"
#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/KottaLayout.h"
#include "edit/geometry/KottaTaszk.h"

class TfrmKotta;
class TSzogKottaTaszk;

// The preview: the legs while they are given, then the arc and its label.
class TSzogKottaCursor : public TGrafCspCursor {
 public:
  TSzogKottaCursor(TSzogKottaTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;
  void GetBoundsRect(TRect& r) override;
  void Detach() { owner_ = nullptr; }

 private:
  // Draws the preview (c nullptr: only measures it); the rectangle it covers.
  TRect Render(TCanvas* c);
  TSzogKottaTaszk* owner_;
};

class TSzogKottaTaszk : public TKottaKindTaszk {
 public:
  static constexpr int32_t kTextStatus[5] = {5391, 5392, 5393, 5394, 5395};
  static constexpr int32_t kTextStep = 107;

  explicit TSzogKottaTaszk(int32_t level);
  ~TSzogKottaTaszk() override;

  // Points given (State), 0 to 4; 4 waits for the arc's place.
  // Unit normal of the legs' plane, set with the fourth point.
  TVector3 PlaneNormal{0, 0, 1};
  // The last arc laid out through the cursor; storing takes its radius and
  // sector when the cursor has none at the moment.
  TAngleLayout Layout{};
  bool HasLayout = false;

  void Start() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  void HandleClick() override;
  void Reset() override;
  int32_t PlaceState() const override { return 4; }
  // Lays the arc out through the cursor's point; false (the last layout
  // kept) when there is none.
  bool UpdateLayout();
  // Stores the working record; true when a record was added.
  bool Store();

 private:
  void HandleClickAt();
  // The cursor's point taken into the legs' plane (along the view's depth
  // axis in an axis view, else along the normal).
  bool PlanePoint(TVector3& c) const;
};
