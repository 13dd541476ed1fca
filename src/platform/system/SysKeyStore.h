// A small store of keys in place of the system registry: a tree of keys
// under named roots ("classes"), each key named by a path whose parts are
// split by '\' or '/', letters' case not counting, with named text values
// (the empty name is the key's default value). It lives in one file of the
// per-user configuration folder and is written whole on every change, so a
// failed write leaves the old store.
#pragma once

#include <string>

namespace sys {

// The file that holds the store.
std::string KeyStoreFile();

bool KeyStoreKeyExists(const std::string& root, const std::string& key);
// Creates the key when it is missing; false when the store cannot be written.
bool KeyStoreSetValue(const std::string& root, const std::string& key, const std::string& name,
                      const std::string& value);
// Empty when the key or the value is missing.
std::string KeyStoreValue(const std::string& root, const std::string& key, const std::string& name);
// Removes the key with all keys below it; false when the store cannot be
// written (a missing key is no fault).
bool KeyStoreDeleteKey(const std::string& root, const std::string& key);

}  // namespace sys
