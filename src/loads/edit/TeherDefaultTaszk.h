// The loads page's idle task: the model views' idle behaviour with loads,
// rulers and dimension lines draggable; a click on one object makes it the
// selection (a selected one keeps the selection) and opens the load tool
// that edits its loads in the current load case: the node load or node
// mass tool for a node, the bar load tool of the load nearest the click for
// a bar, the surface tool by the loads present for a surface element or a
// domain, the edge load tool for a rib or edge carrying one, the support
// displacement tool for a support, and the tool of a picked load's kind.
// In seismic load cases only a node opens something: its mass tool. The
// line load tool on domains starts as the main window's action.
#pragma once

#include <cstdint>

#include "ui/tasks/DefaultTaszk.h"

class TKorvDataBase;

// What the page asks of the loads of one case.
// The load kind whose tool a bar opens: of the load nearest the position x
// from the element's start (x < 0: no position), else by the kinds
// present; load gets the nearest load (0 when chosen by presence).
int32_t FindBarLoadKind(const TKorvDataBase& db, int32_t loadCase, int32_t line, double x, int32_t& load);
// The surface element carrying a surface edge load on an edge made by the
// line (the first by number); 0 when none.
int32_t FindEdgeLoadSurface(const TKorvDataBase& db, int32_t loadCase, int32_t line);
bool NodeHasMass(const TKorvDataBase& db, int32_t node);
// A node load on the node, or a support displacement of a support that
// stands on it.
bool NodeHasLoad(const TKorvDataBase& db, int32_t loadCase, int32_t node);

// The tools the page opens.
enum class TLoadTool : uint8_t {
  None, NodeLoad, NodeMass, BarConcentrated, BarDistributed, BarThermal, BarPrestress, BarLengthChange,
  BarInfluenceLine, SurfaceDistributed, SurfaceThermal, SurfaceEdge, SupportDisplacement, ConcentratedSurface,
  DomainLine
};

class TTeherDefaultTaszk : public TDefaultTaszk {
 public:
  static constexpr int32_t kLoadsPage = 2;

  explicit TTeherDefaultTaszk(int32_t level = kLevelPage);
  ~TTeherDefaultTaszk() override;

  void Start() override;
  void EditObject(const TAzonositasRec& hit) override;

  // The queries above in the current load case of the model.
  int32_t FindBarLoadKind(int32_t line, double x, int32_t& load) const;
  int32_t FindEdgeLoadSurface(int32_t line) const;
  bool NodeHasMass(int32_t node) const;
  bool NodeHasLoad(int32_t node) const;
  int32_t CurrentLoadCase() const;

 protected:
  // Creates the tool (level 2) and starts it; given load: the load the
  // concentrated and distributed bar load tools edit (0: none).
  virtual void StartLoadTool(TLoadTool tool, int32_t givenLoad);

 private:
  void EditNodeLoad(int32_t node);
  void EditNodeMass(int32_t node);
  void EditBarLoad(const TAzonositasRec& hit);
  void EditSurfaceLoad(const TAzonositasRec& hit);
  void EditLoad(const TAzonositasRec& hit);
  void EditRibOrEdge(const TAzonositasRec& hit, bool ribFallsBackToBar);
  int32_t SurfaceLoadKind(int32_t surface) const;
  int32_t DomainLoadKind(int32_t domain) const;
  // Makes the object of kind and index the selection unless it is selected.
  void MakeSelection(uint8_t kind, int32_t index);
  uint8_t CurrentCaseKind() const;
};
