#include "libs/concrete/qxbdd318/BetonEntryLists.h"

#include <cstddef>

#include <string_view>

#include "libs/concrete/qxbdd318/BetonEntryNames.h"

namespace beton {

namespace {

#define BETON_DECORATED(name, bytes) "_" #name "@" #bytes,

constexpr const char* kQxbetInt[] = {BETON_QXBET318_INT_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxbetVoid[] = {BETON_QXBET318_VOID_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxbetDouble[] = {BETON_QXBET318_DOUBLE_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxnInt[] = {BETON_QXN20318_INT_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxnVoid[] = {BETON_QXN20318_VOID_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxnFloat[] = {BETON_QXN20318_FLOAT_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxnDouble[] = {BETON_QXN20318_DOUBLE_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxecInt[] = {BETON_QXEC2318_INT_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxecVoid[] = {BETON_QXEC2318_VOID_ENTRIES(BETON_DECORATED)};
constexpr const char* kQxecDouble[] = {BETON_QXEC2318_DOUBLE_ENTRIES(BETON_DECORATED)};

#undef BETON_DECORATED

template <size_t N>
constexpr EntryList List(SlotKind kind, int32_t first, const char* const (&names)[N]) {
  return {kind, first, names, static_cast<int32_t>(N)};
}

static_assert(sizeof kQxbetInt / sizeof *kQxbetInt == 70 && sizeof kQxbetVoid / sizeof *kQxbetVoid == 29 &&
              sizeof kQxbetDouble / sizeof *kQxbetDouble == 6);
static_assert(sizeof kQxnInt / sizeof *kQxnInt == 54 && sizeof kQxnVoid / sizeof *kQxnVoid == 154 &&
              sizeof kQxnFloat / sizeof *kQxnFloat == 3 && sizeof kQxnDouble / sizeof *kQxnDouble == 13);
static_assert(sizeof kQxecInt / sizeof *kQxecInt == 130 && sizeof kQxecVoid / sizeof *kQxecVoid == 12 &&
              sizeof kQxecDouble / sizeof *kQxecDouble == 26);

static_assert(std::string_view(kQxbetVoid[kQxbetReleaseSlot]) == "_Rel_Info_QXBET@4");
static_assert(std::string_view(kQxnVoid[kVbc1990ReleaseSlot - 41]) == "_REL_INFO_VBC1990B@4");

const LibraryLists kLibraryLists[3] = {
    {{List(SlotKind::kInt, 0, kQxbetInt), List(SlotKind::kVoid, 0, kQxbetVoid),
      EntryList{SlotKind::kFloat, 0, nullptr, 0}, List(SlotKind::kDouble, 0, kQxbetDouble)}},
    {{List(SlotKind::kInt, 200, kQxnInt), List(SlotKind::kVoid, 41, kQxnVoid), List(SlotKind::kFloat, 0, kQxnFloat),
      List(SlotKind::kDouble, 32, kQxnDouble)}},
    {{List(SlotKind::kInt, 70, kQxecInt), List(SlotKind::kVoid, 29, kQxecVoid),
      EntryList{SlotKind::kFloat, 0, nullptr, 0}, List(SlotKind::kDouble, 6, kQxecDouble)}},
};

}  // namespace

const char* LibraryFileName(int library) {
  static const char* const names[3] = {"QXBET318.DLL", "QXN20318.DLL", "QXEC2318.DLL"};
  return library >= 0 && library < 3 ? names[library] : "";
}

const LibraryLists& ListsOf(int library) { return kLibraryLists[library]; }

}  // namespace beton
