// The idle tasks of the result pages (static results, vibration, buckling,
// reinforced concrete and steel design). Each turns the views over to its
// page's results when it starts and back to the plain model when it ends,
// enables the page's toolbar, and decides what a click on an object does:
// the values at the picked object in the value window, the result diagram
// of a bar, or the utilisation diagram of a steel design group.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "ui/tasks/DefaultTaszk.h"

class TViewPanel;

// Page kinds of the result pages.
enum TResultPageTaskKind : int32_t { ptStatic = 0, ptVibration = 1, ptBuckling = 2, ptConcrete = 3, ptSteel = 4 };

// The work page (3 to 7) of a result page kind, and back (-1 for a page
// that shows no results).
int32_t WorkPageOfResultPage(int32_t pageKind);
int32_t ResultPageOfWorkPage(int32_t page);

// What the result pages have in common: the start logic and the shared
// part of a click.
class TResultPageTaszk : public TDefaultTaszk {
 public:
  TResultPageTaszk(int32_t level, int32_t pageKind);
  ~TResultPageTaszk() override;

  const int32_t PageKind;
  // The page shows results; clicks act only while it is set.
  bool ResultsShown = false;

  void Start() override;
  void Activate() override;
  // A click on one identified object.
  void EditObject(const TAzonositasRec& hit) override;

  // The page's tab made the active page.
  virtual void ShowPage();
  // Decides whether results are shown and turns the views and the toolbar over.
  virtual void StartPage();

  // Shows the values at the hits (the first one queried) for the view's
  // component and first result number; false when the user stopped.
  // Replaceable so that tests can watch what a click shows.
  std::function<bool(TViewPanel& view, std::vector<TAzonositasRec>& hits)> ShowAtPoint;

 protected:
  // The click once the guide and dimension lines are handled and results are shown.
  virtual void PickResult(const TAzonositasRec& hit) = 0;
  // Whether the page's results exist (and, where asked, its tab is enabled).
  virtual bool PageResultsExist();
  // Whether the pending changes make the shown results stale.
  virtual bool StaleChangesPending();
  // The redraw requests after the start.
  virtual void RequestRedraw();
  // Just before the views enter the page.
  virtual void BeforeEnterViews() {}
  bool Show(TViewPanel& view, std::vector<TAzonositasRec> hits);
  bool ShowOne(TViewPanel& view, const TAzonositasRec& hit);
  // Every view enters the page's results.
  void EnterViews();
  // Every view prepares the results of a change bit.
  void PrepareAllViews(int32_t bit);
};

// Static results; the design pages fall back to its clicks.
class TStatEredDefaultTaszk : public TResultPageTaszk {
 public:
  explicit TStatEredDefaultTaszk(int32_t level = kLevelPage) : TStatEredDefaultTaszk(level, ptStatic) {}
  // The bar result diagram of a beam or rib; the line is selected for the
  // duration when it was not selected.
  // False when there is no diagram window to open it in.
  bool OpenBarResultDiagram(int32_t line);
  void StartPage() override;

 protected:
  TStatEredDefaultTaszk(int32_t level, int32_t pageKind) : TResultPageTaszk(level, pageKind) {}
  void PickResult(const TAzonositasRec& hit) override;
  // The smoothing-group walk at a node or line midpoint hit: one value
  // window per group of surface elements smoothed together there, of the
  // smoothed families (1 membrane, 2 moments, 3 shear); beds: only
  // elements on an elastic bed count.
  void ShowSmoothingGroups(TViewPanel& view, const TAzonositasRec& hit, const std::vector<int32_t>& families,
                           bool beds);
  // The hit of a click that one of the static rules turns into a shown one.
  void PickStatic(TViewPanel& view, int32_t component, const TAzonositasRec& hit);
  // A beam's result diagram; without a diagram window, the values of the
  // beam's section nearest to the clicked point.
  void ShowBeamResults(TViewPanel& view, const TAzonositasRec& hit);
};

class TRezgEredDefaultTaszk : public TResultPageTaszk {
 public:
  explicit TRezgEredDefaultTaszk(int32_t level = kLevelPage) : TResultPageTaszk(level, ptVibration) {}

 protected:
  void PickResult(const TAzonositasRec& hit) override;
  bool PageResultsExist() override;
  bool StaleChangesPending() override;
  void RequestRedraw() override;
};

class TStabEredDefaultTaszk : public TResultPageTaszk {
 public:
  explicit TStabEredDefaultTaszk(int32_t level = kLevelPage) : TResultPageTaszk(level, ptBuckling) {}

 protected:
  void PickResult(const TAzonositasRec& hit) override;
  bool PageResultsExist() override;
  void RequestRedraw() override;
};

class TVasDefaultTaszk : public TStatEredDefaultTaszk {
 public:
  explicit TVasDefaultTaszk(int32_t level = kLevelPage) : TStatEredDefaultTaszk(level, ptConcrete) {}
  void StartPage() override;

 protected:
  void PickResult(const TAzonositasRec& hit) override;
  void BeforeEnterViews() override;
};

class TAcelDefaultTaszk : public TStatEredDefaultTaszk {
 public:
  explicit TAcelDefaultTaszk(int32_t level = kLevelPage) : TStatEredDefaultTaszk(level, ptSteel) {}
  void StartPage() override;
  // A truss, beam or rib of a steel design group selects or unselects the whole group.
  bool LinePicked(int32_t line, bool newState, bool redraw) override;

 protected:
  void PickResult(const TAzonositasRec& hit) override;
  bool PageResultsExist() override;
  void RequestRedraw() override;
  int32_t BarCount = 0;
};

// A new idle task of a result page kind.
std::unique_ptr<TDefaultTaszk> CreateResultPageTask(int32_t pageKind);
