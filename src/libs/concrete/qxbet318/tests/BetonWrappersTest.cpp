// The code-independent rule wrappers: without a served code (or with an
// empty slot) each gives result 1 and its fallback values and writes no
// other output; under code 1 a recording stand-in in the routine's slot
// receives the arguments in the rule's order as 32-bit copies, and its
// results come back widened into the caller's outputs.
#include "libs/concrete/qxbet318/BetonWrappers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"

namespace {

using namespace beton::wrap;

// What a stand-in saw: every argument's value on entry, in order.
struct WrapRecord {
  int calls = 0;
  // Float and 32-bit integer arguments fit in a double without rounding, so the tests can compare
  // the entries with exact equality.
  std::vector<double> values;
};
WrapRecord wrapRecord;

// Unlike any listed fallback value (0, 1, 2, 999 or a parameter's own input), so an output that
// was left alone can be told from one that was set to its fallback.
constexpr double kWrapUntouched = -7.0;
constexpr int32_t kWrapUntouchedInt = -9;

// A stand-in writes argument k (0-based) with k + 0.1 (reals) or 700 + k
// (integers), so a widened result and a passed-on status are both visible.
inline float WrapWrittenReal(int k) { return static_cast<float>(k) + 0.1f; }
// Starts at 700 to stay clear of the parameter numbers 1 to 63 that serve as integer inputs, so an
// echoed input cannot pass for a result.
inline int32_t WrapWrittenInt(int k) { return 700 + k; }

// These routines take every argument by address, scalars included, so reading through the pointer
// gives the value the wrapper put in its copy.
template <typename A>
void WrapTake(A* a) {
  wrapRecord.values.push_back(static_cast<double>(*a));
}
// Constness decides what is an output: an argument behind a pointer to const is skipped, any other
// is overwritten, even one the wrapper uses only as input. That is harmless because the wrapper
// hands over copies.
template <typename A>
void WrapGive(A* a, int k) {
  // The write has to be discarded at compile time for const arguments, since an assignment through
  // a pointer to const would not compile even if it were never run.
  if constexpr (!std::is_const_v<A>) {
    if constexpr (std::is_floating_point_v<A>)
      *a = WrapWrittenReal(k);
    else
      *a = static_cast<A>(WrapWrittenInt(k));
  }
}

// Left undefined on purpose: a slot type that is not a void function taking only pointers matches
// no specialization and stops the build.
template <typename Fn>
struct WrapStandIn;
template <typename... A>
struct WrapStandIn<void (*)(A*...)> {
  static void Call(A*... a) {
    ++wrapRecord.calls;
    (WrapTake(a), ...);
    // The index advances for const arguments too, so the number written names the position in the
    // routine's own list: the fourth argument gets 3.1 or 703 whatever precedes it.
    int k = 0;
    (WrapGive(a, k++), ...);
  }
};
// The table stores untyped pointers, so the type given here must be the one the wrapper casts the
// slot back to; a call through another function type is undefined behaviour.
template <typename Fn>
void* WrapStandInOf() {
  return reinterpret_cast<void*>(&WrapStandIn<Fn>::Call);
}

// The caller's side: argument i (1-based after the table) of each kind.
// Room for the longest wrapper's parameters, numbered from 1.
constexpr int kWrapMostParameters = 64;

// Holds storage for one wrapper call. Element i of each member belongs to parameter i whatever its
// kind, so element 0 stays unused and a parameter's number alone finds its storage.
struct WrapArgs {
  double outs[kWrapMostParameters];
  int32_t ints[kWrapMostParameters];
  // Eight entries because integer parameters carry their own number as value and some of them are
  // array lengths: kendiameter gets 5 as its second group count and may read five elements.
  int32_t intArrays[kWrapMostParameters][8];
  double realArrays[kWrapMostParameters][8];
  // Gives the same contents each time, which lets a second, unused instance stand for the values
  // on entry after a call has overwritten the first.
  WrapArgs() {
    for (int i = 0; i < kWrapMostParameters; ++i) {
      outs[i] = kWrapUntouched;
      ints[i] = kWrapUntouchedInt;
      for (int j = 0; j < 8; ++j) {
        intArrays[i][j] = 2;
        // Differs per parameter, 3.3 for parameter 3 and 6.3 for parameter 6, so swapped real
        // arrays are noticed.
        realArrays[i][j] = i + 0.3;
      }
    }
  }
  // The .1 has no exact binary form: 30.1 as a float widened again differs from 30.1 as a double,
  // which shows whether a wrapper narrowed the argument. The factor 10 keeps the reals apart from
  // the integer inputs.
  static double Real(int i) { return 10.0 * i + 0.1; }
  // Chooses by the exact parameter type. Scalars are passed by value, outputs as the address of
  // the parameter's own element, and const arrays as the start of their row.
  template <typename P>
  P Get(int i) {
    if constexpr (std::is_same_v<P, double>) return Real(i);
    if constexpr (std::is_same_v<P, int32_t>) return i;
    if constexpr (std::is_same_v<P, double*>) return &outs[i];
    if constexpr (std::is_same_v<P, int32_t*>) return &ints[i];
    if constexpr (std::is_same_v<P, const int32_t*>) return intArrays[i];
    if constexpr (std::is_same_v<P, const double*>) return realArrays[i];
  }
};

template <typename P>
constexpr char WrapKindOf() {
  if constexpr (std::is_same_v<P, double>) return 'D';
  if constexpr (std::is_same_v<P, int32_t>) return 'I';
  if constexpr (std::is_same_v<P, double*>) return 'O';
  if constexpr (std::is_same_v<P, int32_t*>) return 'S';
  if constexpr (std::is_same_v<P, const int32_t*>) return 'P';
  if constexpr (std::is_same_v<P, const double*>) return 'A';
  return '?';
}

// Gives wrappers of different signatures one common type so that they fit in one table. The
// leading table parameter has no letter and is not numbered.
struct WrapCall {
  std::string kinds;  // kind of parameter i at kinds[i - 1]
  int32_t (*invoke)(BetonDllTable*, WrapArgs&);
};

// The unnamed function pointer is there only to deduce P; the call goes through the template value
// Fn. N counts from 0 and parameters from 1, hence the added 1.
template <auto Fn, typename... P, size_t... N>
int32_t WrapInvokeWith(BetonDllTable* table, WrapArgs& args, int32_t (*)(BetonDllTable*, P...),
                       std::index_sequence<N...>) {
  return Fn(table, args.template Get<P>(static_cast<int>(N) + 1)...);
}
template <auto Fn, typename... P>
WrapCall WrapCallOf(int32_t (*)(BetonDllTable*, P...)) {
  // Strictly less, because element 0 is unused: 64 elements hold parameters 1 to 63.
  static_assert(sizeof...(P) < kWrapMostParameters, "the argument store is too small for this wrapper");
  // The lambda captures nothing, as Fn is a template argument, and so converts to the plain
  // function pointer that WrapCall stores.
  return {std::string{WrapKindOf<P>()...}, [](BetonDllTable* table, WrapArgs& args) {
            return WrapInvokeWith<Fn>(table, args, Fn, std::index_sequence_for<P...>{});
          }};
}
// Names the wrapper twice: as a template value, so the lambda can call it without a capture, and
// as an argument, from which the parameter types are deduced.
#define WRAP_CALL(fn) WrapCallOf<&fn>(&fn)

// Tokens of a routine's argument list: a parameter number, 0 for a scratch
// argument of the wrapper's own, -p for the VBC member type of parameter p,
// kWrapInOut + p for a real output that is also read.
constexpr int kWrapScratch = 0;
// Lies above every possible parameter number, so a token splits without ambiguity: 1003 is
// parameter 3, read and written.
constexpr int kWrapInOut = 1000;

// One expectation per wrapper. Entry k of vbcArgs tells where the routine's argument k comes from.
// An output that is not listed in fallback is expected to keep its untouched value when the code
// is not served.
struct WrapRow {
  const char* name;
  WrapCall call;
  int slot;
  void* standIn;
  std::vector<int> vbcArgs;
  std::vector<std::pair<int, double>> fallback;  // parameter, value
  // Differs from 1 only for tussenruimte_bij_stortsleuf, which answers 0 under codes 2 to 4 and
  // leaves its in-out value as it was.
  int32_t eurocodeResult = 1;  // with the Eurocode library absent
};

// Expected on entry to the routine for one token, from the caller's
// argument values.
double WrapExpectedIn(const WrapRow& row, const WrapArgs& fresh, int token) {
  // Integer parameters are passed their own number, so -token is also the value the wrapper
  // received: token -1 expects the converted form of member type 1.
  if (token < 0) return BETON_convert_type_konstruktiedeel_vbc(-token);
  if (token > kWrapInOut) return static_cast<float>(fresh.outs[token - kWrapInOut]);
  // Token 0 must not get here, since token - 1 would wrap around as an index; the caller skips
  // scratch arguments first.
  switch (row.call.kinds[static_cast<size_t>(token - 1)]) {
    case 'D': return static_cast<float>(WrapArgs::Real(token));
    case 'I': return token;
    case 'S': return fresh.ints[token];
    // For arrays only the first element is recorded and compared.
    case 'P': return fresh.intArrays[token][0];
    case 'A': return static_cast<float>(fresh.realArrays[token][0]);
    default: return 0.0;
  }
}

std::vector<WrapRow> WrapRows() {
  // Expands inclusive ranges in the order given: {{2, 3}, {5, 13}} gives 2, 3, 5, ..., 13. A
  // single number is a range with equal ends, and {0, 0} adds one scratch argument.
  auto order = [](std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<int> out;
    for (auto [a, b] : ranges)
      for (int p = a; p <= b; ++p) out.push_back(p);
    return out;
  };
  // Gaps and order in the ranges are part of the expectation. For wapber2, parameters 1 and 4 are
  // left out and 16 and 17 come before 14 and 15. A row with an empty fallback list expects result
  // 1 with no output written.
  return {
      {"scheur_volledig", WRAP_CALL(BETON_scheur_volledig), kVbc872ASlot, WrapStandInOf<Vbc872A>(),
       order({{1, 25}}), {{22, 0}, {23, 0}, {24, 0}, {25, 2}}},
      {"scheur_volledig_b", WRAP_CALL(BETON_scheur_volledig_b), kVbc872BSlot, WrapStandInOf<Vbc872B>(),
       order({{2, 13}, {16, 19}}), {{18, 0}, {19, 2}}},
      {"scheur_onvolledig", WRAP_CALL(BETON_scheur_onvolledig), kVbc873ASlot, WrapStandInOf<Vbc873A>(),
       order({{1, 23}}), {{20, 0}, {21, 0}, {22, 0}, {23, 2}}},
      {"scheur_onvolledig_b", WRAP_CALL(BETON_scheur_onvolledig_b), kVbc873BSlot, WrapStandInOf<Vbc873B>(),
       order({{1, 14}}), {{13, 0}, {14, 2}}},
      {"bepaal_scheurtype", WRAP_CALL(BETON_bepaal_scheurtype), kVbc871Slot, WrapStandInOf<Vbc871>(),
       {1, 2, 3, 4, kWrapScratch, 6}, {{6, 1}}},
      {"bepaal_mr", WRAP_CALL(BETON_bepaal_mr), kVbc862MrSlot, WrapStandInOf<Vbc862Mr>(), order({{1, 15}}),
       {{12, 0}, {13, 0}, {14, 0}, {15, 0}}},
      {"bepaal_me", WRAP_CALL(BETON_bepaal_me), kVbc862MeSlot, WrapStandInOf<Vbc862Me>(), order({{1, 18}}),
       {{13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}}},
      {"wapber2", WRAP_CALL(BETON_wapber2), kVbcWapber2Slot, WrapStandInOf<VbcWapber2>(),
       order({{2, 3}, {5, 13}, {16, 17}, {14, 15}, {18, 22}}),
       {{18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}}},
      {"bereken_opneembaar_moment", WRAP_CALL(BETON_bereken_opneembaar_moment), kVbc81MuSlot,
       WrapStandInOf<Vbc81Mu>(), order({{1, 2}, {4, 10}, {12, 15}, {11, 11}, {16, 20}}),
       {{18, 0}, {19, 0}, {20, 0}}},
      {"bepaal_wap_bij_xu", WRAP_CALL(BETON_bepaal_wap_bij_xu), kVbc813BSlot, WrapStandInOf<Vbc813B>(),
       order({{2, 3}, {5, 11}}), {{10, 0}, {11, 0}}},
      {"max_hoh", WRAP_CALL(BETON_max_hoh), kVbcMaxHoh2Slot, WrapStandInOf<VbcMaxHoh2>(), {3, -1, 4, 7},
       {{7, 0}}},
      {"tussenruimte_bij_stortsleuf", WRAP_CALL(BETON_tussenruimte_bij_stortsleuf), kVbc91141BSlot,
       WrapStandInOf<Vbc91141B>(), {1, 2, kWrapInOut + 3}, {}, 0},
      {"bep_max_hoh_bgl", WRAP_CALL(BETON_bep_max_hoh_bgl), kVbc91144Slot, WrapStandInOf<Vbc91144>(),
       {5, 2, 7, 8}, {{7, 0}, {8, 0}}},
      {"bepaal_min_afmeting", WRAP_CALL(BETON_bepaal_min_afmeting), kVbc91Slot, WrapStandInOf<Vbc91>(),
       {-1, 2, 3, 4, 5, 6, 7, 8}, {{8, 0}}},
      {"bepaal_min_dekking", WRAP_CALL(BETON_bepaal_min_dekking), kVbc92Slot, WrapStandInOf<Vbc92>(),
       {-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {{10, 0}, {11, 0}}},
      {"kendiameter", WRAP_CALL(BETON_kendiameter), kVbcKendiamSlot, WrapStandInOf<VbcKendiam>(),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, kWrapScratch}, {{9, 0}}},
      {"opp_diameter", WRAP_CALL(BETON_opp_diameter), kVbcOppdiamSlot, WrapStandInOf<VbcOppdiam>(),
       order({{1, 7}}), {{7, 0}}},
      {"bepaal_emodulus_beton", WRAP_CALL(BETON_bepaal_emodulus_beton), kVbc613Slot, WrapStandInOf<Vbc613>(),
       {1, 2, kWrapScratch}, {{2, 0}}},
      {"bep_max_kruipcoefficient", WRAP_CALL(BETON_bep_max_kruipcoefficient), kVbc615Table8Slot,
       WrapStandInOf<Vbc615Table8>(), {1, 2, 3}, {{3, 0}}},
      {"tau_optredend", WRAP_CALL(BETON_tau_optredend), kVbc822Slot, WrapStandInOf<Vbc822>(), order({{1, 7}}),
       {{7, 0}}},
      {"bepaal_tau_max", WRAP_CALL(BETON_bepaal_tau_max), kVbc821ASlot, WrapStandInOf<Vbc821A>(),
       order({{1, 8}, {10, 14}, {kWrapScratch, kWrapScratch}}), {}},
      {"bepaal_tau_staal", WRAP_CALL(BETON_bepaal_tau_staal), kVbc824DSlot, WrapStandInOf<Vbc824>(),
       order({{1, 14}, {kWrapScratch, kWrapScratch}}), {{14, 0}}},
      {"tau_opneembaar_beton", WRAP_CALL(BETON_tau_opneembaar_beton), kVbc823Slot, WrapStandInOf<Vbc823>(),
       order({{1, 17}, {19, 25}}), {{23, 0}, {24, 0}, {25, 1}}},
      {"bep_a_dwkwap", WRAP_CALL(BETON_bep_a_dwkwap), kVbc824ASlot, WrapStandInOf<Vbc824>(),
       order({{1, 14}, {kWrapScratch, kWrapScratch}}), {}},
      // p33 and p34 reach no routine.
      {"bep_a_dwkwrgwap", WRAP_CALL(BETON_bep_a_dwkwrgwap), kVbc8521Slot, WrapStandInOf<Vbc8521>(),
       order({{1, 32}, {35, 41}}), {{35, 0}, {36, 0}, {37, 0}, {38, 0}, {39, 0}, {40, 1}}},
      {"bepaal_stijfheid", WRAP_CALL(BETON_bepaal_stijfheid), kVbc862EiSlot, WrapStandInOf<Vbc862Ei>(),
       order({{1, 18}}), {{16, 0}, {17, 0}, {18, 999}}},
      // Parameters p0, r1, r2, q3, r4, i5, r6, ... are numbered 1, 2, 3, ...;
      // the unshifted position r6 is parameter 7.
      {"bepaal_verschuiving_m_lijn", WRAP_CALL(BETON_bepaal_verschuiving_m_lijn), kVbc811ShiftSlot,
       WrapStandInOf<Vbc811Shift>(), {2, 3, 5, 6, 7, 8, 9, 11, 12}, {{12, WrapArgs::Real(7)}}},
  };
}

// The row's result (1 unless the row says otherwise), its fallback values,
// and nothing else written.
void WrapExpectFallback(const WrapRow& row, BetonDllTable* table, const char* why, int32_t result = 1) {
  // Fresh storage for every call, so a value written under one code cannot hide a missing write
  // under the next.
  WrapArgs args;
  wrapRecord = {};
  EXPECT_EQ(row.call.invoke(table, args), result) << row.name << ' ' << why;
  EXPECT_EQ(wrapRecord.calls, 0) << row.name << ' ' << why;
  for (size_t i = 1; i <= row.call.kinds.size(); ++i) {
    const char kind = row.call.kinds[i - 1];
    // Scalars go by value and input arrays are const, so only the two output kinds can have
    // changed.
    if (kind != 'O' && kind != 'S') continue;
    // Every output starts out expected untouched, and only a fallback entry replaces that. This
    // catches both a missing fallback and an extra write.
    double expected = kind == 'O' ? kWrapUntouched : kWrapUntouchedInt;
    for (auto [p, value] : row.fallback)
      if (static_cast<size_t>(p) == i) expected = value;
    const double actual = kind == 'O' ? args.outs[i] : args.ints[i];
    EXPECT_EQ(actual, expected) << row.name << ' ' << why << " p" << i;
  }
}

TEST(BetonWrappers, EveryRowFallsBackWhenItsCodeIsNotServed) {
  for (const WrapRow& row : WrapRows()) {
    // Value-initialised, so every slot is null and any attempt to serve a code has to cope with a
    // missing routine.
    BetonDllTable table{};
    for (intptr_t code : {0, 2, 3, 4, 5, -1}) {
      table.code = code;
      // Codes 2 to 4 are the Eurocode range; 5 and -1 lie outside every known code and must give
      // the plain fallback.
      const bool eurocode = code >= 2 && code <= 4;
      WrapExpectFallback(row, &table, ("code " + std::to_string(code)).c_str(), eurocode ? row.eurocodeResult : 1);
    }
    // Code 1 with the routine's slot empty serves nothing either.
    table.code = 1;
    WrapExpectFallback(row, &table, "empty slot");
    WrapExpectFallback(row, nullptr, "no table");
  }
}

TEST(BetonWrappers, CombinedShearAndTorsionStressesAreNotServedByAnyCode) {
  // The combined design routine in its slot is never reached for the
  // stresses: every code answers the fallback, p49 untouched.
  const WrapRow row{"bep_a_dwkwrgtau", WRAP_CALL(BETON_bep_a_dwkwrgtau), kVbc8521Slot, nullptr, {},
                    {{37, 0}, {38, 0}, {39, 0}, {40, 0}, {41, 0}, {42, 0}, {43, 0}, {44, 0}, {45, 0}, {46, 0},
                     {47, 0}, {48, 1}}};
  BetonDllTable table{};
  // Filling the slot is what gives the test its force: with an empty one, code 1 would fall back
  // anyway and zero calls would prove nothing.
  table.voidSlots[kVbc8521Slot] = WrapStandInOf<Vbc8521>();
  for (intptr_t code : {0, 1, 2, 3, 4}) {
    table.code = code;
    WrapExpectFallback(row, &table, ("code " + std::to_string(code)).c_str());
  }
}

TEST(BetonWrappers, CodeOnePassesThirtyTwoBitCopiesInTheRowsOrderAndWidensResults) {
  for (const WrapRow& row : WrapRows()) {
    BetonDllTable table{};
    table.code = 1;
    table.voidSlots[row.slot] = row.standIn;
    WrapArgs args;
    // Must stay out of the call, as it supplies the values on entry that args no longer holds
    // afterwards.
    const WrapArgs fresh;
    wrapRecord = {};
    ASSERT_EQ(row.call.invoke(&table, args), 0) << row.name;
    ASSERT_EQ(wrapRecord.calls, 1) << row.name;
    // An assertion rather than an expectation, because the loop below indexes values by the length
    // of the row's list.
    ASSERT_EQ(wrapRecord.values.size(), row.vbcArgs.size()) << row.name;
    for (size_t k = 0; k < row.vbcArgs.size(); ++k) {
      const int token = row.vbcArgs[k];
      // A scratch argument is the wrapper's own variable, so there is neither an input to compare
      // nor a caller's output to check.
      if (token == kWrapScratch) continue;
      // Removes the in-out offset, 1003 becoming 3. A member-type token stays negative and gets
      // kind T, which is compared on entry but has no output.
      const int p = token > kWrapInOut ? token - kWrapInOut : token;
      const char kind = p > 0 ? row.call.kinds[static_cast<size_t>(p - 1)] : 'T';
      // What a plain real output holds on entry is left open. An integer output is compared, so
      // its starting value -9 must be copied in, and an in-out real must arrive with the caller's
      // -7.
      if (kind != 'O' || token > kWrapInOut) {
        EXPECT_EQ(wrapRecord.values[k], WrapExpectedIn(row, fresh, token)) << row.name << " argument " << k + 1;
      }
      if (kind == 'O') {
        // k is the place in the routine's list, not the parameter number: for wapber2 parameter 18
        // is the routine's sixteenth argument and must come back as 15.1f widened to double.
        EXPECT_EQ(args.outs[p], static_cast<double>(WrapWrittenReal(static_cast<int>(k))))
            << row.name << " p" << p;
      }
      if (kind == 'S') {
        EXPECT_EQ(args.ints[p], WrapWrittenInt(static_cast<int>(k))) << row.name << " p" << p;
      }
    }
  }
}

// A Eurocode 2 stand-in: records its by-value arguments (and the values
// behind its pointers) and writes each output k with k + 0.25 or 800 + k.
template <typename A>
void WrapEc2Take(A a) {
  // Here inputs arrive by value and outputs or arrays by pointer, so both forms are recorded as
  // the number they stand for.
  if constexpr (std::is_pointer_v<A>)
    wrapRecord.values.push_back(static_cast<double>(*a));
  else
    wrapRecord.values.push_back(static_cast<double>(a));
}
// Skips values and const pointers but still counts them. Fractions of 0.25 are exact in binary, so
// the results can be compared without any allowance for rounding.
template <typename A>
void WrapEc2Give(A a, int k) {
  if constexpr (std::is_pointer_v<A> && !std::is_const_v<std::remove_pointer_t<A>>) {
    if constexpr (std::is_floating_point_v<std::remove_pointer_t<A>>)
      *a = k + 0.25;
    else
      *a = 800 + k;
  }
}
template <typename Fn>
struct WrapEc2StandIn;
// Matches only functions that return a status and take the table first. The table is neither
// recorded nor counted, so k = 0 is the argument after it.
template <typename... A>
struct WrapEc2StandIn<int32_t (*)(BetonDllTable*, A...)> {
  static int32_t Call(BetonDllTable*, A... a) {
    ++wrapRecord.calls;
    (WrapEc2Take(a), ...);
    int k = 0;
    (WrapEc2Give(a, k++), ...);
    // These routines report success with 1, while the wrappers report it with 0; the tests below
    // thus also check that the status is turned round.
    return 1;
  }
};
template <typename Fn>
void* WrapEc2StandInOf() {
  return reinterpret_cast<void*>(&WrapEc2StandIn<Fn>::Call);
}

TEST(BetonWrappers, EurocodesPassTheRowsArgumentsByValue) {
  // Needs no tokens: every entry is a plain parameter number, because these routines take no
  // scratch arguments and no converted member types.
  struct Row {
    const char* name;
    WrapCall call;
    int slot;
    void* standIn;
    std::vector<int> args;
  };
  auto order = [](std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<int> out;
    for (auto [a, b] : ranges)
      for (int p = a; p <= b; ++p) out.push_back(p);
    return out;
  };
  // The lists are often far shorter than the wrapper's own: tau_optredend passes on only
  // parameters 4, 6 and 7, so its result in parameter 7 is argument k = 2 and must read 2.25.
  const Row rows[] = {
      {"scheur_volledig", WRAP_CALL(BETON_scheur_volledig), kEc2CrackSlot, WrapEc2StandInOf<Ec2Crack>(),
       {1, 5, 7, 10, 16, 18, 19, 22, 23, 24, 25}},
      {"scheur_volledig_b", WRAP_CALL(BETON_scheur_volledig_b), kEc2CrackBSlot, WrapEc2StandInOf<Ec2CrackB>(),
       {1, 11, 15, 10, 14, 12, 13, 18}},
      {"bepaal_mr", WRAP_CALL(BETON_bepaal_mr), kEc2MrSlot, WrapEc2StandInOf<Ec2Mr>(), order({{1, 1}, {4, 15}})},
      {"bepaal_me", WRAP_CALL(BETON_bepaal_me), kEc2MeSlot, WrapEc2StandInOf<Ec2Me>(), order({{1, 2}, {5, 18}})},
      {"wapber2", WRAP_CALL(BETON_wapber2), kEc2Wapber2Slot, WrapEc2StandInOf<Ec2Wapber2>(),
       {1, 2, 3, 4, 8, 9, 14, 16, 17, 18, 19, 22}},
      {"bereken_opneembaar_moment", WRAP_CALL(BETON_bereken_opneembaar_moment), kEc2MomentCapacitySlot,
       WrapEc2StandInOf<Ec2MomentCapacity>(), {1, 2, 3, 16, 17, 12, 13, 14, 15, 18}},
      {"bepaal_wap_bij_xu", WRAP_CALL(BETON_bepaal_wap_bij_xu), kEc2AreaAtXuSlot, WrapEc2StandInOf<Ec2AreaAtXu>(),
       order({{1, 4}, {7, 11}})},
      {"max_hoh", WRAP_CALL(BETON_max_hoh), kEc2MaxHohSlot, WrapEc2StandInOf<Ec2MaxHoh>(), {1, 2, 3, 5, 6, 7}},
      {"bep_max_hoh_bgl", WRAP_CALL(BETON_bep_max_hoh_bgl), kEc2LinkSpacingSlot, WrapEc2StandInOf<Ec2LinkSpacing>(),
       {1, 3, 2, 4, 5, 6, 7, 8}},
      {"bepaal_min_tussenruimte", WRAP_CALL(BETON_bepaal_min_tussenruimte), kEc2ClearSpacingSlot,
       WrapEc2StandInOf<Ec2ClearSpacing>(), {1, 2, 5, 6}},
      {"bepaal_min_dekking", WRAP_CALL(BETON_bepaal_min_dekking), kEc2CoverSlot, WrapEc2StandInOf<Ec2Cover>(),
       order({{1, 5}, {7, 10}})},
      {"kendiameter", WRAP_CALL(BETON_kendiameter), kEc2KendiamSlot, WrapEc2StandInOf<Ec2Kendiam>(),
       order({{1, 9}})},
      {"opp_diameter", WRAP_CALL(BETON_opp_diameter), kEc2OppdiamSlot, WrapEc2StandInOf<Ec2Oppdiam>(),
       order({{1, 7}})},
      {"bepaal_emodulus_beton", WRAP_CALL(BETON_bepaal_emodulus_beton), kEc2EmodulusSlot,
       WrapEc2StandInOf<Ec2Value>(), {1, 2}},
      {"bep_max_kruipcoefficient", WRAP_CALL(BETON_bep_max_kruipcoefficient), kEc2CreepSlot,
       WrapEc2StandInOf<Ec2Creep>(), {3}},
      {"tau_optredend", WRAP_CALL(BETON_tau_optredend), kEc2ShearSlot, WrapEc2StandInOf<Ec2Shear>(), {4, 6, 7}},
      {"bep_a_dwkwrgwap", WRAP_CALL(BETON_bep_a_dwkwrgwap), kEc2ShearTorsionSlot, WrapEc2StandInOf<Ec2ShearTorsion>(),
       {1, 2, 11, 12, 13, 14, 19, 20, 21, 25, 26, 27, 28, 29, 30, 35, 36, 37, 38, 39, 40, 41}},
      {"bepaal_stijfheid", WRAP_CALL(BETON_bepaal_stijfheid), kEc2StiffnessSlot, WrapEc2StandInOf<Ec2Stiffness>(),
       order({{1, 2}, {5, 18}})},
      {"bepaal_verschuiving_m_lijn", WRAP_CALL(BETON_bepaal_verschuiving_m_lijn), kEc2MomentLineSlot,
       WrapEc2StandInOf<Ec2MomentLine>(), order({{1, 12}})},
  };
  for (const Row& row : rows) {
    BetonDllTable table{};
    table.code = 3;
    table.intSlots[row.slot] = row.standIn;
    WrapArgs args;
    const WrapArgs fresh;
    wrapRecord = {};
    ASSERT_EQ(row.call.invoke(&table, args), 0) << row.name;
    ASSERT_EQ(wrapRecord.calls, 1) << row.name;
    ASSERT_EQ(wrapRecord.values.size(), row.args.size()) << row.name;
    for (size_t k = 0; k < row.args.size(); ++k) {
      const int p = row.args[k];
      const char kind = row.call.kinds[static_cast<size_t>(p - 1)];
      double expected = 0;
      switch (kind) {
        case 'D': expected = WrapArgs::Real(p); break;  // no narrowing
        case 'I': expected = p; break;
        // Unlike under code 1, real outputs are compared on entry as well, so the routine must see
        // the caller's starting value of -7.
        case 'O': expected = fresh.outs[p]; break;
        case 'S': expected = fresh.ints[p]; break;
        case 'P': expected = fresh.intArrays[p][0]; break;
        case 'A': expected = fresh.realArrays[p][0]; break;
      }
      EXPECT_EQ(wrapRecord.values[k], expected) << row.name << " argument " << k + 1;
      if (kind == 'O') {
        EXPECT_EQ(args.outs[p], k + 0.25) << row.name << " p" << p;
      }
      if (kind == 'S') {
        EXPECT_EQ(args.ints[p], 800 + static_cast<int>(k)) << row.name << " p" << p;
      }
    }
  }
}

TEST(BetonWrappers, RealsReachTheRoutineAsTheNearestFloat) {
  // r1 = 0.1 reaches the stiffness rule as the float nearest 0.1, and its
  // result carries single precision only.
  BetonDllTable table{};
  table.code = 1;
  table.voidSlots[kVbc862EiSlot] = WrapStandInOf<Vbc862Ei>();
  double ei = 0, ei3 = 0;
  int32_t status = 0;
  wrapRecord = {};
  ASSERT_EQ(BETON_bepaal_stijfheid(&table, 0.1, 500, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, &ei, &ei3, &status), 0);
  EXPECT_EQ(wrapRecord.values[0], static_cast<double>(0.1f));
  // Guards the comparison above: if 0.1 were the same in both precisions, the test could not tell
  // whether narrowing took place.
  EXPECT_NE(wrapRecord.values[0], 0.1);
  EXPECT_EQ(ei, static_cast<double>(15.1f));
  EXPECT_NE(ei, 15.1);
}

TEST(BetonWrappers, BondClassOfABarHighInAMember) {
  // Bond class 1 when the diameter is below 10, the bar lies at least 200.01
  // up and no more than 200.01 below the top; any code leaves result 0.
  struct Row {
    // Each refused row breaks one condition of the first: diameter 10 is not below 10, y = 150 is
    // too low, and 500 - 250 = 250 is too far below the top. The last row, 450.01 - 250 = 200.01,
    // sits on the limit and still counts.
    double h, y, diameter;
    int32_t bond;
  } rows[] = {{400, 250, 8, 1}, {400, 250, 10, 0}, {400, 150, 8, 0}, {500, 250, 8, 0}, {450.01, 250, 8, 1}};
  BetonDllTable table{};
  table.code = 1;
  for (const Row& row : rows) {
    int32_t bond = -1;
    EXPECT_EQ(BETON_bepaal_aanhechting(&table, 0, 0, 0, 0, row.h, row.y, row.diameter, &bond), 0);
    EXPECT_EQ(bond, row.bond) << row.h << ' ' << row.y << ' ' << row.diameter;
  }
  // This wrapper has no fallback value: under other codes it answers 0 and leaves the caller's
  // output alone, so callers must set it beforehand.
  for (intptr_t code : {0, 2, 7}) {
    table.code = code;
    int32_t bond = -1;
    EXPECT_EQ(BETON_bepaal_aanhechting(&table, 0, 0, 0, 0, 400, 250, 8, &bond), 0);
    EXPECT_EQ(bond, -1) << code;
  }
}

TEST(BetonWrappers, AnchorageLengthTakesTheActingStressFromTheAreaRatio) {
  BetonDllTable table{};
  table.code = 1;
  // Both slots are needed, since the wrapper first asks the steel rule for a stress and then hands
  // a scaled stress to the anchorage rule.
  table.voidSlots[kVbc621Slot] = WrapStandInOf<Vbc621>();
  table.voidSlots[kVbc962Slot] = WrapStandInOf<Vbc962>();
  for (int32_t p5 : {0, 3}) {
    wrapRecord = {};
    double lv = 0;
    ASSERT_EQ(BETON_bepaal_verankeringslengte(&table, 25, 500, 3, 4, p5, 6, 7, 8, 12, 10, 800, 600, 13, 30, &lv), 0);
    ASSERT_EQ(wrapRecord.calls, 2);
    // The steel rule sees fyk, kind, r; its fs (argument 4) is 3.1. The
    // anchorage rule: fck, fyk, kind, r, sigma = 600 / 800 * 3.1, the
    // diameter, the cover, bond 1 when p5 is 0, p10, p7, p8.
    const std::vector<double> expected = {500, 3, 4, 0, 0, 25, 500, 3, 4, static_cast<float>(600.0 / 800.0 * 3.1f),
                                          12, 30, p5 == 0 ? 1.0 : 0.0, 10, 7, 8, 0};
    // One list holds both calls: the first five values belong to the steel rule and the other
    // twelve to the anchorage rule, which also fixes the order of the calls. The stress handed on
    // is 0.75 * 3.1 = 2.325, narrowed to a float.
    EXPECT_EQ(wrapRecord.values, expected);
    EXPECT_EQ(lv, static_cast<double>(WrapWrittenReal(11)));
  }
}

TEST(BetonWrappers, MinimumDiameterMapsTheMemberTypeAndPassesFlags) {
  BetonDllTable table{};
  table.code = 1;
  table.voidSlots[kVbc991Slot] = WrapStandInOf<Vbc991>();
  // Pairs of the caller's member type and the type the routine must receive. Types outside 0 to 3,
  // here 4 and -1, become 0.
  const int32_t mapped[][2] = {{0, 3}, {1, 1}, {2, 4}, {3, 2}, {4, 0}, {-1, 0}};
  for (const auto& m : mapped) {
    wrapRecord = {};
    double dmin = 0;
    ASSERT_EQ(BETON_bepaal_min_diameter(&table, m[0], 500, 2, 0, 1, 0, 12, &dmin), 0);
    const std::vector<double> expected = {500, 1, 0, static_cast<double>(m[1]), 1, 0, 0, 0};
    EXPECT_EQ(wrapRecord.values, expected) << m[0];
    EXPECT_EQ(dmin, WrapWrittenInt(6));
  }
}

TEST(BetonWrappers, GreatestAreasFromBothPercentages) {
  BetonDllTable table{};
  table.code = 1;
  table.voidSlots[kVbcMaxWapFacSlot] = WrapStandInOf<VbcMaxWapFac>();
  wrapRecord = {};
  double a1 = 0, a2 = 0;
  ASSERT_EQ(BETON_MaxWapPercentage(&table, 2, 90000, &a1, &a2), 0);
  EXPECT_EQ(wrapRecord.values, (std::vector<double>{0, 0, 1, 0}));  // flag 0, then flag 1
  EXPECT_DOUBLE_EQ(a1, static_cast<double>(1.1f) / 100.0 * 90000);
  EXPECT_DOUBLE_EQ(a2, 90000 * static_cast<double>(1.1f) / 100.0);
  table.code = 0;
  a1 = a2 = -1;
  EXPECT_EQ(BETON_MaxWapPercentage(&table, 2, 90000, &a1, &a2), 1);
  EXPECT_EQ(a1, 0.0);
  EXPECT_EQ(a2, 0.0);
}

// The clear-spacing routine takes its inputs by value and returns a status, so the generic
// recorder for pointer arguments does not fit, and its call is kept in named fields.
struct WrapClearSpacingCall {
  int32_t kind = -1;
  double d1 = 0, d2 = 0;
  int32_t g1 = 0, g2 = 0;
};
WrapClearSpacingCall wrapClearSpacingCall;
int32_t WrapClearSpacingStandIn(const BetonDllTable*, int32_t kind, double d1, int32_t g1, int32_t g2, double d2,
                                double* spacing) {
  // The order is that of the fields, with both diameters before the two integers, whereas the
  // parameters have d2 last of the inputs.
  wrapClearSpacingCall = {kind, d1, d2, g1, g2};
  *spacing = 33.0;
  // Success for this routine is 1, which the wrapper is expected to report as 0.
  return 1;
}

TEST(BetonWrappers, ClearSpacingKeepsKnownTypesAndMarksOthers) {
  BetonDllTable table{};
  table.code = 1;
  BetonSetIntEntry<Nen6720ClearSpacing>(&table, kNen6720ClearSpacingSlot, &WrapClearSpacingStandIn);
  for (int32_t type : {0, 3, 7, -1}) {
    double s = 0;
    ASSERT_EQ(BETON_bepaal_min_tussenruimte(&table, type, 16, 1, 2, 32, &s), 0);
    // Types 0 to 3 go through unchanged; 7 and -1 must both arrive as 9999, and the routine is
    // still called for them.
    EXPECT_EQ(wrapClearSpacingCall.kind, type >= 0 && type <= 3 ? type : 9999);
    EXPECT_EQ(wrapClearSpacingCall.d1, 16.0);
    EXPECT_EQ(wrapClearSpacingCall.d2, 32.0);
    EXPECT_EQ(s, 33.0);
  }
  table.code = 0;
  double s = -1;
  EXPECT_EQ(BETON_bepaal_min_tussenruimte(&table, 0, 16, 1, 2, 32, &s), 1);
  EXPECT_EQ(s, 0.0);
}

TEST(BetonWrappers, NegativeBarGroupCountsAreRefused) {
  BetonDllTable table{};
  table.code = 1;
  table.voidSlots[kVbcKendiamSlot] = WrapStandInOf<VbcKendiam>();
  table.voidSlots[kVbcOppdiamSlot] = WrapStandInOf<VbcOppdiam>();
  const int32_t bars[2] = {2, 3}, pairs[2] = {0, 0};
  const double d[2] = {16, 20};
  struct Row {
    int32_t k1, k2;
    // False passes null for the counts and diameters of the first group although its count is 2.
    // The second group keeps valid arrays, so the first alone causes the refusal.
    bool arrays;
  } rows[] = {{-1, 1, true}, {1, -3, true}, {2, 0, false}};
  for (const Row& row : rows) {
    wrapRecord = {};
    const int32_t* b = row.arrays ? bars : nullptr;
    const double* dd = row.arrays ? d : nullptr;
    double eq = -1, area = -1;
    EXPECT_EQ(BETON_kendiameter(&table, row.k1, b, dd, pairs, row.k2, bars, d, pairs, &eq), 1);
    EXPECT_EQ(BETON_opp_diameter(&table, row.k1, b, dd, row.k2, bars, d, &area), 1);
    EXPECT_EQ(eq, 0.0);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(wrapRecord.calls, 0);
    double clear = -1, centre = -1, average = -1;
    // Needs no filled slot, as this wrapper works out the spacing itself, but it must refuse the
    // same inputs and set all three outputs to 0.
    EXPECT_EQ(BETON_bep_tussen_hoh(&table, row.k1, b, dd, pairs, row.k2, bars, d, pairs, 300, 25, 8, 0, 0, 0, 0,
                                   &clear, &centre, &average),
              1);
    EXPECT_EQ(clear, 0.0);
    EXPECT_EQ(centre, 0.0);
    EXPECT_EQ(average, 0.0);
  }
}

TEST(BetonWrappers, BarSpacingOfTwoGroupsByHand) {
  // Worked by hand from the spacing rule: positions = bars - bundles, the
  // occupied width the sum of count * diameter, a = cover + stirrup.
  struct Row {
    const char* working;
    int32_t type, k1;
    // Room for two entries, of which k1 = 1 uses the first; the zeros only fill up the array.
    int32_t counts1[2], bundles1[2];
    double diameters1[2];
    int32_t count2, bundles2;
    double diameter2, width, gap;
    int32_t gapFlag, mode;
    double clear, centre, average;
  } rows[] = {
      {"beam: 4 d16 + 1 d12, b 300, a 33: clear (300 - 76 - 66) / 4 = 39.5, centre (300 - 16 - 66) / 4 = 54.5, "
       "average 300 / 5 = 60",
       0, 1, {4, 0}, {0, 0}, {16, 0}, 1, 0, 12, 300, 0, 0, 0, 39.5, 54.5, 60},
      {"beam with a pouring gap 50 > 39.5, flag 1: clear (300 - 50 - 76 - 66) / 3 = 36, centre (300 - 50 - "
       "2 * (16 + 33)) / 3 = 50.6667",
       0, 1, {4, 0}, {0, 0}, {16, 0}, 1, 0, 12, 300, 50, 1, 0, 36, 152.0f / 3.0f, 60},
      {"column: no pouring-gap rule", 2, 1, {4, 0}, {0, 0}, {16, 0}, 1, 0, 12, 300, 50, 1, 0, 39.5, 54.5, 60},
      {"slab: 5 d10 and 5 d12 over 1000: centre 1000 / 10 = 100, clear (1000 - 110) / 10 = 89", 1, 1, {5, 0},
       {0, 0}, {10, 0}, 5, 0, 12, 1000, 0, 0, 0, 89, 100, 100},
      {"wall, two bundles of 2 d16 in 6 bars, mode 2: positions 4, occupied (6 - 2) * 16 = 64; centre 250, "
       "clear (1000 - 64) / 4 = 234; average 1000 / 4",
       3, 1, {6, 0}, {2, 0}, {16, 0}, 0, 0, 0, 1000, 0, 0, 2, 234, 250, 250},
      {"one bar and one bundle: no spacing", 0, 1, {1, 0}, {1, 0}, {16, 0}, 0, 0, 0, 300, 0, 0, 1, 0, 0, 0},
      {"a type outside the rule: spacings 0", 5, 1, {4, 0}, {0, 0}, {16, 0}, 0, 0, 0, 300, 0, 0, 0, 0, 0, 75},
  };
  // No slot is filled, yet code 1 must give result 0: the spacing is calculated without a routine
  // from the table.
  BetonDllTable table{};
  table.code = 1;
  for (const Row& row : rows) {
    double clear = -1, centre = -1, average = -1;
    // The second group has one entry, so the addresses of its single values serve as arrays of
    // length 1.
    ASSERT_EQ(BETON_bep_tussen_hoh(&table, row.k1, row.counts1, row.diameters1, row.bundles1, 1, &row.count2,
                                   &row.diameter2, &row.bundles2, row.width, 25, 8, row.gap, row.type, row.gapFlag,
                                   row.mode, &clear, &centre, &average),
              0)
        << row.working;
    // Compared as floats because an expected value such as 152 / 3 is only given in single
    // precision; an exact comparison of doubles could fail on the digits beyond that.
    EXPECT_FLOAT_EQ(static_cast<float>(clear), static_cast<float>(row.clear)) << row.working;
    EXPECT_FLOAT_EQ(static_cast<float>(centre), static_cast<float>(row.centre)) << row.working;
    // The average does not depend on the member type: with type 5 both spacings are 0, yet 300 / 4
    // = 75 is reported and the result is still 0.
    EXPECT_FLOAT_EQ(static_cast<float>(average), static_cast<float>(row.average)) << row.working;
  }
  // Codes 2 to 4 ignore the pouring gap and report the centre spacing as the
  // average; no code gives nothing.
  table.code = 3;
  double clear = -1, centre = -1, average = -1;
  const int32_t counts[1] = {4}, none[1] = {0}, one = 1, zero = 0;
  const double d16[1] = {16}, d12 = 12;
  ASSERT_EQ(BETON_bep_tussen_hoh(&table, 1, counts, d16, none, 1, &one, &d12, &zero, 300, 25, 8, 50, 0, 1, 0, &clear,
                                 &centre, &average),
            0);
  // The same beam as the second row above, with gap 50 and flag 1, but the clear spacing stays at
  // 39.5 instead of dropping to 36.
  EXPECT_FLOAT_EQ(static_cast<float>(clear), 39.5f);
  // Exact equality holds because the centre spacing itself is reported, 54.5 here, where code 1
  // gives 300 / 5 = 60.
  EXPECT_EQ(average, centre);
  table.code = 0;
  EXPECT_EQ(BETON_bep_tussen_hoh(&table, 1, counts, d16, none, 1, &one, &d12, &zero, 300, 25, 8, 50, 0, 1, 0, &clear,
                                 &centre, &average),
            1);
  // The outputs still hold the results for code 3, so a zero here shows that they were really
  // overwritten.
  EXPECT_EQ(clear, 0.0);
  EXPECT_EQ(centre, 0.0);
}

}  // namespace
