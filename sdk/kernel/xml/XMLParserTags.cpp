// Start and end tags: names, attributes, namespace scopes and the tag stack. A tag is first located
// whole in the buffer (its closing '>' outside quoted values), then read without further input.

#include <cstring>

#include "sdk/kernel/xml/XMLMemory.h"
#include "sdk/kernel/xml/XMLParserInternal.h"

namespace gw {
namespace {

const char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";
const char kXmlnsNamespace[] = "http://www.w3.org/2000/xmlns/";
char kEmpty[] = "";
constexpr int kNamespaceBuckets = 64;

// Bytes that matter while looking for the end of a tag; the zero byte is the end of the data.
constexpr bool isTagStop(unsigned char c) { return c == '>' || c == '"' || c == '\'' || c == 0; }

const unsigned char* skipTagSpace(const unsigned char* p, const unsigned char* limit) {
    while (p < limit && isXmlSpace(*p)) ++p;
    return p;
}

int freeUri(char*, void* value, void*) {
    XMLMemory_Free(value);
    return 0;
}

char* copyString(const char* s) {
    const size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(XMLMemory_Alloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

// Binds `prefix` ("" for the default namespace) to `uri` in an element's own table; an empty
// default URI is stored too and means "no default namespace" from here down. Returns 1, 0 when
// memory runs out.
int bind(LPXMLHTABLE table, const char* prefix, const char* uri) {
    char* copy = copyString(uri);
    if (!copy) return 0;
    void* old = XMLHTable_Insert(table, prefix, copy);
    if (!old) {
        XMLMemory_Free(copy);
        return 0;
    }
    if (old != copy) XMLMemory_Free(old);
    return 1;
}

// Stores the name of `nameLength` bytes at `name` in `buf` as "qname\0prefix\0", splitting it into
// prefix and local name. Returns the prefix length (0 when none), -1 for a name that is not a
// qualified name (an empty part or a second colon), -2 when memory runs out.
int storeName(XMLSTRINGBUF* buf, const unsigned char* name, int nameLength, bool namespaces) {
    // Names are short: a plain loop finds the colons sooner than a call would.
    int colon = -1, colons = 0;
    for (int i = 0; namespaces && i < nameLength; ++i) {
        if (name[i] != ':') continue;
        if (colons++ == 0) colon = i;
    }
    int prefixLength = 0;
    if (colons > 0) {
        prefixLength = colon;
        if (colons > 1 || prefixLength == 0 || prefixLength == nameLength - 1) return -1;
    }
    // Both parts go straight into the buffer when they fit its room (a pooled buffer has room for
    // any usual name).
    const auto* text = reinterpret_cast<const char*>(name);
    const int total = nameLength + 1 + prefixLength + 1;
    if (total <= buf->capacity - buf->len) {
        char* out = buf->str + buf->len;
        std::memcpy(out, text, static_cast<size_t>(nameLength));
        out[nameLength] = '\0';
        if (prefixLength) std::memcpy(out + nameLength + 1, text, static_cast<size_t>(prefixLength));
        out[total - 1] = '\0';
        buf->len += total;
        return prefixLength;
    }
    if (!XMLStringbuf_Append(buf, text, nameLength) || !XMLStringbuf_AppendCh(buf, '\0') ||
        !XMLStringbuf_Append(buf, text, prefixLength) || !XMLStringbuf_AppendCh(buf, '\0'))
        return -2;
    return prefixLength;
}

// Reads an attribute value between quotes starting at p (the opening quote) into `value`. Returns
// the position after the closing quote, or null on error (recorded).
const unsigned char* readValue(LPXMLPARSER parser, const unsigned char* p, const unsigned char* limit, bool atEnd,
                               XMLSTRINGBUF* value) {
    BUFFEREDISTREAM* r = parser->reader;
    const unsigned char quote = *p++;
    const bool keepSpace = parser->XMLFlags & XMLFLAG_PRESERVE_WS_ATTRIBUTES;
    while (true) {
        const unsigned char* run = p;
        while (p < limit && *p != quote && *p >= 0x20 && *p < 0x80 && *p != '&' && *p != '<') ++p;
        if (p > run && !XMLStringbuf_Append(value, reinterpret_cast<const char*>(run), static_cast<int>(p - run))) {
            fail(parser, p, XMLERR_MEMORY);
            return nullptr;
        }
        if (p >= limit) {
            const char q[2] = {static_cast<char>(quote), 0};
            fail(parser, limit, atEnd ? XMLERR_EXPECTED : XMLERR_INVALID_TOKEN, q);
            return nullptr;
        }
        const unsigned char c = *p;
        if (c == quote) return p + 1;
        if (c == '<') {
            fail(parser, p, XMLERR_INVALID_TOKEN);
            return nullptr;
        }
        if (c == '&') {
            int offset = static_cast<int>(p - r->buf);
            // The whole tag is in the buffer: a reference cut at its end is an error, not a wait.
            const int result = parseReference(parser, &offset, static_cast<int>(limit - r->buf), 1, value);
            if (result <= 0) {
                if (result < 0) fail(parser, limit, XMLERR_INVALID_TOKEN);
                return nullptr;
            }
            p = r->buf + offset;
            continue;
        }
        if (c == '\t' || c == '\n' || c == '\r') {
            // A line end (CR LF, or a lone CR) is one character, so one space.
            const int skip = (c == '\r' && p + 1 < limit && p[1] == '\n') ? 2 : 1;
            const char kept = c == '\r' ? '\n' : static_cast<char>(c);
            const bool ok = XMLStringbuf_AppendCh(value, keepSpace ? kept : ' ') != nullptr;
            if (!ok) {
                fail(parser, p, XMLERR_MEMORY);
                return nullptr;
            }
            p += skip;
            continue;
        }
        if (c < 0x20) {
            fail(parser, p, XMLERR_ILLEGAL_CHARACTER);
            return nullptr;
        }
        int n;
        if (!isLegalChar(decodeUtf8(p, &n))) {
            fail(parser, p, XMLERR_ILLEGAL_CHARACTER);
            return nullptr;
        }
        if (!XMLStringbuf_Append(value, reinterpret_cast<const char*>(p), n)) {
            fail(parser, p, XMLERR_MEMORY);
            return nullptr;
        }
        p += n;
    }
}

void freeAttributes(XMLRUNTIME* rt) {
    if (rt->atts->length == 0) return;
    // The names leave the duplicate check one by one, or all at once when they are many for its buckets.
    const bool clearNames = static_cast<size_t>(rt->atts->length) * 4 >= rt->attNames->size;
    if (clearNames) XMLHTable_Clear(rt->attNames);
    for (int i = 0; i < rt->atts->length; ++i) {
        auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(rt->atts, i));
        if (a->qname && !clearNames) XMLHTable_Remove(rt->attNames, a->qname);
    }
    XMLVector_Clear(rt->atts);  // its room stays for the next tag
    rt->atttext.len = 0;
}

// The namespace URI of `prefix` ("" for the default namespace); null when unbound. Each element
// that declares namespaces has a table of its own declarations only, chained to the one in force
// before it (through the table's userdata), so memory stays proportional to the declarations
// written however deeply they nest.
const char* lookupPrefix(XMLRUNTIME* rt, const char* prefix) {
    if (prefix[0] == 'x' && std::strcmp(prefix, "xml") == 0) return kXmlNamespace;
    for (LPXMLHTABLE table = rt->nsScope; table; table = static_cast<LPXMLHTABLE>(table->userdata))
        if (auto* uri = static_cast<const char*>(XMLHTable_Lookup(table, prefix))) return *uri ? uri : nullptr;
    return nullptr;
}

// Everything after the attributes were read: namespace declarations and prefixes, duplicate
// names, the callbacks. `tag` is the new top of the stack.
int finishStartTag(LPXMLPARSER parser, XMLTAG* tag, const unsigned char* nameAt, bool empty) {
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;
    const bool namespaces = parser->XMLFlags & XMLFLAG_NAMESPACES;

    // Duplicate names, by the name as written.
    if (rt->atts->length > 1) {
        XMLHTable_Reserve(rt->attNames, static_cast<size_t>(rt->atts->length));
        for (int i = 0; i < rt->atts->length; ++i) {
            auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(rt->atts, i));
            void* stored = XMLHTable_Insert(rt->attNames, a->qname, a);
            if (!stored) return fail(parser, r->buf + a->nameOffset, XMLERR_MEMORY);
            if (stored != a)
                return fail(parser, r->buf + a->nameOffset, XMLERR_DUPLICATE_ATTRIBUTE, a->qname);
        }
    }

    if (namespaces) {
        // Declarations first: they apply to the element's own name and attributes.
        for (int i = 0; i < rt->atts->length; ++i) {
            auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(rt->atts, i));
            const bool isDefault = std::strcmp(a->qname, "xmlns") == 0;
            if (!isDefault && std::strcmp(a->prefix, "xmlns") != 0) continue;
            if (!isDefault && !*a->value)
                return fail(parser, r->buf + a->nameOffset, XMLERR_INVALID_ATTRIBUTE_VALUE, a->qname);
            if (!tag->scope) {
                tag->scope = XMLHTable_Create(kNamespaceBuckets, 0);
                if (!tag->scope) return fail(parser, r->buf + a->nameOffset, XMLERR_MEMORY);
                tag->scope->userdata = rt->nsScope;
                rt->nsScope = tag->scope;
            }
            if (!bind(tag->scope, isDefault ? "" : a->localName, a->value))
                return fail(parser, r->buf + a->nameOffset, XMLERR_MEMORY);
            a->uri = const_cast<char*>(kXmlnsNamespace);
        }
        if (!(parser->XMLFlags & XMLFLAG_NAMESPACE_DECLS)) {
            for (int i = rt->atts->length - 1; i >= 0; --i) {
                auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(rt->atts, i));
                if (a->uri != kXmlnsNamespace) continue;
                XMLHTable_Remove(rt->attNames, a->qname);
                XMLVector_Remove(rt->atts, i);
            }
        }
        // The element's own prefix.
        if (*tag->prefix) {
            if (std::strcmp(tag->prefix, "xml") == 0) return fail(parser, nameAt, XMLERR_INVALID_NAME);
            tag->uri = lookupPrefix(rt, tag->prefix);
            if (!tag->uri) return fail(parser, nameAt, XMLERR_UNDEFINED_PREFIX, tag->prefix);
        } else {
            const char* uri = lookupPrefix(rt, "");
            tag->uri = uri ? uri : kEmpty;
        }
        for (int i = 0; i < rt->atts->length; ++i) {
            auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(rt->atts, i));
            if (a->uri == kXmlnsNamespace) continue;
            if (*a->prefix) {
                const char* uri = lookupPrefix(rt, a->prefix);
                if (!uri) return fail(parser, r->buf + a->nameOffset, XMLERR_UNDEFINED_PREFIX, a->prefix);
                a->uri = const_cast<char*>(uri);
                if (uri == kXmlNamespace && std::strcmp(a->localName, "space") == 0 &&
                    std::strcmp(a->value, "default") != 0 && std::strcmp(a->value, "preserve") != 0)
                    return fail(parser, r->buf + a->nameOffset, XMLERR_INVALID_ATTRIBUTE_VALUE, a->qname);
            }
        }
    }

    if (parser->startElementHandler &&
        !checkCallback(parser, parser->startElementHandler(parser->UserData, tag->uri, tag->localName, tag->qname, rt->atts)))
        return 0;
    freeAttributes(rt);
    if (empty) {
        if (parser->endElementHandler &&
            !checkCallback(parser, parser->endElementHandler(parser->UserData, tag->uri, tag->localName, tag->qname)))
            return 0;
        // Pop: the scope (if any) goes with the element.
        if (tag->scope) {
            rt->nsScope = tag->prevScope;
            XMLHTable_Destroy(tag->scope, freeUri, nullptr);
        }
        XMLStringbuf_Free(&tag->nameBuf);
        XMLVector_Resize(rt->tagstack, rt->tagstack->length - 1);
        if (rt->tagstack->length == 0) rt->rootClosed = 1;
    }
    return 1;
}

}  // namespace

