// A TDeck of kSpan spans.
const char* Title() { return "DeckArea"; }
