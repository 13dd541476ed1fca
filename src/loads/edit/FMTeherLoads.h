// Distributed loads on surface elements (kind 16) and domains (kind 26) in
// one load case: the survey of the loads the selected elements and domains
// carry, the set-up of the surface load dialog from it, the check of an OK
// and the step that appends and changes the records. A record holds each
// component at up to four corners; this works on the corners the element
// has. Everything here works on the model and a plain values record, so that
// it runs without a display; the tool wraps it in one undo step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "loads/data/LoadRecords.h"
#include "loads/edit/LoadToolValues.h"
#include "loads/edit/SurfaceLoadValues.h"

class TChainFile;
class TKorvDataBase;

// Field offsets of a surface distributed load record.
constexpr int kSurfaceLoadValues = 9;       // x, y, z, each at corners 1-4
constexpr int kSurfaceLoadLetter = 57;      // 'G' global, 'L' local, 'X' none chosen
constexpr int kSurfaceLoadProjection = 58;  // 0 along the surface, 1 projected, 2 none chosen

// Bits of what an OK writes.
constexpr uint32_t kWriteX = 1, kWriteY = 2, kWriteZ = 4, kWriteSurfaceDirection = 8;

float SurfaceLoadCorner(const TTeherRec& r, int component, int corner);
void SetSurfaceLoadCorner(TTeherRec& r, int component, int corner, float v);

// The selected elements and domains with their loads folded together.
struct TFMTeherSurvey {
  uint8_t Classes = 0;        // of every selected element and domain
  uint8_t LoadedClasses = 0;  // of those that carry loads
  int64_t LoadedCount = 0;
  bool SomeUnloaded = false;
  int32_t CommonDirection = 0;
  std::array<TMergedFloat, 3> Mean;
};

struct TFMTeherApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;  // surface elements
  int32_t DomainsWritten = 0;
  std::string StepText;
};

class TFMTeherLoads {
 public:
  TFMTeherLoads(TKorvDataBase& db, int32_t loadCase);
  ~TFMTeherLoads();
  TFMTeherLoads(const TFMTeherLoads&) = delete;
  TFMTeherLoads& operator=(const TFMTeherLoads&) = delete;

  TKorvDataBase& Model() const { return db_; }
  int32_t LoadCase() const { return case_; }
  // Entry i: the kind-16 loads of surface element i in the case, in table
  // order; the kind-26 loads of domain i.
  TChainFile& SurfaceChain() { return *surfaceChain_; }
  TChainFile& DomainChain() { return *domainChain_; }

  // The corners a load's values stand at: its element's, 4 on a domain.
  int CornerCount(const TTeherRec& r) const;
  // The mean of component c (0..2) over those corners.
  float MeanComponent(const TTeherRec& r, int c) const;

  void CollectValueLists(TSurfaceLoadDialogValues& v) const;
  void SurveySelection();
  const TFMTeherSurvey& Survey() const { return survey_; }
  // The dialog's set-up from the survey; a non-empty result refuses the
  // selection with that message ("title|text").
  std::string ConfigureDialog(TSurfaceLoadDialogValues& v) const;
  void SetCaption(TSurfaceLoadDialogValues& v) const;

  // The new-values record of the dialog's choice (kind 16, every corner).
  TTeherRec NewValues(const TSurfaceLoadDialogValues& v) const;
  uint32_t ModifyMask(const TSurfaceLoadDialogValues& v) const;
  // Empty when the OK may go ahead, else the refusal.
  std::string CheckModify(const TSurfaceLoadDialogValues& v);
  TFMTeherApplied ApplyLoads(const TSurfaceLoadDialogValues& v);
  // A picked load as the dialog takes it; false when it is none of this tool's.
  bool PickedValues(int64_t load, TSurfaceLoadPicked& p) const;

 private:
  bool IsLoadableSurface(int64_t s) const;
  uint8_t DomainKind(int64_t d) const;
  void Fold(int32_t load);
  struct TMarkers {
    std::array<bool, 3> Changed{};
  };
  bool ChangeLoad(int64_t load, int32_t entity, uint8_t kind, const TTeherRec& n, uint32_t mask, bool overwrite,
                  TMarkers& markers);
  std::string StepText(const TTeherRec& n, bool define, bool overwrite, const TMarkers& markers,
                       const TFMTeherApplied& out) const;

  TKorvDataBase& db_;
  int32_t case_;
  std::unique_ptr<TChainFile> surfaceChain_, domainChain_;
  TFMTeherSurvey survey_;
};
