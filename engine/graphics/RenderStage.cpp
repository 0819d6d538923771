/*
 * Keeps a stage's reference to its texture resource balanced through copying, assignment and
 * destruction, and picks the texture source on request. Sampler states are interned descriptors,
 * so stages copy only the pointer.
 */
#include "engine/graphics/RenderStage.h"

#include "engine/resources/Resource.h"

cRenderStage::cRenderStage() : m_sampler(InternSamplerState(cSamplerState())) {}

cRenderStage::cRenderStage(const cSamplerState& sampler) : m_sampler(InternSamplerState(sampler)) {}

cRenderStage::cRenderStage(const cRenderStage& other)
    : m_resource(other.m_resource),
      m_source(other.m_source),
      m_sampler(other.m_sampler),
      m_matrix(other.m_matrix) {
    if (m_resource)
        m_resource->AddRef();
}

cRenderStage& cRenderStage::operator=(const cRenderStage& other) {
    if (this != &other) {
        // Takes the new reference and drops the old one; copying m_resource directly would upset
        // the count.
        SetTextureResource(other.m_resource);
        m_source = other.m_source;
        m_sampler = other.m_sampler;
        m_matrix = other.m_matrix;
    }
    return *this;
}

cRenderStage::~cRenderStage() {
    if (m_resource)
        ReleaseResource(m_resource);
}

void cRenderStage::SetTextureResource(cResource* resource) {
    // The new reference first: setting the same resource must not unload it.
    if (resource)
        resource->AddRef();
    if (m_resource)
        ReleaseResource(m_resource);
    m_resource = resource;
}

cTextureSource* cRenderStage::GetTextureSource() const {
    // A resource that is no texture source gives null here; m_source is not tried instead.
    if (m_resource)
        return dynamic_cast<cTextureSource*>(m_resource);
    return m_source;
}

void cRenderStage::SetAddressMode(int addressU, int addressV) {
    // Edited as a copy, since other stages may share the interned descriptor and would change with
    // it.
    cSamplerState state = *m_sampler;
    state.addressU = addressU;
    state.addressV = addressV;
    m_sampler = InternSamplerState(state);
}

void cRenderStage::SetFilter(eFilterKind filterKind) {
    cSamplerState state = *m_sampler;
    state.filter = filterKind;
    m_sampler = InternSamplerState(state);
}
