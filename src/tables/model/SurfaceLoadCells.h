// What the load tables of surface elements, domains and supports share: the
// element or domain a load lies on (its kind, corner count and number), the
// type text of a row (element kind, direction, image), the corner and edge
// values of the distributed and edge loads with their means and the
// uniform write, the tests that keep a load from losing its last value, and
// the display units of surface loads and support movements.
#pragma once

#include <cstdint>
#include <string>

#include "loads/data/LoadRecords.h"

class TKorvDataBase;
class TMertekObj;

// The surface element or the domain a load lies on.
struct TAreaLoadOwner {
  uint8_t Kind = 0xFF;  // element kind: 1, 2 membrane, 3 plate, 4 shell
  int32_t Corners = 4;  // corner values (and edges) a load uses: 3 or 4
  int32_t Number = 0;   // the element number of a surface, the index of a domain
  bool Triangle = false;
};

// False when the index names no surface element (or domain) of the model;
// the owner then keeps its defaults.
bool ReadLoadSurface(TKorvDataBase& db, int32_t surface, TAreaLoadOwner& out);
bool ReadLoadDomain(TKorvDataBase& db, int32_t domain, TAreaLoadOwner& out);

// Whether two loads lie on one entity (false when either does not exist).
bool AreaLoadsShareEntity(TKorvDataBase& db, int32_t loadA, int32_t loadB);

// The direction of a load: "L" local, anything else global; a global load
// may be given per projected area (or length).
bool IsLocalAreaLoad(uint8_t system);
std::string AreaLoadDirectionText(uint8_t system, uint8_t projected);
// The element kind's text, the direction text after a blank when there is
// one, then the image of the kind (a triangle's for a three-cornered
// surface); empty for an element without a kind.
std::string AreaLoadTypeText(const TAreaLoadOwner& owner, const std::string& direction);

// Whether component c (1 px, 2 py, 3 pz) acts on an element of the kind:
// a plate carries pz only, a membrane px and py only.
bool AreaLoadComponentApplies(uint8_t elementKind, int32_t component);

// Value of component c (1..3) at corner i (1..4) of a distributed load.
float AreaLoadCorner(const TTeherRec& r, int32_t component, int32_t corner);
// The mean of the first corners values of the component.
double AreaLoadMean(const TTeherRec& r, int32_t component, int32_t corners);
// Whether the load keeps a non-zero value when the component takes value at
// its first corners: value is not 0, or another component is not 0 there.
bool AreaLoadKeepsValue(const TTeherRec& r, int32_t component, float value, int32_t corners);
// The component takes value at the first corners; true when one changed.
bool SetAreaLoadComponent(TTeherRec& r, int32_t component, float value, int32_t corners);

// Value of component c (1..3) at the start (end 0) or end (1) of edge e.
float EdgeLoadValue(const TTeherRec& r, int32_t component, int32_t edge, int32_t end);
double EdgeLoadMean(const TTeherRec& r, int32_t component, int32_t edge);
uint8_t EdgeLoadSystem(const TTeherRec& r, int32_t edge);
uint8_t EdgeLoadProjected(const TTeherRec& r, int32_t edge);
// Whether the load keeps a non-zero value on its first edges when the
// component takes value at both ends of edge.
bool EdgeLoadKeepsValue(const TTeherRec& r, int32_t component, int32_t edge, float value, int32_t edges);
// Both ends of the edge take value; true when one changed.
bool SetEdgeLoadComponent(TTeherRec& r, int32_t component, int32_t edge, float value);

// The temperature of a column (2 to 4) may take value when the three
// temperatures do not all become equal.
bool AreaThermalLoadAccepts(const TTeherRec& r, int32_t logicalColumn, float value);

// The status text of a value column (2 to 4) of a distributed or edge load.
int32_t AreaLoadComponentTextId(uint8_t system, int32_t logicalColumn);

// Display units: force per area, support displacement, support rotation;
// null before the program's units exist.
const TMertekObj* SurfaceLoadUnit();
const TMertekObj* SupportDisplacementUnit();
const TMertekObj* SupportRotationUnit();
