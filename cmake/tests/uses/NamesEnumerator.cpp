#include "Deck.h"
int Side() { return sRight; }
