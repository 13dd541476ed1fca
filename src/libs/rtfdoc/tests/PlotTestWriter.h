// Plot-file bytes written record by record, as the calculating programs
// write them, for the tests of the conversion and of reports with drawings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace rtfdoc_test {

// Writes plot records as the calculating programs do.
struct TPlotWriter {
  // Records lie here back to back. The methods only append, so a record's length has to be worked
  // out before its payload is written.
  std::vector<uint8_t> b;
  // Lowest byte first, whatever the machine's own order: 20 becomes 14 00 00 00. The unsigned cast
  // gives negative values their two's complement bytes.
  void I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  }
  void I16(int16_t v) {
    b.push_back(uint8_t(uint16_t(v)));
    b.push_back(uint8_t(uint16_t(v) >> 8));
  }
  void F(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    I32(int32_t(u));
  }
  void Pad(int n) { b.insert(b.end(), size_t(n), 0); }
  // The length counts the whole record, its own four bytes and the closing pad included: a pen
  // record is 4 + 2 + 2 + 12 = 20.
  void Head(int32_t length, int16_t type, int16_t sub) {
    I32(length);
    I16(type);
    I16(sub);
  }
  void Extent(float x0, float y0, float x1, float y1) {
    Head(20, 0, 0), F(x0), F(y0), Pad(4);
    Head(20, 0, 1), F(x1), F(y1), Pad(4);
  }
  void Pen(int16_t k) { Head(20, 4, k), Pad(12); }
  void Move(float x, float y, int16_t sub) { Head(20, 1, sub), F(x), F(y), Pad(4); }
  void Text(float x, float y, int16_t font, float h, float angle, const std::vector<std::string>& blocks,
            int16_t n) {
    // 38 is the 8-byte head plus 30 bytes of fixed fields. A block adds its own length word and
    // pad, so "AB" counts 2 + 8 = 10.
    int32_t len = 38;
    for (const std::string& s : blocks) len += int32_t(s.size()) + 8;
    Head(len, 5, n), F(x), F(y), Pad(8), I16(font), F(h), F(angle), Pad(4);
    for (const std::string& s : blocks) {
      I32(int32_t(s.size()) + 8);
      b.insert(b.end(), s.begin(), s.end());
      Pad(4);
    }
  }
  void Number(float x, float y, int16_t width, float h, float value, int16_t decimals) {
    Head(42, 6, decimals), F(x), F(y), Pad(8), I16(width), F(h), F(value), F(0), Pad(4);
  }
  void FilledPolygon(float angle, const std::vector<std::pair<float, float>>& pts) {
    // Three points give 8 + 64 + 8 + 24 = 104.
    Head(int32_t(8 + 64 + 8 + 8 * pts.size()), 15, int16_t(pts.size()));
    F(angle), Pad(60), I32(0);
    for (auto [x, y] : pts) F(x), F(y);
    Pad(4);
  }
  void Arc(float x, float y, float r, float a0, float a1) {
    Head(40, 13, 0), F(x), F(y), Pad(8), F(r), F(a0), F(a1), Pad(4);
  }
  void Line(float x1, float y1, float x2, float y2) {
    Head(36, 17, 0), F(x1), F(y1), Pad(8), F(x2), F(y2), Pad(4);
  }
};

}  // namespace rtfdoc_test
