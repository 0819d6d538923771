/*
 * Attaches itself to the process log and stores the lines it is handed, counting errors as they
 * come. Lines and count share one lock, so a test can read them while other threads log.
 */
#include "tests/support/LogCapture.h"

cLogCapture::cLogCapture() {
    GetLog()->SetListener(this);
}

void cLogCapture::OnLogLine(int level, const std::string& line) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_lines.push_back(line);
    if (level >= LOG_LEVEL_ERROR)
        ++m_errors;
}

// The log may be gone before the capture, so it is asked for only while it exists.
cLogCapture::~cLogCapture() {
    if (cLog::IsCreated())
        GetLog()->SetListener(nullptr);
}

std::vector<std::string> cLogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

bool cLogCapture::Contains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& line : m_lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// A line counts once, however often it contains the text.
int cLogCapture::CountLines(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_lock);
    int count = 0;
    for (const auto& line : m_lines)
        count += line.find(text) != std::string::npos;
    return count;
}

int cLogCapture::ErrorCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_errors;
}
