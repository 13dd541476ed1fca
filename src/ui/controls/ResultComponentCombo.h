// A tree combo of result components: filled from the component list of the
// page, case and case kind, left alone when that list has not changed, and
// opened where the user had opened it (the model keeps which components
// were shown, and saves it with the model).
#pragma once

#include <cstdint>

class TKorvDataBase;
class TStructCombo;

void FillResultComponents(TKorvDataBase& db, int32_t listKind, TStructCombo& combo, int32_t resultSet, int32_t caseId,
                          uint8_t caseKind);
// Stores for every component of the combo's tree whether it is shown.
void SaveComponentTreeState(TKorvDataBase& db, TStructCombo& combo);
