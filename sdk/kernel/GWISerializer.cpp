/*
 * Supplies the parts shared by concrete serializers: text keys, the scope stack and default hooks.
 * A named value gets its key from createKey and goes to the matching nviIo, while scopes push and
 * pop keys on the stack around it. Pushes and pops must pair up, which Scope does by its lifetime.
 */
#include "sdk/kernel/GWISerializer.h"

#include <cstring>

namespace gw {

GW_IMPLEMENT_RTTI(GWISerializer, GWSmartObject);

bool GWISerializer::StringKey::equals(const GWISerializerKey* other) const {
    auto* o = dynamic_cast<const StringKey*>(other);
    return o && o->mName == mName;
}

bool GWISerializer::StringKey::lessthan(const GWISerializerKey* other) const {
    auto* o = dynamic_cast<const StringKey*>(other);
    // Compares bytes, so "B" sorts before "a"; a null key or one of another kind gives false.
    return o && std::strcmp(mName.c_str(), o->mName.c_str()) < 0;
}

GWISerializer::Scope::Scope(GWISerializer* serializer, const char* name, bool isSeries)
    : mSerializer(name ? serializer : nullptr) {
    if (mSerializer) mSerializer->pushScope(name, isSeries);
}

GWISerializer::Scope::~Scope() {
    if (mSerializer) mSerializer->popScope();
}

GWISerializer::~GWISerializer() = default;

GWPointer<GWISerializerKey> GWISerializer::createKey(const char* name) {
    return GWPointer<GWISerializerKey>(new StringKey(name));
}

void GWISerializer::serializeNumElementsInScopeSeries(unsigned int& count) { io("num_elements", count); }

void GWISerializer::onScopePushed(GWISerializerKey*) {}
void GWISerializer::onScopePopped(GWISerializerKey*) {}

GWPointer<GWISerializer> GWISerializer::createSerializerForInnerStreamOfType(const GWRTTI*) {
    return GWPointer<GWISerializer>(this);
}

void GWISerializer::storeInnerStreamOfType(GWISerializer*, const GWRTTI*) {}

void GWISerializer::io(const char* name, long& value) {
    long long wide = value;
    io(name, wide);
    // A reader that misses the key leaves wide at the old value, so copying back changes nothing.
    if (isReading()) value = static_cast<long>(wide);
}

void GWISerializer::io(const char* name, std::string_view value) {
    GWNullableString text{std::string(value)};
    io(name, text);
}

void GWISerializer::pushScope(const char* name, bool isSeries) {
    GWPointer<GWISerializerKey> key = createKey(name ? name : "");
    mScopes.push_back(ScopeDescriptor{key, isSeries});
    onScopePushed(key.get());
}

void GWISerializer::popScope() {
    if (mScopes.empty()) return;  // unmatched pop: nothing to close
    // Moved out first so the key outlives its stack entry; the hook then sees the enclosing scope
    // as current.
    GWPointer<GWISerializerKey> key = std::move(mScopes.back().key);
    mScopes.pop_back();
    onScopePopped(key.get());
}

}  // namespace gw
