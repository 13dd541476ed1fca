// The base of every result drawing: the model drawing's traversal with each
// element drawn with its result. It asks the view for the results it shows
// at set-up, keeps the shown component's unit, and reads the view's value
// buffers, deformation factor and colour scale through bounded reads that
// leave out what is not a finite number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "graphics/drawing/StdDrawing.h"

class TMertekObj;
class TViewPanel;

// Paint styles and drawing colours of the result drawings.
constexpr int32_t kResultLabelStyle = 51;
constexpr int32_t kDeformedStyle = 52;
constexpr int32_t kDeformedColour = 85;
constexpr int32_t kResultLabelColour = 86;
constexpr int32_t kSecondLabelColour = 87;

// The display kinds of a view's result display.
enum TResultDisplayKind : uint8_t {
  rdNone = 0,
  rdDiagram = 1,
  rdIsoLines = 2,
  rdIsoSurfaces = 3,
  rdSections = 4,
  rdRelief = 5,
};
inline bool IsIsoDisplayKind(uint8_t kind) { return kind == rdIsoLines || kind == rdIsoSurfaces || kind == rdRelief; }

class TResultDrawing : public TStdDrawing {
 public:
  TResultDrawing(TPaintDevice* device, TViewPanel* view);

  TViewPanel* const Panel;
  // The unit of the shown component, taken at every set-up; value labels are
  // written in it.
  const TMertekObj* Unit = nullptr;

  // With a result display kind: the family's own set-up (its request to the
  // view and the unit), then the model drawing's.
  void PrepareDraw() override;

  // --- what the drawing reads of its view ---
  uint8_t DisplayKind() const;
  // Results drawn on the displaced shape (the view's positions are displaced).
  bool OnDisplaced() const;
  // The entries shown at once (two for an envelope) and the result number of the first.
  int32_t EntryCount() const;
  int32_t FirstEntry() const;
  bool LabelsAllowed() const { return (Parts & kPartLabels) != 0; }
  // The value of a node in entry i of the node buffer; false outside the
  // buffer and for a value that is not finite.
  bool NodeValue(int32_t entry, int64_t node, float& value) const;
  // The node holds an extreme of entry i.
  bool NodeIsExtreme(int32_t entry, int64_t node) const;
  // The points of a line in entry i of the line buffer as (position, value)
  // ordinate pairs, at most `limit` of them, and its end-label flags; false
  // without points. A run holding a value that is not finite gives none.
  struct TLineRun {
    std::vector<float> Ordinates;
    bool StartLabel = false, EndLabel = false;
    int32_t Count() const { return int32_t(Ordinates.size() / 2); }
  };
  bool LineRun(int32_t entry, int64_t line, TLineRun& run, size_t limit = 255) const;
  // The nine values of a surface element in entry i; false outside the buffer.
  bool SurfaceRun(int32_t entry, int64_t surface, std::array<float, 9>& values) const;
  bool SurfaceMarks(int32_t entry, int64_t surface, std::array<uint8_t, 9>& marks) const;
  // The scale of displacements in the deformed shape of the view's analysis kind.
  double DeformationFactor() const;
  // The translation of a node in entry i; false when the view's results
  // hold none or it is not finite.
  bool NodeTranslation(int32_t entry, int64_t node, TVector3& t) const;
  // A value in the drawing's unit, with the unit's name by switch 56.
  std::string ValueText(double value) const;

 protected:
  // The family's set-up: its request to the view, the component's unit.
  virtual void SetupResult() = 0;
  // Asks the view to bring the results of the bits up to date.
  void RequestResults(std::initializer_list<int> bits) { Dispatch(ViewBits(bits)); }
  // The caption's unit of the shown component into Unit.
  void TakeComponentUnit();
  // The structure with the surfaces first, so that lines coloured by value stand on their bands.
  void StepSurfacesFirst();
  // In an iso display kind, the current surface coloured by its first entry's
  // values; false (nothing drawn) when a value is missing or not finite.
  bool DrawSurfaceIsoMap();
  // The value labels of every entry at the current surface's points, in the
  // paint style given, when labels are shown.
  void DrawSurfaceEntryLabels(int32_t style);
};
