// A stand-in for the plate design library in the tests: it records what the
// program hands it and answers with an output record the test prepared, so
// that the binding is tested whole through a real library loaded by name.
#include <cstdint>
#include <cstring>

namespace {

constexpr int kHandleSize = 3 * sizeof(void*);
constexpr int kInputSize = 444;
constexpr int kOutputSize = 572;

unsigned char lastInput[kInputSize];
unsigned char prepared[kOutputSize];
int32_t answer = 0, initAnswer = 1;
int32_t calls = 0, inits = 0, frees = 0, lastMode = 0, outputWasZero = 1, handleWasZero = 1, handleKept = 1;
int workArea = 0;

bool AllZero(const void* p, int n) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (int i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t Init_RDPlate_NEN(void* handle) {
  ++inits;
  handleWasZero = AllZero(handle, kHandleSize) ? 1 : 0;
  void* area = &workArea;
  std::memcpy(handle, &area, sizeof area);  // a pointer in the first slot
  return initAnswer;
}

__attribute__((visibility("default"))) int32_t RDPlate_NEN(void* handle, void* input, void* output, int32_t mode) {
  ++calls;
  void* area = nullptr;
  std::memcpy(&area, handle, sizeof area);
  if (area != &workArea) handleKept = 0;
  outputWasZero = outputWasZero && AllZero(output, kOutputSize) ? 1 : 0;
  std::memcpy(lastInput, input, kInputSize);
  lastMode = mode;
  std::memcpy(output, prepared, kOutputSize);
  return answer;
}

#ifndef STANDIN_WITHOUT_FREE
// As the library's own, it answers the handle.
__attribute__((visibility("default"))) void* Free_RDPlate_NEN(void* handle) {
  ++frees;
  return handle;
}
#endif

// Test controls: the next answers, and what the library saw.
__attribute__((visibility("default"))) void StandIn_Prepare(const void* output, int32_t result, int32_t init) {
  std::memcpy(prepared, output, kOutputSize);
  answer = result;
  initAnswer = init;
  calls = inits = frees = lastMode = 0;
  outputWasZero = handleWasZero = handleKept = 1;
}

__attribute__((visibility("default"))) void StandIn_Read(void* input, int32_t counters[7]) {
  std::memcpy(input, lastInput, kInputSize);
  const int32_t c[7] = {calls, inits, frees, lastMode, outputWasZero, handleWasZero, handleKept};
  std::memcpy(counters, c, sizeof c);
}
}
