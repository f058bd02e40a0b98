#pragma once
// The SDK's streaming XML 1.0 parser with namespace support. It pulls a document through an input
// callback in blocks, converts it to UTF-8, checks that it is well-formed and reports elements,
// attributes and text through callbacks. Entity declarations are not processed: a reference to an
// entity other than the five predefined ones stays in the text as written.
//
// Use: XMLParser_Create, set the callbacks and UserData, XMLParser_Parse (once or again), then
// XMLParser_Free. A parser belongs to one thread at a time. Every string handed to a callback is
// zero-terminated UTF-8 (character data comes with a length) and is valid only during the call.

#include <cstddef>

#include "sdk/kernel/xml/BufferedIStream.h"
#include "sdk/kernel/xml/XMLHTable.h"
#include "sdk/kernel/xml/XMLPool.h"
#include "sdk/kernel/xml/XMLStringbuf.h"
#include "sdk/kernel/xml/XMLVector.h"

namespace gw {

// Flags (XMLPARSER::XMLFlags). The default is XMLFLAG_NAMESPACES | XMLFLAG_RESERVED_4.
enum {
    XMLFLAG_NAMESPACES = 0x1,              // resolve prefixes to namespace URIs
    XMLFLAG_NAMESPACE_DECLS = 0x2,         // keep xmlns attributes in the attribute list
    XMLFLAG_RESERVED_4 = 0x4,              // accepted, no effect
    XMLFLAG_PRESERVE_WS_ATTRIBUTES = 0x20, // keep tab, line feed and carriage return in attribute values
    XMLFLAG_PRESERVE_DTD = 0x40,           // accepted, no effect: the declaration has no internal subset
    XMLFLAG_SPLIT_TEXT = 0x100,            // hand text runs over in pieces of about 4 KiB
    XMLFLAG_START_DOCUMENT_ONLY = 0x200,   // stop right after the start-of-document callback
};

// Error codes (XMLPARSER::ErrorCode); the message texts are in XMLParser.cpp.
enum {
    XMLERR_NONE = 0,
    XMLERR_MEMORY = 1,
    XMLERR_FATAL = 2,
    XMLERR_INVALID_TOKEN = 3,
    XMLERR_INVALID_NAME = 4,
    XMLERR_END_TAG_UNEXPECTED = 5,
    XMLERR_UNDEFINED_ENTITY = 6,
    XMLERR_WHITESPACE_NOT_ALLOWED = 7,
    XMLERR_WHITESPACE_REQUIRED = 8,
    XMLERR_TAG_NOT_CLOSED = 9,
    XMLERR_EXPECTED_FOUND = 10,
    XMLERR_EXPECTED = 11,
    XMLERR_ONLY_ONE_TOP_LEVEL = 12,
    XMLERR_INVALID_AT_TOP_LEVEL = 13,
    XMLERR_UNDEFINED_PREFIX = 14,
    XMLERR_DUPLICATE_ATTRIBUTE = 15,
    XMLERR_ENCODING = 16,
    XMLERR_UNSUPPORTED_ENCODING = 17,
    XMLERR_INVALID_DECLARATION = 18,
    XMLERR_INVALID_ATTRIBUTE_VALUE = 19,
    XMLERR_ABORTED = 20,
    XMLERR_ILLEGAL_CHARACTER = 21,
    XMLERR_RECURSIVE_ENTITY = 22,
    XMLERR_IO = 23,
    XMLERR_ENCODING_SWITCH = 24,
    XMLERR_TOO_DEEP = 25,             // more open elements than XMLPARSER::MaxDepth
    XMLERR_TOO_MANY_ATTRIBUTES = 26,  // a start tag with more attributes than XMLPARSER::MaxAttributes
};

// What a content callback returns.
enum { XML_OK = 0, XML_ABORT = 1 };

// The parser's default limit on open elements: deeper documents fail with XMLERR_TOO_DEEP, so
// that neither the parser nor a tree built from its events grows without bound.
constexpr int XML_DEFAULT_MAX_DEPTH = 1024;
// The parser's default limit on the attributes of one start tag: more fail with
// XMLERR_TOO_MANY_ATTRIBUTES. A tag's attributes are all held at once (about 130 bytes each with
// the duplicate check, for as little as five bytes of input), so the limit bounds that memory.
constexpr int XML_DEFAULT_MAX_ATTRIBUTES = 16384;

// One attribute of a start tag, valid during the start-of-element callback only.
struct XMLRUNTIMEATT {
    char* qname;      // qualified name as written
    char* value;      // value with references replaced and whitespace normalised
    char* uri;        // namespace URI, "" when none
    char* localName;  // the name after the prefix
    char* prefix;     // "" when none
    int valueLength;  // the bytes of value
    int nameOffset;   // where the name starts in the reader's buffer (for error positions)
    // Where "qname\0prefix\0" and "value\0" start in the text the parser keeps the tag's attributes in.
    int textAt;
    int valueAt;
};

struct XMLPARSER;
using LPXMLPARSER = XMLPARSER*;
struct XMLRUNTIME;

using XML_EVENT_HANDLER = int (*)(void* userData);
using XML_XMLDECL_HANDLER = int (*)(void* userData, const char* version, const char* encoding,
                                    const char* standalone);
using XML_STARTELEMENT_HANDLER = int (*)(void* userData, const char* uri, const char* localName,
                                         const char* qName, LPXMLVECTOR atts);
using XML_ENDELEMENT_HANDLER = int (*)(void* userData, const char* uri, const char* localName,
                                       const char* qName);
using XML_CHARACTERS_HANDLER = int (*)(void* userData, const char* chars, int cbChars);
using XML_PI_HANDLER = int (*)(void* userData, const char* target, const char* data);
using XML_STARTDTD_HANDLER = int (*)(void* userData, const char* name, const char* publicId,
                                     const char* systemId);
// Maps an encoding name to another (or returns null to keep it).
using XML_ENCODINGALIAS_HANDLER = const char* (*)(void* userData, const char* name);
using XML_ERROR_HANDLER = void (*)(LPXMLPARSER parser);

struct XMLPARSER {
    BUFFEREDISTREAM* reader;  // owned
    XMLRUNTIME* runtime;      // owned: tag stack, attributes, namespace tables, text buffer, pool
    char* DocumentElement;    // qualified name of the document element, null before the first start tag
    int XMLFlags;             // XMLFLAG_* bits
    int MaxDepth;             // most elements open at once (XML_DEFAULT_MAX_DEPTH)
    int MaxAttributes;        // most attributes of one start tag (XML_DEFAULT_MAX_ATTRIBUTES)
    int ErrorCode;            // XMLERR_*, 0 while none
    char ErrorString[128];    // the formatted message, cut to fit
    int ErrorLine;            // where the error was found, from 1
    int ErrorColumn;          // in characters, from 1
    void* UserData;           // handed to every content callback

