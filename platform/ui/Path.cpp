/*
 * Replays recorded steps into a graphics context in the order they were added, turning each back
 * into the matching context call.
 */
#include "platform/ui/Path.h"

#include "platform/ui/GraphicsContext.h"

namespace gw {

namespace {
// Joins lambdas into one visitor by inheriting their call operators; std::visit does not compile
// if a step type has none.
template <class... F>
struct PathStepVisitor : F... {
    using F::operator()...;
};
template <class... F>
PathStepVisitor(F...) -> PathStepVisitor<F...>;
}  // namespace

void Path::addTo(GraphicsContext& ctx) const {
    for (const auto& step : steps_)
        std::visit(PathStepVisitor{
                       [&](const Move& s) { ctx.moveTo(s.p.x, s.p.y); },
                       [&](const Line& s) { ctx.lineTo(s.p.x, s.p.y); },
                       [&](const Arc& s) { ctx.addArc(s.cx, s.cy, s.radius, s.start, s.end, s.clockwise); },
                       [&](const ArcTo& s) { ctx.addArcToPoint(s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.radius); },
                       [&](const Close&) { ctx.closePath(); },
                       [&](const RectStep& s) {
                           // Radius 0 marks a plain rectangle from addRect.
                           if (s.radius > 0) ctx.addRoundedRect(s.r, s.radius);
                           else ctx.addRect(s.r);
                       },
                   },
                   step);
}

}  // namespace gw
