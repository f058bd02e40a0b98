/*
 * Shows part of the globe as a flat latitude/longitude grid and keeps annotation views and a
 * callout placed over it. The shared state is mRegion: each write to it passes through fitted(),
 * so projection, drawing and dragging can rely on its spans being above zero. A later change
 * re-places the annotation views, then the callout; the delegate hears of it through
 * regionChanged(), which a drag reaches only at its end. An annotation's view comes from the
 * delegate or is a pin, sits in mViews while on the map, and afterwards waits in mReusable to be
 * dequeued.
 */
#include "platform/maps/MapView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewTouch.h"

namespace gw {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadiusMetres = 6371008.8;
constexpr double kMinimumSpan = 0.0005;  // degrees: the closest zoom
constexpr double kRegionAnimationSeconds = 0.25;
const Color kSea = Color::rgb(0.62, 0.78, 0.88);
const Color kGrid = Color::rgb(1, 1, 1, 0.55);

double radians(double degrees) { return degrees * kPi / 180.0; }

// Longitudes wrap into -180..180.
double wrapLongitude(double longitude) {
    // fmod keeps the sign of its input, hence the correction below: -190 gives -10, then 350, then
    // 170. The result includes -180 but not 180, which comes out as -180.
    double l = std::fmod(longitude + 180.0, 360.0);
    if (l < 0) l += 360.0;
    return l - 180.0;
}

// The graticule step that draws between 3 and 12 lines across `span` degrees.
double gridStep(double span) {
    // The steps must stay in ascending order, because the first one that fits is taken: a span of
    // 140 gives 14 lines at 10 degrees, which is too many, and 7 at 20, so 20 is returned.
    for (double step : {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0})
        if (span / step <= 12) return step;
    return 45.0;
}

}  // namespace

double mapDistanceInMetres(const MapCoordinate& a, const MapCoordinate& b) {
    const double dLat = radians(b.latitude - a.latitude), dLon = radians(b.longitude - a.longitude);
    // Haversine formula. The longitude difference needs no wrapping, since the squared sine of
    // half of it is the same for 359 degrees as for 1.
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points on the globe, where asin would
    // return NaN; min prevents that.
    return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

// Annotation view ---------------------------------------------------------------------------------------

MapAnnotationView::MapAnnotationView(MapAnnotation* annotation, std::string reuseIdentifier)
    : View(Rect(0, 0, 16, 16)), mAnnotation(annotation), mReuseIdentifier(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::clear());
}

void MapAnnotationView::setImage(const Ref<Picture>& image) {
    mImage = image;
    // A null image clears the picture but leaves the size alone. With an image the origin stays
    // put, so the view is centred on its point again at the map's next placement.
    if (image) {
        Rect f = frame();
        setFrame(Rect(f.origin.x, f.origin.y, image->width(), image->height()));
    }
}

void MapAnnotationView::setSelected(bool selected, bool) { mSelected = selected; }

void MapAnnotationView::draw(GraphicsContext& context, const Rect&) {
    if (mImage) {
        context.drawImage(*mImage, bounds());
        return;
    }
    // A view with subviews of its own is taken to supply its own look, so no pin is drawn beneath
    // them.
    if (!subviews().empty()) return;
    // A plain pin.
    context.setFillColor(Color::rgb(0.85, 0.15, 0.1));
    context.beginPath();
    context.addEllipseInRect(Rect(2, 2, bounds().width() - 4, bounds().height() - 4));
    context.fillPath();
}

void MapAnnotationView::touchesEnded(const ViewTouches&, const ViewTouchEvent&) {
    // The cast yields null when the view is off the map or sits inside some other view, so a tap
    // then does nothing. On the map, a tap toggles the selection.
    auto* map = dynamic_cast<MapView*>(superview());
    if (!map || !mEnabled || !mAnnotation) return;
    if (map->selectedAnnotation() == mAnnotation)
        map->deselectAnnotation(mAnnotation, true);
    else
        map->selectAnnotation(mAnnotation, true);
}

// Callout -----------------------------------------------------------------------------------------------

