#pragma once
// Reads the keyed binary stream that GWBinaryKeyedWriter writes (text keys; GWBinarySdbmKeyedReader
// reads the hash form). The whole stream is checked and indexed when the reader is attached to its
// source; a stream that breaks the grammar is refused as a whole (getError() says why) and the reader
// then finds nothing, so every value read keeps what it held.
//
// Reading is by key within the current scope: io(name, v) takes the first value of that key not yet
// read, pushScope the first such scope, so the elements of a series come back in order. A value whose
// size does not fit the type asked for, or a key the scope lacks, leaves the value unchanged.

#include <string>
#include <string_view>
#include <vector>

#include "sdk/kernel/GWBinarySource.h"
#include "sdk/kernel/GWInputSerializer.h"

namespace gw {

class GWBinaryKeyedReader : public GWInputSerializer {
    GW_DECLARE_RTTI
public:
    GWBinaryKeyedReader() = default;

    // Reads every byte of `source` (not null) and checks the stream. Only the first call has an
    // effect. Answers whether the stream was accepted.
    bool initialize(GWPointer<GWBinarySource> source);
    bool isValid() const { return mValid; }
    // Why the stream was refused; empty when it was accepted.
    const std::string& getError() const { return mError; }

    bool supportsKeys() const override { return true; }

    void nviIo(GWISerializerKey* key, bool& value) override;
    void nviIo(GWISerializerKey* key, int& value) override;
    void nviIo(GWISerializerKey* key, unsigned int& value) override;
    void nviIo(GWISerializerKey* key, long long& value) override;
    void nviIo(GWISerializerKey* key, float& value) override;
    void nviIo(GWISerializerKey* key, double& value) override;
    void nviIo(GWISerializerKey* key, std::string& value) override;
    // The NeXTSTEP bytes as UTF-8; bytes without a character leave the value unchanged.
    void nviIo(GWISerializerKey* key, GWNullableString& value) override;
    void nviIo(GWISerializerKey* key, GWData& value) override;

    // Reads "num_elements", capped at the number of elements the scope still holds.
    void serializeNumElementsInScopeSeries(unsigned int& count) override;
    void onScopePushed(GWISerializerKey* key) override;
    void onScopePopped(GWISerializerKey* key) override;

    // Reads the "___type" value and answers the registered record of that hash, or null.
    const GWRTTI* beginDecodeType() override;
    void endDecodeType() override {}

protected:
    // Reads one key at `pos` of `bytes`, storing its text (text form) or hash (hash form) in `element`
    // and advancing `pos`; answers false when the bytes end first.
    struct Element;
    virtual bool readKey(std::string_view bytes, size_t& pos, Element& element) const;
    // Whether `element` carries `key`.
    virtual bool keyMatches(const Element& element, GWISerializerKey* key) const;

    struct Element {
        bool isScope = false;
        bool consumed = false;
        uint32_t hash = 0;        // hash form
        size_t keyOffset = 0;     // text form: the key's bytes in the buffer
        size_t keyLength = 0;
        size_t valueOffset = 0;   // a value's bytes in the buffer
        size_t valueSize = 0;
        size_t scope = 0;         // a scope's index in mScopes
    };

    std::string_view keyText(const Element& element) const {
        return std::string_view(mBuffer).substr(element.keyOffset, element.keyLength);
    }

private:
    bool parse();
    bool refuse(std::string why);
    // The next unread value (or scope) of the current scope with `key`, marked read; null when none.
    Element* take(GWISerializerKey* key, bool scope);
    // The bytes of the next unread value with `key` when it has exactly `size` bytes (any size when
    // size is npos).
    const char* valueBytes(GWISerializerKey* key, size_t size, size_t* actual = nullptr);
    template <typename T>
    void readNumber(GWISerializerKey* key, T& value);

    static constexpr size_t kNoScope = static_cast<size_t>(-1);

    std::string mBuffer;                         // the whole stream
    std::vector<Element> mElements;
    std::vector<std::vector<size_t>> mScopes;    // element indices of each scope; 0 is the root
    std::vector<size_t> mOpen;                   // scopes entered, innermost last; kNoScope when absent
    bool mInitialized = false;
    bool mValid = false;
    std::string mError;
};

}  // namespace gw
