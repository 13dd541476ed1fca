#include "Deck.h"
double Width(const TDeck& d) { return d.Width; }
