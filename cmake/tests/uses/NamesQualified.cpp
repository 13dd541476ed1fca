#include "Deck.h"
double RailHeight() { return deck::TRail{1.1}.Height; }
