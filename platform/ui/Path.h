#pragma once
// A path kept for later: the same steps as a context's current path (moves, lines, arcs, rectangles),
// recorded once and added to any context's current path with addTo, in that context's user space
// at the time. A view keeps its clip shape in one.

#include <variant>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace gw {

class GraphicsContext;

class Path : public Object {
public:
    void moveTo(double x, double y) { steps_.push_back(Move{{x, y}}); }
    void lineTo(double x, double y) { steps_.push_back(Line{{x, y}}); }
    // As GraphicsContext::addArc and addArcToPoint.
    void addArc(double cx, double cy, double radius, double start, double end, bool clockwise) {
        steps_.push_back(Arc{cx, cy, radius, start, end, clockwise});
    }
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
        steps_.push_back(ArcTo{{x1, y1}, {x2, y2}, radius});
    }
    void closePath() { steps_.push_back(Close{}); }
    void addRect(const Rect& r) { steps_.push_back(RectStep{r, 0}); }
    void addRoundedRect(const Rect& r, double radius) { steps_.push_back(RectStep{r, radius}); }

    bool isEmpty() const { return steps_.empty(); }
    // Adds the steps to `context`'s current path.
    void addTo(GraphicsContext& context) const;

private:
    struct Move { Point p; };
    struct Line { Point p; };
    struct Arc { double cx, cy, radius, start, end; bool clockwise; };
    struct ArcTo { Point p1, p2; double radius; };
    struct Close {};
    struct RectStep { Rect r; double radius; };
    std::vector<std::variant<Move, Line, Arc, ArcTo, Close, RectStep>> steps_;
};

}  // namespace gw
