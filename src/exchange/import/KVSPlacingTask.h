// The placing step of a model merge: the other model, read into a model of
// its own, follows the cursor in the active view with its base point on
// the cursor, until a pick places it or Esc gives up the merge.
#pragma once

#include <memory>
#include <string>

#include "edit/geometry/GeomTaszk.h"
#include "exchange/import/KVSPlacing.h"
#include "ui/tasks/tskKorv.h"

class TKorvDataBase;

// Draws the lines of the held model and its isolated nodes moved to the cursor.
class TKVSCursor : public TViewCursor {
 public:
  // The drawing colour table's entry of the tool shapes.
  static constexpr int32_t kShapeEntry = 68;

  TKVSCursor(TTaskObj* task, TCursorViewInfo* viewInfo);

  // Not owned: the placing task's model and what it knows of it.
  TKorvDataBase* Model = nullptr;
  const TKVSPlacing* Placing = nullptr;

  void Draw() override;
  void GetBoundsRect(TRect& r) override;

 private:
  TVector3 At() const { return HasMark ? MarkPoint : Point; }
};

class TKVSElhelyezoTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kLevelPlacing = 3;

  explicit TKVSElhelyezoTaszk(const std::string& fileName);
  ~TKVSElhelyezoTaszk() override;

  std::string FileName;
  // True from creation until a pick or a cancel.
  bool Running = true;
  bool Result = false;
  TVector3 Picked{};
  TVector3 Vector{};

  const TKVSPlacing& Placing() const { return placing_; }
  TKorvDataBase* Model() const { return model_.get(); }

  void Start() override;
  void InitCursor() override;
  void Execute() override;
  void Cancel() override;

 private:
  std::unique_ptr<TKorvDataBase> model_;
  TKVSPlacing placing_;
};
