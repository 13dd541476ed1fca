// The concrete libraries' shared files export plain C names only, and no
// name leaves two of them: the loader binds each name in one library, and a
// name of one library must never stand in for another's. The names are read
// from each file's dynamic symbol table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The parts of a 64-bit little-endian ELF file that the table needs.
struct ExportElfHeader {
  unsigned char ident[16];
  uint16_t type, machine;
  uint32_t version;
  uint64_t entry, phoff, shoff;
  uint32_t flags;
  uint16_t ehsize, phentsize, phnum, shentsize, shnum, shstrndx;
};
struct ExportElfSection {
  uint32_t name, type;
  uint64_t flags, addr, offset, size;
  uint32_t link, info;
  uint64_t addralign, entsize;
};
struct ExportElfSymbol {
  uint32_t name;
  unsigned char info, other;
  uint16_t shndx;
  uint64_t value, size;
};
static_assert(sizeof(ExportElfHeader) == 64 && sizeof(ExportElfSection) == 64 && sizeof(ExportElfSymbol) == 24);

constexpr uint32_t kElfDynamicSymbols = 11;
constexpr uint16_t kElfUndefined = 0;
constexpr uint16_t kElfAbsolute = 0xfff1;

template <class T>
bool ReadExportRecord(const std::vector<char>& file, uint64_t offset, T& out) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  std::memcpy(&out, file.data() + offset, sizeof(T));
  return true;
}

// The global and weak names a shared library defines; empty when the file
// cannot be read as one.
std::set<std::string> ExportedNames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  ExportElfHeader header;
  if (!ReadExportRecord(file, 0, header) || std::memcmp(header.ident, "\x7f" "ELF", 4) != 0 || header.ident[4] != 2)
    return names;
  for (uint16_t i = 0; i < header.shnum; ++i) {
    ExportElfSection symbols, strings;
    if (!ReadExportRecord(file, header.shoff + uint64_t{i} * sizeof(ExportElfSection), symbols)) return {};
    if (symbols.type != kElfDynamicSymbols) continue;
    if (!ReadExportRecord(file, header.shoff + uint64_t{symbols.link} * sizeof(ExportElfSection), strings))
      return {};
    for (uint64_t at = 0; at + sizeof(ExportElfSymbol) <= symbols.size; at += sizeof(ExportElfSymbol)) {
      ExportElfSymbol symbol;
      if (!ReadExportRecord(file, symbols.offset + at, symbol)) return {};
      const int binding = symbol.info >> 4;
      if ((binding != 1 && binding != 2) || symbol.shndx == kElfUndefined || symbol.shndx == kElfAbsolute) continue;
      const uint64_t start = strings.offset + symbol.name;
      std::string name;
      for (uint64_t k = start; k < file.size() && k < strings.offset + strings.size && file[k]; ++k) name += file[k];
      names.insert(name);
    }
  }
  return names;
}

TEST(ConcreteExportsTest, PlainNamesEachFromOneLibrary) {
  const std::set<std::string> basics = ExportedNames(std::string(KORVAN_BIN_DIR) + "/libqxbet318.so");
  const std::set<std::string> clauses = ExportedNames(std::string(KORVAN_BIN_DIR) + "/libqxn20318.so");
  ASSERT_TRUE(basics.count("QXBET_Create_Beton"));
  ASSERT_TRUE(clauses.count("NEN6720_Create_Beton"));
  for (const auto* names : {&basics, &clauses})
    for (const std::string& name : *names) {
      EXPECT_NE(name.rfind("_Z", 0), 0u) << name << " is a C++ name";
      EXPECT_FALSE(name.empty());
    }
  for (const std::string& name : basics) EXPECT_FALSE(clauses.count(name)) << name << " leaves both libraries";
}

}  // namespace
