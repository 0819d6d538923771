#pragma once
// A baseline JPEG decoder on libjpeg-turbo. Errors never leave the process:
// libjpeg's error exit jumps back into the call that failed.
//
//   cJpegDecoder jpeg;
//   if (jpeg.Open(bytes, "a.jpg")) jpeg.DecodeColour(texels, pitch);

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class cJpegDecoder {
public:
    cJpegDecoder();
    ~cJpegDecoder();
    cJpegDecoder(const cJpegDecoder&) = delete;
    cJpegDecoder& operator=(const cJpegDecoder&) = delete;

    // Header failures are logged at warning level instead of error, for a
    // caller that logs its own error line.
    void SetQuiet(bool quiet) { m_quiet = quiet; }

    // Reads the header. False (one logged error naming the file) when the
    // bytes are not a JPEG or the header is damaged. The bytes must outlive
    // the decoder.
    bool Open(std::span<const uint8_t> bytes, const char* name);
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    // Components in the file (1 grey, 3 colour, 4 CMYK / Adobe).
    int GetComponents() const { return m_components; }

    // Decodes into 4-byte texels, rows pitch bytes apart, height rows:
    // 3 components give B, G, R and alpha 255; 4 give all four bytes as
    // decoded; 1 gives grey in B, G, R and alpha 255. A decoding error
    // after the header zero-fills the rows not decoded and logs a warning
    // (the result is still true: the texels are defined).
    bool DecodeColour(uint8_t* texels, uint32_t pitch);
    // Decodes the image as grey into byte `channel` (0 to 3) of each 4-byte
    // texel, other bytes untouched. Same error rule.
    bool DecodeGreyInto(uint8_t* texels, uint32_t pitch, int channel);

private:
    struct sState;
    bool Decode(uint8_t* texels, uint32_t pitch, bool grey, int channel);
    void LogHeaderError(const char* reason);

    std::unique_ptr<sState> m_state;
    std::string m_name;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int m_components = 0;
    bool m_opened = false;
    bool m_quiet = false;
};
