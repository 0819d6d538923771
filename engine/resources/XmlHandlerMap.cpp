/*
 * Routes each element of a sibling chain to the callback registered under its exact name, in
 * document order.
 */
#include "engine/resources/XmlHandlerMap.h"

#include "engine/resources/Xml.h"

void cXmlHandlerMap::SetHandler(const std::string& elementName, Handler handler) {
    m_handlers[elementName] = std::make_shared<Handler>(std::move(handler));
}

void cXmlHandlerMap::Dispatch(cXmlNode* first) const {
    // The next link is read after the handler returns, so a handler must not delete its node;
    // siblings it appends are visited too.
    for (cXmlNode* node = first; node; node = node->GetNext()) {
        const auto found = m_handlers.find(node->GetName());
        // Calling an empty std::function would throw, so registering one makes its elements be
        // skipped.
        if (found == m_handlers.end() || !found->second || !*found->second)
            continue;
        // Held here so a handler that replaces itself is not destroyed while running.
        const std::shared_ptr<Handler> handler = found->second;
        (*handler)(*node);
    }
}

void cXmlHandlerMap::DispatchChildren(cXmlDocument& document) const {
    Dispatch(document.GetRoot().GetFirstChild());
}
