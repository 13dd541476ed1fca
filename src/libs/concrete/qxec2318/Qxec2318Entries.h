// Every entry of the Eurocode 2 clause library, in the slot order of the
// function table (int slots 70 to 199, void slots 29 to 40, double slots 6
// to 31), with its state and clause:
//   E(slot, name, state, clause)
// state kEc2Served: computes its rule (the clause of EN 1992-1-1 with the
// recommended values; the name carries the clause number of the earlier
// prestandard); kEc2Pending: a dispatcher of the basics library calls it,
// but it answers "not served" yet (no entry is left in this state);
// kEc2Unreached: no caller of the system
// reaches it and it answers "not served" (Ec2Unserved.h). The arguments of
// each entry are declared and explained in its module's header, included
// below. Design codes 2, 3 and 4 compute alike.
#pragma once

#include "libs/concrete/qxec2318/Ec2Anchorage.h"
#include "libs/concrete/qxec2318/Ec2Bars.h"
#include "libs/concrete/qxec2318/Ec2Bending.h"
#include "libs/concrete/qxec2318/Ec2Column.h"
#include "libs/concrete/qxec2318/Ec2Cracking.h"
#include "libs/concrete/qxec2318/Ec2Detailing.h"
#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2SectionChecks.h"
#include "libs/concrete/qxec2318/Ec2Shear.h"
#include "libs/concrete/qxec2318/Ec2Stiffness.h"
#include "libs/concrete/qxec2318/Ec2TimeEffects.h"
#include "libs/concrete/qxec2318/Ec2Torsion.h"
#include "libs/concrete/qxec2318/Ec2Unserved.h"

namespace ec2 {
// Passed as the third argument of every row, so an expansion can tell computing entries from those
// that answer "not served". The rows write the values with the ec2:: prefix, which lets the lists
// be expanded outside the namespace. The state is only a label and does not change what an entry
// does: setting a row to kEc2Served needs a real function declared in one of the included module
// headers, and its name removed from the lists in Ec2Unserved.h.
enum Ec2EntryState { kEc2Served, kEc2Pending, kEc2Unreached };
}  // namespace ec2

