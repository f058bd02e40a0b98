#pragma once
// What an object offers the layouts it owns or holds: named outlets that a layout connects to its
// objects, and named actions that its controls call. A layout's owner (the object handed to the
// controller loader) and any object inside a layout that adopts this (a page or a cell) take
// connections. Objects inside a layout may also read properties of their own and finish setting
// themselves up once every connection is made (awakeFromLayout, the phone's awakeFromNib).

#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Control.h"

namespace gw {

class GWLayoutOwner {
public:
    virtual ~GWLayoutOwner() = default;
    // Connects the outlet `name` to `object` (the receiver decides whether it retains it). Answers
    // false when there is no such outlet or `object` is of the wrong class; the layout then fails to
    // load, naming the outlet.
    virtual bool connectOutlet(const std::string& name, Object* object) {
        (void)name, (void)object;
        return false;
    }
    // The action called `name`, run with the control that sent it; empty when there is none (the
    // layout then fails to load, naming the action).
    virtual Control::Action actionNamed(const std::string& name) {
        (void)name;
        return {};
    }
    // The outlets a layout owned by this object must connect; a layout that leaves one out fails to
    // load, naming it.
    virtual std::vector<std::string> requiredOutlets() const { return {}; }
};

// Connects an outlet of class T: `slot` takes `object` (retained) when it is a T; false otherwise (the
// layout then fails to load, naming the outlet).
template <typename T>
bool takeOutlet(Ref<T>& slot, Object* object) {
    auto* typed = dynamic_cast<T*>(object);
    if (!typed) return false;
    slot = Ref<T>(typed);
    return true;
}

// Adopted by classes made from layouts that read keys of their own or finish their set-up there.
class GWLayoutDecodable {
public:
    virtual ~GWLayoutDecodable() = default;
    // A key the layout reader does not know for this class; answers whether it was taken (an untaken
    // key fails the layout, naming it).
    virtual bool decodeLayoutProperty(const std::string& key, const Value& value) {
        (void)key, (void)value;
        return false;
    }
    // Called once every object of the layout exists and every connection is made, in the order the
    // objects appear in the file (outer objects before their subviews).
    virtual void awakeFromLayout() {}
};

}  // namespace gw
