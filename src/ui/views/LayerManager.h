// The work behind the layer manager: the model's own drawing layers and the
// layers of the imported DXF drawings, their visibility and identifiability
// in the views, their pens and names, and adding, deleting and clearing them.
// The manager window lists and picks; every change happens here, on the
// model and the views at once, so that the window's undo step can take it
// back whole.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/background/LayerListFile.h"

class TGeomList;
class TModellViewDesktop;
class TViewPanel;

// How many of a file's layers have a state: none, all or some of them.
enum TLayerShare : int32_t { lsNone = 0, lsAll = 1, lsSome = 2 };

// Which pen values the items of a layer take back from the layer.
struct TPenFromLayer {
  bool Color = true, PenStyle = true, Width = true;
};

class TLayerManager {
 public:
  explicit TLayerManager(TModellViewDesktop& desktop);

  // Visibility and identifiability change in every view when set, else in
  // the active view only.
  bool AllViews = false;
  // Views are drawn again after each change when set.
  bool Refresh = true;
  // Something changed the model since the manager was made.
  bool Changed = false;

  TGeomList& Geometry() const;
  TLayerRec Layer(int32_t layer) const;
  std::string LayerName(int32_t layer) const;

  // Own layers as layer indexes, sorted by name; a DXF file's layers as
  // positions in its list (1-based), sorted by name.
  std::vector<int32_t> SortedOwnLayers() const;
  std::vector<int32_t> SortedFileLayers(int32_t file) const;
  // The layer indexes of a DXF file (0-based), in list order.
  std::vector<int32_t> FileLayers(int32_t file) const;
  int32_t FileLayer(int32_t file, int32_t position) const;
  std::string FilePath(int32_t file) const;
  int32_t FileCount() const;
  int32_t OwnLayerCount() const;

  // ---- visibility and identifiability ----
  bool IsVisible(int32_t layer) const;
  bool IsIdentifiable(int32_t layer) const;
  // Over the file's layers in the active view.
  TLayerShare FileVisibility(int32_t file) const;
  TLayerShare FileIdentifiability(int32_t file) const;
  // Visible -> hidden and not identifiable; hidden -> visible.
  void ToggleVisible(int32_t layer, bool own);
  // Identifiable -> not; otherwise identifiable and visible.
  void ToggleIdentifiable(int32_t layer, bool own);
  // None visible -> all visible; otherwise all hidden and not identifiable.
  void ToggleFileVisible(int32_t file);
  // None identifiable -> the visible ones identifiable; otherwise none.
  void ToggleFileIdentifiable(int32_t file);

  // ---- pens ----
  void SetColor(const std::vector<int32_t>& layers, uint32_t color);
  void SetPenStyle(const std::vector<int32_t>& layers, uint8_t style);
  void SetLineWeight(const std::vector<int32_t>& layers, float weight);
  // Whether all the layers share the value (false for none).
  bool SameColor(const std::vector<int32_t>& layers) const;
  bool SamePenStyle(const std::vector<int32_t>& layers) const;
  bool SameLineWeight(const std::vector<int32_t>& layers) const;
  // The points, lines and arcs on the layers take the chosen values from
  // their layer again; true when an item changed.
  bool TakePenFromLayer(const std::vector<int32_t>& layers, const TPenFromLayer& which);

  // ---- names ----
  // Not empty and no other entry of the own group (the structure entry
  // included) has it; exact comparison.
  bool IsOwnNameAllowed(int32_t layer, const std::string& name) const;
  // Not empty and no other layer of the same file has it.
  bool IsFileLayerNameAllowed(int32_t file, int32_t layer, const std::string& name) const;
  // Stored cut to 32 bytes on a character boundary.
  void Rename(int32_t layer, const std::string& name);
  // The path a typed text stands for: itself with full paths shown, else
  // the file's folder followed by the text.
  std::string TypedPath(int32_t file, const std::string& typed, bool fullPath) const;
  // Not empty, no "*" or "?", no trailing separator, no other file has it.
  bool IsPathAllowed(int32_t file, const std::string& path) const;
  // Renames the entry only: no file is made, opened or moved.
  void SetFilePath(int32_t file, const std::string& path);

  // ---- adding and deleting ----
  // The base text followed by one more than the largest number after it
  // among the own group's names (case ignored); the layer index.
  int32_t AddOwnLayer();
  void DeleteLayers(const std::vector<int32_t>& layers);
  void DeleteFile(int32_t file);
  void ClearAllOwn();
  void ClearAllDxf();
  // Own layers holding no background item and no dimension line; the count.
  int32_t ClearEmptyOwn();
  // DXF layers holding no background item, and files left without layers:
  // (layers, files).
  std::pair<int32_t, int32_t> ClearEmptyDxf();

  // The views drawn again: every view, or by the visibility scope.
  void RedrawAll();
  void RedrawScope();

  // The names the own group shows besides its layers.
  static std::string StructureEntryName();
  static std::string NewLayerBaseName();

 private:
  template <class F>
  void ForScope(F&& f) const;
  void PutLayer(int32_t layer, const TLayerRec& r);
  void SetStates(TViewPanel& v, int32_t layer, bool own, bool visible, bool identifiable);
  // Items on each layer (index 0 unused): background points, lines, arcs;
  // with dimension lines when asked.
  std::vector<int64_t> ItemsPerLayer(bool withDimensions) const;

  TModellViewDesktop& desktop_;
};
