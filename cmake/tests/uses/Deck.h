// The header whose names the files beside it use, or seem to use and do not.
#pragma once

#define DECK_LANES 2

struct TDeck {
  double Width;
  double Area() const;
};

enum TSide { sLeft, sRight };
enum class TSurface { Asphalt, Concrete };
constexpr int kSpan = 3;
double DeckArea(const TDeck& deck);

namespace deck {
struct TRail {
  double Height;
};
}  // namespace deck

// Named only: a file that names it does not use this header.
class TPier;
