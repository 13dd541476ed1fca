// The joint the joint window's benches change: every option on (nine bolt
// rows with ribs, stiffeners, plates, extension rib).
#pragma once

#include "design/steel/JointParams.h"

inline joint::TJointParams JointBenchParams() {
  using namespace joint;
  TJointParams j;
  j.DesignCode = 1;
  j.SetDefaultSections();
  j.BeamWebH[1] = 0.9;
  j.UpdateParameters(kNoTag, kNoTag, false);
  j.SetEditValue(kTagC, 1.2);
  j.SetEditValue(kTagB, 0.12);
  j.SetExtBoltRow(true);
  j.SetExtStiffener(true);
  j.SetRowCount(6);
  j.SetRowStiffeners({true, true, true, true});
  j.SetEditValue(kTagT2, 0.008);
  j.SetStiffenerButtons(3, 3, 3);
  return j;
}