int findTagEnd(LPXMLPARSER parser, int* gtOffset, int* found) {
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;
    int off = r->pos + 1;
    unsigned char quote = 0;
    for (;;) {
        const unsigned char* p = r->buf + off;
        const unsigned char* end = r->buf + r->pos + r->bytesavail;
        while (p < end) {
            while (!isTagStop(*p)) ++p;
            if (p >= end) break;
            const unsigned char c = *p;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                *gtOffset = static_cast<int>(p - r->buf);
                *found = 1;
                return 1;
            }
            ++p;
        }
        off = static_cast<int>(end - r->buf);
        if (rt->atEnd) {
            *gtOffset = off;
            *found = 0;
            return 1;
        }
        const int status = ensureBytes(parser, r->pos, r->bytesavail + 1);
        if (status < 0) return 0;
        if (status == BIS_EOF) rt->atEnd = 1;
    }
}

void releaseTags(LPXMLPARSER parser) {
    XMLRUNTIME* rt = parser->runtime;
    if (!rt) return;
    freeAttributes(rt);
    for (int i = rt->tagstack->length - 1; i >= 0; --i) {
        auto* tag = static_cast<XMLTAG*>(XMLVector_Get(rt->tagstack, i));
        if (tag->scope) XMLHTable_Destroy(tag->scope, freeUri, nullptr);
        XMLStringbuf_Free(&tag->nameBuf);
    }
    XMLVector_Resize(rt->tagstack, 0);
    rt->nsScope = nullptr;
}

