namespace {
double Twice(double v) { return 2 * v; }
}  // namespace
