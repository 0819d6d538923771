#pragma once
// Reads a WebM file back with libwebm's callback parser into plain records,
// so the tests check what a real reader sees of our writer's output.

#include <cstdint>
#include <string>
#include <vector>

struct sParsedTrack {
    uint64_t number = 0;
    int type = 0;  // 1 video, 2 audio
    std::string codecId;
    std::vector<uint8_t> codecPrivate;
    uint64_t defaultDurationNs = 0;
    uint64_t width = 0, height = 0;
    double samplingRate = 0.0;
    uint64_t channels = 0;
};

struct sParsedFrame {
    uint64_t track = 0;
    int64_t timeMs = 0;
    bool key = false;
    std::vector<uint8_t> data;
};

struct sParsedWebm {
    std::string docType;
    uint64_t timecodeScale = 0;
    double durationMs = 0.0;
    std::vector<sParsedTrack> tracks;
    std::vector<sParsedFrame> frames;
};

// False when the parser does not complete on the bytes.
bool ParseWebm(const std::vector<uint8_t>& bytes, sParsedWebm& parsed);
