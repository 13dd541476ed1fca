struct TDeck;
void Keep(void* deck);
