/*
 * Generates the bodies of the unserved entries by applying one defining macro per return type to
 * the name lists of Ec2Unserved.h.
 */
#include "libs/concrete/qxec2318/Ec2Unserved.h"

#include "libs/concrete/qxec2318/Ec2Status.h"

using namespace ec2;

#define EC2_DEFINE_UNREACHED_INT(name)                  \
  int32_t name(BetonDllTable*, int32_t* status) {       \
    SetStatus(status, kStatusNotServed);                \
    return 0;                                           \
  }
#define EC2_DEFINE_UNREACHED_VOID(name) \
  void name(BetonDllTable*, int32_t* status) { SetStatus(status, kStatusNotServed); }
#define EC2_DEFINE_UNREACHED_DOUBLE(name)           \
  double name(BetonDllTable*, int32_t* status) {    \
    SetStatus(status, kStatusNotServed);            \
    return 0.0;                                     \
  }
// The same lists produce the declarations, so a name added there gets its body here without
// further edits.
EC2_UNREACHED_INT(EC2_DEFINE_UNREACHED_INT)
EC2_UNREACHED_VOID(EC2_DEFINE_UNREACHED_VOID)
EC2_UNREACHED_DOUBLE(EC2_DEFINE_UNREACHED_DOUBLE)
