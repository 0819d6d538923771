// The font resource: its declared XML form, the binary form the pack writer
// stores and the pack reader gives back (also written byte-swapped), and
// damaged binary forms.

#include "engine/text/FontResource.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/MemoryStream.h"
#include "core/NumberText.h"
#include "core/Singleton.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"

#include "tests/engine/text/TextTestFonts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// Tests the font resource along three paths: XML parsed into glyphs and metrics, the binary form
// written and read back directly or through a pack, and binary input that has to be refused. One
// demo font serves the first two paths and supplies the good bytes that the damage cases cut or
// overwrite. Bytes copies a stream into a string so it can be edited, Sorted gives glyph tables a
// comparable form, and sBigEndianFont decodes swapped output without using the font's own reader.
// The pack test works on the global resource manager, so it ends by destroying the singletons.
std::string Bytes(cMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// A font with two pages, advances, a repeated symbol and one with a short rect.
const char* const kDemoFont =
    "<resource name=\"demo\" type=\"font\" space=\"5\" scale=\"1.5\" upper=\"true\">"
    "<texture name=\"demo_page0\"/><texture name=\"demo_page1\"/>"
    "<symbol char=\"65\" rect=\"1 2 3 4\"/>"
    "<symbol char=\"65\" rect=\"0 0 12 24\" left=\"0.5\" right=\"-1.25\" tex_id=\"1\"/>"
    "<symbol char=\"1488\" rect=\"20 0 30 20\" left=\"1\"/>"
    "<symbol char=\"66\" rect=\"40 50\"/>"
    "<unknown char=\"67\" rect=\"0 0 99 99\"/>"
    "</resource>";

TEST(FontResourceTest, TheDeclaredFormGivesGlyphsAndMetrics) {
    auto font = FontFromXml("demo", kDemoFont);
    EXPECT_EQ(font->GetTextureNames(), (std::vector<std::string>{"demo_page0", "demo_page1"}));
    EXPECT_EQ(font->GetSpace(), 5);
    EXPECT_EQ(font->GetScale(), 1.5f);
    EXPECT_TRUE(font->IsUpper());
    EXPECT_TRUE(font->GetFilter());
    // Four symbol elements give three glyphs, because 65 is declared twice.
    EXPECT_EQ(font->GetGlyphs().size(), 3u);
    // The second symbol for 65 replaced the first.
    EXPECT_EQ(*font->FindGlyph(65), (sFontGlyph{0, 0, 12, 24, 1, 0.5f, -1.25f}));
    // A symbol without tex_id uses page 0, and a missing left or right advance is 0.
    EXPECT_EQ(*font->FindGlyph(1488), (sFontGlyph{20, 0, 30, 20, 0, 1.0f, 0.0f}));
    // Two numbers only: the rest of the (new, zeroed) glyph stays.
    EXPECT_EQ(*font->FindGlyph(66), (sFontGlyph{40, 50, 0, 0, 0, 0.0f, 0.0f}));
    // Elements other than symbol are skipped whole: the 99 high rectangle would otherwise show in
    // the height checked next.
    EXPECT_FALSE(font->HasGlyph(67));
    // The tallest rectangle, unless the element says otherwise.
    EXPECT_EQ(font->GetHeight(), 24);
    auto tall = FontFromXml("tall", "<resource height=\"30\">" + Symbol('a', 0, 0, 5, 20) +
                                        Symbol('b', 0, 0, 5, 24) + "</resource>");
    EXPECT_EQ(tall->GetHeight(), 30);
    // An element without attributes gives the defaults; the damage test below relies on the space
    // of 3 to recognise an untouched font.
    auto plain = FontFromXml("plain", "<resource/>");
    EXPECT_EQ(plain->GetSpace(), 3);
    EXPECT_EQ(plain->GetScale(), 1.0f);
    EXPECT_FALSE(plain->IsUpper());
}

TEST(FontResourceTest, ReloadingTheDeclaredFormKeepsOneNamePerTexture) {
    cXmlDocument document;
    ASSERT_TRUE(document.LoadFromMemory(kDemoFont, std::strlen(kDemoFont)));
    cFontResource font("demo", cResourceSource());
    font.LoadFromNode(document.GetRoot());
    // Names from the first load must not survive into the second, or the list would hold four.
    font.Unload();
    font.LoadFromNode(document.GetRoot());
    EXPECT_EQ(font.GetTextureNames().size(), 2u);
}

// Reads the binary form as a reader of the other byte order would.
struct sBigEndianFont {
    std::vector<std::string> names;
    uint32_t height = 0, space = 0;
    float scale = 0;
    bool upper = false;
    std::map<uint32_t, sFontGlyph> glyphs;

    // Reading order is the layout: counted names, each with its length in front, the height,
    // counted glyphs of eight 4-byte fields, then space, scale and one byte for upper. Input that
    // ends early makes at() throw, which fails the test.
    explicit sBigEndianFont(const std::string& bytes) {
        size_t at = 0;
        // Most significant byte first: 00 00 00 18 in hex gives 24.
        auto u32 = [&] {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v = v << 8 | static_cast<uint8_t>(bytes.at(at++));
            return v;
        };
        // A float travels as its 32 bits, so the integer is assembled first and its bits are
        // copied, not converted.
        auto f32 = [&] {
            uint32_t bits = u32();
            float v;
            std::memcpy(&v, &bits, 4);
            return v;
        };
        for (uint32_t n = u32(); n > 0; --n) {
            uint32_t length = u32();
            names.push_back(bytes.substr(at, length));
            at += length;
        }
        height = u32();
        for (uint32_t n = u32(); n > 0; --n) {
            uint32_t code = u32();
            sFontGlyph& g = glyphs[code];
            g.left = int32_t(u32());
            g.top = int32_t(u32());
            g.right = int32_t(u32());
            g.bottom = int32_t(u32());
            g.textureIndex = int32_t(u32());
            g.advanceLeft = f32();
            g.advanceRight = f32();
        }
        space = u32();
        scale = f32();
        upper = bytes.at(at++) != 0;
        // Nothing may be left over; an extra field in the written form would fail here.
        EXPECT_EQ(at, bytes.size());
    }
};

// Keyed by code in an ordered map, two fonts compare equal whatever order their own tables iterate
// in.
std::map<uint32_t, sFontGlyph> Sorted(const cFontResource& font) {
    return std::map<uint32_t, sFontGlyph>(font.GetGlyphs().begin(), font.GetGlyphs().end());
}

TEST(FontResourceTest, PackedFontsReadBackWithTheirGlyphsAlsoWhenWrittenSwapped) {
    cTempFolder folder;
    folder.WriteFile("content/fonts/demo.resource", std::string("<resources>") + kDemoFont + "</resources>");
    // The manager has to know the font type before it is given files that contain one.
    RegisterFontType(*GetResourceManager(), nullptr);
    auto declared = FontFromXml("demo", kDemoFont);
    {
        // The relative names below resolve inside the temporary folder while this object lives.
        cScopedCurrentFolder inFolder(folder.Path());
        cResourceManager* manager = GetResourceManager();
        manager->AddFile("content");
        {
            // The inner block ends the stream's life before the same file is added as a pack.
            cFileStream pack("fonts.pack", FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
            ASSERT_TRUE(manager->GetFile("content")->WritePack(pack, PACK_MODE_DEFAULT));
        }
        // With the folder removed, "demo" can only come from the pack.
        manager->RemoveFile("content");
        manager->AddFile("fonts.pack");
        ASSERT_EQ(manager->GetFile("fonts.pack")->GetResources().size(), 1u);
        EXPECT_STREQ(manager->GetFile("fonts.pack")->GetResources()[0]->GetTypeName(), "font");

        cResourceRef<cFontResource> packed("demo");
        ASSERT_TRUE(packed);
        EXPECT_EQ(Sorted(*packed.Get()), Sorted(*declared));
        EXPECT_EQ(packed->GetTextureNames(), declared->GetTextureNames());
        EXPECT_EQ(packed->GetHeight(), 24);
        EXPECT_EQ(packed->GetSpace(), 5);
        EXPECT_EQ(packed->GetScale(), 1.5f);
        EXPECT_TRUE(packed->IsUpper());
    }

    // Written for the other byte order: every u32 and float reversed, the
    // layout otherwise the same.
    cMemoryStream plain, swapped;
    declared->Save(plain);
    // The swap setting is global, so it is switched back right after the one write that needs it.
    SetByteSwap(true);
    declared->Save(swapped);
    SetByteSwap(false);
    EXPECT_EQ(swapped.GetSize(), plain.GetSize());
    // This reader expects the high byte first, which is what swapping produces on a little-endian
    // machine.
    sBigEndianFont other(Bytes(swapped));
    EXPECT_EQ(other.glyphs, Sorted(*declared));
    EXPECT_EQ(other.names, declared->GetTextureNames());
    EXPECT_EQ(other.height, 24u);
    EXPECT_EQ(other.space, 5u);
    EXPECT_EQ(other.scale, 1.5f);
    EXPECT_TRUE(other.upper);
    SingletoneBase::DestroyAll();
}

TEST(FontResourceTest, DamagedBinaryFormsAreRefusedWithOneErrorAndChangeNothing) {
    auto source = FontFromXml("demo", kDemoFont);
    cMemoryStream stream;
    ASSERT_TRUE(source->WriteBinary(stream));
    const std::string good = Bytes(stream);
    // Low byte first, as in the unswapped form. The made-up counts must be checked against the
    // data that is left: 2^31 glyphs of 32 bytes are 2^36 bytes, which wraps to 0 in 32-bit
    // arithmetic and would then seem to fit the 64 bytes supplied.
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cuts follow the layout. Ten bytes hold the name count, the first length and two letters
    // of the name. The last 9 bytes are space, scale and upper, so dropping 30 takes 21 bytes off
    // the last glyph and leaves two glyphs complete.
    const Case kCases[] = {
        {"empty", ""},
        {"cut in the names", good.substr(0, 10)},
        {"cut in a glyph", good.substr(0, good.size() - 30)},
        {"no upper byte", good.substr(0, good.size() - 1)},
        {"name count 2^32-1", u32(0xFFFFFFFFu) + good.substr(4)},
        {"name longer than the data", u32(1) + u32(1000) + "x"},
        {"glyph count 2^31", u32(0) + u32(20) + u32(0x80000000u) + std::string(64, '\0')},
    };
    auto read = [](cFontResource& font, const std::string& bytes) {
        return font.ReadBinary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        cFontResource font("damaged", cResourceSource());
        cLogCapture log;
        // The new font must still have its defaults after the refusal, including the space of 3.
        EXPECT_FALSE(read(font, c.bytes));
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(font.GetGlyphs().empty());
        EXPECT_TRUE(font.GetTextureNames().empty());
        EXPECT_EQ(font.GetSpace(), 3);

        // A font that already holds a form keeps all of it.
        cFontResource holding("holding", cResourceSource());
        ASSERT_TRUE(read(holding, good));
        // A reader that stored values as it went would fail here: some of the cut forms deliver
        // valid names and glyphs before the data runs out.
        EXPECT_FALSE(read(holding, c.bytes));
        EXPECT_EQ(Sorted(holding), Sorted(*source));
        EXPECT_EQ(holding.GetTextureNames(), source->GetTextureNames());
        EXPECT_EQ(holding.GetHeight(), 24);
        EXPECT_EQ(holding.GetSpace(), 5);
        EXPECT_EQ(holding.GetScale(), 1.5f);
        EXPECT_TRUE(holding.IsUpper());
    }
    // The uncut bytes are accepted, so the refusals above come from the damage alone.
    cFontResource font("whole", cResourceSource());
    EXPECT_TRUE(read(font, good));
    EXPECT_EQ(Sorted(font), Sorted(*source));
}

// Glyph rectangles come from content files: edges at the ends of the 32-bit
// range once overflowed the height computation. A rectangle must lie on a
// font page; one that does not refuses only its glyph.
TEST(FontResourceTest, GlyphRectanglesOffAFontPageAreRefusedInBothForms) {
    struct Case {
        const char* rect;
        bool kept;
    };
    // Edges from 0 to 16384 inclusive are accepted; -1 and 16385 are not. Their order is not
    // checked: "7 9 3 2" has its right edge before its left and is kept. In the first case bottom
    // minus top would be 2^32 - 1, too large for an int.
    const Case kCases[] = {
        {"0 -2147483648 1 2147483647", false},
        {"0 2147483647 1 -2147483648", false},
        {"-1 0 4 4", false},
        {"0 0 16385 4", false},
        {"0 0 4 16385", false},
        {"0 0 16384 16384", true},
        {"7 9 3 2", true},
        {"0 0 0 0", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rect);
        cLogCapture log;
        // The rectangle under test is used twice: for 'b', which is new, and for 'a', which
        // already has a good glyph. A bad one therefore logs two errors.
        auto font = FontFromXml("page", std::string("<resource>") + Symbol('a', 0, 0, 5, 20) +
                                            "<symbol char=\"98\" rect=\"" + c.rect + "\"/>" +
                                            "<symbol char=\"97\" rect=\"" + c.rect + "\"/></resource>");
        EXPECT_EQ(font->HasGlyph('b'), c.kept);
        EXPECT_EQ(log.ErrorCount(), c.kept ? 0 : 2);
        // A refused second symbol leaves the first one's glyph as it was.
        if (!c.kept) {
            EXPECT_EQ(*font->FindGlyph('a'), (sFontGlyph{0, 0, 5, 20, 0, 0.0f, 0.0f}));
            EXPECT_EQ(font->GetCellHeight(), 20);
            EXPECT_EQ(font->GetHeight(), 20);
        }

        // The binary form of the same glyph: the other glyphs and the
        // metrics are read, the glyph off the page is not.
        auto plain = FontFromXml("plain", "<resource>" + Symbol('a', 0, 0, 5, 20) + "</resource>");
        cMemoryStream stream;
        ASSERT_TRUE(plain->WriteBinary(stream));
        std::string bytes = Bytes(stream);
        // One glyph after the empty name table, the height and the count: its
        // rectangle starts behind its code.
        int32_t edges[4] = {};
        size_t length = 0;
        std::string_view text(c.rect);
        // Each pass cuts the number just read off the text, so the next starts behind it.
        for (int32_t& edge : edges) {
            edge = ReadLeadingInt(text, &length);
            text.remove_prefix(length);
        }
        // Offset 16 is four 4-byte fields: name count, height, glyph count and code. The edges go
        // in as left, top, right, bottom.
        std::memcpy(bytes.data() + 16, edges, sizeof edges);
        cLogCapture binaryLog;
        cFontResource packed("packed", cResourceSource());
        // Unlike damaged data, a glyph off the page does not fail the read; it costs one error and
        // that glyph.
        EXPECT_TRUE(packed.ReadBinary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(packed.HasGlyph('a'), c.kept);
        EXPECT_EQ(binaryLog.ErrorCount(), c.kept ? 0 : 1);
        EXPECT_EQ(packed.GetHeight(), 20);
        // The height is stored in the form and stays 20, while the cell height follows the glyph:
        // "7 9 3 2" gives 2 - 9 = -7. The subtraction runs only for kept rectangles, as the
        // extreme ones would overflow it.
        EXPECT_EQ(packed.GetCellHeight(), c.kept ? edges[3] - edges[1] : 20);
    }
}

}  // namespace
