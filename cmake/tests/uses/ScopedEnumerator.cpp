// An enumerator of an enum class is no name of the namespace.
int Asphalt = 1;