// clang-format off
#define QXEC2318_INT_ENTRIES(E) \
  E(70, EC2_2_3_3_2_gamma_c, ec2::kEc2Unreached, "-") \
  E(71, EC2_2_3_3_2_gamma_s, ec2::kEc2Unreached, "-") \
  E(72, EC2_3_1_2_3_f_3_2, ec2::kEc2Unreached, "-") \
  E(73, EC2_3_1_2_3_f_3_3, ec2::kEc2Unreached, "-") \
  E(74, EC2_3_1_2_3_f_3_4, ec2::kEc2Unreached, "-") \
  E(75, EC2_3_1_2_4_tabel_3_1, ec2::kEc2Unreached, "-") \
  E(76, EC2_3_1_2_5_2_h3, ec2::kEc2Served, "3.1.3 Table 3.1 (Ecm)") \
  E(77, EC2_3_1_2_5_5_tabel_3_3, ec2::kEc2Served, "Annex B (B.1 to B.3), standard conditions") \
  E(78, EC2_3_1_2_5_3, ec2::kEc2Unreached, "-") \
  E(79, EC2_3_2_4_3_h1, ec2::kEc2Unreached, "-") \
  E(80, EC2_4_1_3_3, ec2::kEc2Served, "4.4.1.1, 4.4.1.2 Tables 4.2, 4.4N, 4.4.1.3") \
  E(81, EC2_4_1_3_tabel_4_2, ec2::kEc2Unreached, "-") \
  E(82, EC2_4_2_1_2, ec2::kEc2Unreached, "-") \
  E(83, EC2_4_2_1_3_3_fig_4_3_eps_c1, ec2::kEc2Unreached, "-") \
  E(84, EC2_4_2_2_3_2_fig_4_5_eps_y, ec2::kEc2Unreached, "-") \
  E(85, EC2_4_2_2_3_2_h4, ec2::kEc2Unreached, "-") \
  E(86, EC2_4_2_1_3_3_h9, ec2::kEc2Unreached, "-") \
  E(87, EC2_4_2_1_3_3_h11, ec2::kEc2Unreached, "-") \
  E(88, EC2_4_3_1_2_h1, ec2::kEc2Unreached, "-") \
  E(89, EC2_4_3_2, ec2::kEc2Served, "6.2.1 (force per unit web width)") \
  E(90, EC2_4_3_2_b, ec2::kEc2Served, "6.2.3(3)") \
  E(91, EC2_4_3_2_3_h_1, ec2::kEc2Served, "6.2.2(1) (6.2.a, 6.2.b)") \
  E(92, EC2_4_3_2_3_h_3, ec2::kEc2Served, "6.2.3(3) (6.9)") \
  E(93, EC2_4_3_2_3_nu, ec2::kEc2Unreached, "-") \
  E(94, EC2_4_3_2_4_3_h_3, ec2::kEc2Served, "6.2.3(3), (4) (6.8, 6.13)") \
  E(95, EC2_4_3_2_4_3_h_3a, ec2::kEc2Served, "6.2.3(3), (4) (6.8, 6.13)") \
  E(96, EC2_4_3_2_4_4_h_3_Vrd2, ec2::kEc2Unreached, "-") \
  E(97, EC2_4_3_3_wap, ec2::kEc2Served, "6.3.2 (6.26 to 6.31), 6.2.3(3), (4)") \
  E(98, EC2_4_3_3_1_h_6, ec2::kEc2Unreached, "-") \
  E(99, EC2_4_3_3_1_h_6nu, ec2::kEc2Unreached, "-") \
  E(100, EC2_4_3_3_1_h_7, ec2::kEc2Unreached, "-") \
  E(101, EC2_4_3_3_1_h_7_Asw, ec2::kEc2Unreached, "-") \
  E(102, EC2_4_3_3_2_2_h_3, ec2::kEc2Unreached, "-") \
  E(103, EC2_4_3_3_2_2_h_5, ec2::kEc2Unreached, "-") \
  E(104, EC2_4_4_2_2_h3, ec2::kEc2Unreached, "-") \
  E(105, EC2_4_4_2_3_h2, ec2::kEc2Served, "7.3.4 (7.8, 7.9, 7.11)") \
  E(106, EC2_4_4_2_3_h2_b, ec2::kEc2Served, "7.3.4 (7.8, 7.9, 7.11)") \
  E(107, EC2_4_4_2_3_h2_diameter, ec2::kEc2Unreached, "-") \
  E(108, EC2_4_4_2_3_h2_staafafstand, ec2::kEc2Unreached, "-") \
  E(109, EC2_4_4_2_3_tabel_4_11, ec2::kEc2Unreached, "-") \
  E(110, EC2_4_4_2_3_tabel_4_11_b, ec2::kEc2Unreached, "-") \
  E(111, EC2_4_4_2_3_tabel_4_12, ec2::kEc2Unreached, "-") \
  E(112, EC2_4_4_2_3_tabel_4_12_b, ec2::kEc2Unreached, "-") \
  E(113, EC2_5_2_1_1_h3, ec2::kEc2Served, "8.2(2)") \
  E(114, EC2_5_2_2_2_f_5_1, ec2::kEc2Unreached, "-") \
  E(115, EC2_5_2_2_2_f_5_2, ec2::kEc2Unreached, "-") \
  E(116, EC2_5_2_2_2, ec2::kEc2Unreached, "-") \
  E(117, EC2_5_2_2_3_h2, ec2::kEc2Unreached, "-") \
  E(118, EC2_5_2_3_4_1_h1, ec2::kEc2Served, "8.4.2(2), 8.4.3(2), 8.4.4(1)") \
  E(119, EC2_5_2_3_4_1_f_5_4, ec2::kEc2Unreached, "-") \
  E(120, EC2_5_2_3_4_1_f_5_5, ec2::kEc2Unreached, "-") \
  E(121, EC2_5_2_3_4_1_f_5_6, ec2::kEc2Unreached, "-") \
  E(122, EC2_5_4_2_1_1_h1, ec2::kEc2Unreached, "-") \
  E(123, EC2_5_4_2_1_1_h2, ec2::kEc2Served, "9.2.1.1(3)") \
  E(124, EC2_5_4_2_1_3_h1, ec2::kEc2Served, "9.2.1.3(2)") \
  E(125, EC2_5_4_2_2_a, ec2::kEc2Served, "9.2.2(6), 9.2.2(8)") \
  E(126, EC2_5_4_2_2_h_5, ec2::kEc2Unreached, "-") \
  E(127, EC2_5_4_2_2_tabel_5_5, ec2::kEc2Unreached, "-") \
  E(128, EC2_5_4_3_2_1_h4, ec2::kEc2Unreached, "-") \
  E(129, EC2_a_4_3_f_a_4_3, ec2::kEc2Unreached, "-") \
  E(130, EC2_a_4_3_h_3, ec2::kEc2Served, "7.4.3(3), (4)") \
  E(131, EC2_a_4_3_h_3_mr, ec2::kEc2Served, "7.4.3(3)") \
  E(132, EC2_a_4_3_h_3_mr2, ec2::kEc2Unreached, "-") \
  E(133, EC2_a_4_3_h_3_me, ec2::kEc2Served, "7.4.3(3)") \
  E(134, EC2_Beton_Zoneindeling, ec2::kEc2Unreached, "-") \
  E(135, EC2_max_hoh, ec2::kEc2Served, "9.3.1.1(3), 9.6.2(3), 9.6.3(2)") \
  E(136, EC2_Staal_Zoneindeling, ec2::kEc2Unreached, "-") \
  E(137, EC2_Bereken_vervormingen, ec2::kEc2Unreached, "-") \
  E(138, EC2_Bereken_Geruduceerde_Grootheden, ec2::kEc2Unreached, "-") \
  E(139, EC2_Bereken_Wapenings_Rendement, ec2::kEc2Unreached, "-") \
  E(140, EC2_Bereken_Wapenings_Hoeveelheid, ec2::kEc2Unreached, "-") \
  E(141, EC2_Minimale_Hoogte, ec2::kEc2Unreached, "-") \
  E(142, EC2_Optimale_Hoogte, ec2::kEc2Unreached, "-") \
  E(143, EC2_Bepaal_Xi, ec2::kEc2Unreached, "-") \
  E(144, EC2_Bepaal_Xi2, ec2::kEc2Unreached, "-") \
  E(145, EC2_Bepaal_Xi3, ec2::kEc2Unreached, "-") \
  E(146, EC2_wapber2, ec2::kEc2Served, "3.1.7(3), 6.1, 5.6.3(2)") \
  E(147, EC2_bereken_opneembaar_moment, ec2::kEc2Served, "6.1, 3.1.7(3)") \
  E(148, EC2_m_kappa, ec2::kEc2Unreached, "-") \
  E(149, EC2_bepaal_wap_bij_xu, ec2::kEc2Served, "3.1.7(3), 5.6.3(2)") \
  E(150, EC2_kendiameter, ec2::kEc2Served, "7.3.4(3) (7.12), 8.9.1") \
  E(151, EC2_opp_diameter, ec2::kEc2Served, "-") \
  E(152, EC2_4_3_5_3_5_h2, ec2::kEc2Unreached, "-") \
  E(153, EC2_4_3_5_5_3_h2, ec2::kEc2Unreached, "-") \
  E(154, EC2_4_3_5_6_3_h1, ec2::kEc2Unreached, "-") \
  E(155, EC2_4_3_5_6_4_h1, ec2::kEc2Unreached, "-") \
  E(156, EC2_5_4_1_2_1_h4, ec2::kEc2Served, "9.5.2(4)") \
  E(157, EC2_5_4_7_2_h3, ec2::kEc2Unreached, "-") \
  E(158, EC2_4_2_1_3_3_h10, ec2::kEc2Unreached, "-") \
  E(159, intextpol, ec2::kEc2Unreached, "-") \
  E(160, NAD_2_3_3_2_gamma_c, ec2::kEc2Unreached, "-") \
  E(161, NAD_2_3_3_2_gamma_s, ec2::kEc2Unreached, "-") \
  E(162, NAD_3_1_2_3_h3_Factor_Buigtreksterkte, ec2::kEc2Unreached, "-") \
  E(163, NAD_4_1_3_3_h8, ec2::kEc2Unreached, "-") \
  E(164, NAD_4_1_3_tabel_4_2, ec2::kEc2Unreached, "-") \
  E(165, NAD_4_2_1_3_3_h11, ec2::kEc2Unreached, "-") \
  E(166, NAD_4_3_2_3_h_1_gamma_c, ec2::kEc2Unreached, "-") \
  E(167, NAD_4_3_2_3_h_1_k, ec2::kEc2Unreached, "-") \
  E(168, NAD_4_3_2_3_h_1_rho_max, ec2::kEc2Unreached, "-") \
  E(169, NAD_4_3_2_3_h_1_faktor_sigma_cp, ec2::kEc2Unreached, "-") \
  E(170, NAD_4_4_2_2_h3_fctef, ec2::kEc2Unreached, "-") \
  E(171, NAD_4_4_2_2_h3_Percentage_sigma_staal, ec2::kEc2Unreached, "-") \
  E(172, NAD_5_2_1_1_h3, ec2::kEc2Unreached, "-") \
  E(173, NAD_5_2_2_2_tabel_5_3_maximum_diameter, ec2::kEc2Unreached, "-") \
  E(174, NAD_5_2_2_2_tabel_5_3_aanvulling, ec2::kEc2Unreached, "-") \
  E(175, NAD_5_2_3_4_1_h1_factor_alpha_a, ec2::kEc2Unreached, "-") \
  E(176, NAD_5_2_3_4_1_f_5_5, ec2::kEc2Unreached, "-") \
  E(177, NAD_5_2_3_4_1_f_5_6, ec2::kEc2Unreached, "-") \
  E(178, NAD_5_4_2_1_1_h1, ec2::kEc2Unreached, "-") \
  E(179, NAD_5_4_2_1_1_h2, ec2::kEc2Unreached, "-") \
  E(180, NAD_5_4_2_2_s_max_langs_faktor, ec2::kEc2Unreached, "-") \
  E(181, NAD_5_4_2_2_s_max_dwars, ec2::kEc2Unreached, "-") \
  E(182, NAD_5_4_3_2_1_h4, ec2::kEc2Unreached, "-") \
  E(183, EC2_P11_4_2_1_3_3_3, ec2::kEc2Unreached, "-") \
  E(184, EC2_P11_4_2_1_3_3_10, ec2::kEc2Unreached, "-") \
  E(185, EC2_P11_4_2_2_3_2_5, ec2::kEc2Unreached, "-") \
  E(186, EC2_P11_4_3_1_2, ec2::kEc2Served, "6.1, 3.1.7(3)") \
  E(187, EC2_P11_4_Controleer_Sterkte, ec2::kEc2Unreached, "-") \
  E(188, EC2_Create_Beton, ec2::kEc2Served, "3.1.2, 3.1.3 Table 3.1, 3.1.7(1), 2.4.2.4") \
  E(189, EC2_Create_BetonStaal, ec2::kEc2Served, "3.2.2, 3.2.7(2) Figure 3.8, 2.4.2.4") \
  E(190, EC2_Bereken_Wapening, ec2::kEc2Served, "3.1.7(3), 6.1, 5.6.3(2)") \
  E(191, EC2_Bepaal_Atrek_bij_xmax, ec2::kEc2Served, "3.1.7(3), 5.6.3(2)") \
  E(192, EC2_P11_4_3_1_2_d, ec2::kEc2Unreached, "-") \
  E(193, EC2_P11_4_4_2_2_d, ec2::kEc2Unreached, "-") \
  E(194, EC2_P11_4_4_2_2, ec2::kEc2Served, "7.3.2(2) (7.1)") \
  E(195, EC2_P11_4_4_2_3_h2, ec2::kEc2Served, "7.3.4 (7.8, 7.9, 7.11)") \
  E(196, EC2_P11_5_4_2_1_1_h1_d, ec2::kEc2Unreached, "-") \
  E(197, EC2_P11_5_4_2_1_1_h1, ec2::kEc2Served, "9.2.1.1(1) (9.1N)") \
  E(198, EC2_P11_5_4_1_2_1_h2, ec2::kEc2Served, "9.5.2(2) (9.12N)") \
  E(199, NAD2_P11_T2_3, ec2::kEc2Unreached, "-")