MapCalloutView::MapCalloutView() : View(Rect(0, 0, 240, 52)) {
    setBackgroundColor(Color::clear());
    // These label frames are only a start: selectAnnotation() sets their left edge and width again
    // once it knows the accessories.
    mTitle = make<Label>(Rect(10, 6, 220, 18));
    mTitle->setFont(Font::boldSystem(13));
    mTitle->setTextColor(Color::white(1));
    mTitle->setBackgroundColor(Color::clear());
    addSubview(mTitle);
    mSubtitle = make<Label>(Rect(10, 24, 220, 16));
    mSubtitle->setFont(Font::system(11));
    mSubtitle->setTextColor(Color::white(0.9));
    mSubtitle->setBackgroundColor(Color::clear());
    addSubview(mSubtitle);
}

void MapCalloutView::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    context.setFillColor(Color::rgb(0.1, 0.1, 0.12, 0.88));
    context.beginPath();
    // The bottom 8 points are left for the pointer, so a callout 52 high has a body of 44.
    context.addRoundedRect(Rect(0, 0, b.width(), b.height() - 8), 8);
    context.fillPath();
    // The pointer under the callout.
    context.beginPath();
    context.moveTo(b.width() / 2 - 8, b.height() - 8);
    context.lineTo(b.width() / 2, b.height());
    context.lineTo(b.width() / 2 + 8, b.height() - 8);
    context.closePath();
    context.fillPath();
}

// Map ---------------------------------------------------------------------------------------------------

MapView::MapView(const Rect& frame) : View(frame) {
    setBackgroundColor(kSea);
    setClipsToBounds(true);
    mRegion = fitted(mRegion);
}

// The delayed blocks capture this and are registered under it, so they have to be cancelled before
// the map goes.
MapView::~MapView() { RunLoop::main().cancelPerforms(this); }

MapCoordinateRegion MapView::fitted(MapCoordinateRegion r) const {
    const Rect b = bounds();
    // A negative span counts by its size. The lower bound also keeps later divisions by the span
    // away from zero.
    double lat = std::clamp(std::fabs(r.span.latitudeDelta), kMinimumSpan, 180.0);
    double lon = std::clamp(std::fabs(r.span.longitudeDelta), kMinimumSpan, 360.0);
    // Keep the view's aspect: the span that needs more room decides.
    if (b.width() > 0 && b.height() > 0) {
        const double perPointLat = lat / b.height(), perPointLon = lon / b.width();
        // The larger degrees-per-point value serves both axes, so the requested area still fits.
        // For a 320 by 480 view and a span of 10 by 10, longitude needs 0.03125 per point against
        // 0.0208, giving 15 by 10. At the globe's limits the caps win over the aspect.
        const double perPoint = std::max(perPointLat, perPointLon);
        lat = std::min(180.0, perPoint * b.height());
        lon = std::min(360.0, perPoint * b.width());
    }
    r.span = {lat, lon};
    // Keeps the visible edges within the poles. With the full 180 degrees shown both limits are 0,
    // which pins the centre to the equator. Longitude has no such edge and wraps instead.
    r.center.latitude = std::clamp(r.center.latitude, -90.0 + lat / 2, 90.0 - lat / 2);
    r.center.longitude = wrapLongitude(r.center.longitude);
    return r;
}

void MapView::setRegion(const MapCoordinateRegion& region, bool animated) {
    // The new region is in force at once even when animated; the flag only affects when the
    // delegate is told.
    mRegion = fitted(region);
    regionChanged(animated);
}

void MapView::setCenterCoordinate(const MapCoordinate& center, bool animated) { setRegion({center, mRegion.span}, animated); }

void MapView::regionChanged(bool animated) {
    placeAnnotationViews();
    if (!animated) {
        if (mDelegate) mDelegate->regionDidChangeAnimated(*this, false);
        return;
    }
    // An animated change is reported when its animation ends, as the phone does.
    RunLoop::main().performAfterDelay(kRegionAnimationSeconds, [this] {
        // The delegate is read when the block runs, so one cleared during the delay is not called.
        if (mDelegate) mDelegate->regionDidChangeAnimated(*this, true);
    }, this);
}

