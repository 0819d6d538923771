/*
 * Encodes interleaved 16-bit samples into a cStream as PCM WAV or Ogg Vorbis. WriteWav builds the
 * whole file in memory and writes it in one go. WriteOggVorbis feeds libvorbis in blocks, packs
 * the packets into Ogg pages and writes those as they fill. Both write through WriteAll, so a
 * stream that takes fewer bytes makes them return false; part of the output may have been written
 * by then.
 */
#include "tools/tone_generator/SoundFileWriter.h"

#include "core/Log.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

bool WriteAll(cStream& out, const void* bytes, size_t size) {
    return size <= UINT32_MAX && out.Write(bytes, uint32_t(size)) == size;
}

// pageout yields a page only once enough data has gathered, flush also the partly filled rest. A
// page points into the stream's own memory, so it is written before the next call.
bool WritePages(cStream& out, ogg_stream_state& stream, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (!WriteAll(out, page.header, size_t(page.header_len)) ||
            !WriteAll(out, page.body, size_t(page.body_len)))
            return false;
    }
    return true;
}

}  // namespace

bool WriteWav(cStream& out, const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
              uint16_t bits) {
    if (channels == 0 || rate == 0 || (bits != 8 && bits != 16))
        return false;
    const uint64_t dataSize = uint64_t(samples.size()) * (bits / 8);
    // The RIFF size field holds 36 + dataSize and must fit 32 bits: 4 bytes for WAVE, 24 for the
    // fmt chunk and 8 for the data chunk's header.
    if (dataSize > UINT32_MAX - 36)
        return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataSize);
    const uint16_t blockAlign = uint16_t(channels * bits / 8);
    PutTag(bytes, "RIFF");
    PutU32(bytes, uint32_t(36 + dataSize));
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);
    PutU16(bytes, channels);
    PutU32(bytes, rate);
    PutU32(bytes, blockAlign * rate);
    PutU16(bytes, blockAlign);
    PutU16(bytes, bits);
    PutTag(bytes, "data");
    PutU32(bytes, uint32_t(dataSize));
    // 8-bit output keeps the high byte and makes it unsigned: -32768 becomes 0, 0 becomes 128 and
    // 32767 becomes 255.
    for (int16_t sample : samples) {
        if (bits == 16)
            PutU16(bytes, uint16_t(sample));
        else
            bytes.push_back(uint8_t((sample >> 8) + 128));
    }
    return WriteAll(out, bytes.data(), bytes.size());
}

bool WriteOggVorbis(cStream& out, const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                    float quality) {
    if (channels == 0 || rate == 0)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, long(rate), quality) != 0) {
        LOG_ERROR("vorbis encoder refuses %u channels at %u Hz", channels, rate);
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "tone_generator");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x746f6e65);  // any serial number will do

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushed so that the first audio packet starts a new page, as Vorbis in Ogg requires.
    bool ok = WritePages(out, stream, true);

    // Feed in blocks so the encoder's own buffers stay small.
    constexpr size_t kFramesPerBlock = 4096;
    const size_t frames = samples.size() / channels;
    // 10000 frames go in as 4096, 4096, 1808 and then 0; without a write error only the zero pass
    // ends the loop, once the last blocks are drained. Empty input starts with that pass.
    for (size_t done = 0; ok;) {
        const size_t count = std::min(kFramesPerBlock, frames - done);
        if (count > 0) {
            // libvorbis takes one float array per channel, so the samples are separated here and
            // scaled to -1 up to just under 1.
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i)
                for (uint16_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
        }
        // A count of zero tells the encoder the input has ended.
        vorbis_analysis_wrote(&dsp, int(count));
        done += count;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // The null packet pointer leaves the packets to the bitrate manager, which hands them
            // out through vorbis_bitrate_flushpacket.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ok = ok && WritePages(out, stream, false);
            }
        }
        if (count == 0)
            break;
    }
    ok = ok && WritePages(out, stream, true);

    // A failed write only clears ok, so this cleanup runs then too. It goes in reverse order of
    // set-up, because the block refers to dsp and dsp to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}
