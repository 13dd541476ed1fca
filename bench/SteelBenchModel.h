// The steel and the section of the steel design benches: S235 and a rolled
// I 200, each added once to the model.
#pragma once

#include "design/steel/tests/EurocodeS235.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "sections/SzelvenyRec.h"

inline void AddSteelBenchMaterialAndSection(TKorvDataBase& db) {
  db.Materials().AddMaterial(EurocodeS235());
  TSzelvenyRec s{};
  s.Name.Set("I200");
  s.A = 0.0028, s.It = 7e-8, s.Iy = 1.9e-5, s.Iz = 1.4e-6, s.Width = 0.09, s.Height = 0.2;
  s.Family = 'i';
  s.ClassCode = 1;
  s.B = 0.09, s.H = 0.2;
  s.WebThickness = 0.0056, s.FlangeThickness = 0.0085;
  db.Sections().AddSection(s);
}