void MapView::setFrame(const Rect& frame) {
    // Must come first, because fitted() reads the new bounds. The delegate is not told of a region
    // that changes through resizing.
    View::setFrame(frame);
    mRegion = fitted(mRegion);
    placeAnnotationViews();
}

void MapView::didMoveToWindow() {
    // Leaving a window also ends here, as window() is then null. mLoaded makes the load report
    // happen once per map, however often it is moved between windows.
    if (mLoaded || !window()) return;
    mLoaded = true;
    RunLoop::main().performAfterDelay(0, [this] {
        if (mDelegate) mDelegate->didFinishLoadingMap(*this);
    }, this);
}

Point MapView::convertCoordinateToPoint(const MapCoordinate& c, const View* view) const {
    const Rect b = bounds();
    // Wrapping the difference takes the short way across the 180 degree meridian: with the centre
    // at 170, a place at -170 lies 20 degrees to the right, not 340 to the left.
    double dLon = wrapLongitude(c.longitude - mRegion.center.longitude);
    Point p{b.width() / 2 + dLon / mRegion.span.longitudeDelta * b.width(),
            b.height() / 2 - (c.latitude - mRegion.center.latitude) / mRegion.span.latitudeDelta * b.height()};
    return view ? convertPointTo(p, view) : p;
}

MapCoordinate MapView::convertPointToCoordinate(Point point, const View* view) const {
    const Rect b = bounds();
    Point p = view ? convertPointFrom(point, view) : point;
    // The inverse of convertCoordinateToPoint(): y grows downwards while latitude grows upwards,
    // hence the minus sign.
    return {mRegion.center.latitude - (p.y - b.height() / 2) / b.height() * mRegion.span.latitudeDelta,
            wrapLongitude(mRegion.center.longitude + (p.x - b.width() / 2) / b.width() * mRegion.span.longitudeDelta)};
}

void MapView::addAnnotation(MapAnnotation* annotation) {
    if (!annotation || std::find(mAnnotations.begin(), mAnnotations.end(), annotation) != mAnnotations.end()) return;
    mAnnotations.push_back(annotation);
    // The annotation is already listed but has no entry in mViews yet, so viewForAnnotation()
    // answers null for it while the delegate makes the view.
    Ref<MapAnnotationView> view = mDelegate ? mDelegate->viewForAnnotation(*this, annotation) : nullptr;
    if (!view) view = make<MapAnnotationView>(annotation, "pin");
    // Needed for a dequeued view, whose annotation was cleared when it left the map.
    view->setAnnotation(annotation);
    mViews[annotation] = view;
    addSubview(view);
    placeAnnotationViews();
}

void MapView::addAnnotations(const std::vector<MapAnnotation*>& annotations) {
    for (MapAnnotation* a : annotations) addAnnotation(a);
}

void MapView::removeAnnotation(MapAnnotation* annotation) {
    auto it = std::find(mAnnotations.begin(), mAnnotations.end(), annotation);
    if (it == mAnnotations.end()) return;
    // Has to precede the erasing below, since deselecting finds the view through mViews to reset
    // its selected flag.
    if (mSelected == annotation) deselectAnnotation(annotation, false);
    mAnnotations.erase(it);
    auto v = mViews.find(annotation);
    if (v != mViews.end()) {
        // This reference keeps the view alive between leaving mViews and entering the reuse list.
        Ref<MapAnnotationView> view = v->second;
        mViews.erase(v);
        view->removeFromSuperview();
        // The owner may destroy the annotation after removal, so a waiting view must not keep the
        // pointer.
        view->setAnnotation(nullptr);
        mReusable[view->reuseIdentifier()].push_back(view);
    }
}

void MapView::removeAnnotations(const std::vector<MapAnnotation*>& annotations) {
    for (MapAnnotation* a : annotations) removeAnnotation(a);
}

