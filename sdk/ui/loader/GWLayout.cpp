/*
 * Builds objects from a layout file: a dictionary whose "objects" array describes pages, views and
 * other registered classes. load parses the file and instantiate hands the root to a Reader, which
 * works in two phases: make creates the object tree and sets plain properties while noting ids,
 * outlets, delegates and actions, and connect then resolves those notes, so a reference may come
 * before the object it names. Decodable objects are told last. A fault in either phase throws
 * LayoutFault, and the caller gets no list but a text with the file name.
 */
#include "sdk/ui/loader/GWLayout.h"

#include <map>
#include <set>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/loader/GWDashboardClasses.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {
namespace {

// A fault of the file; caught in instantiate() and turned into the error text.
struct LayoutFault {
    std::string what;
};

// Being noreturn lets callers such as alignment end in a fault without a return value.
[[noreturn]] void fault(std::string what) { throw LayoutFault{std::move(what)}; }

double number(const Value& v, const std::string& key) {
    if (!v.isNumber()) fault("\"" + key + "\" must be a number");
    return v.asDouble();
}

bool flag(const Value& v, const std::string& key) {
    if (!v.isBool() && !v.isInteger()) fault("\"" + key + "\" must be a boolean");
    return v.asBool();
}

std::string text(const Value& v, const std::string& key) {
    if (!v.isString()) fault("\"" + key + "\" must be a string");
    return v.asString();
}

std::vector<double> numbers(const Value& v, const std::string& key, size_t count) {
    // The exact count is checked here, so rect and point can index the result without checks of
    // their own.
    if (!v.isArray() || v.size() != count) fault("\"" + key + "\" must be an array of " + std::to_string(count) + " numbers");
    std::vector<double> out;
    for (const Value& e : v.arrayRef()) out.push_back(number(e, key));
    return out;
}

Rect rect(const Value& v, const std::string& key) {
    auto n = numbers(v, key, 4);
    return Rect(n[0], n[1], n[2], n[3]);
}

Point point(const Value& v, const std::string& key) {
    auto n = numbers(v, key, 2);
    return Point{n[0], n[1]};
}

// [r, g, b] or [r, g, b, a] from 0 to 1, or one of "clear", "white", "black".
Color color(const Value& v, const std::string& key) {
    if (v.isString()) {
        const std::string s = v.asString();
        if (s == "clear") return Color::clear();
        if (s == "white") return Color::white(1);
        if (s == "black") return Color::black();
        fault("\"" + key + "\" names no colour: " + s);
    }
    if (!v.isArray() || (v.size() != 3 && v.size() != 4)) fault("\"" + key + "\" must be [r, g, b] or [r, g, b, a]");
    std::vector<double> c;
    for (const Value& e : v.arrayRef()) c.push_back(number(e, key));
    // Three numbers leave alpha at 1, so [1, 0, 0] is opaque red and [1, 0, 0, 0.5] half
    // transparent.
    return Color::rgb(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0);
}

// A size (regular weight) or {"size": n, "bold": true}.
Font font(const Value& v, const std::string& key) {
    if (v.isNumber()) return Font::system(v.asDouble());
    if (!v.isDictionary() || !v["size"].isNumber()) fault("\"" + key + "\" must be a size or {size, bold}");
    double size = v["size"].asDouble();
    return v["bold"].asBool() ? Font::boldSystem(size) : Font::system(size);
}

TextAlignment alignment(const Value& v, const std::string& key) {
    std::string s = text(v, key);
    if (s == "left") return TextAlignment::Left;
    if (s == "center") return TextAlignment::Center;
    if (s == "right") return TextAlignment::Right;
    fault("\"" + key + "\" must be left, center or right");
}

// A bundle image by name, or {"name": n, "caps": [left, top]} made stretchable.
Ref<Picture> layoutImage(const Value& v, const std::string& key) {
    // In the dictionary form a fault names the inner key, for example "image.name".
    std::string name = v.isDictionary() ? text(v["name"], key + ".name") : text(v, key);
    Ref<Picture> picture = GWImageLoader::loadImage(name);
    if (!picture) fault("\"" + key + "\" names no bundle image: " + name);
    if (v.isDictionary() && v.contains("caps")) {
        auto caps = numbers(v["caps"], key + ".caps", 2);
        // Left cap first, then top; the conversion to int cuts fractions, so [12.8, 5] gives 12
        // and 5.
        picture = picture->stretchable(int(caps[0]), int(caps[1]));
    }
    return picture;
}

// Maps one name to one event value; a control that reacts to several events lists several entries
// under "actions".
unsigned controlEvent(const std::string& name) {
    static const std::map<std::string, unsigned> events = {
        {"touchDown", TouchDown},           {"touchUpInside", TouchUpInside},   {"touchUpOutside", TouchUpOutside},
        {"touchDragExit", TouchDragExit},   {"touchCancel", TouchCancel},       {"valueChanged", ValueChanged},
        {"editingDidBegin", EditingDidBegin}, {"editingChanged", EditingChanged}, {"editingDidEnd", EditingDidEnd},
        {"editingDidEndOnExit", EditingDidEndOnExit},
    };
    auto it = events.find(name);
    if (it == events.end()) fault("unknown control event \"" + name + "\"");
    return it->second;
}

// Reads one layout and is then thrown away. make and apply call each other down the tree and fill
// the lists below with raw pointers; made_ holds a reference to every object, so those pointers
// stay valid until connect and the awake calls are done.
class Reader {
public:
    Reader(GWLayoutOwner* owner) : owner_(owner) {}

