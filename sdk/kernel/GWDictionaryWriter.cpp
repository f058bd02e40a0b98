#include "sdk/kernel/GWDictionaryWriter.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWDictionaryWriter, GWOutputSerializer);

GWDictionaryWriter::GWDictionaryWriter() { mOpen.push_back(Value::dict()); }

void GWDictionaryWriter::store(GWISerializerKey* key, Value value) {
    Value& into = mOpen.back();
    if (into.isArray()) {
        into.append(std::move(value));
    } else {
        into.set(key->getAsString(), std::move(value));
    }
}

void GWDictionaryWriter::nviIo(GWISerializerKey* key, bool& value) { store(key, Value(value)); }
void GWDictionaryWriter::nviIo(GWISerializerKey* key, int& value) { store(key, Value(value)); }
void GWDictionaryWriter::nviIo(GWISerializerKey* key, unsigned int& value) { store(key, Value(value)); }
void GWDictionaryWriter::nviIo(GWISerializerKey* key, long long& value) { store(key, Value(value)); }
void GWDictionaryWriter::nviIo(GWISerializerKey* key, float& value) { store(key, Value(value)); }
void GWDictionaryWriter::nviIo(GWISerializerKey* key, double& value) { store(key, Value(value)); }
void GWDictionaryWriter::nviIo(GWISerializerKey* key, std::string& value) { store(key, Value(value)); }

void GWDictionaryWriter::nviIo(GWISerializerKey* key, GWNullableString& value) {
    if (value) store(key, Value(*value));
}

void GWDictionaryWriter::nviIo(GWISerializerKey* key, GWData& value) { store(key, Value(value)); }

void GWDictionaryWriter::onScopePushed(GWISerializerKey*) {
    mOpen.push_back(isCurrentScopeASeries() ? Value::array() : Value::dict());
}

void GWDictionaryWriter::onScopePopped(GWISerializerKey* key) {
    if (mOpen.size() < 2) return;
    Value closed = std::move(mOpen.back());
    mOpen.pop_back();
    store(key, std::move(closed));
}

Value GWDictionaryWriter::getDictionary() const {
    // Fold the open scopes into their parents, innermost first, without closing them.
    Value folded = mOpen.back();
    for (size_t i = mOpen.size() - 1; i > 0; --i) {
        Value parent = mOpen[i - 1];
        const auto& scope = getActiveScopes()[i - 1];
        if (parent.isArray()) {
            parent.append(std::move(folded));
        } else {
            parent.set(scope.key->getAsString(), std::move(folded));
        }
        folded = std::move(parent);
    }
    return folded;
}

}  // namespace gw
