/*
 * Supplies the length-change look to the shared bar value dialog and names its field and combo;
 * the base does the rest.
 */
#include "loads/edit/frmRudHosszvTeh.h"

namespace {

constexpr TBarValueDialogLook kLook = {"frmRudHosszvTeh", "lm_DL", "coDL", 217, 49, "HOSSZVALT", 3089, 3090,
                                       28, true, false};

}  // namespace

TfrmRudHosszvTeh::TfrmRudHosszvTeh(TComponent* AOwner, TBarValueLoadValues& values)
    : TBarValueLoadDialog(AOwner, values, kLook), lm_DL(Field), coDL(Combo) {}
