/*
 * Decodes a JPEG held in memory into rows of four-byte texels, in two steps that share one libjpeg
 * state. Open reads the header and leaves the decompressor alive; Decode, reached through
 * DecodeColour or DecodeGreyInto, consumes it and destroys it, so another decode needs another
 * Open. Each step sets its own jump point before it calls libjpeg, because a jump buffer is dead
 * once the function that set it has returned.
 */
#include "engine/image/JpegDecoder.h"

#include "core/Log.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg's error exit must not return: it jumps back into the call that
// started the work. Warnings (corrupt data it can skip) are counted only.
struct sJpegError {
    // Must stay the first member: ErrorExit gets a pointer to the manager and casts it to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
    // The message is formatted before the jump, since the code after setjmp logs it.
    auto* error = reinterpret_cast<sJpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Replaces the default that prints to stderr; the library's own warning count still runs and is
// read at the end of Decode.
void OutputMessage(j_common_ptr) {}

}  // namespace

// info.err points into the error member beside it, so this struct must not move; the heap
// allocation keeps its address fixed.
struct cJpegDecoder::sState {
    jpeg_decompress_struct info;
    sJpegError error;
    bool created = false;
};

cJpegDecoder::cJpegDecoder() : m_state(std::make_unique<sState>()) {}

cJpegDecoder::~cJpegDecoder() {
    if (m_state->created)
        jpeg_destroy_decompress(&m_state->info);
}

bool cJpegDecoder::Open(std::span<const uint8_t> bytes, const char* name) {
    m_name = name ? name : "jpeg";
    m_opened = false;
    if (m_state->created) {
        jpeg_destroy_decompress(&m_state->info);
        m_state->created = false;
    }
    // The upper bound keeps the size within unsigned long, which is 32 bits wide on Windows.
    if (bytes.size() < 4 || bytes.size() > 0x7FFFFFFF) {
        LogHeaderError("not a JPEG file");
        return false;
    }
    sState& s = *m_state;
    s.info.err = jpeg_std_error(&s.error.manager);
    s.error.manager.error_exit = ErrorExit;
    s.error.manager.output_message = OutputMessage;
    s.error.message[0] = 0;
    if (setjmp(s.error.jump)) {
        LogHeaderError(s.error.message);
        jpeg_destroy_decompress(&s.info);
        s.created = false;
        return false;
    }
    jpeg_create_decompress(&s.info);
    s.created = true;
    jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s.info, TRUE);
    // With sides up to 16384 a row takes at most 65536 bytes, so width * 4 cannot overflow 32
    // bits.
    if (s.info.image_width == 0 || s.info.image_height == 0 || s.info.image_width > 16384 ||
        s.info.image_height > 16384) {
        LogHeaderError("image size out of range");
        jpeg_destroy_decompress(&s.info);
        s.created = false;
        return false;
    }
    m_width = s.info.image_width;
    m_height = s.info.image_height;
    m_components = s.info.num_components;
    m_opened = true;
    return true;
}

void cJpegDecoder::LogHeaderError(const char* reason) {
    if (m_quiet)
        LOG_WARNING("%s: bad JPEG header: %s", m_name.c_str(), reason);
    else
        LOG_ERROR("%s: bad JPEG header: %s", m_name.c_str(), reason);
}

bool cJpegDecoder::DecodeColour(uint8_t* texels, uint32_t pitch) {
    return Decode(texels, pitch, false, 0);
}

bool cJpegDecoder::DecodeGreyInto(uint8_t* texels, uint32_t pitch, int channel) {
    if (channel < 0 || channel > 3)
        return false;
    return Decode(texels, pitch, true, channel);
}

bool cJpegDecoder::Decode(uint8_t* texels, uint32_t pitch, bool grey, int channel) {
    if (!m_opened || !texels || pitch < m_width * 4) {
        LOG_ERROR("%s: JPEG decoder not ready", m_name.c_str());
        return false;
    }
    m_opened = false;  // one decode per Open
    sState& s = *m_state;
    bool fourComponents = !grey && m_components == 4;
    int outComponents = grey ? 1 : (fourComponents ? 4 : 3);
    // volatile: these change between setjmp and a longjmp back to it.
    volatile uint32_t rowsDone = 0;
    // Declared before setjmp so that a jump back stays within its lifetime and both ways out free
    // it.
    std::vector<uint8_t> row;
    if (setjmp(s.error.jump)) {
        // Damaged data after the header: the rows not decoded are defined
        // (zero) instead of whatever the texture held.
        LOG_WARNING("%s: JPEG data damaged after row %u: %s", m_name.c_str(), uint32_t(rowsDone),
                    s.error.message);
        // rowsDone counts rows fully stored: if row 60 of 100 fails, rows 60 to 99 are cleared. A
        // grey decode clears only its own channel, which keeps colour already in the texels.
        for (uint32_t y = rowsDone; y < m_height; ++y) {
            uint8_t* dest = texels + size_t(y) * pitch;
            if (grey) {
                for (uint32_t x = 0; x < m_width; ++x)
                    dest[size_t(x) * 4 + channel] = 0;
            } else {
                std::memset(dest, 0, size_t(m_width) * 4);
            }
        }
        jpeg_destroy_decompress(&s.info);
        s.created = false;
        return true;
    }
    if (grey)
        s.info.out_color_space = JCS_GRAYSCALE;
    else if (fourComponents)
        s.info.out_color_space = s.info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : s.info.jpeg_color_space;
    else
        s.info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&s.info);
    // The output fields are set by jpeg_start_decompress, so they can only be checked now. The row
    // buffer below is sized from these same values, and a mismatch would overrun it.
    if (s.info.output_width != m_width || s.info.output_height != m_height ||
        s.info.output_components != outComponents) {
        std::strcpy(s.error.message, "unexpected output layout");
        std::longjmp(s.error.jump, 1);
    }
    row.resize(size_t(m_width) * outComponents);
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // A call that yields no row would not advance output_scanline, and the loop would never
        // end.
        if (jpeg_read_scanlines(&s.info, rows, 1) != 1)
            break;
        uint8_t* dest = texels + size_t(rowsDone) * pitch;
        const uint8_t* source = row.data();
        for (uint32_t x = 0; x < m_width; ++x, dest += 4) {
            if (grey) {
                dest[channel] = *source++;
            } else if (fourComponents) {
                std::memcpy(dest, source, 4);
                source += 4;
            } else {
                dest[0] = source[0];
                dest[1] = source[1];
                dest[2] = source[2];
                dest[3] = 0xFF;
                source += 3;
            }
        }
        rowsDone = rowsDone + 1;
    }
    if (rowsDone < m_height) {
        std::strcpy(s.error.message, "data ends early");
        // Joins the damaged-data path above, which clears the remaining rows and still returns
        // true.
        std::longjmp(s.error.jump, 1);
    }
    // An error raised here also jumps back, but with rowsDone equal to the height there is nothing
    // left to clear.
    jpeg_finish_decompress(&s.info);
    if (s.error.manager.num_warnings > 0)
        LOG_WARNING("%s: JPEG data damaged (%ld warnings); parts of the image are filled in", m_name.c_str(),
                    s.error.manager.num_warnings);
    jpeg_destroy_decompress(&s.info);
    // Keeps the destructor and the next Open from destroying the decompressor a second time.
    s.created = false;
    return true;
}