    std::vector<Ref<Object>> run(const Value& root) {
        if (!root.isDictionary() || !root["objects"].isArray()) fault("the root must be a dictionary with an \"objects\" array");
        std::vector<Ref<Object>> top;
        for (const Value& item : root["objects"].arrayRef()) top.push_back(make(item, "objects"));
        // The order matters: connect needs every id known, and awakeFromLayout may count on
        // outlets, delegates and actions being in place.
        connect();
        for (GWLayoutDecodable* d : awaken_) d->awakeFromLayout();
        // The reader's own references end after this, so an object outside the result lives on
        // just if something else, such as its parent, retains it.
        return top;
    }

private:
    // An outlet of the owner and the object it gets (kept alive by `made_`).
    struct Connection {
        std::string outlet;
        Object* object;
    };
    // A control's wish for an action, kept until connect because the target may be read later than
    // the control.
    struct ActionLink {
        Control* control;
        unsigned events;
        std::string target;  // "" for the owner
        std::string action;
    };

    // Creates one object and, through apply, everything nested in it. where is the path used in
    // fault texts: the second subview of a top-level cell is "objects
    // (TableViewCell).subviews[1]".
    Ref<Object> make(const Value& item, const std::string& where) {
        if (!item.isDictionary()) fault(where + ": every object must be a dictionary");
        std::string cls = text(item["class"], where + ".class");
        Ref<Object> object = ClassRegistry::create(cls);
        if (!object) fault(where + ": unknown class \"" + cls + "\"");
        // Kept before any property is read, since the steps below store raw pointers to the
        // object.
        made_.push_back(object);
        std::string here = where + " (" + cls + ")";
        auto* decodable = dynamic_cast<GWLayoutDecodable*>(object.get());
        if (auto* view = dynamic_cast<View*>(object.get())) {
            // The frame goes first, whatever the order of the keys, so subviews and other
            // properties meet a view that has its size.
            if (item.contains("frame")) view->setFrame(rect(item["frame"], "frame"));
        }
        for (const auto& [key, value] : item.dictRef()) {
            if (key == "class" || key == "frame") continue;
            // Common keys come first, then the built-in ones, then the class's own decoder, so a
            // class cannot redefine a key that is handled earlier.
            if (applyCommon(object.get(), key, value, here)) continue;
            if (apply(object.get(), key, value, here)) continue;
            if (decodable && decodable->decodeLayoutProperty(key, value)) continue;
            // An unknown key fails the whole layout, so a misspelt property is reported instead of
            // being dropped.
            fault(here + ": unknown key \"" + key.str() + "\"");
        }
        // Added after the loop, so nested objects are already in the list: a view with two
        // decodable subviews is told after both of them.
        if (decodable) awaken_.push_back(decodable);
        return object;
    }

