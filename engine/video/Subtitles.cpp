/*
 * Fills a movie's subtitle list and picks the item to show at a clock time. Loading stops at the
 * first source found, even one without entries, and copies its items into the caller's vector.
 * Selection then works on that vector alone, so it needs no resource to stay loaded.
 */
#include "engine/video/Subtitles.h"

#include "core/NumberText.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/XmlResource.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kSuffix = "_subtitles";
constexpr float kFadeSeconds = 0.5f;

bool CopySubtitleResource(const std::string& name, std::vector<cSubtitleItem>& items) {
    cResourceRef<cSubtitleResource> resource(name);
    if (!resource)
        return false;
    items = resource->GetItems();
    return true;
}

std::string_view Attribute(const cXmlNode& node, std::string_view name) {
    const cXmlNode* attribute = node.FindAttribute(name);
    return attribute ? std::string_view(attribute->GetValue()) : std::string_view();
}

}  // namespace

void LoadSubtitleItems(const std::string& name, std::vector<cSubtitleItem>& items) {
    items.clear();
    if (CopySubtitleResource(name, items))
        return;
    if (name.find(kSuffix) != std::string::npos &&
        CopySubtitleResource(name.substr(0, name.size() - kSuffix.size()), items))
        return;

    cResourceRef<cXmlResource> document(name);
    if (!document)
        document.SetByName(name + std::string(kSuffix));
    if (!document)
        return;
    const TextManager* texts = GetTextManager();
    for (const cXmlNode* child = document->GetRoot().GetFirstChild(); child; child = child->GetNext()) {
        items.push_back({ReadLeadingFloat(Attribute(*child, "start")),
                         ReadLeadingFloat(Attribute(*child, "end")),
                         texts->GetText(Attribute(*child, "title"))});
    }
}

const cSubtitleItem* SelectSubtitle(const std::vector<cSubtitleItem>& items, float t, float& fade) {
    fade = 1.0f;
    for (const cSubtitleItem& item : items) {
        if (!(item.start <= t && t <= item.end))
            continue;
        // With start 10 and end 14, a clock of 10.25 gives 2 x 0.25 = 0.5 and a clock of 13.9
        // gives 0.2. The rise is tested first, so an item of half a second or less only rises.
        if (t - item.start <= kFadeSeconds)
            fade = std::clamp(2.0f * (t - item.start), 0.0f, 1.0f);
        else if (item.end - t <= kFadeSeconds)
            fade = std::clamp(2.0f * (item.end - t), 0.0f, 1.0f);
        // Where items overlap, the one earlier in the list wins, whatever its start.
        return &item;
    }
    return nullptr;
}
