#pragma once
// A fresh folder under the system's temporary folder, removed with all its
// content when the object goes. Tests that touch files work inside one.

#include <string>

class cTempFolder {
public:
    cTempFolder();
    ~cTempFolder();
    cTempFolder(const cTempFolder&) = delete;
    cTempFolder& operator=(const cTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a name inside the folder.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Writes a file (creating missing folders) and reads one back whole.
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

private:
    std::string m_path;
};

// Runs in another current folder for the lifetime of the object.
class cScopedCurrentFolder {
public:
    explicit cScopedCurrentFolder(const std::string& path);
    ~cScopedCurrentFolder();

private:
    std::string m_previous;
};
