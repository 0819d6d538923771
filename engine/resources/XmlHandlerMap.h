#pragma once
// Dispatches the elements of a sibling chain to handlers by element name (the
// resource lists' elements to their readers). Apart from Xml.h so that the
// many readers of the XML model do without <functional>.

#include <functional>
#include <map>
#include <memory>
#include <string>

class cXmlDocument;
class cXmlNode;

class cXmlHandlerMap {
public:
    using Handler = std::function<void(cXmlNode&)>;
    void SetHandler(const std::string& elementName, Handler handler);
    void Dispatch(cXmlNode* first) const;
    void DispatchChildren(cXmlDocument& document) const;

private:
    std::map<std::string, std::shared_ptr<Handler>, std::less<>> m_handlers;
};
