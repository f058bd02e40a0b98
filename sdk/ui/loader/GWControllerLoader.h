#pragma once
// Makes the dashboard's pages, views and table cells from a short name ("Leaderboard",
// "PlainTableSectionHeader"): from a layout of the bundle when one exists (large-screen and landscape
// variants first), else from a class of the program registered under the name the prefix forms.
// A set of free functions over four process-wide names; nothing is cached, every call looks again.
// Main thread only.
//
// Names tried, first found wins (Suffix is "Gw" unless overridden, Prefix "GW"):
//   page:  <name>ControllerIPad<Suffix> (large screen), <name>ControllerLandscape<Suffix> (landscape, not
//          large), <name>Controller<Suffix>, then the class <Prefix><name>Controller made as it stands
//   view:  <name>IPad<Suffix> (large), <name>Landscape<Suffix> (landscape), <name><Suffix>; no class
//   cell:  <name>IPadCell<Suffix> (large), <name>LandscapeCell<Suffix> (landscape, not large),
//          <name>Cell<Suffix>, then the class <Prefix><name>Cell with the name as reuse identifier
// A layout that exists but holds no top-level object of the wanted kind counts as missing. A layout
// that fails to load is logged with its fault and counts as missing too.

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace gw {

class GWLayoutOwner;

// What a page made by name offers the parameter dictionary of loadWithParamsDictionary.
class GWLoadableController {
public:
    virtual ~GWLoadableController() = default;
    // Whether the page takes the whole dictionary through customLoader (then no setter is called).
    virtual bool respondsToCustomLoader() const { return false; }
    virtual void customLoader(const Value& parameters) { (void)parameters; }
    // Calls the setter named `selector` ("setUserId") with `value`; false when the page has none.
    virtual bool performSetter(const std::string& selector, const Value& value) {
        (void)selector, (void)value;
        return false;
    }
    // The same for a setter that takes an object (`value` may be null); false when the page has none.
    virtual bool performObjectSetter(const std::string& selector, Object* value) {
        (void)selector, (void)value;
        return false;
    }
};

// Adopted by cells that want to know the object that asked for them when made from a class.
class GWOwnedCell {
public:
    virtual ~GWOwnedCell() = default;
    // `owner` is not retained.
    virtual void setOwner(Object* owner) = 0;
};

class GWControllerLoader {
public:
    // A page for `name`, or null. `owner` (may be null) takes the layout's outlets and actions.
    static Ref<ViewController> load(const std::string& name, GWLayoutOwner* owner);
    // load(), then the parameters: the whole dictionary to customLoader when the page takes it, else
    // each key's setter ("set" + key with its first letter capitalised), logging keys without one.
    static Ref<ViewController> loadWithParamsDictionary(const std::string& name, const Value& parameters,
                                                        GWLayoutOwner* owner);
    // A view from a layout, or null (views are never made from a class).
    static Ref<View> loadView(const std::string& name, GWLayoutOwner* owner);
    // A cell, or null. On a large screen a cell lower than 60 points becomes 60 high.
    static Ref<TableViewCell> loadCell(const std::string& name, GWLayoutOwner* owner);

    // Whether a class "<prefix><name>Controller" ("...View") exists, trying the override prefix first;
    // the class name found, or nothing.
    static std::optional<std::string> getControllerClass(const std::string& name);
    static std::optional<std::string> getViewClass(const std::string& name);

    // The four names (nothing clears an override).
    static void setClassNamePrefix(std::optional<std::string> prefix);
    static void setAssetFileSuffix(std::optional<std::string> suffix);
    static void setOverrideClassNamePrefix(std::optional<std::string> prefix);
    static void setOverrideAssetFileSuffix(std::optional<std::string> suffix);

    // The setter selector of a parameter key ("userId" gives "setUserId").
    static std::string buildSetterSelector(const std::string& key);
};

}  // namespace gw
