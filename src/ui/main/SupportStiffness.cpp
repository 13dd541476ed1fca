/*
 * Supplies the desktop's open model to the overloads that take a model as their first argument,
 * passing the other arguments on in unchanged order. Without a model, result is cleared so that no
 * earlier values remain.
 */
#include "ui/main/SupportStiffness.h"

#include "ui/main/DesktopHooks.h"

void WallSupportStiffness(int32_t material, uint8_t turnAxes, uint8_t hinge1, double thickness, double height,
                          uint8_t hinge2, TSupportStiffness& result) {
  if (const TKorvDataBase* model = DesktopOpenModel())
    WallSupportStiffness(*model, material, turnAxes, hinge1, thickness, height, hinge2, result);
  else
    result = {};
}

void ColumnSupportStiffness(int32_t material, int32_t section, uint8_t turnAxes, double length, uint8_t hinge1End1,
                            uint8_t hinge1End2, uint8_t hinge2End1, uint8_t hinge2End2, TSupportStiffness& result) {
  // All four hinge values share one type, so a swapped order would compile unnoticed.
  if (const TKorvDataBase* model = DesktopOpenModel())
    ColumnSupportStiffness(*model, material, section, turnAxes, length, hinge1End1, hinge1End2, hinge2End1,
                           hinge2End2, result);
  else
    result = {};
}
