#pragma once
// Fonts for the text tests, made in the test: the font from its declared XML
// form, its pages as texture resources holding texels given in memory and
// registered under their names like loaded textures.

#include "engine/graphics/Graphics.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/Xml.h"
#include "engine/text/FontResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A texture resource whose texels are given (A8R8G8B8, rows top first); each
// load makes the texture anew on the current device.
class cMemoryTexture : public cTextureResource {
public:
    cMemoryTexture(const std::string& name, int width, int height, std::vector<uint32_t> texels)
        : cTextureResource(name, cResourceSource()),
          m_width(width),
          m_height(height),
          m_texels(std::move(texels)) {
        Register();
    }
    ~cMemoryTexture() override { Unregister(); }

    bool Load() override {
        auto texture = std::make_unique<cDirectXTexture>();
        texture->CreateFromPixels(m_width, m_height, PIXEL_FORMAT_A8R8G8B8,
                                  reinterpret_cast<const uint8_t*>(m_texels.data()),
                                  uint32_t(m_texels.size() * 4), uint32_t(m_width * 4));
        SetTexture(std::move(texture));
        return true;
    }
    const char* GetTypeName() const override { return "texture"; }
    cDirectXTexture* GetTexture() override { return m_texture.get(); }

private:
    int m_width, m_height;
    std::vector<uint32_t> m_texels;
};

// A width x height texture of one colour.
inline std::unique_ptr<cMemoryTexture> SolidTexture(const std::string& name, int width, int height,
                                                    uint32_t argb) {
    return std::make_unique<cMemoryTexture>(name, width, height,
                                            std::vector<uint32_t>(size_t(width) * height, argb));
}

// A font read from its declared form (the element and its children as text).
inline std::unique_ptr<cFontResource> FontFromXml(const std::string& name, const std::string& xml) {
    cXmlDocument document;
    EXPECT_TRUE(document.LoadFromMemory(xml.data(), xml.size(), name)) << xml;
    auto font = std::make_unique<cFontResource>(name, cResourceSource(), GetServiceTextureDefaults);
    font->LoadFromNode(document.GetRoot());
    return font;
}

// One symbol element.
inline std::string Symbol(int code, int left, int top, int right, int bottom, int page = 0, float before = 0,
                          float after = 0) {
    return "<symbol char=\"" + std::to_string(code) + "\" rect=\"" + std::to_string(left) + " " +
           std::to_string(top) + " " + std::to_string(right) + " " + std::to_string(bottom) + "\" left=\"" +
           std::to_string(before) + "\" right=\"" + std::to_string(after) + "\" tex_id=\"" +
           std::to_string(page) + "\"/>";
}

// The layout font: 'a' 10 wide, '.' 2 wide, 'e' and '?' 10 wide on page 0,
// 'b' 10 wide on page 2 (page 1 has no glyphs); all 20 high, space 3.
inline std::string LayoutFontXml() {
    return "<resource name=\"layout\" type=\"font\" space=\"3\">"
           "<texture name=\"layout_page0\"/><texture name=\"layout_page1\"/><texture "
           "name=\"layout_page2\"/>" +
           Symbol('a', 0, 0, 10, 20) + Symbol('.', 10, 0, 12, 20) + Symbol('e', 12, 0, 22, 20) +
           Symbol('?', 22, 0, 32, 20) + Symbol('b', 0, 0, 10, 20, 2) + "</resource>";
}
