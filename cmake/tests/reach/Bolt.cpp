// Reaches no header.
int BoltCount() { return 2; }
