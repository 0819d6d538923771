// XML loading: our text reader against pugixml on the same documents (goal:
// at least half its speed), and binary XML against our text reader on the
// same tree (goal: three times faster). Each iteration builds and frees a
// whole document, as a resource load and unload do.
//
// The heap is told to keep what is freed: otherwise pugixml's copy of a large
// document (above the mmap threshold) and its pages go back to the system
// every iteration, and on a virtual machine the page faults of taking them
// again swamp the parse itself. Our reader does not copy, and its node pool
// keeps its memory, so this only makes the reference faster.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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

void BM_XmlParse_Ours(benchmark::State& state) {
    const std::string& text = Document(state.range(0));
    for (auto _ : state) {
        cXmlDocument document;
        const bool ok = document.LoadFromMemory(text.data(), text.size(), "bench.xml");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_XmlParse_Pugixml(benchmark::State& state) {
    const std::string& text = Document(state.range(0));
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Bytes processed are those of the text form, so the rates compare directly.
void BM_BinaryXmlLoad_Ours(benchmark::State& state) {
    const std::string& text = Document(state.range(0));
    cXmlDocument parsed;
    parsed.LoadFromMemory(text.data(), text.size(), "bench.xml");
    cMemoryStream binary;
    WriteBinaryXml(binary, parsed.GetRoot());
    for (auto _ : state) {
        binary.Seek(0, eSeekOrigin::Start);
        cXmlNode root;
        const bool ok = ReadBinaryXml(binary, root, "bench.bin");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The two ratios measured side by side: each iteration times the three
// loads back to back, so that a busy machine slows all of them alike, and
// the medians of the per-iteration ratios are reported as counters
// ("text_vs_pugixml": our speed over pugixml's, goal >= 0.5;
// "binary_vs_text": binary loading's speed over the text reader's, goal >= 3).
void BM_XmlSpeedRatios(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& text = Document(state.range(0));
    cXmlDocument parsed;
    parsed.LoadFromMemory(text.data(), text.size(), "bench.xml");
    cMemoryStream binary;
    WriteBinaryXml(binary, parsed.GetRoot());
    const int loads = state.range(0) ? 1 : 50;
    const auto time = [loads](const auto& load) {
        const auto start = Clock::now();
        for (int i = 0; i < loads; ++i)
            load();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> textVsPugixml, binaryVsText;
    for (auto _ : state) {
        const double ours = time([&] {
            cXmlDocument document;
            benchmark::DoNotOptimize(document.LoadFromMemory(text.data(), text.size(), "bench.xml"));
        });
        const double pugixml = time([&] {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()).status);
        });
        const double fromBinary = time([&] {
            binary.Seek(0, eSeekOrigin::Start);
            cXmlNode root;
            benchmark::DoNotOptimize(ReadBinaryXml(binary, root, "bench.bin"));
        });
        textVsPugixml.push_back(pugixml / ours);
        binaryVsText.push_back(ours / fromBinary);
        state.SetIterationTime(ours);
    }
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["text_vs_pugixml"] = median(textVsPugixml);
    state.counters["binary_vs_text"] = median(binaryVsText);
}

// The fastest of a few repetitions: on a busy machine the minimum is the
// figure least disturbed by other work.
double Fastest(const std::vector<double>& times) {
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

void Setup(benchmark::internal::Benchmark* bench) {
    bench->ArgName("large")->Arg(1)->Arg(0)->Repetitions(5)->ComputeStatistics("min", Fastest);
}

}  // namespace

BENCHMARK(BM_XmlParse_Ours)->Apply(Setup);
BENCHMARK(BM_XmlParse_Pugixml)->Apply(Setup);
BENCHMARK(BM_BinaryXmlLoad_Ours)->Apply(Setup);
BENCHMARK(BM_XmlSpeedRatios)->ArgName("large")->Arg(1)->Arg(0)->Iterations(1000)->UseManualTime();
