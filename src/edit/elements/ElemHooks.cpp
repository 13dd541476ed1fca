#include "edit/elements/ElemHooks.h"

TElemHooks& ElemHooks() {
  static TElemHooks hooks;
  return hooks;
}
