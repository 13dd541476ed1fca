#include "platform/system/SysKeyStore.h"

#include "platform/system/MemIniFile.h"
#include "platform/system/UserFiles.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace sys {

namespace {

// One section per key: root and path parts joined by '\', without empty parts.
std::string KeyStoreSection(const std::string& root, const std::string& key) {
  std::string out = root;
  std::string part;
  const auto flush = [&]() {
    if (!part.empty()) out += "\\" + part;
    part.clear();
  };
  for (char c : key) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  flush();
  return out;
}

bool KeyStoreBelow(const std::string& section, const std::string& key) {
  if (section.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(section[i])) != std::tolower(static_cast<unsigned char>(key[i])))
      return false;
  return section.size() == key.size() || section[key.size()] == '\\';
}

// The value names as the store keeps them: the default value is "@".
std::string KeyStoreValueName(const std::string& name) { return name.empty() ? "@" : name; }

bool KeyStoreSave(TMemIniFile& ini) {
  std::error_code ec;
  std::filesystem::create_directories(UserConfigFolder(), ec);
  try {
    ini.UpdateFile();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string KeyStoreFile() { return UserConfigFolder() + "keystore.ini"; }

bool KeyStoreKeyExists(const std::string& root, const std::string& key) {
  const TMemIniFile ini(KeyStoreFile());
  const std::string wanted = KeyStoreSection(root, key);
  for (const std::string& s : ini.ReadSections())
    if (KeyStoreBelow(s, wanted)) return true;
  return false;
}

bool KeyStoreSetValue(const std::string& root, const std::string& key, const std::string& name,
                      const std::string& value) {
  TMemIniFile ini(KeyStoreFile());
  // One line per value: a line break would start a line of its own.
  std::string kept = value;
  for (char& c : kept)
    if (c == '\n' || c == '\r') c = ' ';
  ini.WriteString(KeyStoreSection(root, key), KeyStoreValueName(name), kept);
  return KeyStoreSave(ini);
}

std::string KeyStoreValue(const std::string& root, const std::string& key, const std::string& name) {
  TMemIniFile ini(KeyStoreFile());
  return ini.ReadString(KeyStoreSection(root, key), KeyStoreValueName(name), "");
}

bool KeyStoreDeleteKey(const std::string& root, const std::string& key) {
  TMemIniFile ini(KeyStoreFile());
  const std::string wanted = KeyStoreSection(root, key);
  bool changed = false;
  for (const std::string& s : ini.ReadSections())
    if (KeyStoreBelow(s, wanted)) {
      ini.EraseSection(s);
      changed = true;
    }
  return !changed || KeyStoreSave(ini);
}

}  // namespace sys