// Slots are counted per return type, so a number identifies an entry only together with its list:
// slot 29 is Rel_Info_QXEC2 here and NAD_5_4_1_2_2_h3 in the double list. A clause of "-" does not
// mark an unreached entry, since Rel_Info_QXEC2 and the three delete entries are served and carry
// it too; test the state instead. The five unreached rows are the names of EC2_UNREACHED_VOID. No
// separator stands between rows, so E must supply any comma or semicolon its expansion needs.
#define QXEC2318_VOID_ENTRIES(E) \
  E(29, Rel_Info_QXEC2, ec2::kEc2Served, "-") \
  E(30, EC2_5_2_2_1_aanhechting_boven, ec2::kEc2Served, "8.4.2(2) Figure 8.2") \
  E(31, EC2_4_3_5_3_5_h1_grenzen, ec2::kEc2Unreached, "-") \
  E(32, EC2_4_3_5_5_3_h2_min_et, ec2::kEc2Unreached, "-") \
  E(33, EC2_5_4_1_2_1_h3, ec2::kEc2Served, "9.5.2(3)") \
  E(34, EC2_5_4_1_2_2_h4i, ec2::kEc2Unreached, "-") \
  E(35, EC2_KolWap_Perc, ec2::kEc2Served, "5.2(5)-(7), 5.8.3.1, 5.8.8, 6.1, 9.5.2, 9.6.2") \
  E(36, NAD_5_2_2_1_aanhechting_boven, ec2::kEc2Unreached, "-") \
  E(37, NAD_5_4_1_2_1_h3, ec2::kEc2Unreached, "-") \
  E(38, EC2_Delete_Beton, ec2::kEc2Served, "-") \
  E(39, EC2_Delete_BetonStaal, ec2::kEc2Served, "-") \
  E(40, EC2_P11_Delete_Result, ec2::kEc2Served, "-")
