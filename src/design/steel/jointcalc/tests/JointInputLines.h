// Joint inputs written by hand after the input format, for the tests of the
// calculator's stages: the values a line each, in the order of the format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A welded extended end-plate beam-to-column joint with three bolt rows, as
// the joint window writes it (one value a line, CR LF). Line numbers in the
// comments are those of the file.
inline std::vector<std::string> JointWeldedExtendedLines() {
  return {
      "1", "a", "d", "2", "2", "2", "1", "1", "1.0000000", "1.2500000", "1",  // 1-11 head
      // 12-22 beam: fy, fu flange, fy, fu web, h, tw, b, tf top, b, tf bottom, a
      "235.0000000", "360.0000000", "235.0000000", "360.0000000", "300.0000000", "7.1000000",
      "150.0000000", "10.7000000", "150.0000000", "10.7000000", "5.0000000",
      // 23-33 column
      "235.0000000", "360.0000000", "235.0000000", "360.0000000", "200.0000000", "9.0000000",
      "200.0000000", "15.0000000", "200.0000000", "15.0000000", "6.0000000",
      "0", "y", "3",                               // 34 RowPos[0], 35 extension row, 36 rows
      "235.0000000", "360.0000000", "15.0000000",  // 37-39 plate fy, fu, tp
      "0", "0",                                    // 40-41 backing plate
      "400.0000000", "150.0000000",                // 42 plate height, 43 width
      "40.0000000", "45.0000000", "50.0000000", "80.0000000", "160.0000000",  // 44-48 RowPos 1-5
      "0", "10", "0",                              // 49-51 marks
      "30.0000000", "5.0000000", "1800.0000000",   // 52 e, 53 weld, 54 Av
      "8.8", "640.0000000", "800.0000000",         // 55-57 bolt grade, fyb, fub
      "M 20", "30.0000000", "33.0000000",          // 58 size, 59 s, 60 e
      "245.0000000", "20.0000000", "13.0000000", "16.0000000",  // 61 As, 62 d, 63 k, 64 m
      "1", "4.0000000", "5800.0000000",            // 65 washers, 66 washer t, 67 span
      "0.0000000", "80.0000000", "-10.0000000",    // 68-70 end 1 M, V, N
      "50.0000000", "20.0000000", "300.0000000",   // 71-73 end 2
      "0.0000000", "0.0000000", "0.0000000",       // 74-76 end 3
      "40.0000000", "10.0000000", "200.0000000",   // 77-79 end 4
      "0.0000000",                                 // 80 beam angle
  };
}

// The lines as one input text, each ended as the window ends them.
inline std::string JointInputText(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}


// The same joint with rolled sections: an IPE 300 beam on an HEB 200 column
// (depth, web, flange width and thickness, root radius, area, half the
// plastic modulus, second moment, name).
inline std::vector<std::string> JointRolledExtendedLines() {
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[0] = "2";
  const std::vector<std::string> members = {
      "235.0000000", "360.0000000", "300.0000000", "7.1000000", "150.0000000", "10.7000000", "15.0000000",
      "5381.0000000", "314000.0000000", "83560000.0000000", "IPE 300",
      "235.0000000", "360.0000000", "200.0000000", "9.0000000", "200.0000000", "15.0000000", "18.0000000",
      "7808.0000000", "321000.0000000", "56960000.0000000", "HEB 200"};
  for (size_t i = 0; i < members.size(); ++i) lines[11 + i] = members[i];
  return lines;
}

// A flush end plate ("n") with two rows: the plate reaches 25 mm past the
// tension flange, rows 50 mm below the flange and 80 mm apart, 160 mm from
// the last row to the compression flange; marks 0 and 10.
inline std::vector<std::string> JointFlushLines() {
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[33] = "25.0000000";
  lines[34] = "n";
  lines[35] = "2";
  lines.erase(lines.begin() + 43, lines.begin() + 45);  // positions 50, 80, 160 stay
  lines.erase(lines.begin() + 48);                      // marks 0, 10 stay
  return lines;
}

// A beam splice ("c"): the window writes zero column values and no column
// web shear area.
inline std::vector<std::string> JointSpliceLines() {
  std::vector<std::string> lines = JointWeldedExtendedLines();
  lines[1] = "c";
  for (size_t i = 22; i < 33; ++i) lines[i] = "0.0000000";
  lines[53] = "0.0000000";
  return lines;
}

// Rolled joints worked by hand (JointHandCalcTest.cpp): an IPE 300 beam on
// an HEB 200 column, no column stiffeners, no member-end forces, end
// plate 150 x 15, two M 20 8.8 rows; lines as JointRolledExtendedLines
// numbers them.
inline std::vector<std::string> JointHandMembersAndHead() {
  return {"2", "a", "d", "2", "2", "2", "1", "1", "1.0000000", "1.2500000", "1",
          "235.0000000", "360.0000000", "300.0000000", "7.1000000", "150.0000000", "10.7000000",
          "15.0000000", "5381.0000000", "314000.0000000", "83560000.0000000", "IPE 300",
          "235.0000000", "360.0000000", "200.0000000", "9.0000000", "200.0000000", "15.0000000",
          "18.0000000", "7808.0000000", "321000.0000000", "56960000.0000000", "HEB 200"};
}

inline void JointHandBoltsAndForces(std::vector<std::string>& lines) {
  for (const char* v : {"8.8", "640.0000000", "800.0000000", "M 20", "30.0000000", "33.0000000", "245.0000000",
                        "20.0000000", "13.0000000", "16.0000000", "1", "4.0000000", "5800.0000000"})
    lines.push_back(v);
  for (int32_t i = 0; i < 13; ++i) lines.push_back("0.0000000");  // four member ends, beam angle
}

// Extended: the extension row 40 mm from the plate's end and 45 mm above the
// tension flange, the second row 50 mm below it, 180 mm on to the
// compression flange; column web shear area 2000 mm2.
inline std::vector<std::string> JointHandExtendedLines() {
  std::vector<std::string> lines = JointHandMembersAndHead();
  for (const char* v : {"0", "y", "2", "235.0000000", "360.0000000", "15.0000000", "0", "0", "400.0000000",
                        "150.0000000", "40.0000000", "45.0000000", "50.0000000", "180.0000000", "0", "0",
                        "30.0000000", "5.0000000", "2000.0000000"})
    lines.push_back(v);
  JointHandBoltsAndForces(lines);
  return lines;
}

// Flush: the plate 25 mm past the tension flange, rows 50 mm below it and
// 80 mm apart, 148.6 mm on to the compression flange; shear area 3500 mm2.
inline std::vector<std::string> JointHandFlushLines() {
  std::vector<std::string> lines = JointHandMembersAndHead();
  for (const char* v : {"25.0000000", "n", "2", "235.0000000", "360.0000000", "15.0000000", "0", "0",
                        "325.0000000", "150.0000000", "50.0000000", "80.0000000", "148.6000000", "0", "0",
                        "30.0000000", "5.0000000", "3500.0000000"})
    lines.push_back(v);
  JointHandBoltsAndForces(lines);
  return lines;
}

// The extended joint with column stiffeners at both beam flanges.
inline std::vector<std::string> JointHandStiffenedLines() {
  std::vector<std::string> lines = JointHandExtendedLines();
  lines[2] = "a";
  return lines;
}