int parseStartTag(LPXMLPARSER parser) {
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;
    const bool namespaces = parser->XMLFlags & XMLFLAG_NAMESPACES;
    if (rt->rootClosed) return fail(parser, r->buf + r->pos, XMLERR_ONLY_ONE_TOP_LEVEL);
    if (rt->tagstack->length >= parser->MaxDepth)
        return fail(parser, r->buf + r->pos, XMLERR_TOO_DEEP, parser->MaxDepth);

    int gt, found;
    if (!findTagEnd(parser, &gt, &found)) return 0;
    const unsigned char* limit = r->buf + gt;
    const bool atEnd = !found;
    const unsigned char* nameAt = r->buf + r->pos + 1;
    const unsigned char* p = scanName(nameAt, limit);
    if (p == nameAt) {
        if (p >= limit) return fail(parser, p, atEnd ? XMLERR_EXPECTED : XMLERR_INVALID_NAME, ">");
        return fail(parser, p, isXmlSpace(*p) ? XMLERR_WHITESPACE_NOT_ALLOWED : XMLERR_INVALID_NAME);
    }
    if (p < limit && !isXmlSpace(*p) && *p != '/') return fail(parser, p, XMLERR_INVALID_NAME);

    // Push the tag.
    auto* tag = static_cast<XMLTAG*>(XMLVector_AppendUnset(rt->tagstack));
    if (!tag) return fail(parser, nameAt, XMLERR_MEMORY);
    *tag = XMLTAG{};
    tag->prevScope = rt->nsScope;
    const int nameLength = static_cast<int>(p - nameAt);
    if (!XMLStringbuf_InitUsePool(&tag->nameBuf, rt->pool)) return fail(parser, nameAt, XMLERR_MEMORY);
    const int prefixLength = storeName(&tag->nameBuf, nameAt, nameLength, namespaces);
    if (prefixLength == -2) return fail(parser, nameAt, XMLERR_MEMORY);
    if (prefixLength == -1) return fail(parser, nameAt, XMLERR_INVALID_NAME);
    tag->qname = tag->nameBuf.str;
    tag->prefix = tag->nameBuf.str + nameLength + 1;
    tag->localName = tag->qname + (prefixLength ? prefixLength + 1 : 0);
    tag->uri = kEmpty;
    if (!parser->DocumentElement) {
        parser->DocumentElement = copyString(tag->qname);
        if (!parser->DocumentElement) return fail(parser, nameAt, XMLERR_MEMORY);
    }

    // Attributes.
    bool empty = false;
    for (;;) {
        const unsigned char* afterName = p;
        p = skipTagSpace(p, limit);
        if (p >= limit) {
            if (atEnd) return fail(parser, limit, XMLERR_EXPECTED, ">");
            break;
        }
        if (*p == '/') {
            if (p + 1 == limit && !atEnd) {
                empty = true;
                break;
            }
            if (p + 1 >= limit) return fail(parser, limit, XMLERR_EXPECTED, ">");
            return fail(parser, p + 1, XMLERR_INVALID_TOKEN);
        }
        if (p == afterName) return fail(parser, p, XMLERR_WHITESPACE_REQUIRED);
        const unsigned char* attName = p;
        p = scanName(p, limit);
        if (p == attName) return fail(parser, p, XMLERR_INVALID_NAME);
        if (rt->atts->length >= parser->MaxAttributes)
            return fail(parser, attName, XMLERR_TOO_MANY_ATTRIBUTES, parser->MaxAttributes);

        auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_AppendUnset(rt->atts));
        if (!a) return fail(parser, attName, XMLERR_MEMORY);
        *a = XMLRUNTIMEATT{};
        a->nameOffset = static_cast<int>(attName - r->buf);
        const int attLength = static_cast<int>(p - attName);
        // The name and the value go to the end of the tag's attribute text; the pointers into it are
        // set once the whole tag is read, when the text no longer moves.
        a->textAt = rt->atttext.len;
        const int attPrefix = storeName(&rt->atttext, attName, attLength, namespaces);
        if (attPrefix == -2) return fail(parser, attName, XMLERR_MEMORY);
        if (attPrefix == -1) return fail(parser, attName, XMLERR_INVALID_NAME);

        p = skipTagSpace(p, limit);
        if (p >= limit || *p != '=') return fail(parser, p, XMLERR_EXPECTED, "=");
        p = skipTagSpace(p + 1, limit);
        if (p >= limit || (*p != '"' && *p != '\'')) return fail(parser, p, XMLERR_EXPECTED, "String");
        a->valueAt = rt->atttext.len;
        p = readValue(parser, p, limit, atEnd, &rt->atttext);
        if (!p) return 0;
        a->valueLength = rt->atttext.len - a->valueAt;
        if (!XMLStringbuf_AppendCh(&rt->atttext, '\0')) return fail(parser, p, XMLERR_MEMORY);
        a->uri = kEmpty;
    }
    for (int i = 0; i < rt->atts->length; ++i) {
        auto* a = static_cast<XMLRUNTIMEATT*>(XMLVector_Get(rt->atts, i));
        char* const text = rt->atttext.str + a->textAt;
        a->qname = text;
        a->prefix = text + std::strlen(text) + 1;
        a->localName = *a->prefix ? text + std::strlen(a->prefix) + 1 : text;
        a->value = rt->atttext.str + a->valueAt;
    }
    moveTo(r, gt + 1);
    return finishStartTag(parser, tag, nameAt, empty);
}

