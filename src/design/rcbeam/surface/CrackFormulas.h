// The crack widths of one face of a surface point for one force entry by
// the Hungarian, Eurocode (also for the Eurocode variant) and Romanian
// rules. Each routine reads the crack data its code prepared and selected
// (the face's layers, the effective layers in the principal direction of
// the face and across it, the entry's forces and the face's principal
// stresses), works on a strip 1000 mm wide in N, mm and N/mm², and fills
// the twelve-value result: for the principal direction and across it the
// width at the reinforcement and at the surface (m), the tensile stress of
// the uncracked section and the steel stress (kN/m²), the compression zone
// depth (m) and the crack spacing (mm).
//
// The crack data is in the model's internal units: lengths in m, areas in
// m² per m, membrane forces in kN/m, moments in kNm/m, moduli and strengths
// in kN/m². No value of the result is ever NaN or infinite: a section
// without solution, or one whose data describe no section, gives zero
// stresses, depth and widths.
#pragma once

#include <cstdint>

#include "loads/data/DesignRecords.h"

// A steel stress of the principal direction or across it above the rebar
// steel's strength (Hungarian and Eurocode).
constexpr int32_t kCrackSteelStressError = 1102;

// The routines zero the result first and answer 0 or kCrackSteelStressError.
int32_t CrackWidthHU(const TCrackRec& crack, TCrackResult& result);
int32_t CrackWidthEC(const TCrackRec& crack, TCrackResult& result);
int32_t CrackWidthRO(const TCrackRec& crack, TCrackResult& result);

// Whether a code (by id) computes crack widths here.
bool HasCrackFormula(int32_t codeId);

// The routine of a code; kDesignNotAvailable, with the result zero, for a
// code that has none.
int32_t RunCrackFormula(int32_t codeId, const TCrackRec& crack, TCrackResult& result);
