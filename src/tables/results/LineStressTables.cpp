/*
 * Feeds stresses into the beam, rib and truss force tables, whose base classes keep the rows,
 * extremes, cells and layouts. Each grid overrides the query its base makes for a point or a
 * truss. The beam and rib grids fetch a stress record through a virtual query of their own and
 * reduce it to the base's six value slots, while the truss grid takes a single value straight from
 * the database.
 */
#include "tables/results/LineStressTables.h"

#include "model/core/KorvDataBase.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/RudFeszObj.h"
#include "results/texts/ResultLabels.h"

namespace {

// The normal stress at a stress point (from 1); 0 without one.
float LineStressAt(const float* stresses, int32_t count, int32_t point) {
  // Points count from 1, so point 3 reads stresses[2]. A point of 0 or one beyond count gives 0
  // instead of a read outside the array.
  return point >= 1 && point <= count ? stresses[point - 1] : 0.0f;
}

}  // namespace

// Four of the six slots are in use and the rest stay 0. The base grid holds a reference to this
// set, not a copy, so it has to outlive the grids.
const TLineValueSet kLineStressValues{4,
                                      {45, 46, 48, 49, 0, 0},
                                      {3576, 3577, 3578, 3578, 0, 0},
                                      {577, 578, 580, 581, 0, 0},
                                      {StressQty, StressQty, StressQty, StressQty, 0, 0},
                                      1850,
                                      {24, 89, 90},
                                      25,
                                      TRudFeszGrid::kLayoutSlots};

TRudFeszGrid::TRudFeszGrid(TComponent* AOwner, TKorvDataBase* database)
    : TRudIgeGrid(AOwner, database, false, kLineStressValues) {}

// The record names the stress points of least and greatest normal stress, and those two indices
// pick the values for slots 0 and 1. Slots 4 and 5 are zeroed because the row record has six
// values.
void TRudFeszGrid::CopyStresses(const TRudFeszRec& stresses, TRudIgeCacheRec& point) {
  point.Position = stresses.x;
  point.Values[0] = LineStressAt(stresses.Stress, kStressPointSlots, stresses.MinPoint);
  point.Values[1] = LineStressAt(stresses.Stress, kStressPointSlots, stresses.MaxPoint);
  point.Values[2] = stresses.TauY;
  point.Values[3] = stresses.TauZ;
  point.Values[4] = point.Values[5] = 0;
}

void TRudFeszGrid::QueryBeamStresses(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                     TRudFeszRec& record, std::string& name) {
  // Cleared before the database is looked for, so without one the caller gets zeros and an empty
  // name.
  record = TRudFeszRec{};
  name.clear();
  if (TKorvDataBase* db = DataBase())
    db->GetBeamStresses(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, record, name);
}

void TRudFeszGrid::QueryPoint(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                              TRudIgeCacheRec& point, std::string& name) {
  TRudFeszRec stresses{};
  QueryBeamStresses(query, caseKind, caseNo, component, stresses, name);
  CopyStresses(stresses, point);
}

TBordaFeszGrid::TBordaFeszGrid(TComponent* AOwner, TKorvDataBase* database)
    : TBordaIgeGrid(AOwner, database, kLineStressValues) {}

void TBordaFeszGrid::QueryRibStresses(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo,
                                      int32_t component, TBordaFeszRec& record, std::string& name) {
  record = TBordaFeszRec{};
  name.clear();
  if (TKorvDataBase* db = DataBase())
    db->GetRibStresses(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, record, name);
}

void TBordaFeszGrid::QueryRibPoints(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                    float (&values)[3][6], std::string& name) {
  TBordaFeszRec stresses{};
  QueryRibStresses(query, caseKind, caseNo, component, stresses, name);
  // The stress points' normal stresses come first, the two shear stresses
  // after the last possible one.
  constexpr int32_t points = kRibStressSlots - 2;
  // The shear stresses sit at fixed places, the last two of the kRibStressSlots values.
  // LineStressAt gets the smaller count, so a normal stress is never read from them.
  for (int32_t t = 0; t < kRibNodes; ++t) {
    values[t][0] = LineStressAt(stresses.v[t], points, stresses.MinPoint[t]);
    values[t][1] = LineStressAt(stresses.v[t], points, stresses.MaxPoint[t]);
    values[t][2] = stresses.v[t][points];
    values[t][3] = stresses.v[t][points + 1];
    values[t][4] = values[t][5] = 0;
  }
}

// The true tells the truss base that its values are stresses.
TRacsFeszGrid::TRacsFeszGrid(TComponent* AOwner, TKorvDataBase* database) : TRacsIgeGrid(AOwner, database, true) {}

void TRacsFeszGrid::QueryTrussForce(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                    float& value, std::string& name) {
  value = 0;
  name.clear();
  if (TKorvDataBase* db = DataBase())
    db->GetTrussStress(query, AnalysisKind == 2 ? 2 : 1, caseKind, caseNo, component, value, name);
}