    // Callbacks, all null at creation. A content callback returning XML_ABORT stops the parse
    // with XMLERR_ABORTED.
    XML_EVENT_HANDLER startDocumentHandler;
    XML_EVENT_HANDLER endDocumentHandler;
    XML_XMLDECL_HANDLER xmlDeclHandler;
    XML_STARTELEMENT_HANDLER startElementHandler;
    XML_ENDELEMENT_HANDLER endElementHandler;
    XML_CHARACTERS_HANDLER charactersHandler;
    XML_CHARACTERS_HANDLER ignorableWhitespaceHandler;
    XML_CHARACTERS_HANDLER commentHandler;
    XML_PI_HANDLER processingInstructionHandler;
    XML_EVENT_HANDLER startCDATAHandler;
    XML_EVENT_HANDLER endCDATAHandler;
    XML_STARTDTD_HANDLER startDTDHandler;
    XML_EVENT_HANDLER endDTDHandler;
    XML_ENCODINGALIAS_HANDLER encodingAliasHandler;
    XML_ERROR_HANDLER errorHandler;  // called once, with the parser, when the parse fails
};

// A new parser with default flags and no callbacks. Stores it in *parser (may be null) and returns
// it; null when memory runs out.
LPXMLPARSER XMLParser_Create(LPXMLPARSER* parser);
// Parses one document read through `inputSource` (called with `inputData`), forcing `encoding`
// when not null. Returns 1 when the document was well-formed and no callback aborted, else 0 with
// the error record set. Resets the error record, the document element and the reader first.
int XMLParser_Parse(LPXMLPARSER parser, XML_INPUTSOURCE inputSource, void* inputData, const char* encoding);
// Frees the parser and everything it owns; null is allowed.
void XMLParser_Free(LPXMLPARSER parser);
// About the bytes the parser holds between documents: its reader's buffers, its attribute list, text
// buffers and name table, which keep the size the largest tag and text read so far needed.
size_t XMLParser_HeldBytes(LPXMLPARSER parser);
// The line of the read position (from 1), -1 when nothing was read.
int XMLParser_GetCurrentLine(LPXMLPARSER parser);
// The column of the read position in characters (from 1), -1 when nothing was read.
int XMLParser_GetCurrentColumn(LPXMLPARSER parser);

}  // namespace gw
