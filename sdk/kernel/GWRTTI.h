#pragma once
// A type record of a kernel class: its name, its parent's record and the SDBM hash of the name. Each
// kernel class that declares one has a single static instance, `s_RTTI`, registered with
// GWRTTIRepository during static initialisation. Records live until the process exits.
//
// A class declares its record with GW_DECLARE_RTTI at the top of the class (the macro ends in
// "private:", so follow it with the access the class wants) and defines it with
// GW_IMPLEMENT_RTTI(Class, Parent) in its .cpp file (inside namespace gw or the class's namespace).

#include <string>

#include "sdk/kernel/GWSdbmHashedString.h"

namespace gw {

class GWISerializer;
class GWSmartObject;

class GWRTTI {
public:
    // Makes an object from a stream; no class of this system has one.
    using Factory = GWSmartObject* (*)(GWISerializer*);

    // Copies `name` (not null), hashes it and registers the record. `parent` (may be null) must
    // outlive this record; only its address is stored, so static records may be built in any order.
    GWRTTI(const char* name, const GWRTTI* parent, Factory factory);
    GWRTTI(const GWRTTI&) = delete;
    GWRTTI& operator=(const GWRTTI&) = delete;

    const char* getName() const noexcept { return mName.c_str(); }
    const GWRTTI* getParent() const noexcept { return mParent; }
    GWSdbmHashedString getHash() const noexcept { return mHash; }
    Factory getFactory() const noexcept { return mFactory; }

    // True when `wanted` is this record or one of its ancestors (record identity, not name).
    bool isKindOf(const GWRTTI* wanted) const noexcept;

private:
    std::string mName;
    const GWRTTI* mParent;
    GWSdbmHashedString mHash;
    Factory mFactory;
};

}  // namespace gw

#define GW_DECLARE_RTTI                                                  \
public:                                                                  \
    static const ::gw::GWRTTI s_RTTI;                                    \
    const ::gw::GWRTTI* GetRTTI() const override { return &s_RTTI; }     \
                                                                         \
private:

#define GW_IMPLEMENT_RTTI(Class, Parent) const ::gw::GWRTTI Class::s_RTTI(#Class, &Parent::s_RTTI, nullptr)
