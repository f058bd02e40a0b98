#pragma once
// Makes the view layer's classes known to the class registry under their own names ("View",
// "Label", "Button", "ImageView", "Slider", "Switch", "ActivityIndicator", "ScrollView", "SearchBar",
// "TableView", "TextField", "TextView", "Window"), so that layouts loaded by name can create them.
// Safe to call more than once.

namespace gw {

void registerViewClasses();

}  // namespace gw