// Covers slots 6 to 31 without a gap; 21 of the 26 rows are unreached and match
// EC2_UNREACHED_DOUBLE, so a change of state has to be made in both places. A clause text with
// "(no minimum)", as in slots 22, 27 and 31, still belongs to a served entry. The name is passed
// as a bare token, which lets E take its address or turn it into a string, while commas inside a
// clause do no harm because the text is one string literal. Every row but the last ends in a
// backslash, so a row appended at the end needs one added to the row before it.
#define QXEC2318_DOUBLE_ENTRIES(E) \
  E(6, EC2_5_4_2_2_f_5_17, ec2::kEc2Unreached, "-") \
  E(7, EC2_5_4_2_2_f_5_18, ec2::kEc2Unreached, "-") \
  E(8, EC2_5_4_2_2_f_5_19, ec2::kEc2Unreached, "-") \
  E(9, EC2_2_5_1_3_h4, ec2::kEc2Unreached, "-") \
  E(10, EC2_4_3_5_3_5_h1, ec2::kEc2Unreached, "-") \
  E(11, EC2_4_3_5_3_5_fig_4_27, ec2::kEc2Unreached, "-") \
  E(12, EC2_4_3_5_3_5_fig_4_27_geschoord, ec2::kEc2Unreached, "-") \
  E(13, EC2_4_3_5_3_5_fig_4_27_ongeschoord, ec2::kEc2Unreached, "-") \
  E(14, EC2_4_3_5_4_h2, ec2::kEc2Unreached, "-") \
  E(15, EC2_4_3_5_6_2_h1a, ec2::kEc2Unreached, "-") \
  E(16, EC2_4_3_5_6_2_h1b, ec2::kEc2Unreached, "-") \
  E(17, EC2_4_3_5_6_3_h1_min_e0, ec2::kEc2Unreached, "-") \
  E(18, EC2_4_3_5_6_3_h2, ec2::kEc2Unreached, "-") \
  E(19, EC2_4_3_5_6_3_h5, ec2::kEc2Unreached, "-") \
  E(20, EC2_4_3_5_6_3_h6, ec2::kEc2Unreached, "-") \
  E(21, EC2_4_3_5_6_4_h3, ec2::kEc2Unreached, "-") \
  E(22, EC2_5_4_1_1_h1, ec2::kEc2Served, "9.5.1 (no minimum)") \
  E(23, EC2_5_4_1_2_1_h1, ec2::kEc2Served, "9.5.2(1)") \
  E(24, EC2_5_4_1_2_1_h2, ec2::kEc2Unreached, "-") \
  E(25, EC2_5_4_1_2_2_h1, ec2::kEc2Served, "9.5.3(1)") \
  E(26, EC2_5_4_1_2_2_h3, ec2::kEc2Unreached, "-") \
  E(27, EC2_5_4_7_3_h3, ec2::kEc2Served, "9.6.3 (no minimum)") \
  E(28, NAD_2_5_1_3_h4_min_nu, ec2::kEc2Unreached, "-") \
  E(29, NAD_5_4_1_2_2_h3, ec2::kEc2Unreached, "-") \
  E(30, EC2_P11_2_5_3_4_2_d, ec2::kEc2Unreached, "-") \
  E(31, EC2_P11_5_4_3_1, ec2::kEc2Served, "9.3 (no minimum)")
// clang-format on
