// What the surface element tool and the domain tool do to the model, apart
// from their dialog: the survey of the selected surface elements or
// domains, the thickness value list, the apply steps, and the building of
// domains and openings from the selected line loops. The dialog fills a
// TSurfaceValues record; everything here runs without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/BarElementEdit.h"

class TKorvDataBase;
struct TVector3;

// Property flags of a surface: what the apply writes.
enum TSurfaceFlag : uint8_t {
  sfMaterial = 0x01,
  sfXReference = 0x02,
  sfZReference = 0x04,
  sfKind = 0x08,
  sfThickness = 0x10,
};

// Cosine of one degree: a plane counts as parallel to a global plane when a
// component of its unit normal reaches it.
constexpr double kGlobalPlaneCosine = 0.9998476951563912;
bool IsParallelToGlobalPlane(const TVector3& normal);

struct TSurfaceSurvey {
  int32_t Selected = 0;
  int32_t RigidCount = 0;
  int32_t KindSummary = 6;  // 6 none seen, 0 mixed, 1 all plain, 2-5 all of kind 1-4
  int32_t Material = -2, XReference = -2, ZReference = -2;
  float Thickness = -2;
  int32_t LastMaterial = 0, LastXReference = 0, LastZReference = 0;
  float LastThickness = 0;
  bool HasKindZero = false;
  bool AllParallel = true;

  bool Editable() const { return Selected == 0 || RigidCount < Selected; }
  int32_t Mode() const { return HasKindZero ? 0 : 1; }
  // The element kind all share (1-4), 0 when they are plain, -1 when they
  // differ or none was seen.
  int32_t CommonKind() const { return KindSummary >= 1 && KindSummary <= 5 ? KindSummary - 1 : -1; }
};

// Bit k: kind k (1-4) may be given; a surface more than a degree off every
// global plane can only be a shell.
uint8_t AllowedSurfaceKinds(bool allParallel);
// The kind a pick-up takes: the picked one, or a shell off the global planes.
uint8_t PickedSurfaceKind(bool allParallel, uint8_t pickedKind);

TSurfaceSurvey SurveySurfaceSelection(TKorvDataBase& db);
// The distinct thicknesses (at least 1e-6) of the surface elements and
// domains that have an element kind, ascending.
std::vector<double> ThicknessList(const TKorvDataBase& db);

// A property that is not to be written holds -1 (in modify mode: its box
// unticked or its combo without a choice).
struct TSurfaceValues {
  int32_t Mode = 0;  // 0 define, 1 modify
  int32_t Kind = -1;  // 1-4; 0 plain (define mode without a type)
  int32_t Material = -1;
  float Thickness = -1;
  int32_t XReference = -1, ZReference = -1;
};
uint8_t SurfaceEffectiveFlags(const TSurfaceValues& v);

// The selected surface elements that are not bound to rigid bodies (in
// modify mode only those with an element kind), and every domain all of
// whose elements are selected (all but its material).
struct TSurfaceApplyResult : TElementApplyResult {
  int32_t Domains = 0;
};
TSurfaceApplyResult ApplySurfaceValues(TKorvDataBase& db, const TSurfaceValues& v);
void FinishSurfaceChanges(TKorvDataBase& db);

// --- Domains ---

struct TDomainSurvey {
  bool DomainsSelected = false;  // edit mode; otherwise domains were built now
  bool Result = false;           // something to give properties to
  int32_t Built = 0;             // domains made from holes and line loops
  int32_t Selected = 0;
  int32_t KindSummary = 6;
  int32_t Material = -2, XReference = -2, ZReference = -2;
  float Thickness = -2;
  int32_t LastMaterial = 0, LastXReference = 0, LastZReference = 0;
  float LastThickness = 0;
  bool AllParallel = true;

  int32_t Mode() const { return DomainsSelected ? 1 : 0; }
};

// With domains selected: their summaries. Otherwise the selected holes
// become domains of their own, and the closed loops of the selected lines
// (trusses and beams, and element edges inside a domain, left out) become
// domains; the new domains end selected.
TDomainSurvey PrepareDomainSelection(TKorvDataBase& db);
// The selected domains take the values (the material when positive).
TElementApplyResult ApplyDomainValues(TKorvDataBase& db, const TSurfaceValues& v);
void FinishDomainChanges(TKorvDataBase& db);
// Selected domains become holes of the domains around them and the loops
// of the selected lines become holes; the number of domains turned into
// holes, plus one when holes were made from lines.
int32_t MakeOpenings(TKorvDataBase& db);
