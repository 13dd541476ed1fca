// The check of concentrated loads on surface elements, whose loads that stay
// as they stand are picked out on worker threads: a load in its element or
// on its edge stays byte for byte, one whose point lies in another element
// moves there, one under no element, one its element cannot take and one
// of no case go; the same for any number of threads, in table order. The
// loads of the area kinds are picked out alike.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/geometry/VectorGeom.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "solver/WorkerPool.h"

namespace {

std::vector<std::string> loadWarnings;
void KeepLoadWarning(const std::string& text, int32_t) { loadWarnings.push_back(text); }

struct TPointLoadCase {
  const char* what;
  int32_t loadCase, element;
  TVector3 point, force;
  int32_t leftOn;  // the element it is left on, 0: it goes
};

// Plates of 2 x 2 unit cells: element 1 spans (0..1, 0..1), element 2
// (1..2, 0..1). A plate takes a force across its plane only.
const TPointLoadCase kCases[] = {
    {"in its element", 1, 1, {0.5, 0.25, 0}, {0, 0, -1}, 1},
    {"on its element's edge", 2, 1, {1.0, 0.5, 0}, {0, 0, 2}, 1},
    {"in the next element", 1, 1, {1.5, 0.5, 0}, {0, 0, -3}, 2},
    {"under no element", 2, 1, {5, 5, 0}, {0, 0, -4}, 0},
    {"a force in the plate's plane", 1, 1, {0.5, 0.5, 0}, {5, 0, 0}, 0},
    {"of no case", 3, 1, {0.5, 0.5, 0}, {0, 0, -6}, 0},
};

TEST(SurfacePointLoadCheckTest, LoadsStayMoveOrGoByTheirPointAndElement) {
  const fixture::TForcedThreadsReset restore;
  // Enough rounds of the cases that the loads fill several pieces of work.
  constexpr int kRounds = 3000;
  for (const int32_t threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    fixture::ForceThreads(threads);
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3, false);
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
    }
    fixture::AddLoadCases(db, 2);
    std::vector<TTeherRec> expected;
    for (int pass = 0; pass < kRounds; ++pass)
      for (const TPointLoadCase& c : kCases) {
        TTeherRec r = fixture::MakeLoad(c.loadCase, c.element, 33);
        SetLoadSingle(r, 9, float(c.force.x));
        SetLoadSingle(r, 17, float(c.force.z));
        SetLoadPoint(r, 33, c.point);
        db.Loads().AddLoad(r);
        if (c.leftOn == 0) continue;
        r.Entity = c.leftOn;
        expected.push_back(r);
      }
    loadWarnings.clear();
    const TMessageBoxProc saved = ShowWarningProc;
    ShowWarningProc = KeepLoadWarning;
    db.Surfaces().CheckSurfaceLoads();
    ShowWarningProc = saved;
    const std::vector<TTeherRec> left = fixture::AllLoads(db);
    ASSERT_EQ(left.size(), expected.size());
    // The loads that went are told, by their number: three cases of six go.
    ASSERT_EQ(loadWarnings.size(), 1u);
    EXPECT_NE(loadWarnings[0].rfind(std::to_string(3 * kRounds)), std::string::npos) << loadWarnings[0];
    for (size_t k = 0; k < left.size(); ++k)
      ASSERT_EQ(std::memcmp(&left[k], &expected[k], sizeof left[k]), 0)
          << "load " << k << ": " << kCases[k % 3].what;
  }
}

// Where every concentrated load lies in its element, a nodal load of no
// case among them still goes, and without it nothing changes.
TEST(SurfacePointLoadCheckTest, ALoadOfNoCaseGoesWhereEveryPointLoadStays) {
  for (const bool withoutCase : {false, true}) {
    SCOPED_TRACE(withoutCase);
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3, false);
    for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
      TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
    }
    fixture::AddLoadCases(db, 1);
    std::vector<TTeherRec> expected;
    for (int32_t s = 1; s <= 4; ++s) {
      TTeherRec r = fixture::MakeLoad(1, s, 33);
      SetLoadSingle(r, 17, -float(s));
      TVector3 centre;
      db.Surfaces().GetCentre(s, centre);
      SetLoadPoint(r, 33, centre);
      db.Loads().AddLoad(r);
      expected.push_back(r);
      if (s != 2 || !withoutCase) continue;
      TTeherRec nodal = fixture::MakeLoad(0, 5, 1);
      SetLoadSingle(nodal, 17, -1);
      db.Loads().AddLoad(nodal);
    }
    loadWarnings.clear();
    const TMessageBoxProc saved = ShowWarningProc;
    ShowWarningProc = KeepLoadWarning;
    db.Surfaces().CheckSurfaceLoads();
    ShowWarningProc = saved;
    const std::vector<TTeherRec> left = fixture::AllLoads(db);
    ASSERT_EQ(left.size(), expected.size());
    // The one that went is told; where none went, nothing is said.
    ASSERT_EQ(loadWarnings.size(), withoutCase ? 1u : 0u);
    if (withoutCase) {
      EXPECT_NE(loadWarnings[0].rfind('1'), std::string::npos) << loadWarnings[0];
    }
    for (size_t k = 0; k < left.size(); ++k)
      EXPECT_EQ(std::memcmp(&left[k], &expected[k], sizeof left[k]), 0) << "load " << k;
  }
}

