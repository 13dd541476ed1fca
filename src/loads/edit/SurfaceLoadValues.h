// What the surface and edge load tools share: the element classes that say
// which components a surface element carries (membranes in their plane,
// plates across it, shells both), the direction of a stored load as one
// code, and the set-up and result of the dialog both tools ask their values
// in. Everything here works without a display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Load kinds of a surface element's and a domain's distributed load.
constexpr uint8_t kSurfaceLoadKind = 16, kDomainLoadKind = 26;

// Element classes; a set of classes is their bitwise union.
constexpr uint8_t kClassMembrane = 1, kClassPlate = 2, kClassShell = 4;
// The class of a surface element or domain kind (0 for a plain surface).
uint8_t ElementClass(uint8_t kind);

// The direction of a stored load: 3 local, 2 global along the surface,
// 1 global on the projection.
int32_t DirectionCode(uint8_t letter, uint8_t projection);
// Folds a direction code into the one merged over the loads: 0 none yet,
// 1-3 all alike, 4 they differ.
void FoldDirection(int32_t& common, int32_t code);
// The dialog's direction (0 along, 1 projected, 2 local, -1 none) that a
// merged direction opens with in modify mode.
int32_t ModifyDirectionOf(int32_t common);
// The stored letter and projection byte of a dialog direction: -1 keeps them.
uint8_t LetterOfDirection(int32_t direction);
uint8_t ProjectionOfDirection(int32_t direction);
// The dialog direction of a stored letter and projection byte.
int32_t DirectionOfLoad(uint8_t letter, uint8_t projection);

// Which of the three components a class set offers: x and y for membranes
// and shells, z for plates and shells, each only while no other class is in
// the set.
bool OffersInPlane(uint8_t classes);
bool OffersNormal(uint8_t classes);

// The dialog's set-up from its tool, and what the user chose on OK. Values
// are in internal units: force per area for the surface dialog, force per
// length for the edge dialog.
struct TSurfaceLoadDialogValues {
  // --- Set by the tool before the first showing ---
  bool ModifyMode = false;  // the mode to open with; the dialog follows the user's switch
  bool DefineEnabled = true;
  bool ModifyEnabled = false;
  bool TickAll = false;  // modify mode opens with every enabled box ticked
  // rb1 (global along), rb2 (global projected), rb3 (local), then x, y, z.
  std::array<bool, 6> DefineEnables{};
  std::array<bool, 6> ModifyEnables{};
  int32_t DefineDirection = 0;
  int32_t ModifyDirection = -1;
  // Item indices into the value lists; -1 leaves the field empty.
  std::array<int32_t, 3> DefineItems{-1, -1, -1};
  std::array<int32_t, 3> ModifyItems{-1, -1, -1};
  // The values of x, y and z in use in the load case, sorted, with 0.
  std::array<std::vector<float>, 3> Lists;
  std::string Caption;  // empty: the dialog's own

  // --- Read back from the dialog after it closed ---
  int32_t Direction = -1;
  bool Overwrite = false;
  std::array<float, 3> Values{};
  std::array<bool, 3> FieldEnabled{};
  std::array<bool, 3> Ticked{};  // modify mode: the component is written
  bool DirectionTicked = false;  // modify mode: the direction is written
};

// A picked load as the dialog takes it: the components its element carries,
// their mean values and its direction.
struct TSurfaceLoadPicked {
  std::array<bool, 3> Fields{};
  std::array<float, 3> Values{};
  int32_t Direction = 2;
};

// The index of the value in a sorted value list, -1 when it is not there.
int32_t IndexInList(const std::vector<float>& list, float value);

class TDBFeluletObj;
// The number a surface element is known by (its element number; its index
// while it has none).
int32_t SurfaceElementNumber(const TDBFeluletObj& surfaces, int64_t s);

// The caption of component c (0..2) in a step text, global or local.
std::string SurfaceComponentCaption(int32_t c, bool global);
