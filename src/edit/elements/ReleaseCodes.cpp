/*
 * Edits the two end codes character by character and turns them into release records. Click and
 * ChoosePreset change the named end first and then, through KeepTorsion, may change the opposite
 * one, so a caller has to show both codes again after either. OkAllowed and BuildBlocks share one
 * order of stiffnesses: qy and qz of the start, then qy and qz of the end.
 */
#include "edit/elements/ReleaseCodes.h"

#include <algorithm>

namespace {

constexpr char kStateChars[3] = {'0', 'X', 'F'};
constexpr int kTorsion = 4, kQy = 5, kQz = 6;

// Six blanks do not count, so a user's click at one end leaves a wholly undecided other end
// undecided.
bool PartlyBlank(const std::string& code) {
  return code.size() == 6 && code.find(' ') != std::string::npos && code != std::string(6, ' ');
}

}  // namespace

void TReleaseCodes::Click(int end, int dof, int state, bool byUser) {
  if (end < 1 || end > 2 || dof < 1 || dof > 6 || state < 0 || state > 2) return;
  std::string& code = Code(end);
  if (code.size() != 6) code = std::string(6, ' ');
  // The clicked end first: a user's click makes its blanks rigid, so an
  // entirely blank code is filled as well.
  if (byUser && code.find(' ') != std::string::npos)
    std::replace(code.begin(), code.end(), ' ', '0');
  // A user's click with end 1, dof 5 and state 1 turns six blanks into "0000X0".
  code[size_t(dof - 1)] = kStateChars[state];
  if (dof == kTorsion && state == 1) KeepTorsion(end);
  if (byUser) {
    std::string& other = Code(3 - end);
    if (PartlyBlank(other)) std::replace(other.begin(), other.end(), ' ', '0');
  }
}

void TReleaseCodes::KeepTorsion(int end) {
  // Torsion is never released at both ends.
  std::string& other = Code(3 - end);
  if (other.size() == 6 && other.find(' ') == std::string::npos) other[size_t(kTorsion - 1)] = '0';
}

void TReleaseCodes::ChoosePreset(int end, int item) {
  if (end < 1 || end > 2 || item < 0 || size_t(item) >= kReleasePresets.size()) return;
  Code(end) = kReleasePresets[size_t(item)];
  if (Code(end)[size_t(kTorsion - 1)] == 'X') KeepTorsion(end);
}

int TReleaseCodes::PresetOf(const std::string& code) {
  if (code.size() != 6) return -1;
  std::string read = code;
  // "0000F0" is read as "0000X0" and gives item 2.
  std::replace(read.begin(), read.end(), 'F', 'X');
  for (size_t i = 0; i < kReleasePresets.size(); ++i)
    if (read == kReleasePresets[i]) return int(i);
  return -1;
}

bool TReleaseCodes::LimitUsable(int end, int dof) const {
  const std::string& code = Code(end);
  return code.size() == 6 && code[size_t(dof - 1)] != 'X';
}

bool TReleaseCodes::OkAllowed(const std::array<double, 4>& stiffness, const std::array<double, 4>& limits,
                              const std::array<bool, 4>& limitTicked) const {
  for (int end = 1; end <= 2; ++end)
    for (int q = 0; q < 2; ++q) {
      const int dof = q == 0 ? kQy : kQz;
      // For qz of the second end k is (2 - 1) * 2 + 1 = 3.
      const size_t k = size_t((end - 1) * 2 + q);
      const std::string& code = Code(end);
      // A value below zero would read as "the elements differ" and be dropped.
      if (code.size() == 6 && code[size_t(dof - 1)] == 'F' && !(stiffness[k] > 0)) return false;
      if (LimitUsable(end, dof) && limitTicked[k] && !(limits[k] > 0)) return false;
    }
  return true;
}

void TReleaseCodes::BuildBlocks(TReleaseEndBlock& start, TReleaseEndBlock& end,
                                const std::array<double, 4>& stiffness) const {
  TReleaseEndBlock* blocks[2] = {&start, &end};
  for (int e = 0; e < 2; ++e) {
    const std::string& code = Code(e + 1);
    TReleaseEndBlock& b = *blocks[e];
    for (int k = 0; k < 6; ++k) {
      // A blank, or a position past the end of a short code, matches no branch below, so the
      // blocks must come in holding their present connections.
      const char c = size_t(k) < code.size() ? code[size_t(k)] : ' ';
      if (c == '0') b[k].Connection = 0;
      else if (c == 'X') b[k].Connection = 1;
      else if (c == 'F') b[k].Connection = 2;
      b[k].Stiffness = 0;
      b[k].LimitMoment = 0;
    }
    // Runs after the kinds are set and tests the block, not the code, so a semi-rigid kind kept
    // under a blank takes its stiffness from the field too.
    for (int q = 0; q < 2; ++q)
      if (b[kQy - 1 + q].Connection == 2) b[kQy - 1 + q].Stiffness = stiffness[size_t(e * 2 + q)];
  }
}
