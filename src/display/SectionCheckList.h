// The section lines list of the result display dialogs: the choice's
// sections with their ticks, a click anywhere on a row flips its tick, and
// the list greyed unless the display kind draws sections.
#pragma once

#include <vector>

#include "display/ResultDisplayChoice.h"

class TCheckListBox;

class TSectionCheckList {
 public:
  // Takes over the list's click events.
  explicit TSectionCheckList(TCheckListBox* list);

  // Lists the sections with their ticks and keeps the ticks as they were.
  void Fill(const std::vector<TSectionRow>& sections);
  // Enables the list for a display of sections, else greys it. False when
  // sections are asked for but the model has none (told when tell is set).
  bool ShowFor(bool sections, bool tell);
  // Reads the ticks into the sections.
  void Read(std::vector<TSectionRow>& sections) const;
  // Whether a tick differs from the one listed.
  bool Changed() const;

 private:
  TCheckListBox* list_;
  std::vector<bool> listed_;
  // The box's own click comes before the row's click: the row leaves it.
  bool checkClicked_ = false;
};
