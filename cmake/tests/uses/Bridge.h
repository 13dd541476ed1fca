// A header that holds the deck without defining it: its members carry the type.
#pragma once

struct TDeck;

struct TBridge {
  TDeck& Main;
  TDeck* Spare;
  int Spans;
};
