// The two release codes of a beam's ends as the releases dialog edits them:
// six characters each ("0" rigid, "X" released, "F" semi-rigid for qy and
// qz, a blank where the edited elements differ), the rules a click follows,
// the presets, when OK may be pressed, and the end blocks OK builds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/nodes_lines/LineRecords.h"

using TReleaseEndBlock = TEndReleaseRec[6];

// The presets of the end combos: rigid, hinge z, hinge y, hinges y and z,
// hinges x, y and z, sliding y, sliding z.
constexpr std::array<const char*, 7> kReleasePresets = {"000000", "00000X", "0000X0", "0000XX",
                                                        "000XXX", "0X0000", "00X000"};

class TReleaseCodes {
 public:
  std::string StartCode = std::string(6, ' ');
  std::string EndCode = std::string(6, ' ');

  // A click on the button of end (1 start, 2 end), degree of freedom (1..6)
  // and state (0 rigid, 1 released, 2 semi-rigid); byUser: the user's own
  // click, which also fills the blanks of a partly blank code.
  void Click(int end, int dof, int state, bool byUser);
  // The preset item (0..6) becomes the end's code; torsion released by it
  // makes a released torsion of the other end rigid, as a click would.
  void ChoosePreset(int end, int item);
  // The preset item of an end's code (an "F" read as "X"), -1 when none.
  static int PresetOf(const std::string& code);
  // Whether OK may be pressed: no semi-rigid bending rotation without a
  // positive stiffness and no ticked limit without a positive value. stiffness: s_y, s_z at
  // the start, then at the end; limits: M_y, M_z at the start, then at the
  // end, with their boxes (enabled and ticked).
  bool OkAllowed(const std::array<double, 4>& stiffness, const std::array<double, 4>& limits,
                 const std::array<bool, 4>& limitTicked) const;
  // Whether the limit box of a bending rotation may be used: the rotation
  // is not released.
  bool LimitUsable(int end, int dof) const;
  // The end blocks OK builds: kinds from the code (a blank keeps what the
  // block had), stiffness of a semi-rigid qy or qz from the fields, every
  // other value 0.
  void BuildBlocks(TReleaseEndBlock& start, TReleaseEndBlock& end, const std::array<double, 4>& stiffness) const;

  std::string& Code(int end) { return end == 1 ? StartCode : EndCode; }
  const std::string& Code(int end) const { return end == 1 ? StartCode : EndCode; }

 private:
  void KeepTorsion(int end);
};