MapAnnotationView* MapView::viewForAnnotation(MapAnnotation* annotation) const {
    auto it = mViews.find(annotation);
    return it == mViews.end() ? nullptr : it->second.get();
}

Ref<MapAnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
    auto it = mReusable.find(identifier);
    if (it == mReusable.end() || it->second.empty()) return nullptr;
    // The view comes back as it was left, with its image, offset and accessories, so the caller
    // sets whatever differs for the new annotation.
    Ref<MapAnnotationView> view = it->second.back();
    it->second.pop_back();
    return view;
}

void MapView::selectAnnotation(MapAnnotation* annotation, bool animated) {
    MapAnnotationView* view = viewForAnnotation(annotation);
    if (!view) return;
    // Takes down the previous callout and its control handler before mCallout is replaced.
    if (mSelected && mSelected != annotation) deselectAnnotation(mSelected, animated);
    mSelected = annotation;
    view->setSelected(true, animated);
    // The annotation stays selected even when its view shows no callout.
    if (!view->canShowCallout()) return;
    mCallout = make<MapCalloutView>();
    mCallout->titleLabel()->setText(annotation->title());
    mCallout->subtitleLabel()->setText(annotation->subtitle());
    double left = 10;
    if (View* accessory = view->leftCalloutAccessoryView()) {
        accessory->setFrame(Rect(6, 7, accessory->frame().width(), accessory->frame().height()));
        mCallout->addSubview(Ref<View>(accessory));
        // Text starts 6 points past the accessory: one 32 wide ends at 38, so the labels begin at
        // 44.
        left = accessory->frame().maxX() + 6;
    }
    if (View* accessory = view->rightCalloutAccessoryView()) {
        accessory->setFrame(Rect(mCallout->frame().width() - accessory->frame().width() - 6, 7, accessory->frame().width(),
                                 accessory->frame().height()));
        mCallout->addSubview(Ref<View>(accessory));
        if (auto* control = dynamic_cast<Control*>(accessory)) {
            MapAnnotationView* owner = view;
            // The callout serves as the key for this handler, so deselectAnnotation() can remove
            // it again. The raw owner pointer holds because removeAnnotation() deselects before it
            // lets go of the view.
            control->addTarget(mCallout.get(), [this, owner](Control& sender) {
                if (mDelegate) mDelegate->calloutAccessoryControlTapped(*this, *owner, sender);
            }, TouchUpInside);
        }
    }
    for (Label* l : {mCallout->titleLabel(), mCallout->subtitleLabel()}) {
        Rect f = l->frame();
        // The 40 points on the right are kept free with or without an accessory there. A left edge
        // of 44 in a callout 240 wide leaves 156 for text.
        l->setFrame(Rect(left, f.origin.y, mCallout->frame().width() - left - 40, f.height()));
    }
    addSubview(mCallout);
    placeCallout();
}

void MapView::deselectAnnotation(MapAnnotation* annotation, bool animated) {
    if (!annotation || annotation != mSelected) return;
    if (MapAnnotationView* view = viewForAnnotation(annotation)) view->setSelected(false, animated);
    mSelected = nullptr;
    if (mCallout) {
        // The accessories belong to the annotation view and outlive the callout. Without this
        // removal a control would gain another handler at each selection. It has to happen before
        // the reset, while the callout pointer used as key is still valid.
        const std::vector<Ref<View>> subs = mCallout->subviews();
        for (const Ref<View>& sub : subs)
            if (auto* c = dynamic_cast<Control*>(sub.get())) c->removeTarget(mCallout.get(), AllEvents);
        mCallout->removeFromSuperview();
        mCallout.reset();
    }
}

void MapView::placeAnnotationViews() {
    for (MapAnnotation* a : mAnnotations) {
        MapAnnotationView* view = viewForAnnotation(a);
        if (!view) continue;
        // The coordinate is asked for anew on each pass, so an annotation that has moved is picked
        // up at the next layout.
        Point p = convertCoordinateToPoint(a->coordinate());
        view->setCenter(Point{p.x + view->centerOffset().x, p.y + view->centerOffset().y});
    }
    // Comes last because the callout is positioned from the annotation view's new frame.
    placeCallout();
}

