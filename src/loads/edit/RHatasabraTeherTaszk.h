// The influence-line load tool: the one load of an influence-line case, a
// relative displacement or rotation at a cross-section of one truss or
// beam. It asks for a single bar when none or several are selected, shows
// its dialog once, and an OK writes the load over the case's first one as
// one undo step; the tool ends with nothing selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/LoadDialogTaszk.h"
#include "loads/edit/RHatasabraTeherLoads.h"

class TfrmHatasabra;

class TRHatasabraTeherTaszk : public TLoadDialogTaszk<TfrmHatasabra, TRHatasabraValues> {
 public:
  explicit TRHatasabraTeherTaszk(int32_t level);
  ~TRHatasabraTeherTaszk() override;

  void Start() override;

  std::string UndoStepName() override;
  void ApplyLoads() override;

  // Exactly one truss or beam is selected: several are cleared and one is
  // asked for until at most one is chosen. False when none is, or the tool
  // ended meanwhile.
  bool EnsureSingleBar();

  TRHatasabraTeherLoads* Loads() const { return loads_.get(); }

 private:
  std::unique_ptr<TRHatasabraTeherLoads> loads_;
};
