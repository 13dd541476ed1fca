// Reaches no header.
int CableCount() { return 3; }
