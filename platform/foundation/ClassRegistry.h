#pragma once
// Creates objects from their class names, as the controller loader and the resource maps do.

#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"

namespace gw {

class ClassRegistry {
public:
    using Factory = std::function<Ref<Object>()>;

    // Registers (or replaces) the factory of `name`. Safe from any thread.
    static void registerClass(std::string name, Factory factory);
    // A new object of class `name`, or null when no such class is registered.
    static Ref<Object> create(std::string_view name);
    static bool has(std::string_view name);
};

// Registers T under `name` when constructed; use as a static object in T's .cpp file, and make sure
// the file is linked (a static library drops an object file nothing else refers to).
template <typename T>
struct ClassRegistrar {
    explicit ClassRegistrar(std::string name) {
        ClassRegistry::registerClass(std::move(name), [] { return Ref<Object>(make<T>()); });
    }
};

}  // namespace gw
