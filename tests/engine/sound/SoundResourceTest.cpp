/*
 * Checks how a sound resource gets from a file to a reader and back: the extension picks the
 * resource type, Load has the registered probes look at the bytes, and Unload drops the reader
 * they gave. Two tests write fixture sounds to a temporary folder and load them from there, while
 * the last skips the resource and probes a stream directly. The registries are shared by the whole
 * process, so each test calls RegisterSoundTypes itself and can run alone or after the others.
 */
#include "engine/resources/ResourceManager.h"
#include "engine/sound/OggFormatReader.h"
#include "engine/sound/SoundProbe.h"
#include "engine/sound/SoundResource.h"
#include "engine/sound/WavFormatReader.h"
#include "tests/engine/sound/SoundFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Built from the iterator pair, so zero bytes inside the audio data stay in the string.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(SoundResource, RegistrationMapsTheExtensionsAndProbesOnce) {
    RegisterSoundTypes();
    RegisterSoundResourceType();
    for (const char* extension : {"vag", "wav", "ogg"})
        EXPECT_EQ(GetResourceManager()->GetTypeForExtension(extension), "sound") << extension;
    // Three extensions but two probes: the count must stay 2 even when another test in this
    // process has already registered the types.
    EXPECT_EQ(GetSoundProbeRegistry()->GetProbeCount(), 2u);
}

TEST(SoundResource, LoadsWavAndOggFilesAndIsFoundByName) {
    RegisterSoundTypes();
    cTempFolder folder;
    folder.WriteFile("click.wav", AsText(MakeWavBytes(MakeRamp(800, 1), 1, 8000)));
    folder.WriteFile("theme.ogg", AsText(MakeOggBytes(0.3, 2, 22050)));
    struct Case {
        const char* file;
        const char* extension;
        bool ogg;
    };
    const Case kCases[] = {{"click.wav", "wav", false}, {"theme.ogg", "ogg", true}};
    for (const Case& c : kCases) {
        std::unique_ptr<cResource> resource(GetResourceManager()->CreateResourceByExtension(
            c.extension, c.file, cResourceSource(folder / c.file, 0)));
        auto* sound = dynamic_cast<cSoundResource*>(resource.get());
        ASSERT_NE(sound, nullptr) << c.file;
        EXPECT_STREQ(sound->GetTypeName(), "sound");
        EXPECT_FALSE(sound->IsCompressible());
        sound->Register();
        ASSERT_TRUE(sound->Load()) << c.file;
        ASSERT_NE(sound->GetReader(), nullptr);
        EXPECT_EQ(dynamic_cast<cOggFormatReader*>(sound->GetReader()) != nullptr, c.ogg);
        EXPECT_EQ(dynamic_cast<cWavFormatReader*>(sound->GetReader()) != nullptr, !c.ogg);

        cSoundResource* found = FindResource<cSoundResource>(c.file);
        EXPECT_EQ(found, sound);
        // Each successful find is paired with one DecRef, so the lookup leaves no extra reference
        // behind.
        if (found)
            found->DecRef();
        EXPECT_EQ(FindResource<cSoundResource>("no such sound"), nullptr);

        EXPECT_TRUE(sound->Unload());
        EXPECT_EQ(sound->GetReader(), nullptr);
        // The resource leaves the manager before the unique_ptr deletes it at the end of the pass.
        sound->Unregister();
    }
}

TEST(SoundResource, DataNoReaderAcceptsLoadsNothingWithOneLine) {
    RegisterSoundTypes();
    cTempFolder folder;
    struct Case {
        const char* file;
        std::string bytes;
    };
    // The length 8 is given because the VAGp header holds zero bytes; without it the string would
    // stop after four characters. The last case is a complete WAV whose sample rate is 0.
    const Case kCases[] = {
        {"voice.vag", std::string("VAGp\0\0\0\x20", 8) + std::string(64, '\x11')},
        {"empty.wav", std::string()},
        {"bad.wav", AsText(MakeWavBytes(MakeRamp(10, 1), 1, 0))},
    };
    for (const Case& c : kCases) {
        folder.WriteFile(c.file, c.bytes);
        cSoundResource sound(c.file, cResourceSource(folder / c.file, 0));
        cLogCapture log;
        EXPECT_FALSE(sound.Load()) << c.file;
        EXPECT_EQ(sound.GetReader(), nullptr);
        EXPECT_EQ(log.ErrorCount(), 1) << c.file;
    }
}

TEST(SoundResource, StreamsFromAWindowOfTheStoredEntry) {
    // A sound stored in a larger stream: reads stay inside its own bytes.
    RegisterSoundTypes();  // the probes are registered with the type
    const auto samples = MakeRamp(300, 1);
    auto bytes = MakeWavBytes(samples, 1, 8000);
    // The 644 bytes of the WAV sit between 100 and 50 bytes of 0xEE, so a read that strayed
    // outside them would show up in the comparison.
    std::vector<uint8_t> padded(100 + bytes.size() + 50, 0xEE);
    std::copy(bytes.begin(), bytes.end(), padded.begin() + 100);
    auto stream = MakeStream(padded);
    // Probing starts at the stream's current position, so header offsets count from byte 100 and
    // not from the start of the stream.
    stream->Seek(100, eSeekOrigin::Start);
    auto reader = GetSoundProbeRegistry()->Probe(stream, "inner.wav");
    ASSERT_NE(reader, nullptr);
    sSoundReadState state;
    reader->ResetState(state);
    EXPECT_EQ(ReadAll(*reader, state, 256), std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
}
