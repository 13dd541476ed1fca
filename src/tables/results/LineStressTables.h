// The stress tables of the line elements, on the rows, extremes, cells and
// layouts of the internal force tables: per result point of a beam or rib
// the normal stress at the cross-section's stress point of the least and of
// the greatest normal stress and the two shear stresses, and the axial
// stress of the trusses.
#pragma once

#include <cstdint>
#include <string>

#include "tables/results/LineForceTables.h"

struct TRudFeszRec;
struct TBordaFeszRec;

extern const TLineValueSet kLineStressValues;

class TRudFeszGrid : public TRudIgeGrid {
 public:
  TRudFeszGrid(TComponent* AOwner, TKorvDataBase* database);
  // Layout slots: element, cross-section, component, side, case, position,
  // four stresses, combination.
  static constexpr int32_t kLayoutSlots = 11;
  // The point's position and values from the store's stress record.
  static void CopyStresses(const TRudFeszRec& stresses, TRudIgeCacheRec& point);

 protected:
  virtual void QueryBeamStresses(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                 TRudFeszRec& record, std::string& name);
  void QueryPoint(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                  TRudIgeCacheRec& point, std::string& name) override;
};

class TBordaFeszGrid : public TBordaIgeGrid {
 public:
  TBordaFeszGrid(TComponent* AOwner, TKorvDataBase* database);

 protected:
  virtual void QueryRibStresses(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                                TBordaFeszRec& record, std::string& name);
  void QueryRibPoints(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                      float (&values)[3][6], std::string& name) override;
};

class TRacsFeszGrid : public TRacsIgeGrid {
 public:
  TRacsFeszGrid(TComponent* AOwner, TKorvDataBase* database);

 protected:
  // The axial stress.
  void QueryTrussForce(const TAzonositasRec& query, uint8_t caseKind, int32_t caseNo, int32_t component,
                       float& value, std::string& name) override;
};
