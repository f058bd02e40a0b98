// The XML parser on arbitrary bytes: it must end every input with a result and no fault, and the
// way the input is cut into blocks must not change a single event or the outcome.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/kernel/xml/XMLParser.h"

namespace {

using namespace gw;

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at;
    size_t chunk;
};

int readInput(unsigned char* buf, int wanted, int* got, void* user) {
    auto* in = static_cast<Input*>(user);
    size_t n = in->size - in->at;
    if (n > static_cast<size_t>(wanted)) n = static_cast<size_t>(wanted);
    if (in->chunk && n > in->chunk) n = in->chunk;
    if (n) std::memcpy(buf, in->data + in->at, n);
    in->at += n;
    *got = static_cast<int>(n);
    return in->at == in->size ? 1 : 0;
}

void add(void* u, const char* tag, const char* a, size_t n) {
    auto* log = static_cast<std::string*>(u);
    log->append(tag);
    log->append(a, n);
    log->push_back('\n');
}

int onStart(void* u, const char* uri, const char*, const char* qname, LPXMLVECTOR atts) {
    add(u, "S", uri, std::strlen(uri));
    add(u, "", qname, std::strlen(qname));
    for (int i = 0; i < atts->length; ++i) {
        auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(atts, i));
        add(u, "A", a->qname, std::strlen(a->qname));
        add(u, "=", a->value, std::strlen(a->value));
        add(u, "{", a->uri, std::strlen(a->uri));
    }
    return XML_OK;
}
int onEnd(void* u, const char*, const char* local, const char*) {
    add(u, "E", local, std::strlen(local));
    return XML_OK;
}
// Runs are joined: the split flag and block boundaries may legitimately cut them differently.
int onText(void* u, const char* s, int n) {
    auto* log = static_cast<std::string*>(u);
    if (log->empty() || log->back() != '\x01') log->append("T\x01");
    log->insert(log->size() - 1, s, static_cast<size_t>(n));
    return XML_OK;
}
int onComment(void* u, const char* s, int n) {
    add(u, "C", s, static_cast<size_t>(n));
    return XML_OK;
}
int onPI(void* u, const char* t, const char* d) {
    add(u, "P", t, std::strlen(t));
    add(u, "", d, std::strlen(d));
    return XML_OK;
}
int onDoctype(void* u, const char* n, const char*, const char*) {
    add(u, "D", n, std::strlen(n));
    return XML_OK;
}
int onDecl(void* u, const char* v, const char*, const char*) {
    add(u, "X", v, std::strlen(v));
    return XML_OK;
}

std::string run(const uint8_t* data, size_t size, size_t chunk, int flags, int* code, int* line, int* column) {
    std::string log;
    LPXMLPARSER parser = XMLParser_Create(nullptr);
    if (!parser) std::abort();
    parser->XMLFlags = flags;
    parser->UserData = &log;
    parser->startElementHandler = onStart;
    parser->endElementHandler = onEnd;
    parser->charactersHandler = onText;
    parser->ignorableWhitespaceHandler = onText;
    parser->commentHandler = onComment;
    parser->processingInstructionHandler = onPI;
    parser->startDTDHandler = onDoctype;
    parser->xmlDeclHandler = onDecl;
    Input input{data, size, 0, chunk};
    const int ok = XMLParser_Parse(parser, readInput, &input, nullptr);
    if (ok != (parser->ErrorCode == 0)) std::abort();
    *code = parser->ErrorCode;
    *line = parser->ErrorLine;
    *column = parser->ErrorColumn;
    XMLParser_Free(parser);
    return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the flags and the block size of the second run; the rest is the document.
    if (size == 0) return 0;
    const uint8_t control = data[0];
    ++data;
    --size;
    const int flags = (control & 1 ? XMLFLAG_NAMESPACES : 0) | (control & 2 ? XMLFLAG_NAMESPACE_DECLS : 0) |
                      (control & 4 ? XMLFLAG_SPLIT_TEXT : 0) | (control & 8 ? XMLFLAG_PRESERVE_WS_ATTRIBUTES : 0);
    const size_t chunk = 1 + (control >> 4) % 7;
    int codeA, lineA, columnA, codeB, lineB, columnB;
    const std::string whole = run(data, size, 0, flags, &codeA, &lineA, &columnA);
    const std::string pieces = run(data, size, chunk, flags, &codeB, &lineB, &columnB);
    if (codeA != codeB || lineA != lineB || columnA != columnB) std::abort();
    // Split text goes out whenever a scan pauses past about 4 KiB, and pauses depend on the blocks:
    // after a failure the text still pending may differ, so compare the events only when both
    // runs could not have cut it differently.
    if (whole != pieces && (!(flags & XMLFLAG_SPLIT_TEXT) || codeA == 0)) std::abort();
    return 0;
}
