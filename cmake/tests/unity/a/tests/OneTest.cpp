namespace {
int Twice(int v) { return 2 * v; }
}  // namespace
