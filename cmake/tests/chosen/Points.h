// A point type whose name Outline.cpp gives to an alias of its own.
struct TPoint {
  double X, Y;
};
double Area(const TPoint* ring, int n);
