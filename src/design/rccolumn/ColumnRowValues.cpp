/*
 * Passes a row's forces and the column's data to the design code and brings back six values or a
 * special row's text. PrepareRowValues puts the forces into the table record, and ColumnCheckRecOf
 * converts that record to the code's units and axes. The record is shared, so ColumnRowText works
 * with the forces written last.
 */
#include "design/rccolumn/ColumnRowValues.h"

#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBSzabvanyObj.h"

namespace {

// The model keeps stresses in its stress unit 18; the code reads N/mm² (unit 1).
double StressToCode(double x) {
  // Worked out once, at the first call.
  static const double factor = TKvThrFeluletMertek().Convert(18, 1, 1.0);
  return x * factor;
}

}  // namespace

TColumnCheckRec ColumnCheckRecOf(const TColumnTableRecord& t) {
  TColumnCheckRec c;
  // From m² to mm²: 0.12 becomes 120000.
  c.Area = t.Section.A * 1e6;
  c.I1 = t.Section.Iz * 1e12;
  c.I2 = t.Section.Iy * 1e12;
  c.Depth1 = t.Section.Width;
  c.Depth2 = t.Section.Height;
  c.RebarDistance = t.BarAxisDistance;
  c.Length = t.Length;
  c.LengthFactor1 = t.BucklingZ;
  c.LengthFactor2 = t.BucklingY;
  // Row values: N, My f, Mz f, My a, Mz a.
  c.N = t.RowValues[0];
  c.M1a = t.RowValues[4];
  c.M1b = t.RowValues[2];
  c.M2a = t.RowValues[3];
  c.M2b = t.RowValues[1];
  c.Nu = t.NAtMinN;
  c.Nbal[0] = t.NAtMaxMz;
  c.Nbal[1] = t.NAtMinMz;
  c.Nbal[2] = t.NAtMaxMy;
  c.Nbal[3] = t.NAtMinMy;
  c.SteelStrength = StressToCode(t.Steel.Strength);
  c.SteelModulus = StressToCode(t.Steel.E);
  c.Concrete = t.Concrete;
  c.Ratio1 = t.BucklingY;
  c.Ratio2 = t.BucklingZ;
  c.LengthValue = t.Length;
  c.FourthValue = t.NCol;
  return c;
}

bool PrepareRowValues(const TDBSzabvanyObj& code, TColumnTableRecord& table, TColumnCheckPart& part) {
  table.RowValues[0] = part.N;
  table.RowValues[1] = part.Myf;
  table.RowValues[2] = part.Mzf;
  table.RowValues[3] = part.Mya;
  table.RowValues[4] = part.Mza;
  double values[6];
  // Starts from the present values, so those the code leaves alone come back unchanged.
  for (int i = 0; i < 6; ++i) values[i] = part.CodeValues[i];
  // On refusal the part is untouched, but the record already holds the new forces.
  if (!code.ColumnSlenderness(ColumnCheckRecOf(table), values)) return false;
  for (int i = 0; i < 6; ++i) part.CodeValues[i] = static_cast<float>(values[i]);
  return true;
}

std::string ColumnRowText(const TDBSzabvanyObj& code, int32_t element, const TColumnTableRecord& table) {
  std::string text;
  if (element < kRowSpecialFirst || element > -2) return text;
  code.ColumnValueText(element, ColumnCheckRecOf(table), text);
  return text;
}
