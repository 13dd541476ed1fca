// Entries whose work is still to come answer as refused (0). Each is weak:
// the module that does the work defines it again, and its definition wins.
#include "libs/rtfdoc/ZelRtf.h"

// C linkage keeps the plain symbol name, which is what lets the linker match an entry here with
// the module's own definition. Default visibility keeps the name exported even in a build that
// hides symbols.
#define ZEL_PENDING extern "C" __attribute__((weak, visibility("default")))

// With C linkage the symbol carries no parameter types, so the linker does not notice when this
// signature and that of the replacing module differ. Change both together.
ZEL_PENDING int32_t zl_lauf(intptr_t, intptr_t, const char*) { return 0; }
// The writable char* argument stays as the caller left it, so after a 0 it holds no answer.
ZEL_PENDING int32_t zl_load(void*, const char*, const char*, const char*, char*, int32_t) { return 0; }
ZEL_PENDING int32_t zl_vorl_open(void) { return 0; }
ZEL_PENDING int32_t zl_vorl_select(void*) { return 0; }
ZEL_PENDING int32_t zl_vorl_data(void*, int32_t, const char*) { return 0; }
ZEL_PENDING int32_t rtf_open(const char*, int32_t, int32_t, int32_t, const char*) { return 0; }
ZEL_PENDING int32_t rtf_write(const char*) { return 0; }
ZEL_PENDING int32_t rtf_writef(const char*) { return 0; }
ZEL_PENDING int32_t rtf_print(const char*) { return 0; }
ZEL_PENDING int32_t rtf_absc(int32_t, const char*) { return 0; }
ZEL_PENDING int32_t rtf_sect(int32_t, const char*) { return 0; }
ZEL_PENDING int32_t rtf_close(int32_t) { return 0; }
// DocumentViewer.cpp defines this name as well, with a body that calls ListDocument.
ZEL_PENDING int32_t rtf_list(const char*, int32_t) { return 0; }
ZEL_PENDING int32_t rtf_drawpatt(int32_t) { return 0; }
ZEL_PENDING int32_t rtf_bmpinc(const char*, int32_t) { return 0; }
ZEL_PENDING int32_t rtf_rtfinc(const char*, int32_t) { return 0; }
ZEL_PENDING int32_t rtf_rtfincEx(const char*, const char*, int32_t, int32_t) { return 0; }
ZEL_PENDING int32_t rtf_plot(const char*, int32_t, double, double) { return 0; }
ZEL_PENDING int32_t rtf_plotEx(const char*, int32_t, double, double, double) { return 0; }
ZEL_PENDING int32_t rtf_emf(void*, double, double) { return 0; }
ZEL_PENDING int32_t rtf_emfEx(void*, double, double, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
// Returns a pointer, so null takes the place of 0 as the refusal.
ZEL_PENDING void* pltf2emf(const char*) { return nullptr; }
ZEL_PENDING int32_t rtf_tdef(int32_t, const double*) { return 0; }
ZEL_PENDING int32_t rtf_tfrm(int32_t) { return 0; }
ZEL_PENDING int32_t rtf_trow(void) { return 0; }
ZEL_PENDING int32_t rtf_tend(void) { return 0; }
ZEL_PENDING int32_t rtf_tt(const char*) { return 0; }
ZEL_PENDING int32_t rtf_td(const char*, double) { return 0; }
// Takes a float where rtf_td takes a double; the two are passed differently, so the type must stay
// exact.
ZEL_PENDING int32_t rtf_tr(const char*, float) { return 0; }
ZEL_PENDING int32_t rtf_ti(const char*, int32_t) { return 0; }
ZEL_PENDING int32_t rtf_tp(const char*, int32_t, double, double) { return 0; }
