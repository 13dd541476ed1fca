// The result display state of a view and its colour scales: which analysis,
// case, envelope, component and display kind the view shows, and for each
// component its colour levels, level count, scale mode and scale factor.
// The operations here change no picture; the view adds the invalidation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// At most 29 levels: the band colours reversed for a colour map take two
// entries more than the level count in a table of 31.
constexpr int32_t kMaxColourCount = 29;
constexpr int32_t kComponentCount = 200;

#pragma pack(push, 1)
// The state of one result page of the main window.
struct TPageRecord {
  uint8_t AnalysisKind = 0;
  uint8_t DisplayKind = 0;
  uint8_t DeformedMode = 0;
  uint8_t EnvelopeKind = 0;
  int32_t Case = 1;
  int32_t Step = 1;
  int32_t Component = 1;
};
#pragma pack(pop)
static_assert(sizeof(TPageRecord) == 16);

using TLevels = std::array<float, 31>;

// The drawing class code of a component group; 0 for a group without one.
uint8_t DrawingKindOfGroup(int32_t group);
// The change bit of a component group for the view's dispatcher; -1 for none.
int32_t ChangeBitOfGroup(int32_t group);
// A colour count from settings or records, kept within 0 to 29.
int32_t ClampColourCount(int32_t n);

struct TResultDisplayState {
  int32_t ColourCount = 15;
  TLevels Levels{};
  std::array<int32_t, 31> Colours{};
  uint8_t PaletteVariant = 0;
  uint8_t ScaleMode = 3;
  std::array<TLevels, kComponentCount> ComponentLevels{};
  std::array<uint8_t, kComponentCount> ComponentModes{};
  std::array<int32_t, kComponentCount> ComponentCounts{};
  double LevelStep = 0;
  uint8_t RenderMode = 0;
  int32_t ResultNumber = 1;
  int32_t LayerCount = 1;
  int32_t CaseId = 1;
  int32_t RequestedCase = 1;
  int32_t Step = 1;
  uint8_t DisplayKind = 0;
  uint8_t DrawingKind = 0;
  uint8_t DeformedMode = 0;
  uint8_t AnalysisKind = 0;
  uint8_t EnvelopeKind = 0;
  int32_t Component = 1;
  bool PageStateOn = true;
  std::array<TPageRecord, 5> PageRecords{};
  std::array<float, kComponentCount> ComponentScale{};

  TResultDisplayState();

  int32_t ComponentGroup() const;
  bool UsesColourLegendState() const;
  int32_t ReinforcementLegendKind() const;
  uint8_t EffectiveDisplayKind() const;
  // The layer count of the value buffers for the component and envelope.
  void UpdateLayerCount();
  float GetScaleFactor(int32_t component) const;
  // Sets the factor of the component's family; false when nothing changed.
  bool StoreScaleFactor(int32_t component, float value);

  uint8_t GetComponentScaleMode(int32_t component) const;
  int32_t GetComponentColourCount(int32_t component) const;
  bool GetComponentLevels(int32_t component, TLevels& levels) const;
  // Store one component's table entry (and the current scale when it is the
  // shown component); false when nothing changed or the component is not 1 to 190.
  bool StoreComponentScaleMode(int32_t component, uint8_t mode);
  bool StoreComponentColourCount(int32_t component, int32_t count);
  bool StoreComponentLevels(int32_t component, const TLevels& levels);

  // Levels from the ranges of the shown component over the whole model
  // (m, M) and over the shown parts (pm, pM).
  void ComputeLevels(uint8_t mode, int32_t n, TLevels& levels, float m, float M, float pm, float pM);
  void ReverseColours();
  void ScaleLevels(float factor);
  int32_t LevelIndex(double value) const;
  int32_t ColourOf(double value) const { return Colours[size_t(LevelIndex(value))]; }
};
