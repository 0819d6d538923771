// Laying out and building the mesh of a 1,000-character text (words of 2 to
// 9 letters wrapped in a 400-unit box, then the quads written per font
// texture) on the recording device, so only the processor's work counts.
// Target: well under 0.1 ms per text; the time per text is the benchmark's
// own time.

#include <benchmark/benchmark.h>

#include "core/Singleton.h"
#include "engine/text/FontResource.h"
#include "engine/graphics/Graphics.h"
#include "engine/text/TextRenderer.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/Xml.h"
#include "platform/gpu/RecordingBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A 256 x 64 white page made in memory.
class cBenchPage : public cTextureResource {
public:
    explicit cBenchPage(const std::string& name) : cTextureResource(name, cResourceSource()) { Register(); }
    ~cBenchPage() override { Unregister(); }
    bool Load() override {
        std::vector<uint32_t> texels(256 * 64, 0xFFFFFFFFu);
        auto texture = std::make_unique<cDirectXTexture>();
        texture->CreateFromPixels(256, 64, PIXEL_FORMAT_A8R8G8B8,
                                  reinterpret_cast<const uint8_t*>(texels.data()),
                                  uint32_t(texels.size() * 4), 256 * 4);
        SetTexture(std::move(texture));
        return true;
    }
    const char* GetTypeName() const override { return "texture"; }
    cDirectXTexture* GetTexture() override { return m_texture.get(); }
};

// Letters on two pages, as a font with Latin and Cyrillic would have them.
std::unique_ptr<cFontResource> MakeFont() {
    std::string xml = "<resource space=\"5\"><texture name=\"bench_page0\"/><texture name=\"bench_page1\"/>";
    for (int c = 33; c < 127; ++c) {
        const int cell = c - 33;
        xml += "<symbol char=\"" + std::to_string(c) + "\" rect=\"" + std::to_string(cell % 25 * 10) + " " +
               std::to_string(cell / 25 * 16) + " " + std::to_string(cell % 25 * 10 + 9) + " " +
               std::to_string(cell / 25 * 16 + 16) + "\" left=\"0.5\" right=\"1\" tex_id=\"" +
               std::to_string(c >= 'a' && c <= 'z' ? 1 : 0) + "\"/>";
    }
    xml += "</resource>";
    cXmlDocument document;
    document.LoadFromMemory(xml.data(), xml.size(), "bench font");
    auto font = std::make_unique<cFontResource>("bench", cResourceSource(), GetServiceTextureDefaults);
    font->LoadFromNode(document.GetRoot());
    return font;
}

std::u16string Text1000() {
    std::u16string text;
    uint32_t seed = 7;
    while (text.size() < 1000) {
        seed = seed * 1664525u + 1013904223u;
        const int length = 2 + int(seed >> 28) % 8;
        for (int i = 0; i < length; ++i)
            text +=
                char16_t((i == 0 && (seed & 1)) ? u'A' + (seed >> 8) % 26 : u'a' + (seed >> (i + 4)) % 26);
        text += (seed >> 20) % 9 == 0 ? u". " : u" ";
    }
    text.resize(1000);
    return text;
}

void BM_Text_Build1000Characters(benchmark::State& state) {
    cGraphics* graphics = GetGraphics();
    cVideoSettings settings;
    settings.window = true;
    if (!graphics->CreateDeviceWithBackend(settings, std::make_unique<cRecordingBackend>())) {
        state.SkipWithError("no recording device");
        return;
    }
    {
        cBenchPage page0("bench_page0"), page1("bench_page1");
        std::unique_ptr<cFontResource> font = MakeFont();
        cTextMesh mesh;
        mesh.SetFont(font.get());
        cTextRenderer* renderer = GetTextRenderer();
        const std::u16string text = Text1000();
        const sIntRect box{0, 0, 400, 300};
        for (auto _ : state) {
            renderer->BuildText(box, mesh, text, 0);
            benchmark::DoNotOptimize(mesh.GetVertices().GetCount());
        }
        if (mesh.GetRanges().size() != 2)
            state.SkipWithError("the text did not reach both pages");
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
        mesh.SetFont(nullptr);
    }
    SingletoneBase::DestroyAll();
}
BENCHMARK(BM_Text_Build1000Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
