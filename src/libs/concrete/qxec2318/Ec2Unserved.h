// Names the function table binds that no caller of the system reaches:
// each takes the table and a status only and answers 0 (0.0 for a real
// result) with the status 1099 (not served).
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/SectionRecord.h"
#include "libs/concrete/qxec2318/Ec2Export.h"

// Reached by no caller of the system: (table, status), result 0.
// clang-format off
#define EC2_UNREACHED_INT(E) \
  E(EC2_2_3_3_2_gamma_c) E(EC2_2_3_3_2_gamma_s) E(EC2_3_1_2_3_f_3_2) E(EC2_3_1_2_3_f_3_3) \
  E(EC2_3_1_2_3_f_3_4) E(EC2_3_1_2_4_tabel_3_1) E(EC2_3_1_2_5_3) E(EC2_3_2_4_3_h1) \
  E(EC2_4_1_3_tabel_4_2) E(EC2_4_2_1_2) E(EC2_4_2_1_3_3_fig_4_3_eps_c1) E(EC2_4_2_2_3_2_fig_4_5_eps_y) \
  E(EC2_4_2_2_3_2_h4) E(EC2_4_2_1_3_3_h9) E(EC2_4_2_1_3_3_h11) E(EC2_4_3_1_2_h1) E(EC2_4_3_2_3_nu) \
  E(EC2_4_3_2_4_4_h_3_Vrd2) E(EC2_4_3_3_1_h_6) E(EC2_4_3_3_1_h_6nu) E(EC2_4_3_3_1_h_7) \
  E(EC2_4_3_3_1_h_7_Asw) E(EC2_4_3_3_2_2_h_3) E(EC2_4_3_3_2_2_h_5) E(EC2_4_4_2_2_h3) \
  E(EC2_4_4_2_3_h2_diameter) E(EC2_4_4_2_3_h2_staafafstand) E(EC2_4_4_2_3_tabel_4_11) \
  E(EC2_4_4_2_3_tabel_4_11_b) E(EC2_4_4_2_3_tabel_4_12) E(EC2_4_4_2_3_tabel_4_12_b) \
  E(EC2_5_2_2_2_f_5_1) E(EC2_5_2_2_2_f_5_2) E(EC2_5_2_2_2) E(EC2_5_2_2_3_h2) E(EC2_5_2_3_4_1_f_5_4) \
  E(EC2_5_2_3_4_1_f_5_5) E(EC2_5_2_3_4_1_f_5_6) E(EC2_5_4_2_1_1_h1) E(EC2_5_4_2_2_h_5) \
  E(EC2_5_4_2_2_tabel_5_5) E(EC2_5_4_3_2_1_h4) E(EC2_a_4_3_f_a_4_3) E(EC2_a_4_3_h_3_mr2) \
  E(EC2_Beton_Zoneindeling) E(EC2_Staal_Zoneindeling) E(EC2_Bereken_vervormingen) \
  E(EC2_Bereken_Geruduceerde_Grootheden) E(EC2_Bereken_Wapenings_Rendement) \
  E(EC2_Bereken_Wapenings_Hoeveelheid) E(EC2_Minimale_Hoogte) E(EC2_Optimale_Hoogte) E(EC2_Bepaal_Xi) \
  E(EC2_Bepaal_Xi2) E(EC2_Bepaal_Xi3) E(EC2_m_kappa) E(EC2_4_3_5_3_5_h2) E(EC2_4_3_5_5_3_h2) \
  E(EC2_4_3_5_6_3_h1) E(EC2_4_3_5_6_4_h1) E(EC2_5_4_7_2_h3) E(EC2_4_2_1_3_3_h10) E(intextpol) \
  E(NAD_2_3_3_2_gamma_c) E(NAD_2_3_3_2_gamma_s) E(NAD_3_1_2_3_h3_Factor_Buigtreksterkte) \
  E(NAD_4_1_3_3_h8) E(NAD_4_1_3_tabel_4_2) E(NAD_4_2_1_3_3_h11) E(NAD_4_3_2_3_h_1_gamma_c) \
  E(NAD_4_3_2_3_h_1_k) E(NAD_4_3_2_3_h_1_rho_max) E(NAD_4_3_2_3_h_1_faktor_sigma_cp) \
  E(NAD_4_4_2_2_h3_fctef) E(NAD_4_4_2_2_h3_Percentage_sigma_staal) E(NAD_5_2_1_1_h3) \
  E(NAD_5_2_2_2_tabel_5_3_maximum_diameter) E(NAD_5_2_2_2_tabel_5_3_aanvulling) \
  E(NAD_5_2_3_4_1_h1_factor_alpha_a) E(NAD_5_2_3_4_1_f_5_5) E(NAD_5_2_3_4_1_f_5_6) E(NAD_5_4_2_1_1_h1) \
  E(NAD_5_4_2_1_1_h2) E(NAD_5_4_2_2_s_max_langs_faktor) E(NAD_5_4_2_2_s_max_dwars) E(NAD_5_4_3_2_1_h4) \
  E(EC2_P11_4_2_1_3_3_3) E(EC2_P11_4_2_1_3_3_10) E(EC2_P11_4_2_2_3_2_5) E(EC2_P11_4_Controleer_Sterkte) \
  E(EC2_P11_4_3_1_2_d) E(EC2_P11_4_4_2_2_d) E(EC2_P11_5_4_2_1_1_h1_d) E(NAD2_P11_T2_3)
