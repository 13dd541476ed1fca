/*
 * Answers a filter's questions about what is on screen from whichever view is active at that
 * moment. Each answer goes from the desktop to its active view. Without a desktop or view, parts
 * display counts as off, objects count as shown, and the part flag update does nothing.
 */
#include "tables/model/KorvFilter.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// Looks the active view up at every call: views come and go while a filter
// lives.
class TActiveFilterView final : public TFilterView {
 public:
  bool PartsDisplay() const override {
    const TViewData* v = View();
    return v && v->GetSwitch(swPartsDisplay) != 0;
  }
  bool NodeShown(int64_t i) const override { return !View() || View()->IsNodeShown(i); }
  bool LineShown(int64_t i) const override { return !View() || View()->IsLineShown(i); }
  bool SurfaceShown(int64_t i) const override { return !View() || View()->IsSurfaceShown(i); }
  bool DomainShown(int64_t i) const override { return !View() || View()->IsDomainShown(i); }
  bool InterfaceShown(int64_t i) const override { return !View() || View()->IsInterfaceShown(i); }
  void UpdatePartFlags() override {
    if (TViewData* v = View()) v->DispatchChanges(TViewChangeSet{7});
  }

 private:
  static TViewData* View() {
    TModellViewDesktop* d = TModellViewDesktop::Current();
    return d ? d->ActiveView() : nullptr;
  }
};

}  // namespace

// The shared instance holds no data, so one reference serves callers across changes of view.
TFilterView& ActiveFilterView() {
  static TActiveFilterView view;
  return view;
}
