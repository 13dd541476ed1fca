// Tests may name ids the tables lack.
std::string Missing() { return ProgramText(9008); }
