/*
 * Keeps a process-wide map from class names to factories behind one mutex; an object is made by
 * looking its factory up and calling it.
 */
#include "platform/foundation/ClassRegistry.h"

#include <map>
#include <mutex>
#include <utility>

namespace gw {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, ClassRegistry::Factory, std::less<>> factories;
};

Registry& registry() {
    // Made on first use, so registrars that run during static initialization in other files find
    // it ready whatever their order.
    static Registry r;
    return r;
}

}  // namespace

void ClassRegistry::registerClass(std::string name, Factory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::swap(r.factories[std::move(name)], factory);  // a replaced factory goes after the lock
}

Ref<Object> ClassRegistry::create(std::string_view name) {
    // Copied out so that it runs unlocked: a factory may itself use the registry without a
    // deadlock.
    Factory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.factories.find(name);
        if (it == r.factories.end()) return nullptr;
        factory = it->second;
    }
    return factory();
}

bool ClassRegistry::has(std::string_view name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.factories.find(name) != r.factories.end();
}

}  // namespace gw
