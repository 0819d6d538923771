// XML loading: our text reader against pugixml on the same documents, and
// binary XML against our text reader on the same tree, both sides timed in
// each iteration (PairedTiming.h). Each load builds and frees a whole
// document, as a resource load and unload do.
//
// The heap is told to keep what is freed: otherwise each reader's copy of a
// large document (above the mmap threshold) and its node pages or blocks go
// back to the system every iteration, and on a virtual machine the page
// faults of taking them again swamp the parse itself. Both readers take their
// memory in a few large pieces, so this serves both alike.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <cstdint>
#include <string>

#include "bench/PairedTiming.h"
#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"

namespace {

// A scene-like document: groups of objects with several attributes each,
// some with text, some with nested parts. `objects` elements in all.
std::string MakeDocument(int objects) {
    uint32_t state = 7;
    const auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene name=\"harbour_day\" version=\"3\">\n";
    for (int i = 0; i < objects;) {
        text +=
            "\t<group name=\"group_" + std::to_string(i) + "\" layer=\"" + std::to_string(next(8)) + "\">\n";
        for (int j = 0; j < 20 && i < objects; ++j, ++i) {
            text += "\t\t<object id=\"" + std::to_string(i) + "\" name=\"barrel_" +
                    std::to_string(next(1000)) + "\" x=\"" + std::to_string(next(1024)) + ".5\" y=\"" +
                    std::to_string(next(768)) + "\" texture=\"textures\\props\\barrel_" +
                    std::to_string(next(50)) + ".png\" visible=\"true\" sort=\"" +
                    std::to_string(next(10000)) + "\"";
            switch (next(4)) {
            case 0:
                text += "/>\n";
                break;
            case 1:
                text += ">A sturdy barrel &amp; a rope, smelling of \"fish\".</object>\n";
                break;
            default:
                text += ">\n\t\t\t<part kind=\"lid\" offset=\"0 12 0\"/>\n\t\t\t<hint text_id=\"hint_" +
                        std::to_string(next(300)) + "\" delay=\"1.25\"/>\n\t\t</object>\n";
                i += 2;
                break;
            }
        }
        text += "\t</group>\n";
    }
    text += "</scene>";
    return text;
}

void KeepFreedMemory() {
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)done;
}

const std::string& Document(int64_t size) {
    KeepFreedMemory();
    static const std::string large = MakeDocument(4000);
    static const std::string small = MakeDocument(40);
    return size ? large : small;
}

// Our text reader, then pugixml, on the same document in each iteration
// ("ratio": our time over pugixml's, goal at most 1.3).
void BM_XmlParse_VsPugixml(benchmark::State& state) {
    const std::string& text = Document(state.range(0));
    cPairedTiming timing;
    for (auto _ : state) {
        timing.Run(
            [&] {
                cXmlDocument document;
                benchmark::DoNotOptimize(document.LoadFromMemory(text.data(), text.size(), "bench.xml"));
            },
            [&] {
                pugi::xml_document document;
                benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()).status);
            });
    }
    timing.Report(state, "ours", "pugixml");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Binary XML, then our text reader, on the same tree in each iteration
// ("ratio": binary time over text time, goal at most 1/3).
void BM_BinaryXmlLoad_VsText(benchmark::State& state) {
    const std::string& text = Document(state.range(0));
    cXmlDocument parsed;
    parsed.LoadFromMemory(text.data(), text.size(), "bench.xml");
    cMemoryStream binary;
    WriteBinaryXml(binary, parsed.GetRoot());
    cPairedTiming timing;
    for (auto _ : state) {
        timing.Run(
            [&] {
                binary.Seek(0, eSeekOrigin::Start);
                cXmlNode root;
                benchmark::DoNotOptimize(ReadBinaryXml(binary, root, "bench.bin"));
            },
            [&] {
                cXmlDocument document;
                benchmark::DoNotOptimize(document.LoadFromMemory(text.data(), text.size(), "bench.xml"));
            });
    }
    timing.Report(state, "binary", "text");
}

}  // namespace

BENCHMARK(BM_XmlParse_VsPugixml)->ArgName("large")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BinaryXmlLoad_VsText)->ArgName("large")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
