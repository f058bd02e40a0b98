#pragma once
// Looks over a page as the player sees it and lists what is wrong with it: text drawn beyond its label
// or beyond the page's sides, a count or a score cut short, content below the page's bottom that no
// scrolling reaches, and internal strings (class names, format codes, "(null)") shown as text.

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace gw::testing {

class PageInspector {
public:
    // Inspects the views under `page` (its bounds are what the player sees of it).
    static std::vector<std::string> inspect(View* page) {
        PageInspector inspector(page);
        inspector.visit(page, nullptr);
        return inspector.mFindings;
    }

    // Whether `text` reads as an internal string rather than words meant for the player.
    static bool isInternalString(const std::string& text) {
        static const std::regex internal(R"([a-z][A-Za-z]*Controller|__[0-9]|\bGW[A-Z][a-z]|%[@sdif]|\(null\)|\bnull\b|\bundefined\b|\{\{)");
        return std::regex_search(text, internal);
    }
    // Whether `text` is a number, with or without a unit word after it ("2023 points", "1000").
    static bool isCount(const std::string& text) {
        static const std::regex count(R"(^[0-9][0-9,. ]*( [A-Za-z]+)?$)");
        return std::regex_match(text, count);
    }

private:
    explicit PageInspector(View* page) : mPage(page) {}

    static bool shown(const View* v) { return !v->isHidden() && v->alpha() > 0.01; }

    void note(const View* v, const std::string& what) {
        std::string text;
        if (auto* label = dynamic_cast<const Label*>(v)) text = label->text();
        mFindings.push_back(v->className() + " \"" + text + "\": " + what);
    }

    void visitText(const View* v, const std::string& text) {
        if (isInternalString(text)) note(v, "an internal string");
    }

    void visitLabel(const Label* label) {
        const std::string& text = label->text();
        if (text.empty()) return;
        visitText(label, text);
        const Rect b = label->bounds();
        for (const TextLine& line : label->displayedLines()) {
            if (line.width > b.width() + 0.5 && label->lineBreakMode() != LineBreak::Clip)
                note(label, "its text is wider than the label");
            if (line.text.size() >= 3 && line.text.compare(line.text.size() - 3, 3, "\xE2\x80\xA6") == 0 && isCount(text))
                note(label, "a count cut short");
            // Where the line is drawn, in the page's coordinates: it must lie between the page's sides.
            double x = b.x();
            if (label->textAlignment() == TextAlignment::Center) x += std::floor((b.width() - line.width) / 2);
            if (label->textAlignment() == TextAlignment::Right) x += b.width() - line.width;
            Rect drawn = label->convertRectTo(Rect(x, b.y(), std::min(line.width, b.width()), b.height()), mPage);
            Rect page = mPage->bounds();
            if (drawn.x() < page.x() - 0.5 || drawn.maxX() > page.maxX() + 0.5) note(label, "drawn beyond the page's side");
        }
    }

    // `scroller`: the nearest scroll view above `v` (null: none).
    void visit(View* v, ScrollView* scroller) {
        if (!shown(v)) return;
        if (v != mPage && v->bounds().width() > 0 && v->bounds().height() > 0) {
            if (scroller) {
                // Within a scroll view, the content must end where scrolling can reach.
                Rect inScroller = v->convertRectTo(v->bounds(), scroller);
                const double reach = std::max(scroller->contentSize().height, scroller->bounds().height());
                if (inScroller.maxY() > reach + 0.5 && v->superview() == scroller) note(v, "below what its scroll view reaches");
            } else {
                Rect inPage = v->convertRectTo(v->bounds(), mPage);
                if (inPage.y() >= mPage->bounds().maxY() - 0.5 || inPage.maxY() > mPage->bounds().maxY() + 0.5) {
                    // A view cut by the page's bottom with nothing to scroll it up.
                    if (dynamic_cast<Label*>(v) || dynamic_cast<Control*>(v))
                        note(v, "below the page's bottom, which does not scroll (" + std::to_string(int(inPage.maxY())) + " > " +
                                    std::to_string(int(mPage->bounds().maxY())) + ")");
                }
            }
        }
        if (auto* label = dynamic_cast<Label*>(v)) visitLabel(label);
        if (auto* field = dynamic_cast<TextField*>(v)) visitText(field, field->text() + " " + field->placeholder());
        auto* asScroller = dynamic_cast<ScrollView*>(v);
        for (const Ref<View>& sub : v->subviews()) visit(sub.get(), asScroller ? asScroller : scroller);
    }

    View* mPage;
    std::vector<std::string> mFindings;
};

}  // namespace gw::testing
