#include "Deck.h"
int Lanes() { return DECK_LANES; }
