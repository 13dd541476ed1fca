// The constant of Several.cpp's second name, also a second declarator.
namespace {
constexpr int kMinute = 60, kSecond = 1;
}  // namespace
int SecondsOfMinute() { return kMinute / kSecond; }