// Loads of the area kinds, judged on worker threads as the concentrated
// ones are: a load its element takes as it is stays byte for byte, one the
// rules trim keeps what its element takes, one its element cannot take and
// one of no case go; the same for any number of threads, in table order,
// and a table of loads that all stay is left as it was.
struct TAreaLoadCase {
  const char* what;
  int32_t loadCase, element;
  uint8_t kind;
  void (*fill)(TTeherRec&);
  enum { kStays, kTrimmed, kGoes } outcome;
};

// Elements 1 and 2 of the 2 x 2 grid are plates, 3 and 4 membranes.
const TAreaLoadCase kAreaCases[] = {
    {"an area load on a plate", 1, 1, 15, [](TTeherRec& r) { SetLoadSingle(r, 9, -3); }, TAreaLoadCase::kStays},
    {"local corner values on a membrane, one across it", 2, 3, 16,
     [](TTeherRec& r) {
       SetLoadByte(r, 57, 'L');
       SetLoadSingle(r, 9, 2);
       SetLoadSingle(r, 41, 7);
     },
     TAreaLoadCase::kTrimmed},
    {"global corner values on a membrane", 1, 4, 16, [](TTeherRec& r) { SetLoadSingle(r, 9, 2); },
     TAreaLoadCase::kGoes},
    {"a temperature in a membrane's plane", 2, 3, 18,
     [](TTeherRec& r) {
       SetLoadSingle(r, 9, 1);
       SetLoadSingle(r, 13, 5);
       SetLoadSingle(r, 17, 5);
     },
     TAreaLoadCase::kStays},
    {"an even temperature on a plate", 1, 2, 18,
     [](TTeherRec& r) {
       SetLoadSingle(r, 13, 5);
       SetLoadSingle(r, 17, 5);
     },
     TAreaLoadCase::kGoes},
    {"an area load of no case", 3, 2, 15, [](TTeherRec& r) { SetLoadSingle(r, 9, -1); }, TAreaLoadCase::kGoes},
};

TEST(SurfacePointLoadCheckTest, AreaLoadsStayAreTrimmedOrGoByTheirElement) {
  const fixture::TForcedThreadsReset restore;
  constexpr int kRounds = 3000;  // several pieces of work
  for (const bool allStay : {false, true})
    for (const int32_t threads : {1, 3, 8}) {
      SCOPED_TRACE(testing::Message() << threads << (allStay ? " threads, all stay" : " threads"));
      fixture::ForceThreads(threads);
      TKorvDataBase db;
      db.Create();
      fixture::BuildGrid(db, 3, 3, false);
      for (int64_t s = 1; s <= db.Surfaces().Count(); ++s) {
        TSurfaceRec& r = db.Surfaces().SurfaceRef(s);
        r.Kind = s <= 2 ? ekPlate : ekPlaneStress;
        r.Thickness = 0.2f;
      }
      fixture::AddLoadCases(db, 2);
      std::vector<TTeherRec> expected;
      for (int pass = 0; pass < kRounds; ++pass)
        for (const TAreaLoadCase& c : kAreaCases) {
          if (allStay && c.outcome != TAreaLoadCase::kStays) continue;
          TTeherRec r = fixture::MakeLoad(c.loadCase, c.element, c.kind);
          c.fill(r);
          db.Loads().AddLoad(r);
          if (c.outcome == TAreaLoadCase::kGoes) continue;
          // A membrane's corner values across its plane read 0.
          if (c.outcome == TAreaLoadCase::kTrimmed) SetLoadSingle(r, 41, 0);
          expected.push_back(r);
        }
      db.Surfaces().CheckSurfaceLoads();
      const std::vector<TTeherRec> left = fixture::AllLoads(db);
      ASSERT_EQ(left.size(), expected.size());
      for (size_t k = 0; k < left.size(); ++k)
        ASSERT_EQ(std::memcmp(&left[k], &expected[k], sizeof left[k]), 0) << "load " << k;
    }
}

}  // namespace
