// Joint inputs written by hand after the input format, for the tests of the
// calculator's stages: the values a line each, in the order of the format.
#pragma once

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

