/*
 * Gives the class registry a factory for each listed view class, so that an instance can be made
 * from a name alone.
 */
#include "platform/ui/ViewClasses.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace gw {
namespace {

// T must be makeable without arguments and convertible to Ref<Object>. Nothing ties the name to T,
// so the pairs in the list below have to be kept right by hand.
template <typename T>
void add(const char* name) {
    ClassRegistry::registerClass(name, [] { return Ref<Object>(make<T>()); });
}

}  // namespace

void registerViewClasses() {
    add<View>("View");
    add<Label>("Label");
    add<Button>("Button");
    add<ImageView>("ImageView");
    add<Slider>("Slider");
    add<Switch>("Switch");
    add<ActivityIndicator>("ActivityIndicator");
    add<ScrollView>("ScrollView");
    add<SearchBar>("SearchBar");
    add<TableView>("TableView");
    add<TextField>("TextField");
    add<TextView>("TextView");
    add<Window>("Window");
}

}  // namespace gw
