// Where the value labels of the beam drawing stand: beside, above or below
// their points by the label's kind and its curve's neighbouring values, and
// which of two overlapping texts gives way. Every band of the drawing
// collects its texts in one list (a band drawn in several passes too),
// resolves the overlaps and writes them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Label kinds (as the chain's label lists hold them): 0 start, 1 end,
// 2 right face of a support, 3 left face, 4 minimum, 5 maximum.
namespace labelkind {
constexpr uint8_t Start = 0, End = 1, RightFace = 2, LeftFace = 3, Minimum = 4, Maximum = 5;
}

// One text waiting to be written. (X, Y) is its top-left corner; the box
// runs from X to X + Width and from Y - Height to Y.
struct TTexRec {
  uint32_t Color = 0;  // the font colour when the text was added
  std::string Text;
  double X = 0, Y = 0, Width = 0, Height = 0;
  uint8_t Above = 0;  // 1 the text stands above its point, 0 it hangs below
};
// The texts of one band in the order they were added, with an index of
// their corners for the duplicate test (a chain of thousands of supports
// adds thousands of dimension texts).
class TTexRecArray {
 public:
  std::vector<TTexRec> Items;

  size_t size() const { return Items.size(); }
  bool empty() const { return Items.empty(); }
  TTexRec& operator[](size_t i) { return Items[i]; }
  const TTexRec& operator[](size_t i) const { return Items[i]; }
  std::vector<TTexRec>::iterator begin() { return Items.begin(); }
  std::vector<TTexRec>::iterator end() { return Items.end(); }
  std::vector<TTexRec>::const_iterator begin() const { return Items.begin(); }
  std::vector<TTexRec>::const_iterator end() const { return Items.end(); }

  // The records at a corner (x, y): indices into Items.
  std::unordered_multimap<uint64_t, size_t> Corners;
};

// Appends a text unless the list already holds one of the same colour, text
// and corner. Returns whether it was appended.
bool AddText(TTexRecArray& list, uint32_t color, const std::string& text, double x, double y, double width,
             double height, bool above);

// For every text in order and every earlier one whose box overlaps it with a
// positive area (touching boxes do not), one of the two is emptied: when the
// later text stands above, the lower of the two gives way, when it hangs
// below the higher one (the later one on equal height). An emptied text
// keeps its box and still takes part in later tests.
void ResolveTextOverlaps(TTexRecArray& list);

// The values next to a label's point p on its curve: prev at the nearest
// point before p whose value differs from v (the first point's value when
// the run of equal values reaches it, v - 1 when p is the first point);
// next likewise after p.
struct TLabelNeighbours {
  double Prev = 0, Next = 0;
};
template <class ValueAt>
TLabelNeighbours LabelNeighbours(ValueAt&& valueAt, int64_t count, int64_t p, double v) {
  TLabelNeighbours n{v - 1, v - 1};
  if (count <= 0 || p < 0 || p >= count) return n;
  if (p > 0) {
    int64_t i = p - 1;
    while (i > 0 && valueAt(i) == v) --i;
    n.Prev = valueAt(i);
  }
  if (p < count - 1) {
    int64_t i = p + 1;
    while (i < count - 1 && valueAt(i) == v) ++i;
    n.Next = valueAt(i);
  }
  return n;
}

// The top-left corner of a label's text and whether it stands above its
// point (x, y). v, prev and next are the values as drawn; x15 and y15 the
// world lengths of 15 pixels, h the text height of "M". flipExtremes puts
// minimum labels above and maximum labels below (force diagrams drawn with a
// negative sign).
struct TLabelSpot {
  double X = 0, Y = 0;
  bool Above = false;
};
TLabelSpot PlaceLabel(uint8_t kind, double x, double y, double v, TLabelNeighbours n, double width, double x15,
                      double y15, double h, bool flipExtremes);

// The top-left corner (x, y) of a text box of width and height moved the
// least distance that brings the box inside the rectangle from (x1, y1) to
// (x2, y2) (x1 <= x2, y1 <= y2, y upwards), so that a label never hangs into
// the band next to its own. A box wider (higher) than the rectangle keeps its
// left (top) edge on the rectangle's.
void KeepTextInside(double& x, double& y, double width, double height, double x1, double y1, double x2, double y2);

// A label placed by PlaceLabel at its point's mapped y, kept inside its
// band's rectangle (x1, y1)-(x2, y2): a label whose box (width, height)
// would leave the band above or below goes to the other side of its point
// (with the same y15 and h as PlaceLabel) when its box lies inside the band
// there; what still lies outside is moved the least (KeepTextInside).
TLabelSpot KeepLabelInside(TLabelSpot spot, double y, double width, double height, double y15, double h, double x1,
                           double y1, double x2, double y2);
