#include "design/rccolumn/ColumnBarGeometry.h"

#include <cmath>

#include "design/rccolumn/VBOWindowData.h"
#include "sections/SectionGraph.h"
#include "sections/SzelvenyList.h"

double RoundToBarGrid(double v) { return std::nearbyint(v / kBarGridStep) * kBarGridStep; }

double DirectionAngle(double, double, double, double) { return 0; }
TVector2 PolarOffsetPoint(double theta, double r, const TVector2& p) {
  return TVector2{p.x + r * std::sin(theta), p.y + r * std::cos(theta)};
}
bool WithinBox(double tol, const TVector2& p, const TVector2& q) {
  return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol;
}
double SignedDistanceToLine(double, double, double, double, double, double, TVector2*) { return 0; }
int32_t CheckBarAgainstContour(const TAzonPoliListObj&, const TColumnBarRec&, double) { return kBarContourOk; }
TBarSectionOutline BarOutlineOf(const TSzelvenyGraph&) { return {}; }
bool IsInsideSection(const TBarSectionOutline&, double, double) { return false; }
bool CoverPositionAtContour(const TAzonPoliListObj&, const TBarContourHit&, double, double, TVector2&, TVector2&) {
  return false;
}
bool SnapToCoverLine(const TAzonPoliListObj&, const TBarSectionOutline&, const TColumnBarRec&, double, double&,
                     double&, bool&) {
  return false;
}
bool SameBar(const TColumnBarRec&, const TColumnBarRec&) { return false; }
bool BarsOverlap(const TColumnBarRec&, const TColumnBarRec&) { return false; }
int32_t FindSameBarScan(const TVBOKmtList&, int64_t, const TColumnBarRec&, bool) { return -1; }
bool BarCollidesScan(const TVBOKmtList&, int64_t, const TColumnBarRec&, bool) { return false; }
void TColumnBarBucket::Attach(const TVBOKmtList* list, int64_t section) {
  list_ = list;
  section_ = section;
  built_ = false;
}
int32_t TColumnBarBucket::FindSameBar(const TColumnBarRec&, bool) const { return -1; }
bool TColumnBarBucket::BarCollides(const TColumnBarRec&, bool) const { return false; }
void TColumnBarBucket::Refresh() const {}
bool TColumnBarBucket::CellRange(double, double, double, int32_t&, int32_t&, int32_t&, int32_t&) const { return false; }
int32_t AddBarUnlessPresent(TVBOKmtList&, int64_t, const TColumnBarRec&, bool, const TColumnBarBucket*, bool*) {
  return 0;
}
TColumnBarGeometry::TColumnBarGeometry(TVBOWindowData& data) : data_(data) {}
int32_t TColumnBarGeometry::CheckBarAgainstContour(const TColumnBarRec& bar, double coverMm) const {
  return ::CheckBarAgainstContour(data_.PickPolygons, bar, coverMm);
}
bool TColumnBarGeometry::IsInsideSection(double y, double z) const { return ::IsInsideSection(Outline(), y, z); }
int32_t TColumnBarGeometry::FindSameBar(const TColumnBarRec& bar, bool skipSelected) const {
  Sync();
  return bucket_.FindSameBar(bar, skipSelected);
}
bool TColumnBarGeometry::BarCollides(const TColumnBarRec& bar, bool skipSelected) const {
  Sync();
  return bucket_.BarCollides(bar, skipSelected);
}
int32_t TColumnBarGeometry::AddBarUnlessPresent(const TColumnBarRec& bar, bool moving) {
  Sync();
  if (!data_.Columns) return 0;
  return ::AddBarUnlessPresent(*data_.Columns, 1, bar, moving, &bucket_, &data_.ResultsValid);
}
bool TColumnBarGeometry::CoverPositionAtContour(const TBarContourHit& hit, double d, double coverMm,
                                                TVector2& first, TVector2& second) const {
  return ::CoverPositionAtContour(data_.PickPolygons, hit, d, coverMm, first, second);
}
bool TColumnBarGeometry::SnapToCoverLine(const TColumnBarRec& bar, double coverM, double& y, double& z,
                                         bool& invalid) const {
  return ::SnapToCoverLine(data_.PickPolygons, Outline(), bar, coverM, y, z, invalid);
}
TBarSectionOutline TColumnBarGeometry::Outline() const {
  if (!data_.HasGeometry()) return {};
  return BarOutlineOf(data_.Sections->GetGraph(1));
}
void TColumnBarGeometry::Sync() const {
  if (bucket_.List() != data_.Columns || bucket_.Section() != 1) bucket_.Attach(data_.Columns, 1);
}
