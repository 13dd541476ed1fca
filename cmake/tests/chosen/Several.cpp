// Declares two constants in one statement; Seconds.cpp declares a constant
// of the second name: batched together, the second is defined twice.
namespace {
constexpr int kFirst = 1, kSecond = 2;
}  // namespace
int SumOfSeveral() { return kFirst + kSecond; }