    bool applyCommon(Object* object, const std::string& key, const Value& value, const std::string& here) {
        if (key == "id") {
            std::string id = text(value, "id");
            // All levels share one id space; emplace refuses a second entry, so a duplicate never
            // replaces the first.
            if (!ids_.emplace(id, object).second) fault(here + ": the id \"" + id + "\" is used twice");
            return true;
        }
        if (key == "outlet") {
            connections_.push_back({text(value, "outlet"), object});
            return true;
        }
        if (key == "connections") {
            if (!value.isDictionary()) fault(here + ": \"connections\" must map outlet names to object ids");
            // These outlets belong to the object holding the key, not to the layout's owner. The
            // ids are looked up in connect, as the named object may not exist yet.
            for (const auto& [outlet, id] : value.dictRef()) pendingInner_.push_back({object, outlet, text(id, outlet)});
            return true;
        }
        if (key == "action" || key == "actions") {
            auto* control = dynamic_cast<Control*>(object);
            if (!control) fault(here + ": only controls take actions");
            if (key == "action") {
                // The short form: touch up inside, sent to the owner, which the empty target
                // stands for.
                actions_.push_back({control, TouchUpInside, "", text(value, "action")});
                return true;
            }
            if (!value.isArray()) fault(here + ": \"actions\" must be an array");
            for (const Value& a : value.arrayRef()) {
                if (!a.isDictionary()) fault(here + ": every action must be a dictionary");
                // A missing "target" means the owner again, while "event" and "action" must be
                // strings or the layout fails.
                actions_.push_back({control, controlEvent(text(a["event"], "event")),
                                    a.contains("target") ? text(a["target"], "target") : std::string(),
                                    text(a["action"], "action")});
            }
            return true;
        }
        return false;
    }

    // Applies a built-in key; false means the key is not known here and lets make ask the object's
    // own decoder.
    bool apply(Object* object, const std::string& key, const Value& value, const std::string& here) {
        if (auto* controller = dynamic_cast<ViewController*>(object)) {
            // The comma discards what the setter gives, and true reports the key as handled; the
            // lines below use the same form.
            if (key == "title") return controller->setTitle(text(value, key)), true;
            if (key == "view") {
                Ref<Object> v = make(value, here + ".view");
                auto* view = dynamic_cast<View*>(v.get());
                if (!view) fault(here + ": \"view\" must be a view");
                controller->setView(Ref<View>(view));
                return true;
            }
            return false;
        }
        auto* view = dynamic_cast<View*>(object);
        if (!view) return false;
        // Widget keys are tried before the ones shared by all views, so a widget could give a
        // shared name its own meaning.
        if (applyKind(view, key, value)) return true;
        if (key == "tag") return view->setTag(int(number(value, key))), true;
        if (key == "autoresizing") return view->setAutoresizingMask(unsigned(number(value, key))), true;
        if (key == "hidden") return view->setHidden(flag(value, key)), true;
        if (key == "alpha") return view->setAlpha(number(value, key)), true;
        if (key == "backgroundColor") return view->setBackgroundColor(color(value, key)), true;
        if (key == "opaque") return view->setOpaque(flag(value, key)), true;
        if (key == "clipsToBounds") return view->setClipsToBounds(flag(value, key)), true;
        if (key == "userInteractionEnabled") return view->setUserInteractionEnabled(flag(value, key)), true;
        if (key == "contentMode") return view->setContentMode(ContentMode(int(number(value, key)))), true;
        if (key == "subviews") {
            if (!value.isArray()) fault(here + ": \"subviews\" must be an array");
            View* parent = view;
            // A cell's subviews go into its content view rather than the cell itself.
            if (auto* cell = dynamic_cast<TableViewCell*>(view)) parent = cell->contentView();
            for (size_t i = 0; i < value.size(); ++i) {
                Ref<Object> sub = make(value[i], here + ".subviews[" + std::to_string(i) + "]");
                auto* subview = dynamic_cast<View*>(sub.get());
                if (!subview) fault(here + ": subviews must be views");
                // Children are added in file order, each one complete with its own subviews by
                // then.
                parent->addSubview(subview);
            }
            return true;
        }
        return false;
    }

