#pragma once
// Collects what the process log writes while the object lives.

#include "core/Log.h"

#include <mutex>
#include <string>
#include <vector>

class cLogCapture : public cLogListener {
public:
    cLogCapture();
    ~cLogCapture() override;
    cLogCapture(const cLogCapture&) = delete;
    cLogCapture& operator=(const cLogCapture&) = delete;

    std::vector<std::string> Lines() const;
    // True when some line contains the text.
    bool Contains(const std::string& text) const;
    // Number of lines that contain the text.
    int CountLines(const std::string& text) const;
    // Number of lines at the error level or above.
    int ErrorCount() const;

    void OnLogLine(int level, const std::string& line) override;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    int m_errors = 0;
};
