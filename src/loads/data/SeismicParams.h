// What the seismic parameter dialog does with the model: the default
// coefficients of the code, the periods of a vibration entry's modes and the
// response factors of the code's spectrum, and the parameter block written
// into both cases of the seismic pair.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "loads/data/SeismicBlock.h"
#include "loads/data/SeismicResults.h"

class TDBTeherEsetObj;
class TKorvDataBase;
class TPackedFile;

// The coefficients at block offsets 13, 17, 21, 25, 29, 33 (Hungarian: the
// first four; Romanian: alpha, K_s, psi, T_c, V_e, L_c).
using TSeismicCoefficients = std::array<float, 6>;
TSeismicCoefficients SeismicDefaults(int32_t code);

// The modes of one vibration entry as the dialog holds them.
struct TSeismicModes {
  int32_t Count = 0;       // modes of the entry
  bool TooMany = false;    // more than the block has room for: none read
  std::array<float, seismic::kMaxModes> Periods{};
};
// The entry at position (1-based) of the first- or second-order block.
TSeismicModes ReadSeismicModes(const TPackedFile& file, bool firstOrder, int32_t position);
// beta of every held mode by the code's spectrum (other codes: unchanged).
void ComputeSeismicBetas(int32_t code, double tc, const TSeismicModes& modes,
                         std::array<float, seismic::kMaxModes>& betas);

// The block of the dialog's choices.
void BuildSeismicBlock(int32_t code, bool firstOrder, const TVibrationEntry& entry, const TSeismicCoefficients& c,
                       const std::array<float, seismic::kMaxModes>& betas, uint8_t (&block)[seismic::kBlockBytes]);
// The first case of the pair that holds case a: a - 1 when that is a
// seismic case, else a.
int32_t SeismicPairFirst(const TDBTeherEsetObj& cases, int32_t a);
// The block into both cases of the pair of case a.
void WriteSeismicPair(TDBTeherEsetObj& cases, int32_t a, const uint8_t (&block)[seismic::kBlockBytes]);
// Maximum minus minimum of the node coordinates along x, y, z.
std::array<double, 3> ModelExtents(const TKorvDataBase& db);
