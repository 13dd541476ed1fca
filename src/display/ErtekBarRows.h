// The rows of the value window for line elements: internal forces and
// stresses of trusses, beams and ribs, and the steel member checks of the
// model's design code.
#pragma once

#include "display/ErtekRows.h"

struct TErtekRequest;

// Kind 0 (truss): its single axial force row, never hidden; beams and ribs
// six rows.
TErtekPage BarForceRows(const TErtekRequest& r);
// The largest and smallest normal stress (the entries the first two index
// bytes name) and entries 11 and 12; DisplayedRow as the caller works it
// out from the id and the column count.
TErtekPage BarStressRows(const TErtekRequest& r);
// The check groups of r.Code: Values1 holds the group's values in component
// order, DisplayedRow is the component index over all groups. The third
// group lists only the components the code shows.
TErtekPage SteelCheckFirstRows(const TErtekRequest& r);
TErtekPage SteelCheckSecondRows(const TErtekRequest& r);
TErtekPage SteelCheckThirdRows(const TErtekRequest& r);
TErtekPage SteelUtilisationRows(const TErtekRequest& r);
