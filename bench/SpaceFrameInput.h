// The head of a generated building frame's solver input, shared by the
// static and the buckling benches, after the first line that the caller
// writes: the concrete of the frames, one beam section, and the grid of side x side
// nodes on every level from the fixed ground up, 5 m apart and 3.5 m high,
// followed by the reference node of the beams' axes.
#pragma once

#include <cstdio>
#include <string>

inline void WriteSpaceFrameHead(std::string& s, int side, int storeys) {
  const int nodes = side * side * (storeys + 1) + 1;
  char b[256];
  auto line = [&](const char* t) { s += t, s += '\n'; };
  line("GRAVITY");
  line(" 9.81 0 0 -1");
  line("CURVE");
  line("1");
  line("       1    D        2");
  line(" 0 0");
  line(" 1 3e7");
  line("MATERIAL");
  line("1");
  line("       1     1     0 0.2     0 2500 1e-5");
  line("XSECT");
  line("1");
  line("       1 0.16 0.13 0.13 0.0036 0.0021 0.0021");
  line("NODE");
  std::snprintf(b, sizeof b, "%8d%8d", nodes, 0);
  line(b);
  int n = 0;
  for (int f = 0; f <= storeys; ++f)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const int c = f == 0 ? 1 : 0;
        std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d%8d %g %g %g%8d", ++n, c, c, c, c, c, c, 5.0 * i, 5.0 * j,
                      3.5 * f, 0);
        line(b);
      }
  std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d%8d%8d %g %g %g%8d", ++n, 1, 1, 1, 1, 1, 1, -1000.0, -777.0, -500.0, 0);
  line(b);
}