    // The keys of the widget classes.
    bool applyKind(View* view, const std::string& key, const Value& value) {
        // The first class that matches decides which keys are tried; later branches are not
        // reached. The casts accept subclasses too, so a class derived from another in this chain
        // has to stand before its base.
        if (auto* label = dynamic_cast<Label*>(view)) {
            if (key == "text") return label->setText(text(value, key)), true;
            if (key == "font") return label->setFont(font(value, key)), true;
            if (key == "textColor") return label->setTextColor(color(value, key)), true;
            if (key == "textAlignment") return label->setTextAlignment(alignment(value, key)), true;
            if (key == "numberOfLines") return label->setNumberOfLines(int(number(value, key))), true;
            if (key == "shadowColor") return label->setShadowColor(color(value, key)), true;
            if (key == "shadowOffset") return label->setShadowOffset(point(value, key)), true;
        } else if (auto* button = dynamic_cast<Button*>(view)) {
            if (key == "title") return button->setTitle(text(value, key)), true;
            if (key == "titleColor") return button->setTitleColor(color(value, key)), true;
            if (key == "font") return button->titleLabel()->setFont(font(value, key)), true;
            if (key == "image") return button->setImage(layoutImage(value, key)), true;
            if (key == "backgroundImage") return button->setBackgroundImage(layoutImage(value, key)), true;
            if (key == "highlightedBackgroundImage") return button->setBackgroundImage(layoutImage(value, key), StateHighlighted), true;
        } else if (auto* field = dynamic_cast<TextField*>(view)) {
            if (key == "text") return field->setText(text(value, key)), true;
            if (key == "placeholder") return field->setPlaceholder(text(value, key)), true;
            if (key == "font") return field->setFont(font(value, key)), true;
            if (key == "textColor") return field->setTextColor(color(value, key)), true;
            if (key == "textAlignment") return field->setTextAlignment(alignment(value, key)), true;
            if (key == "secureTextEntry") return field->setSecureTextEntry(flag(value, key)), true;
            if (key == "borderStyle") return field->setBorderStyle(TextField::BorderStyle(int(number(value, key)))), true;
        } else if (auto* textView = dynamic_cast<TextView*>(view)) {
            if (key == "text") return textView->setText(text(value, key)), true;
            if (key == "font") return textView->setFont(font(value, key)), true;
            if (key == "textColor") return textView->setTextColor(color(value, key)), true;
            if (key == "editable") return textView->setEditable(flag(value, key)), true;
        } else if (auto* imageView = dynamic_cast<ImageView*>(view)) {
            if (key == "image") return imageView->setImage(layoutImage(value, key)), true;
        } else if (auto* sw = dynamic_cast<Switch*>(view)) {
            if (key == "on") return sw->setOn(flag(value, key)), true;
        } else if (auto* cell = dynamic_cast<TableViewCell*>(view)) {
            if (key == "reuseIdentifier") return cell->setReuseIdentifier(text(value, key)), true;
            if (key == "selectionStyle") return cell->setSelectionStyle(TableViewCell::SelectionStyle(int(number(value, key)))), true;
        } else if (auto* bar = dynamic_cast<SearchBar*>(view)) {
            if (key == "text") return bar->setText(text(value, key)), true;
            if (key == "placeholder") return bar->setPlaceholder(text(value, key)), true;
            if (key == "tintColor") return bar->setTintColor(color(value, key)), true;
            // Just the name is kept, as the delegate may be an object read later; connect finds
            // it.
            if (key == "delegate") return searchDelegates_.push_back({bar, text(value, key)}), true;
        } else if (auto* scroll = dynamic_cast<ScrollView*>(view)) {
            if (key == "contentSize") {
                Point p = point(value, key);
                // point gives two numbers, read here as width and height: [320, 900] is 320 wide
                // and 900 high.
                return scroll->setContentSize({p.x, p.y}), true;
            }
        }
        return false;
    }

