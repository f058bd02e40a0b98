#pragma once
// Properties reached by name, for the places where the dashboard sets a property under its newer name
// or else under an older one ("titleLabel.font" else "font" on a button). C++ objects carry no list
// of their properties, so a class declares the ones that may be reached this way; a name nobody
// declared for the object's class (or a base of it) is simply not there. Main thread only.
//
// Values travel as std::any. A property that a key path walks through must hold a Ref<Object>.

#include <any>
#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"

namespace gw {

struct ObjectWeakLinking {
    struct Property {
        std::string name;
        std::function<bool(const Object&)> appliesTo;     // the object is of the declaring class
        std::function<std::any(Object&)> getter;          // empty: not readable
        std::function<void(Object&, const std::any&)> setter;  // empty: not writable
    };

    // Declares property `name` on class T (and its subclasses). Either accessor may be empty.
    template <typename T>
    static void declareProperty(std::string name, std::function<std::any(T&)> getter,
                                std::function<void(T&, const std::any&)> setter) {
        Property p;
        p.name = std::move(name);
        p.appliesTo = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
        if (getter) p.getter = [getter](Object& o) { return getter(static_cast<T&>(o)); };
        if (setter) p.setter = [setter](Object& o, const std::any& v) { setter(static_cast<T&>(o), v); };
        declare(std::move(p));
    }

    // Walks the dot-separated `keyPath` from `receiver`, reading each component. False at the first
    // component that is not a readable property of the object reached (or when a step yields no
    // object); `out` is then untouched. True with the final value in `out`.
    static bool tryGet(Object& receiver, std::string_view keyPath, std::any& out);
    // Sets the last component of `keyPath` on the object the rest of the path reaches (the receiver
    // for a single component). False, with no setter called, when that object cannot be reached or
    // is null, or when the property is not writable there.
    static bool trySet(Object& receiver, std::string_view keyPath, const std::any& value);
    // The value at `path1`, else at `path2`, else an empty any.
    static std::any tryGetElseGet(Object& receiver, std::string_view path1, std::string_view path2);
    // Sets `path1` to `value1`; only when that fails, `path2` to `value2`.
    static void trySetElseSet(Object& receiver, std::string_view path1, const std::any& value1, std::string_view path2,
                              const std::any& value2);
    static void trySetElseSet(Object& receiver, std::string_view path1, std::string_view path2, const std::any& value);

    // The declared property `name` of `object`'s class that can be read (`reading`) or written;
    // null when there is none. The first declaration wins.
    static const Property* findPropertyNamed(const Object& object, std::string_view name, bool reading);

private:
    static void declare(Property property);
};

}  // namespace gw
