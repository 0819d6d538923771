// Feeds arbitrary bytes to the text XML reader and to the binary XML reader.
// Both must refuse or accept them without harm. A document the text reader
// accepts is saved and loaded again and must come back the same (element
// text apart from the trimming the reader applies); a tree written as binary
// XML must read back exactly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// What reading element text back leaves of a value: the reader trims bytes
// up to 32 from both ends of the text as written, where line feeds and
// carriage returns appear as references and so survive.
std::string AfterTrim(std::string_view value) {
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 32 && c != '\n' && c != '\r'; };
    size_t start = 0, stop = value.size();
    while (start < stop && trimmed(value[start]))
        ++start;
    while (stop > start && trimmed(value[stop - 1]))
        --stop;
    return std::string(value.substr(start, stop - start));
}

// exact: values compared as they are (binary); else element text as the
// text reader gives it back.
void CheckSame(const cXmlNode& expected, const cXmlNode& actual, bool exact) {
    Check(expected.GetName() == actual.GetName());
    Check((exact ? std::string(expected.GetValue()) : AfterTrim(expected.GetValue())) == actual.GetValue());
    const cXmlNode* e = expected.GetFirstAttribute();
    const cXmlNode* a = actual.GetFirstAttribute();
    for (; e && a; e = e->GetNext(), a = a->GetNext()) {
        Check(e->GetName() == a->GetName());
        Check(e->GetValue() == a->GetValue());
        Check(a->GetParent() == &actual);
    }
    Check(!e && !a);
    e = expected.GetFirstChild();
    a = actual.GetFirstChild();
    for (; e && a; e = e->GetNext(), a = a->GetNext()) {
        Check(a->GetParent() == &actual);
        CheckSame(*e, *a, exact);
    }
    Check(!e && !a);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cXmlDocument document;
    if (document.LoadFromMemory(data, size, "fuzz.xml")) {
        cMemoryStream saved;
        document.Save(saved);
        cXmlDocument again;
        Check(again.LoadFromMemory(saved.GetData(), saved.GetSize(), "saved.xml"));
        CheckSame(document.GetRoot(), again.GetRoot(), false);

        cMemoryStream binary;
        WriteBinaryXml(binary, document.GetRoot());
        binary.Seek(0, eSeekOrigin::Start);
        cXmlNode fromBinary;
        Check(ReadBinaryXml(binary, fromBinary, "saved.bin"));
        CheckSame(document.GetRoot(), fromBinary, true);
    }

    cMemoryStream bytes;
    bytes.Write(data, static_cast<uint32_t>(size));
    bytes.Seek(0, eSeekOrigin::Start);
    cXmlNode node;
    ReadBinaryXml(bytes, node, "fuzz.bin");
    return 0;
}
