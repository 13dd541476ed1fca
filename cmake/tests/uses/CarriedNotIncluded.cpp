struct TTruss {
  int Spare;
};
int Spares(const TTruss& t) { return t.Spare; }