// These entries have no return value, so the status is their whole answer. A name belongs in
// exactly one of the three lists, because two declarations that differ only in return type do not
// compile.
#define EC2_UNREACHED_VOID(E) \
  E(EC2_4_3_5_3_5_h1_grenzen) E(EC2_4_3_5_5_3_h2_min_et) E(EC2_5_4_1_2_2_h4i) \
  E(NAD_5_2_2_1_aanhechting_boven) E(NAD_5_4_1_2_1_h3)
// Kept apart from the integer list because the return type is part of each generated declaration
// and body. When one of these entries gets a real calculation, take its name out of this list and
// change its state in Qxec2318Entries.h, where the state is written separately.
#define EC2_UNREACHED_DOUBLE(E) \
  E(EC2_5_4_2_2_f_5_17) E(EC2_5_4_2_2_f_5_18) E(EC2_5_4_2_2_f_5_19) E(EC2_2_5_1_3_h4) E(EC2_4_3_5_3_5_h1) \
  E(EC2_4_3_5_3_5_fig_4_27) E(EC2_4_3_5_3_5_fig_4_27_geschoord) E(EC2_4_3_5_3_5_fig_4_27_ongeschoord) \
  E(EC2_4_3_5_4_h2) E(EC2_4_3_5_6_2_h1a) E(EC2_4_3_5_6_2_h1b) E(EC2_4_3_5_6_3_h1_min_e0) E(EC2_4_3_5_6_3_h2) \
  E(EC2_4_3_5_6_3_h5) E(EC2_4_3_5_6_3_h6) E(EC2_4_3_5_6_4_h3) E(EC2_5_4_1_2_1_h2) E(EC2_5_4_1_2_2_h3) \
  E(NAD_2_5_1_3_h4_min_nu) E(NAD_5_4_1_2_2_h3) E(EC2_P11_2_5_3_4_2_d)
// clang-format on

#define EC2_DECLARE_UNREACHED_INT(name) EC2_EXPORT int32_t name(BetonDllTable* table, int32_t* status);
// The semicolon belongs to the macro, since the lists put nothing but spaces between their E(...)
// items.
#define EC2_DECLARE_UNREACHED_VOID(name) EC2_EXPORT void name(BetonDllTable* table, int32_t* status);
// Parameters match the other two forms, so the three kinds differ in their return type alone.
#define EC2_DECLARE_UNREACHED_DOUBLE(name) EC2_EXPORT double name(BetonDllTable* table, int32_t* status);
// Each list calls the macro it is given once per name, so this line declares every integer entry.
// The declaring macros are undefined afterwards, while the three lists stay defined because
// Ec2Unserved.cpp expands them again to produce the bodies. A misspelt name would therefore still
// compile there, as declaration and body would share the mistake.
EC2_UNREACHED_INT(EC2_DECLARE_UNREACHED_INT)
EC2_UNREACHED_VOID(EC2_DECLARE_UNREACHED_VOID)
EC2_UNREACHED_DOUBLE(EC2_DECLARE_UNREACHED_DOUBLE)
#undef EC2_DECLARE_UNREACHED_INT
#undef EC2_DECLARE_UNREACHED_VOID
#undef EC2_DECLARE_UNREACHED_DOUBLE
