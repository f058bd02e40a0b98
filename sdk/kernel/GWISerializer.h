#pragma once
// The one interface through which the SDK writes (and, with an input serializer, reads) structured
// values: io(name, value) for one named value, scopes for named groups, series scopes for lists.
// Each concrete serializer decides what a key is, how scopes appear and how values are encoded
// (nested form parameters, keyed binary streams, XML).
//
// Code that works both ways writes `io("score", mScore)`; a reader fills mScore instead, which is why
// values pass by reference. Serializers report no errors: writers cannot fail, and a reader leaves a
// value it cannot find unchanged.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sdk/kernel/GWISerializerKey.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/GWSdbmHashedString.h"

namespace gw {

// A text that may be absent (nil): how the SDK's string objects are serialized.
using GWNullableString = std::optional<std::string>;
// Raw bytes: sent as a file part by the form writer.
using GWData = std::vector<uint8_t>;

class GWISerializer : public GWSmartObject {
    GW_DECLARE_RTTI
public:
    // A key on a text, compared byte for byte. The text is copied: a key outlives the call that names
    // it (a scope's key stays on the stack, and callers build names in temporaries), and a key that
    // pointed at its caller's text would read freed memory once that text was gone.
    class StringKey : public GWISerializerKey {
    public:
        explicit StringKey(const char* name) : mName(name ? name : "") {}
        bool equals(const GWISerializerKey* other) const override;
        bool lessthan(const GWISerializerKey* other) const override;
        const char* getAsString() const override { return mName.c_str(); }

    private:
        std::string mName;
    };

    // One open scope; the stack holds the outermost first.
    struct ScopeDescriptor {
        GWPointer<GWISerializerKey> key;
        bool isSeries = false;
    };

    // Opens a scope for as long as it lives. A null name opens (and closes) nothing.
    class Scope {
    public:
        Scope(GWISerializer* serializer, const char* name, bool isSeries = false);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GWISerializer* mSerializer;  // not held: the serializer outlives its scopes
    };

    GWISerializer() = default;
    ~GWISerializer() override;

    // The serializer's capabilities.
    virtual bool supportsKeys() const = 0;
    virtual bool isReading() const = 0;

    // Makes the key of a value or scope named `name` (not null). The base makes a StringKey.
    virtual GWPointer<GWISerializerKey> createKey(const char* name);

    // One value each, under `key` (never null) in the current scope. A writer reads the value; a
    // reader stores into it when it finds the key and leaves it unchanged otherwise.
    virtual void nviIo(GWISerializerKey* key, bool& value) = 0;
    virtual void nviIo(GWISerializerKey* key, int& value) = 0;
    virtual void nviIo(GWISerializerKey* key, unsigned int& value) = 0;
    virtual void nviIo(GWISerializerKey* key, long long& value) = 0;
    virtual void nviIo(GWISerializerKey* key, float& value) = 0;
    virtual void nviIo(GWISerializerKey* key, double& value) = 0;
    // Raw bytes of a text, as they stand.
    virtual void nviIo(GWISerializerKey* key, std::string& value) = 0;
    // A text object (UTF-8), possibly nil.
    virtual void nviIo(GWISerializerKey* key, GWNullableString& value) = 0;
    virtual void nviIo(GWISerializerKey* key, GWData& value) = 0;

    // The element count of the series scope just opened: written by a writer, filled by a reader.
    // The base does io("num_elements", count).
    virtual void serializeNumElementsInScopeSeries(unsigned int& count);
    // Called after a scope was pushed and after one was popped; the base does nothing.
    virtual void onScopePushed(GWISerializerKey* key);
    virtual void onScopePopped(GWISerializerKey* key);

    // Type tags around an object. A writer's beginDecodeType answers null.
    virtual const GWRTTI* beginDecodeType() = 0;
    virtual void endDecodeType() = 0;
    virtual void beginEncodeType(const GWRTTI* type) = 0;
    virtual void endEncodeType() = 0;

    // A serializer for a nested object written as its own stream; the base answers this serializer
    // (the object is written inline). Hand the result to storeInnerStreamOfType, then release it.
    virtual GWPointer<GWISerializer> createSerializerForInnerStreamOfType(const GWRTTI* type);
    // Keeps what `inner` wrote; the base does nothing. `inner` must be alive during the call.
    virtual void storeInnerStreamOfType(GWISerializer* inner, const GWRTTI* type);

