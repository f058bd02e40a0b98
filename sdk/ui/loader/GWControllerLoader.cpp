/*
 * Turns a short name into a page, view or cell by trying candidate names until one gives an
 * object. Each public load function makes sure the dashboard classes are registered, then makes a
 * pass with the override names where they are set and a second with the ordinary ones. Within a
 * pass, layouts for the current screen come before the plain layout, and for pages and cells a
 * registered class comes last. The four names live in one shared object that the setters change,
 * so a change takes effect at the next load.
 */
#include "sdk/ui/loader/GWControllerLoader.h"

#include <cctype>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWDashboardClasses.h"
#include "sdk/ui/loader/GWLayout.h"
#include "sdk/ui/tables/GWTableCellHelper.h"

namespace gw {
namespace {

struct Names {
    std::optional<std::string> prefix = "GW";
    std::optional<std::string> suffix = "Gw";
    std::optional<std::string> overridePrefix;
    std::optional<std::string> overrideSuffix;
};

// Built on first use and returned by reference, so loaders and setters work on the same four
// values.
Names& names() {
    static Names n;
    return n;
}

// The first top-level object of the layout `name` that is a T, or null.
template <typename T>
Ref<T> loadObjectFromNib(const std::string& name, GWLayoutOwner* owner) {
    std::string path = GWLayout::pathForName(name);
    // An empty path means there is no such layout; it passes without a log line, as missing
    // variants are normal here.
    if (path.empty()) return nullptr;
    std::string error;
    auto objects = GWLayout::load(path, owner, &error);
    if (!objects) {
        logf("GWControllerLoader: %s", error.c_str());
        return nullptr;
    }
    for (const Ref<Object>& o : *objects)
        if (auto* wanted = dynamic_cast<T*>(o.get())) return Ref<T>(wanted);
    return nullptr;
}

Ref<ViewController> tryLoadController(const std::string& name, const std::string& suffix, const std::string& prefix,
                                      GWLayoutOwner* owner) {
    GWDashboardHost& host = GWDashboardHost::current();
    if (host.isLargeScreen())
        if (auto c = loadObjectFromNib<ViewController>(name + "ControllerIPad" + suffix, owner)) return c;
    if (host.isInLandscapeMode() && !host.isLargeScreen())
        if (auto c = loadObjectFromNib<ViewController>(name + "ControllerLandscape" + suffix, owner)) return c;
    if (auto c = loadObjectFromNib<ViewController>(name + "Controller" + suffix, owner)) return c;
    // With prefix "GW" and name "Loading" this asks the registry for "GWLoadingController"; the
    // cast drops an object that is no page.
    return dynamicRefCast<ViewController>(ClassRegistry::create(prefix + name + "Controller"));
}

Ref<View> tryLoadView(const std::string& name, const std::string& suffix, GWLayoutOwner* owner) {
    GWDashboardHost& host = GWDashboardHost::current();
    if (host.isLargeScreen())
        if (auto v = loadObjectFromNib<View>(name + "IPad" + suffix, owner)) return v;
    // Unlike pages and cells, a large screen in landscape also tries this variant when its own
    // layout is missing.
    if (host.isInLandscapeMode())
        if (auto v = loadObjectFromNib<View>(name + "Landscape" + suffix, owner)) return v;
    return loadObjectFromNib<View>(name + suffix, owner);
}

Ref<TableViewCell> tryLoadCell(const std::string& name, const std::string& suffix, const std::string& prefix,
                               GWLayoutOwner* owner) {
    GWDashboardHost& host = GWDashboardHost::current();
    if (host.isLargeScreen())
        if (auto c = loadObjectFromNib<TableViewCell>(name + "IPadCell" + suffix, owner)) return c;
    if (host.isInLandscapeMode() && !host.isLargeScreen())
        if (auto c = loadObjectFromNib<TableViewCell>(name + "LandscapeCell" + suffix, owner)) return c;
    if (auto c = loadObjectFromNib<TableViewCell>(name + "Cell" + suffix, owner)) return c;
    Ref<TableViewCell> cell = dynamicRefCast<TableViewCell>(ClassRegistry::create(prefix + name + "Cell"));
    if (!cell) return nullptr;
    // A layout cell has returned by now, so this names just the cells made from a class; a helper
    // cell takes the name through its own initialiser.
    if (auto* helper = dynamic_cast<GWTableCellHelper*>(cell.get())) helper->initGWTableCellHelper(name);
    else cell->setReuseIdentifier(name);
    if (auto* owned = dynamic_cast<GWOwnedCell*>(cell.get())) {
        // The owner is cross-cast because setOwner wants an Object; a null owner fails the cast
        // and setOwner is not called.
        if (auto* ownerObject = dynamic_cast<Object*>(owner)) owned->setOwner(ownerObject);
    }
    return cell;
}

std::optional<std::string> findClass(const std::string& name, const char* kind) {
    registerDashboardClasses();
    const Names& n = names();
    // Looks in the registry alone, so a page that exists just as a layout gives nothing here. With
    // override prefix "My", "Loading" tries "MyLoadingController", then "GWLoadingController".
    for (const auto& prefix : {n.overridePrefix, n.prefix}) {
        if (!prefix) continue;
        std::string cls = *prefix + name + kind;
        if (ClassRegistry::has(cls)) return cls;
    }
    return std::nullopt;
}

}  // namespace

Ref<ViewController> GWControllerLoader::load(const std::string& name, GWLayoutOwner* owner) {
    registerDashboardClasses();
    const Names& n = names();
    // Both overrides must be set for this pass. It ends with the override class, which therefore
    // wins over an ordinary layout.
    if (n.overridePrefix && n.overrideSuffix)
        if (auto c = tryLoadController(name, *n.overrideSuffix, *n.overridePrefix, owner)) return c;
    return tryLoadController(name, n.suffix.value_or(""), n.prefix.value_or(""), owner);
}

Ref<ViewController> GWControllerLoader::loadWithParamsDictionary(const std::string& name, const Value& parameters,
                                                                 GWLayoutOwner* owner) {
    Ref<ViewController> controller = load(name, owner);
    if (!controller) return nullptr;
    auto* loadable = dynamic_cast<GWLoadableController*>(controller.get());
    // A page that takes the dictionary is done here; otherwise keys go one by one, and on a page
    // that is not loadable every key is logged.
    if (loadable && loadable->respondsToCustomLoader()) {
        loadable->customLoader(parameters);
        return controller;
    }
    for (const auto& [key, value] : parameters.dictRef()) {
        if (loadable && loadable->performSetter(buildSetterSelector(key), value)) continue;
        std::string shown = value.isString() ? value.asString() : value.dump();
        logf("ControllerLoader received unknown key %s = %s", key.str().c_str(), shown.c_str());
    }
    return controller;
}

Ref<View> GWControllerLoader::loadView(const std::string& name, GWLayoutOwner* owner) {
    registerDashboardClasses();
    const Names& n = names();
    if (n.overrideSuffix)
        if (auto v = tryLoadView(name, *n.overrideSuffix, owner)) return v;
    return tryLoadView(name, n.suffix.value_or(""), owner);
}

Ref<TableViewCell> GWControllerLoader::loadCell(const std::string& name, GWLayoutOwner* owner) {
    registerDashboardClasses();
    const Names& n = names();
    Ref<TableViewCell> cell;
    if (n.overridePrefix && n.overrideSuffix) cell = tryLoadCell(name, *n.overrideSuffix, *n.overridePrefix, owner);
    if (!cell) cell = tryLoadCell(name, n.suffix.value_or(""), n.prefix.value_or(""), owner);
    if (cell && GWDashboardHost::current().isLargeScreen()) {
        Rect f = cell->frame();
        // A 44 point cell becomes 60 while its origin and width stay; one of 72 is left as it is.
        if (f.height() < 60) cell->setFrame(Rect(f.x(), f.y(), f.width(), 60));
    }
    return cell;
}

std::optional<std::string> GWControllerLoader::getControllerClass(const std::string& name) {
    return findClass(name, "Controller");
}

std::optional<std::string> GWControllerLoader::getViewClass(const std::string& name) { return findClass(name, "View"); }

// With no value set, load and loadCell use an empty prefix, while findClass skips it.
void GWControllerLoader::setClassNamePrefix(std::optional<std::string> prefix) { names().prefix = std::move(prefix); }
void GWControllerLoader::setAssetFileSuffix(std::optional<std::string> suffix) { names().suffix = std::move(suffix); }
void GWControllerLoader::setOverrideClassNamePrefix(std::optional<std::string> prefix) {
    names().overridePrefix = std::move(prefix);
}
void GWControllerLoader::setOverrideAssetFileSuffix(std::optional<std::string> suffix) {
    names().overrideSuffix = std::move(suffix);
}

std::string GWControllerLoader::buildSetterSelector(const std::string& key) {
    // substr(1) would throw on an empty string.
    if (key.empty()) return "set";
    // toupper needs a value in unsigned char range, so a negative char is converted first.
    return "set" + std::string(1, char(std::toupper(static_cast<unsigned char>(key[0])))) + key.substr(1);
}

}  // namespace gw
