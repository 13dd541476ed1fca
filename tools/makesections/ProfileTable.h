// The tables of standard section dimensions that the libraries are written
// from, each row with the properties its published table gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Shape kinds of a table row and the dimensions each takes, in this order:
//   I   h b tw tf r                  rolled I or H, parallel flanges
//   TI  h b tw tf r1 r2 slope        I with tapered flanges (slope in %)
//   U   h b tw tf r1 r2              channel, parallel flanges
//   TU  h b tw tf r1 r2 slope        channel with tapered flanges
//   L   h b t r1 r2                  angle, long leg h upright
//   CHS D t                          circular hollow section or pipe
//   RHS h b t ro ri                  rectangular or square hollow section
enum class ProfileKind { I, TI, U, TU, L, CHS, RHS };

// How the sections of a table are made, as the section record's fabrication
// byte holds it: the steel checks refuse a section without one, and treat
// cold-formed ones apart.
constexpr uint8_t kFabricationRolled = 1, kFabricationColdFormed = 2, kFabricationWelded = 3;

struct ProfileRow {
  std::string library;
  ProfileKind kind;
  std::string name;
  std::vector<double> dims;  // mm
  // Published properties in cm² and cm⁴, about axes parallel to the
  // section's sides; a value below 0 is not given by the table.
  double A = -1, Iy = -1, Iz = -1, It = -1;
  // Where a tapered flange's nominal thickness is measured: a quarter of
  // the flange width from the tip of an I section and halfway along a
  // channel's flange (the European tables), or halfway along the flange
  // outstand beyond the web (the American tables' average thickness).
  bool taperAtOutstand = false;
  uint8_t fabrication = kFabricationRolled;
  std::string where;  // file:line, for messages
};

// Reads every row of one table file. Lines:
//   # comment
//   @library STEM      the library the following rows go to
//   @shape KIND        the shape kind of the following rows
//   @units mm|in       dimensions in mm (properties in cm) or in inches
//                      (properties in in² and in⁴), converted on reading
//   @taper width|outstand   where the following rows' tapered flanges
//                      have their nominal thickness (width: the default)
//   @fabrication rolled|cold-formed|welded   how the following rows'
//                      sections are made (rolled: the default)
//   name<TAB>dimensions [| A Iy Iz It]   "-" for a property not given
// Throws std::runtime_error naming the file and line of the first bad line.
std::vector<ProfileRow> ReadProfileTable(const std::string& path);

int DimensionCount(ProfileKind kind);
bool IsTapered(ProfileKind kind);