    // Resolves what make noted, once every object exists. Inner outlets come first, then the
    // owner's outlets, search delegates and actions; the first reference that cannot be resolved
    // throws.
    void connect() {
        for (const auto& [holder, outlet, id] : pendingInner_) {
            auto it = ids_.find(id);
            if (it == ids_.end()) fault("the outlet \"" + outlet + "\" names no object with the id \"" + id + "\"");
            auto* owner = dynamic_cast<GWLayoutOwner*>(holder);
            if (!owner || !owner->connectOutlet(outlet, it->second))
                fault("the object holding connections has no outlet \"" + outlet + "\"");
        }
        // Required outlets are checked before any is connected.
        std::set<std::string> named;
        for (const Connection& c : connections_) named.insert(c.outlet);
        // Without an owner nothing is required, but a layout that names an "outlet" then fails in
        // the loop below.
        if (owner_) {
            for (const std::string& required : owner_->requiredOutlets())
                if (!named.count(required)) fault("the outlet \"" + required + "\" is missing");
        }
        for (const Connection& c : connections_)
            if (!owner_ || !owner_->connectOutlet(c.outlet, c.object)) fault("the owner has no outlet \"" + c.outlet + "\"");
        for (const auto& [bar, name] : searchDelegates_) {
            SearchBarDelegate* delegate = nullptr;
            // "owner" is reserved: it means the layout's owner even when an object has that id. A
            // null owner gives a null delegate and so a fault.
            if (name == "owner") {
                delegate = dynamic_cast<SearchBarDelegate*>(owner_);
            } else if (auto it = ids_.find(name); it != ids_.end()) {
                delegate = dynamic_cast<SearchBarDelegate*>(it->second);
            }
            if (!delegate) fault("the search bar's delegate \"" + name + "\" is no search bar delegate");
            bar->setDelegate(delegate);
        }
        for (const ActionLink& a : actions_) {
            // An empty target means the owner. With neither, the action stays empty and the check
            // below throws, so a layout with such actions needs an owner.
            GWLayoutOwner* target = owner_;
            if (!a.target.empty()) {
                auto it = ids_.find(a.target);
                target = it == ids_.end() ? nullptr : dynamic_cast<GWLayoutOwner*>(it->second);
                if (!target) fault("the action \"" + a.action + "\" targets no object with the id \"" + a.target + "\"");
            }
            Control::Action action = target ? target->actionNamed(a.action) : Control::Action();
            if (!action) fault("no target has the action \"" + a.action + "\"");
            a.control->addTarget(target, std::move(action), a.events);
        }
    }

    struct InnerConnection {
        Object* holder;
        std::string outlet;
        std::string id;
    };

    GWLayoutOwner* owner_;  // not retained
    std::vector<Ref<Object>> made_;
    std::map<std::string, Object*> ids_;
    std::vector<Connection> connections_;
    std::vector<InnerConnection> pendingInner_;
    std::vector<ActionLink> actions_;
    // Search bars and their delegate: "owner" or an object's id.
    std::vector<std::pair<SearchBar*, std::string>> searchDelegates_;
    std::vector<GWLayoutDecodable*> awaken_;
};

}  // namespace

// The controller loader takes an empty result as no such layout.
std::string GWLayout::pathForName(const std::string& name) { return Paths::bundleResourcePath(name, "layout"); }

std::optional<std::vector<Ref<Object>>> GWLayout::load(const std::filesystem::path& path, GWLayoutOwner* owner,
                                                      std::string* error) {
    std::string file = path.filename().string();
    PropertyListError parseError;
    std::optional<Value> root = PropertyList::readFile(path, &parseError);
    // error may be null here and in instantiate; the reason is then dropped and the caller sees
    // just nullopt.
    if (!root) {
        if (error) *error = file + ": " + parseError.describe();
        return std::nullopt;
    }
    return instantiate(*root, file, owner, error);
}

std::optional<std::vector<Ref<Object>>> GWLayout::instantiate(const Value& root, const std::string& fileName,
                                                             GWLayoutOwner* owner, std::string* error) {
    // Class names resolve through the registry, so it must be filled before the first make, also
    // for callers that come here without the loader.
    registerDashboardClasses();
    try {
        // LayoutFault is the one exception caught below; the reader is destroyed on the way out
        // and gives up its references to the objects made so far.
        Reader reader(owner);
        return reader.run(root);
    } catch (const LayoutFault& f) {
        if (error) *error = fileName + ": " + f.what;
        return std::nullopt;
    }
}

}  // namespace gw
