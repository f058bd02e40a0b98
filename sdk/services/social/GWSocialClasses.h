#pragma once
// Registers the resource classes of the social services with the class registry, by which the
// replies' name maps make them. Every social service calls link() when it fills its name map, which
// also keeps the registrations in a program that links the library statically.

namespace gw {

class GWSocialClasses {
public:
    static void link();
};

}  // namespace gw
