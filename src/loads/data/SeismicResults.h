// What the seismic cases read of the stored vibration results: the entry of
// a vibration run by its key, the frequencies of its modes, its mode shapes
// and the nodal masses of the run. The modes of the entries are numbered
// one after the other, entry after entry.
#pragma once

#include <cstdint>
#include <vector>

class TPackedFile;

struct TVibrationSetRef {
  bool Found = false;
  bool FirstOrder = true;
  int32_t Position = 0;   // 1-based place of the entry in its block
  int32_t FirstMode = 0;  // global number of the entry's first mode
  int32_t ModeCount = 0;
};

// The entry whose key (int16 at 0 of the 22-byte entry) is key.
TVibrationSetRef FindVibrationSet(const TPackedFile& file, bool firstOrder, int32_t key);
// The entries of a block: their keys and mode counts, in order.
struct TVibrationEntry {
  int16_t Key = 0, Case = 0, Modes = 0;
};
std::vector<TVibrationEntry> ReadVibrationEntries(const TPackedFile& file, bool firstOrder);
// The frequencies of the set's first n modes; 0 for a record not stored.
std::vector<double> ReadModeFrequencies(const TPackedFile& file, const TVibrationSetRef& set, int32_t n);
// T = 1 / f; 0 for a frequency that gives no period.
double ModePeriod(double frequency);
// Whether the shapes of the set's first n modes are stored for every node.
bool HasModeShapes(const TPackedFile& file, const TVibrationSetRef& set, int32_t n, int32_t nodes);
// The six singles per node of global mode m (zeroes when missing).
void ReadModeShape(const TPackedFile& file, const TVibrationSetRef& set, int32_t mode, int32_t nodes,
                   std::vector<float>& shape);
// The three masses per node of the set; false when the block does not hold
// them for every node.
bool ReadNodalMasses(const TPackedFile& file, const TVibrationSetRef& set, int32_t nodes, std::vector<double>& masses);
