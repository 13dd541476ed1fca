// Reading the stress-strain diagrams of the material records: which diagram
// a calculation of a diagram type uses, the stress at a strain and its
// inverse, and the strains of the coded points. Every calculation of the
// section mechanics goes through these.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/QxbetExport.h"
#include "libs/concrete/qxbet318/StressStrainDiagram.h"

namespace concrete {

// The diagram of index i of a material, null for a kind without diagrams.
const SeDiagram* Geef_SeDiagram(const MateriaalRecord* material, int index);

// 1 and the stress of the first piece whose range holds the strain (a strain
// on a boundary belongs to the lower piece), or 0 with stress 0.
int32_t Spanning_Bij_Rek(const SeDiagram* d, double strain, double* stress);
// The strain of the first point with the code, 0 when none.
double Rek_Bij_Code(const SeDiagram* d, int32_t code);
int32_t Spanning_Bij_Code(const SeDiagram* d, int32_t code, double* stress);
double Min_Rek(const SeDiagram* d);
double Max_Rek(const SeDiagram* d);
double Spanning_Bij_Max_Rek(const SeDiagram* d);
// The strain at which the diagram carries the stress: 1 found, 0 not.
int32_t Rek_Bij_Spanning(const SeDiagram* d, double stress, double* strain);
// Roots of the parabola through three points at the target value: how many
// (0, 1 or 2).
int32_t Parabool_Wortels(double x1, double f1, double x2, double f2, double x3, double f3, double target,
                         double* r1, double* r2);

}  // namespace concrete

// The steel and concrete diagram indexes of a diagram type 0 to 7; a type
// outside leaves both untouched.
QXBET_EXPORT void Bepaal_SE_diagrammen(BetonDllTable* table, int32_t diagramType, int32_t* steelIndex,
                                       int32_t* concreteIndex);
// The modulus of a material belonging to its diagram of the index.
QXBET_EXPORT double QXBET_Bepaal_E(BetonDllTable* table, MateriaalRecord* material, int32_t index);
