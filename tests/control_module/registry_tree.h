// Trees of HKEY_CLASSES_ROOT read as rows that a test compares, and keys a test writes and removes.
//
// A row's name is a key's path below HKEY_CLASSES_ROOT for its default value ("(none)" when it
// has none) or "path:name" for a named value; a value that is not a string reads "(type N)".
#pragma once
#include <windows.h>
#include <map>
#include <string>

namespace module_test {

using RegistryRows = std::map<std::wstring, std::wstring>;

// Every key and value of the tree; nothing when the key is absent.
RegistryRows ReadTree(const std::wstring& key);

// A key with a default value that the test writes and removes again with its tree.
class WrittenKey {
public:
    WrittenKey(std::wstring key, const std::wstring& value);
    ~WrittenKey();
    WrittenKey(const WrittenKey&) = delete;
    WrittenKey& operator=(const WrittenKey&) = delete;

private:
    std::wstring m_key;
};

}  // namespace module_test