int parseEndTag(LPXMLPARSER parser) {
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;
    int gt, found;
    if (!findTagEnd(parser, &gt, &found)) return 0;
    const unsigned char* limit = r->buf + gt;
    const unsigned char* nameAt = r->buf + r->pos + 2;
    const unsigned char* p = scanName(nameAt, limit);
    if (p == nameAt) {
        if (p >= limit) return fail(parser, p, found ? XMLERR_INVALID_NAME : XMLERR_EXPECTED, ">");
        return fail(parser, p, isXmlSpace(*p) ? XMLERR_WHITESPACE_NOT_ALLOWED : XMLERR_INVALID_NAME);
    }
    const int nameLength = static_cast<int>(p - nameAt);
    if (p < limit && !isXmlSpace(*p)) return fail(parser, p, XMLERR_INVALID_NAME);
    p = skipTagSpace(p, limit);
    if (p < limit) return fail(parser, p, XMLERR_INVALID_TOKEN);
    if (!found) return fail(parser, limit, XMLERR_EXPECTED, ">");

    // The name as found, zero-terminated for the message.
    auto foundName = [&]() -> const char* {
        rt->textbuf.len = 0;
        if (!XMLStringbuf_Append(&rt->textbuf, reinterpret_cast<const char*>(nameAt), nameLength)) return "";
        const char* s = XMLStringbuf_ToString(&rt->textbuf);
        return s ? s : "";
    };
    if (rt->tagstack->length == 0) return fail(parser, nameAt, XMLERR_END_TAG_UNEXPECTED, foundName());
    auto* tag = static_cast<XMLTAG*>(XMLVector_Get(rt->tagstack, rt->tagstack->length - 1));
    // The prefix is stored right after the qualified name and its zero.
    if (static_cast<int>(tag->prefix - tag->qname) - 1 != nameLength ||
        std::memcmp(tag->qname, nameAt, static_cast<size_t>(nameLength)) != 0)
        return fail(parser, nameAt, XMLERR_EXPECTED_FOUND, tag->qname, foundName());
    moveTo(r, gt + 1);
    if (parser->endElementHandler &&
        !checkCallback(parser, parser->endElementHandler(parser->UserData, tag->uri, tag->localName, tag->qname)))
        return 0;
    if (tag->scope) {
        rt->nsScope = tag->prevScope;
        XMLHTable_Destroy(tag->scope, freeUri, nullptr);
    }
    XMLStringbuf_Free(&tag->nameBuf);
    XMLVector_Resize(rt->tagstack, rt->tagstack->length - 1);
    if (rt->tagstack->length == 0) rt->rootClosed = 1;
    return 1;
}

}  // namespace gw