    // Named values. Each makes the key with createKey(name) and calls the matching nviIo. There is no
    // io for float or std::string: their nviIo are called directly (a std::string given to io is
    // written as a text object, by the form below).
    void io(const char* name, bool& value) { ioWithKey(name, value); }
    void io(const char* name, int& value) { ioWithKey(name, value); }
    void io(const char* name, unsigned int& value) { ioWithKey(name, value); }
    void io(const char* name, long long& value) { ioWithKey(name, value); }
    void io(const char* name, double& value) { ioWithKey(name, value); }
    void io(const char* name, GWNullableString& value) { ioWithKey(name, value); }
    void io(const char* name, GWData& value) { ioWithKey(name, value); }
    // A 64-bit `long` (int64_t here, a type apart from long long in C++) goes through the long long value.
    void io(const char* name, long& value);
    // The hash travels as an unsigned value.
    void io(const char* name, GWHashedString& value) { io(name, value.hashRef()); }
    // Writes a text object; what a reader would store is dropped, so this form only writes.
    void io(const char* name, std::string_view value);

    // Scopes. popScope with no scope open is refused.
    void pushScope(const char* name, bool isSeries);
    void popScope();
    bool isCurrentScopeASeries() const { return !mScopes.empty() && mScopes.back().isSeries; }
    const std::vector<ScopeDescriptor>& getActiveScopes() const { return mScopes; }

    void setSerializeResourcesExternally(bool external) { mSerializeResourcesExternally = external; }
    bool getSerializeResourcesExternally() const { return mSerializeResourcesExternally; }

    // Lists of plain values (anything io takes): a series scope `name`, the count, then one value
    // named `elementName` per element. A reader refills the vector.
    template <typename T>
    void serializePodVector(const char* name, const char* elementName, std::vector<T>& values);

    // Objects: any kernel class with `void serialize(GWISerializer*)` and, to be read, a constructor
    // from a GWISerializer*. The object is written inside a scope `name` (none when name is null).
    template <typename T>
        requires requires(T& t, GWISerializer* s) { t.serialize(s); }
    void serialize(const char* name, T& object) {
        Scope scope(this, name);
        object.serialize(this);
    }
    // The held object is written; a reader replaces it with a new object read from the stream.
    template <typename T>
    void serialize(const char* name, GWPointer<T>& object);
    // A list: values go through serializePodVector, objects are written one scope each.
    template <typename T>
    void serialize(const char* name, const char* elementName, std::vector<T>& values);
    // Reads one object in scope `name`: a new T made from this serializer.
    template <typename T>
    GWPointer<T> deserializeObject(const char* name) {
        Scope scope(this, name);
        return GWPointer<T>(new T(this));
    }

private:
    template <typename T>
    void ioWithKey(const char* name, T& value) {
        GWPointer<GWISerializerKey> key = createKey(name ? name : "");
        nviIo(key.get(), value);
    }

    template <typename T>
    struct IsPointer : std::false_type {};
    template <typename T>
    struct IsPointer<GWPointer<T>> : std::true_type {
        using Element = T;
    };

    // Readers name any count they like; reserve no more than this up front.
    static constexpr unsigned kMaxReserve = 1024;

    std::vector<ScopeDescriptor> mScopes;
    bool mSerializeResourcesExternally = true;
};

template <typename T>
void GWISerializer::serializePodVector(const char* name, const char* elementName, std::vector<T>& values) {
    Scope scope(this, name, true);
    unsigned int count = static_cast<unsigned int>(values.size());
    serializeNumElementsInScopeSeries(count);
    if (isReading()) {
        values.clear();
        values.reserve(count < kMaxReserve ? count : kMaxReserve);
        for (unsigned int i = 0; i < count; ++i) {
            T value{};
            io(elementName, value);
            values.push_back(std::move(value));
        }
    } else {
        for (unsigned int i = 0; i < count; ++i) io(elementName, values[i]);
    }
}

template <typename T>
void GWISerializer::serialize(const char* name, GWPointer<T>& object) {
    if (isReading()) {
        object = deserializeObject<T>(name);
    } else if (object) {
        Scope scope(this, name);
        object->serialize(this);
    }
}

template <typename T>
void GWISerializer::serialize(const char* name, const char* elementName, std::vector<T>& values) {
    if constexpr (!IsPointer<T>::value) {
        serializePodVector(name, elementName, values);
    } else {
        using Element = typename IsPointer<T>::Element;
        Scope scope(this, name, true);
        unsigned int count = static_cast<unsigned int>(values.size());
        serializeNumElementsInScopeSeries(count);
        if (isReading()) {
            values.clear();
            values.reserve(count < kMaxReserve ? count : kMaxReserve);
            for (unsigned int i = 0; i < count; ++i) values.push_back(deserializeObject<Element>(elementName));
        } else {
            for (unsigned int i = 0; i < count; ++i) {
                Scope element(this, elementName);
                if (values[i]) values[i]->serialize(this);
            }
        }
    }
}

}  // namespace gw
