// The tools that put one value on the selected trusses and beams of the
// current load case, one load per bar: a length change or a tensioning
// force. All their work runs in Start through their modal dialog; each OK
// is one undo step named with the value, and the tool ends with nothing
// selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "loads/edit/BarValueLoads.h"
#include "loads/edit/LoadDialogTaszk.h"

template <class TDialog>
class TBarValueLoadTaszk : public TLoadDialogTaszk<TDialog, TBarValueLoadValues> {
 public:
  TBarValueLoadTaszk(int32_t level, const TBarValueLoadKind& kind);
  ~TBarValueLoadTaszk() override;

  void Start() override;

  std::string UndoStepName() override;
  void ApplyLoads() override;
  bool RunLoadPick(int32_t code) override;
  bool CopyFromPicked() override;

  // A truss or beam is selected, through the modal selection when none
  // was; false when none is, or the tool ended meanwhile.
  bool EnsureBarSelection();

  TBarValueLoads* Loads() const { return loads_.get(); }

 private:
  const TBarValueLoadKind& kind_;
  std::unique_ptr<TBarValueLoads> loads_;
};

class TfrmRudHosszvTeh;
class TfrmRudFeszTeh;
extern template class TBarValueLoadTaszk<TfrmRudHosszvTeh>;
extern template class TBarValueLoadTaszk<TfrmRudFeszTeh>;

// The bar length-change tool: an imposed length change ΔL (kinds 12, 7).
class TRHosszvaltTeherTaszk : public TBarValueLoadTaszk<TfrmRudHosszvTeh> {
 public:
  explicit TRHosszvaltTeherTaszk(int32_t level);
  ~TRHosszvaltTeherTaszk() override;
};

// The bar tension tool: a tensioning force F (kinds 11, 6).
class TRFeszTeherTaszk : public TBarValueLoadTaszk<TfrmRudFeszTeh> {
 public:
  explicit TRFeszTeherTaszk(int32_t level);
  ~TRFeszTeherTaszk() override;
};
