/*
 * Fills and empties a mesh's font slot through SetFont alone, so taking and releasing the font
 * reference stay paired.
 */
#include "engine/text/TextMesh.h"

#include "engine/text/FontResource.h"

cTextMesh::cTextMesh() : m_vertices(FVF_XYZ | FVF_TEX1, nullptr, 0) {}

cTextMesh::~cTextMesh() {
    SetFont(nullptr);
}

void cTextMesh::SetFont(cFontResource* font) {
    if (font)
        font->AddRef();
    if (m_font)
        ReleaseResource(m_font);
    m_font = font;
}

// The flags and the line height keep their values.
void cTextMesh::Clear() {
    m_ranges.clear();
    m_vertices.Reserve(0);
    m_bounds = cBox();
    SetFont(nullptr);
}
