// Binds a reference to a misaligned field of a byte-aligned record, as no
// code may: a sanitizer build must stop here with an error, or its test runs
// would pass over every such report.
#include <cstdint>
#include <cstdio>

#pragma pack(push, 1)
struct TRec {
  uint8_t Kind;
  int32_t Value;
};
#pragma pack(pop)

int main(int argc, char**) {
  alignas(8) unsigned char bytes[sizeof(TRec)] = {};
  TRec* r = reinterpret_cast<TRec*>(bytes);
  r->Value = argc;
  const int32_t& value = r->Value;
  std::printf("%d\n", value);
  return 0;
}
