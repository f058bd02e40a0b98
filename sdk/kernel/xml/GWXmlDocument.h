#pragma once
// A server reply parsed completely into a tree of GWXmlElement, read through a pull cursor: a
// stack of active elements (the innermost last; an entry may be null, an empty scope), children
// taken in document order and marked read, and look-ups by name. Built once, read once, thrown
// away. A reply that is malformed or cut short keeps what was read before the fault, and
// isWellFormed tells the caller so (parseError says why).
//
// A reply is outside input, and a tree costs more than the bytes it came from (an element of a few
// bytes is a block of 48): the tree of a reply may hold at most kTreeBytesPerReplyByte times the
// reply's bytes and kTreeBytesAllowance beside (each element's, text's and attribute list's memory
// counted as it is made). A reply that would need more stops being read there, as a malformed one
// does, with an error that says so.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/xml/GWXmlElement.h"

namespace gw {

class GWXmlDocument : public Object {
public:
    static constexpr size_t kTreeBytesPerReplyByte = 6;
    static constexpr size_t kTreeBytesAllowance = 64 * 1024;

    // A new document holding the parse of `length` bytes at `bytes` (may be null when 0). The bytes
    // need only live during the call.
    static Ref<GWXmlDocument> xmlDocumentWithData(const uint8_t* bytes, size_t length);
    static Ref<GWXmlDocument> xmlDocumentWithData(const std::vector<uint8_t>& data);
    // The document of `text`'s UTF-8 bytes.
    static Ref<GWXmlDocument> xmlDocumentWithString(const std::string& text);

    GWXmlDocument() = default;
    ~GWXmlDocument() override;

    // Parses a reply into this (new) document: afterwards the stack holds a synthetic element
    // "root" whose only child is the document element, plus any elements a failed parse left open.
    void initWithData(const uint8_t* bytes, size_t length);

    // The next unread child of the innermost element, now read; null when the innermost entry is
    // null or the stack is empty.
    GWPointer<GWXmlElement> readNextElement();
    // Enters the innermost element's next unread child named `name` (marking it read), or a null
    // entry when there is none or the innermost entry is null. On an empty stack enters the
    // document root whatever its name (a null entry when there is none), leaving it unread.
    void pushNextScope(const char* name);
    // Enters the innermost element's next unread child named `name` (marking it read) and answers
    // true; answers false and enters nothing when there is none or the innermost entry is null.
    bool pushNextUnreadScopeWithNameIfAvailable(const char* name);
    // Enters the innermost element's next unread child whatever its name (a null entry when none is
    // left); does nothing when the innermost entry is null or the stack is empty.
    void pushNextUnreadScope();
    // Leaves the innermost scope; nothing on an empty stack.
    void popScope();
    // The value of the innermost element's first unread child named `key`, which becomes read; false
    // (and `outValue` untouched) when there is none or the innermost entry is null.
    bool nextValueAtCurrentScopeWithKey(const char* key, std::string& outValue);
    // Follows a dotted path from the document root: each component after the first names the first
    // child of that name, read or not (the first component stands for the root and is not
    // compared). The reached element's value, or "" when there is no root or a step is missing.
    // Marks nothing.
    std::string getElementValue(const char* path) const;
    // The innermost element's name; "" when the stack is empty or the innermost entry is null.
    std::string getCurrentScopeShortName() const;
    // The innermost entry (may be null); null on an empty stack.
    GWPointer<GWXmlElement> activeElement() const;
    // The document element; null when the reply held none.
    GWPointer<GWXmlElement> documentRoot() const { return mDocumentRoot; }
    // Whether the whole reply was one well-formed document; false for a reply that is empty,
    // malformed or cut short (whose tree holds only what was read before the fault).
    bool isWellFormed() const { return mWellFormed; }
    // Why the reply was not read whole: the parser's message and where it stopped, or that the tree
    // would have grown past its bound; "" for a well-formed reply.
    const std::string& parseError() const { return mParseError; }
    // The memory the tree took as it was built, with the copies of names new to the process (kept
    // within the bound above).
    size_t treeBytes() const { return mTreeBytes; }
    size_t scopeDepth() const { return mActiveElements.size(); }

    // Building: appends `element` to the innermost element's children and enters it. Throws
    // std::bad_alloc when memory runs out (the element is then let go: freed when nobody holds it).
    void elementStarted(GWXmlElement* element);
    // Building: the innermost element ends (an element without text gets "") and is left.
    void elementEnded();
    // Building: the innermost element, without taking a reference; null on an empty stack.
    GWXmlElement* building() const;
    // Building: character data of the innermost element (nothing on an empty stack), appended to its
    // value at once. The parser hands a run of text over in one piece, references and all, so most
    // values are written once. An element the parse left open keeps the text read so far.
    void charactersRead(const char* text, size_t length);
    // Building: whether the tree has outgrown the bound of the reply being read (counting the names
    // it brought since the last look).
    bool overBudget();
    // Building: the parse stops for `why`, which becomes the parse error (the first reason stands).
    void stopBuilding(std::string why);

private:
    // An element the parse has started and not yet ended; the tree holds it, so the stack needs no
    // hold of its own while the parse runs.
    struct Open {
        GWXmlElement* element;
        bool textRead;  // character data (even of length 0) was read into it
    };
    std::vector<Open> mOpen;  // the synthetic root first, the innermost last
    GWPointer<GWXmlElement> mDocumentRoot;
    std::vector<GWPointer<GWXmlElement>> mActiveElements;
    bool mWellFormed = false;  // set by the parse
    std::string mParseError;
    size_t mTreeBytes = 0;     // what the elements made so far and their new names hold
    size_t mNameBytesBefore = 0;  // GWXmlNames::bytesMadeOnThisThread when last counted
    size_t mTreeBudget = 0;    // what they may hold, for the reply being read
};

}  // namespace gw
