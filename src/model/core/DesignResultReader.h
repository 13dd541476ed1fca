// What the model database reads of the results of the reinforced-concrete
// and steel design (required reinforcement, crack widths, reinforcement
// check, steel design). Their stores come with the design subsystems, which
// install a reader of their own; until then every read answers "no record".
#pragma once

#include <cstdint>

class TDesignResultReader {
 public:
  virtual ~TDesignResultReader() = default;
  // Point p (1..9) of surface element s. group 1 or 2 of the required
  // reinforcement: four values and their status code.
  virtual bool RequiredReinforcement(int64_t surface, int32_t point, int32_t group, float (&values)[4],
                                     uint8_t& status) const;
  // The two halves of a point's crack widths, each two pairs of values.
  virtual bool CrackWidths(int64_t surface, int32_t point, int32_t half, float (&values)[4]) const;
  // The eight (lower, upper) pairs of the reinforcement check, with the
  // status code.
  virtual bool ReinforcementCheck(int64_t surface, int32_t point, float (&pairs)[16], uint8_t& status) const;
  // Steel design of line l: its section records, the two values of slot k
  // (1..) of section record j, and the value of its bar entry.
  virtual int32_t SteelSectionCount(int64_t line) const;
  virtual bool SteelSlot(int64_t line, int32_t section, int32_t slot, float (&values)[2]) const;
  virtual bool SteelBarValue(int64_t line, float& value) const;
};

// The reader in use: the design subsystems' when installed, else one that
// finds no record.
const TDesignResultReader& DesignResults();
// null: back to the one that finds no record. Not owned.
void InstallDesignResultReader(const TDesignResultReader* reader);
