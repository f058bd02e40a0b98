#pragma once
// The phone's map view, drawn without tiles (there is no network for them): a plain equirectangular
// projection of the region shown (a sea-blue background with a graticule every so many degrees), the
// annotations placed by their coordinates through views the delegate makes, and a callout over the
// selected annotation with its title, subtitle and accessory views. The player drags to pan; the
// owner zooms by setting the region. The delegate hears region changes and the end of the first load
// (on the run loop's next turn after the map is first shown, as the phone reports it). Main thread
// only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace gw {

struct MapCoordinate {
    double latitude = 0;   // degrees, -90 to 90
    double longitude = 0;  // degrees, -180 to 180
};

struct MapCoordinateSpan {
    double latitudeDelta = 0;   // degrees
    double longitudeDelta = 0;  // degrees
};

struct MapCoordinateRegion {
    MapCoordinate center;
    MapCoordinateSpan span;
};

// The distance in metres between two places on the earth (great circle, mean radius).
double mapDistanceInMetres(const MapCoordinate& a, const MapCoordinate& b);

// What the map shows at a coordinate (the phone's annotation protocol).
class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual MapCoordinate coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

// The view of one annotation: its image (or its own subviews), centred on the annotation's point and
// moved by centerOffset. The map keeps it while the annotation is on the map.
class MapAnnotationView : public View {
public:
    // `annotation` is not retained (the map holds the annotation's owner's object); `reuseIdentifier`
    // names the kind for dequeueing.
    MapAnnotationView(MapAnnotation* annotation, std::string reuseIdentifier);

    MapAnnotation* annotation() const { return mAnnotation; }
    void setAnnotation(MapAnnotation* annotation) { mAnnotation = annotation; }
    const std::string& reuseIdentifier() const { return mReuseIdentifier; }
    Picture* image() const { return mImage.get(); }
    // Sets the image; the view takes the image's size.
    void setImage(const Ref<Picture>& image);
    Point centerOffset() const { return mCenterOffset; }
    void setCenterOffset(Point offset) { mCenterOffset = offset; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool canShowCallout() const { return mCanShowCallout; }
    void setCanShowCallout(bool show) { mCanShowCallout = show; }
    // Shown at the callout's sides while the view is selected (retained).
    View* leftCalloutAccessoryView() const { return mLeftAccessory.get(); }
    void setLeftCalloutAccessoryView(const Ref<View>& view) { mLeftAccessory = view; }
    View* rightCalloutAccessoryView() const { return mRightAccessory.get(); }
    void setRightCalloutAccessoryView(const Ref<View>& view) { mRightAccessory = view; }
    bool isSelected() const { return mSelected; }
    virtual void setSelected(bool selected, bool animated);

    void draw(GraphicsContext& context, const Rect& rect) override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    std::string className() const override { return "MapAnnotationView"; }

private:
    MapAnnotation* mAnnotation;  // not retained
    std::string mReuseIdentifier;
    Ref<Picture> mImage;
    Point mCenterOffset{0, 0};
    bool mEnabled = true, mCanShowCallout = false, mSelected = false;
    Ref<View> mLeftAccessory, mRightAccessory;
};

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for `annotation`; null: a plain pin.
    virtual Ref<MapAnnotationView> viewForAnnotation(MapView& map, MapAnnotation* annotation) {
        (void)map, (void)annotation;
        return nullptr;
    }
    virtual void regionDidChangeAnimated(MapView& map, bool animated) { (void)map, (void)animated; }
    virtual void didFinishLoadingMap(MapView& map) { (void)map; }
    // A control among a callout's accessory views was tapped.
    virtual void calloutAccessoryControlTapped(MapView& map, MapAnnotationView& view, Control& control) {
        (void)map, (void)view, (void)control;
    }
};

// The callout over a selected annotation.
class MapCalloutView : public View {
public:
    MapCalloutView();
    Label* titleLabel() const { return mTitle.get(); }
    Label* subtitleLabel() const { return mSubtitle.get(); }
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string className() const override { return "MapCalloutView"; }

private:
    Ref<Label> mTitle, mSubtitle;
};

class MapView : public View {
public:
    enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };

    explicit MapView(const Rect& frame = {});
    ~MapView() override;

    MapType mapType() const { return mMapType; }
    void setMapType(MapType type) { mMapType = type; }
    // Not retained; an owner that goes first clears it.
    MapViewDelegate* delegate() const { return mDelegate; }
    void setDelegate(MapViewDelegate* delegate) { mDelegate = delegate; }

    // The region shown. Setting it keeps the view's aspect (the wider of the two spans wins), clamps
    // to the globe and tells the delegate: at once, or when an animated change has ended (0.25 s).
    const MapCoordinateRegion& region() const { return mRegion; }
    void setRegion(const MapCoordinateRegion& region, bool animated);
    MapCoordinate centerCoordinate() const { return mRegion.center; }
    void setCenterCoordinate(const MapCoordinate& center, bool animated);

    // Annotations are held by their owners (not retained): remove them before they go.
    void addAnnotation(MapAnnotation* annotation);
    void addAnnotations(const std::vector<MapAnnotation*>& annotations);
    void removeAnnotation(MapAnnotation* annotation);
    void removeAnnotations(const std::vector<MapAnnotation*>& annotations);
    const std::vector<MapAnnotation*>& annotations() const { return mAnnotations; }
    // The view showing `annotation`, or null.
    MapAnnotationView* viewForAnnotation(MapAnnotation* annotation) const;
    // A view of kind `identifier` taken off the map earlier, or null.
    Ref<MapAnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);

    // Selection: the selected annotation's callout is shown.
    void selectAnnotation(MapAnnotation* annotation, bool animated);
    void deselectAnnotation(MapAnnotation* annotation, bool animated);
    MapAnnotation* selectedAnnotation() const { return mSelected; }
    MapCalloutView* calloutView() const { return mCallout.get(); }

    // Projection between coordinates and points of `view` (null: this view).
    Point convertCoordinateToPoint(const MapCoordinate& coordinate, const View* view = nullptr) const;
    MapCoordinate convertPointToCoordinate(Point point, const View* view = nullptr) const;

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void didMoveToWindow() override;
    void touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesMoved(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    std::string className() const override { return "MapView"; }

private:
    friend class MapAnnotationView;
    void placeAnnotationViews();
    void placeCallout();
    void regionChanged(bool animated);
    MapCoordinateRegion fitted(MapCoordinateRegion region) const;

    MapType mMapType = MapType::Standard;
    MapViewDelegate* mDelegate = nullptr;  // not retained
    MapCoordinateRegion mRegion{{0, 0}, {140, 140}};
    std::vector<MapAnnotation*> mAnnotations;                      // not retained
    std::map<MapAnnotation*, Ref<MapAnnotationView>> mViews;       // the views on the map
    std::map<std::string, std::vector<Ref<MapAnnotationView>>> mReusable;
    MapAnnotation* mSelected = nullptr;
    Ref<MapCalloutView> mCallout;
    bool mLoaded = false, mDragging = false;
    Point mDragStart{0, 0};
    MapCoordinate mDragCenter;
};

}  // namespace gw
