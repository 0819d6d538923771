/*
 * Creates and removes temporary folders and switches the current folder for a scope. Both
 * destructors use the error_code overloads, so a failed clean-up does not throw.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

cTempFolder::cTempFolder() {
    // mkdtemp replaces the X characters in place, so it needs a writable string. On failure the
    // path stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "game_test_XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data()))
        m_path = made;
}

cTempFolder::~cTempFolder() {
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

void cTempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
    std::filesystem::path path = *this / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, just like an empty one.
std::string cTempFolder::ReadFile(const std::string& name) const {
    std::ifstream file(*this / name, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

cScopedCurrentFolder::cScopedCurrentFolder(const std::string& path) {
    m_previous = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
}

cScopedCurrentFolder::~cScopedCurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}
