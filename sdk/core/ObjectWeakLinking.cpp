/*
 * Keeps one list of declared properties for the whole program and resolves names and dotted paths
 * against it. Reads and writes both look a name up by the object's actual class; a write first
 * reads its way to the object that owns the last component, then calls that property's setter. The
 * else-variants try a second path when the first one fails.
 */
#include "sdk/core/ObjectWeakLinking.h"

#include <deque>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace gw {
namespace {

// A deque keeps the addresses findPropertyNamed hands out stable as declarations are added.
std::deque<ObjectWeakLinking::Property>& properties() {
    static std::deque<ObjectWeakLinking::Property> list;
    return list;
}

// The platform's own properties that the dashboard reaches by name.
void declarePlatformProperties() {
    // The static initializer runs once, so repeated lookups do not add the same entries again.
    // These entries join the list at the first lookup, behind whatever was declared before it.
    static const bool done = [] {
        ObjectWeakLinking::declareProperty<Button>(
            "titleLabel", [](Button& b) { return std::any(Ref<Object>(b.titleLabel())); }, nullptr);
        ObjectWeakLinking::declareProperty<Label>(
            "font", [](Label& l) { return std::any(l.font()); },
            [](Label& l, const std::any& v) {
                // The pointer form of any_cast gives null for another type instead of throwing, so
                // a value that is no Font leaves the label as it was.
                if (const Font* f = std::any_cast<Font>(&v)) l.setFont(*f);
            });
        return true;
    }();
    (void)done;
}

}  // namespace

void ObjectWeakLinking::declare(Property property) { properties().push_back(std::move(property)); }

const ObjectWeakLinking::Property* ObjectWeakLinking::findPropertyNamed(const Object& object, std::string_view name,
                                                                        bool reading) {
    declarePlatformProperties();
    for (const Property& p : properties()) {
        if (p.name != name || !p.appliesTo(object)) continue;
        // The first declaration of the name decides, as a class has one property of a name.
        bool usable = reading ? bool(p.getter) : bool(p.setter);
        return usable ? &p : nullptr;
    }
    return nullptr;
}

bool ObjectWeakLinking::tryGet(Object& receiver, std::string_view keyPath, std::any& out) {
    // Holding a reference keeps each object on the path alive while its getter runs, even if
    // nothing else retains it.
    Ref<Object> current(&receiver);
    std::any value;
    while (true) {
        // For "titleLabel.font" the dot is at 10: the first round reads "titleLabel", drops 11
        // characters and goes on with "font". Without a dot the component is the whole rest, and
        // its value ends the walk.
        size_t dot = keyPath.find('.');
        std::string_view component = keyPath.substr(0, dot);
        const Property* p = current ? findPropertyNamed(*current, component, true) : nullptr;
        if (!p) return false;
        value = p->getter(*current);
        if (dot == std::string_view::npos) break;
        keyPath.remove_prefix(dot + 1);
        const Ref<Object>* next = std::any_cast<Ref<Object>>(&value);
        // A value that is not a Ref<Object> gives null here, so the next round fails instead of
        // calling a getter on nothing.
        current = next ? *next : Ref<Object>();
    }
    out = std::move(value);
    return true;
}

bool ObjectWeakLinking::trySet(Object& receiver, std::string_view keyPath, const std::any& value) {
    Ref<Object> target(&receiver);
    // The last dot splits owner from property: "titleLabel.font" reads "titleLabel" and then sets
    // "font" on the label reached.
    size_t dot = keyPath.rfind('.');
    std::string_view last = keyPath;
    if (dot != std::string_view::npos) {
        std::any reached;
        if (!tryGet(receiver, keyPath.substr(0, dot), reached)) return false;
        const Ref<Object>* object = std::any_cast<Ref<Object>>(&reached);
        if (!object || !*object) return false;
        target = *object;
        last = keyPath.substr(dot + 1);
    }
    const Property* p = findPropertyNamed(*target, last, false);
    if (!p) return false;
    p->setter(*target, value);
    return true;
}

std::any ObjectWeakLinking::tryGetElseGet(Object& receiver, std::string_view path1, std::string_view path2) {
    std::any value;
    // A failed first read leaves value empty, so nothing of it can mix with the second.
    if (tryGet(receiver, path1, value) || tryGet(receiver, path2, value)) return value;
    return {};
}

void ObjectWeakLinking::trySetElseSet(Object& receiver, std::string_view path1, const std::any& value1,
                                      std::string_view path2, const std::any& value2) {
    if (!trySet(receiver, path1, value1)) trySet(receiver, path2, value2);
}

void ObjectWeakLinking::trySetElseSet(Object& receiver, std::string_view path1, std::string_view path2,
                                      const std::any& value) {
    trySetElseSet(receiver, path1, value, path2, value);
}

}  // namespace gw