void MapView::placeCallout() {
    if (!mCallout || !mSelected) return;
    MapAnnotationView* view = viewForAnnotation(mSelected);
    if (!view) return;
    const Rect v = view->frame();
    Rect c = mCallout->frame();
    // Centres the callout so that its pointer touches the top of the annotation view: a middle of
    // 100 and a top of 200 put a 240 by 52 callout at -20, 148. It is not shifted to stay inside
    // the map.
    mCallout->setFrame(Rect(v.midX() - c.width() / 2, v.minY() - c.height(), c.width(), c.height()));
    bringSubviewToFront(mCallout.get());
}

void MapView::layoutSubviews() { placeAnnotationViews(); }

void MapView::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    context.setFillColor(kSea);
    context.fillRect(b);
    context.setStrokeColor(kGrid);
    context.setLineWidth(1);
    const double latStep = gridStep(mRegion.span.latitudeDelta), lonStep = gridStep(mRegion.span.longitudeDelta);
    const double south = mRegion.center.latitude - mRegion.span.latitudeDelta / 2;
    const double west = mRegion.center.longitude - mRegion.span.longitudeDelta / 2;
    context.beginPath();
    // Starting from a multiple of the step ties the lines to fixed degrees, so they travel with
    // the map. A southern edge of -70 with step 20 starts at -60.
    for (double lat = std::ceil(south / latStep) * latStep; lat <= south + mRegion.span.latitudeDelta; lat += latStep) {
        const double y = convertCoordinateToPoint({lat, mRegion.center.longitude}).y;
        context.moveTo(0, y);
        context.lineTo(b.width(), y);
    }
    for (double lon = std::ceil(west / lonStep) * lonStep; lon <= west + mRegion.span.longitudeDelta; lon += lonStep) {
        // Computed without wrapping, unlike convertCoordinateToPoint(): with all 360 degrees shown
        // around 0, the line at 180 belongs on the right edge, and wrapping would send it to the
        // left.
        const double x = b.width() / 2 + (lon - mRegion.center.longitude) / mRegion.span.longitudeDelta * b.width();
        context.moveTo(x, 0);
        context.lineTo(x, b.height());
    }
    context.strokePath();
}

void MapView::touchesBegan(const ViewTouches& touches, const ViewTouchEvent&) {
    if (touches.empty()) return;
    mDragging = true;
    mDragStart = touches.front()->locationInView(this);
    // Moves are measured from this fixed start rather than from the previous move, so nothing is
    // lost when the centre is held at a pole, and returning the finger returns the map.
    mDragCenter = mRegion.center;
}

void MapView::touchesMoved(const ViewTouches& touches, const ViewTouchEvent&) {
    if (!mDragging || touches.empty()) return;
    const Point p = touches.front()->locationInView(this);
    const Rect b = bounds();
    MapCoordinateRegion r = mRegion;
    // The signs make the map follow the finger: with 400 points for 20 degrees, dragging down 100
    // moves the centre 5 degrees north, and dragging right moves it west.
    r.center.latitude = mDragCenter.latitude + (p.y - mDragStart.y) / b.height() * mRegion.span.latitudeDelta;
    r.center.longitude = mDragCenter.longitude - (p.x - mDragStart.x) / b.width() * mRegion.span.longitudeDelta;
    mRegion = fitted(r);
    placeAnnotationViews();
}

void MapView::touchesEnded(const ViewTouches& touches, const ViewTouchEvent&) {
    if (!mDragging) return;
    mDragging = false;
    // Without a touch to read, the end counts as being at the start point, and so as a tap.
    const Point p = touches.empty() ? mDragStart : touches.front()->locationInView(this);
    if (p.x == mDragStart.x && p.y == mDragStart.y) {
        // A tap on the map closes the callout.
        if (mSelected) deselectAnnotation(mSelected, true);
        return;
    }
    // The moves themselves told the delegate nothing; this is the single report for the whole
    // drag.
    regionChanged(false);
}

}  // namespace gw
