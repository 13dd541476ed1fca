#include "Deck.h"
double Twice(const TDeck* d) { return 2 * DeckArea(*d); }
