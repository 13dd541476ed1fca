// Weak stand-ins of the loader's names that the concrete libraries do not
// define yet, for the test folder's copies only: the loader binds every
// name of a code or none, and the plate design never calls these. A module
// that defines one of them replaces its stand-in.
extern "C" {

#define PENDING_ENTRY(name) \
  __attribute__((weak, visibility("default"))) void name() {}

#ifdef PENDING_QXBET318
PENDING_ENTRY(BETON_bep_a_dwkwrgwap)
PENDING_ENTRY(BETON_bep_a_dwkwrgtau)
PENDING_ENTRY(BETON_KolWap_Perc)
PENDING_ENTRY(BETON_KolWap_Ontwerp_Wap)
PENDING_ENTRY(BETON_Kolwap_InvoerControle)
PENDING_ENTRY(BETON_Kolwap_Add_Error_Warning)
#endif
#ifdef PENDING_QXN20318
PENDING_ENTRY(VBC_KOLWAP)
PENDING_ENTRY(VBC_KolWap_Perc)
#endif

#undef PENDING_ENTRY
}
