/*
 * Keeps a table of named panel effects read from XML and starts them through a replaceable
 * factory. Load fills the table, and Play looks a name up, builds a request from the entry and the
 * wanted position, and passes it on. The factory is shared by every table in the process, while
 * the entries and the record of messages already logged belong to each table.
 */
#include "game/panel/EffectsDesc.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlResource.h"

#include <utility>

namespace {

cPanelEffectFactory& EffectFactory() {
    // A local static is built on first use, so a factory can be installed even during static
    // initialisation.
    static cPanelEffectFactory factory;
    return factory;
}

}  // namespace

void SetPanelEffectFactory(cPanelEffectFactory factory) {
    EffectFactory() = std::move(factory);
}

bool HasPanelEffectFactory() {
    return static_cast<bool>(EffectFactory());
}

bool ParseMatrix12(std::string_view text, cMatrix& matrix) {
    // Parsed into a local array first, so that too few numbers leave the caller's matrix
    // untouched.
    float values[12];
    if (ReadLeadingFloats(text, values, 12) != 12)
        return false;
    for (int row = 0; row < 4; ++row) {
        // Number 3 * row + column goes to each cell: row 3, column 1 takes values[10], the
        // eleventh number, which is the y translation.
        for (int column = 0; column < 3; ++column)
            matrix(row, column) = values[3 * row + column];
        matrix(row, 3) = row == 3 ? 1.0f : 0.0f;
    }
    return true;
}

bool cEffectsDesc::Load() {
    cResourceRef<cXmlResource> resource(kResourceName);
    if (!resource) {
        LOG_ERROR("EffectsDesc: no resource \"%s\"; the panel plays no effects", kResourceName);
        return false;
    }
    Load(resource->GetRoot());
    return true;
}

void cEffectsDesc::Load(const cXmlNode& root) {
    // Entries are added to those already present; nothing is cleared, so a second load extends or
    // overrides the first.
    for (const cXmlNode* node = root.GetFirstChild(); node; node = node->GetNext()) {
        if (node->GetName() != "effect")
            continue;
        const std::string name = GetXmlAttribute(node, "name", "");
        cEffectDescEntry entry;
        entry.particles = GetXmlAttribute(node, "particles", "");
        if (const cXmlNode* length = node->FindAttribute("length"))
            entry.length = ReadLeadingFloat(length->GetValue());
        if (const cXmlNode* matrix = node->FindAttribute("matrix"))
            if (!ParseMatrix12(matrix->GetValue(), entry.matrix))
                LOG_ERROR(
                    "EffectsDesc: effect \"%s\" has a matrix of fewer than 12 numbers; it keeps the "
                    "identity",
                    name.c_str());
        // Stored even after a bad matrix, so the effect still plays, unrotated and unscaled.
        m_entries[name] = std::move(entry);
    }
}

const cEffectDescEntry* cEffectsDesc::Find(const std::string& name) const {
    auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : &found->second;
}

bool cEffectsDesc::FirstReport(const std::string& key) {
    // True only for a key not seen before. The callers' prefixes keep the two kinds of message
    // apart for one name.
    return m_reported.insert(key).second;
}

std::unique_ptr<cPanelEffectSystem> cEffectsDesc::Play(const std::string& name, const cVector3& position,
                                                       cMatrix* matrixOut) {
    const cEffectDescEntry* entry = Find(name);
    if (!entry) {
        if (FirstReport("unknown:" + name))
            LOG_WARNING("EffectsDesc: no effect \"%s\"", name.c_str());
        return nullptr;
    }
    // Filled before the factory is checked: a known effect gives its matrix even when nothing can
    // be played, while an unknown name leaves matrixOut as it was.
    if (matrixOut)
        *matrixOut = entry->matrix;
    const cPanelEffectFactory& factory = EffectFactory();
    if (!factory) {
        if (FirstReport("nofactory:" + name))
            LOG_INFO("EffectsDesc: effect \"%s\" is not played: no particle systems in this build",
                     name.c_str());
        return nullptr;
    }
    sPanelEffectRequest request;
    request.particles = entry->particles;
    request.transform = entry->matrix;
    // The position replaces the entry's own translation rather than adding to it; matrixOut still
    // carries the entry's translation.
    request.transform.PutTranslation(position);
    request.emitSeconds = entry->length;
    request.sequence = kStartSequence;
    return factory(request);
}
