// The analysis preparation of one pass: turns the model database into the
// calculation model of the calculation window, renumbers its nodes and
// writes the solver input.
#pragma once

#include <cstdint>

class TCalcWindow;

class TSzamElokObj {
 public:
  explicit TSzamElokObj(TCalcWindow& window) : window_(window) {}

  // Sorts the model's supports, lines, interfaces and surface elements into
  // the window's element lists and counts what the solver needs beyond them.
  void CollectEntities();
  // Middle, centre, release, offset and interface nodes with their links;
  // false when stopped. Bad references are refused naming the entity.
  bool BuildCalcModel();
  // Restrains every degree of freedom of a model node that nothing uses.
  void CompleteDegreesOfFreedom();
  // Node renumbering for a small profile.
  bool Renumber();

  static uint8_t TranslationMask();

  TCalcWindow& Window() const { return window_; }
  // Analysis types 3 and 4 write a second input file.
  bool SecondFile = false;
  bool NonlinearBehaviour = false;

 private:
  // Every 100 items: whether the run is to end.
  bool StopEvery100(int64_t item);
  // A new rigid body for node c when it has none; the body's index.
  int32_t RigidBodyOf(int32_t c);

  TCalcWindow& window_;
};
