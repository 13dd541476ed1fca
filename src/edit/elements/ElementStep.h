// The undo frame of one run of an element tool: the snapshot is taken
// before anything changes (also before what a pick or a build does), the
// step is committed only when a record really changed, and every other
// way out (Cancel, a fault in the middle of an apply or a meshing) puts the
// model back as the snapshot holds it, so a half-written change never
// stays without its undo step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TDataBaseUndo;

// The table groups an element edit touches.
constexpr uint16_t kElementUndoMask = 0x189E;

class TElementStep {
 public:
  // beforeCommit: what must happen before a step is stored (the desktop
  // closes the step of the tool that owned the last one).
  TElementStep(TDataBaseUndo& undo, const std::string& name, uint16_t mask = kElementUndoMask,
               std::function<void()> beforeCommit = {});
  // Still open: the model goes back to the snapshot.
  ~TElementStep();
  TElementStep(const TElementStep&) = delete;
  TElementStep& operator=(const TElementStep&) = delete;

  // Stores the step (name: the step's new name, empty keeps the first)
  // followed by a blank and the summary when it is not empty.
  void Commit(const std::string& name, const std::string& summary);
  // The model back to the snapshot.
  void RollBack();
  // Nothing changed: the snapshot is forgotten, the model stays.
  void Drop();
  bool Open() const { return open_; }

 private:
  TDataBaseUndo& undo_;
  std::function<void()> beforeCommit_;
  bool open_ = true;
};

// Runs work inside the step: when it throws, the model goes back to the
// snapshot before the fault passes on.
void RunAllOrNothing(TElementStep& step, const std::function<void()>& work);
