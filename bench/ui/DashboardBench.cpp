// Compositing a dashboard page over the game: a list of 20 rows under the navigation bar, in
// landscape at the window's scale, drawn into the overlay canvas once per frame. The reference is the
// same canvas covered by one full-screen picture, the least a frame with the dashboard up can cost;
// the ratio between them says what the dashboard's views add. `budget_share` is a frame's CPU time
// as a share of the 1/30 s frame.
//
// - the page scrolled by a point every frame (every row moves, as while the player drags the list):
//   the changing page;
// - the page composited every frame though nothing changed (each view's layer is kept while its
//   drawing stays the same);
// - the still page through the compositor's cache, as the screen draws an idle dashboard;
// - one full-screen picture drawn 1:1 into a fresh canvas, with no layer kept: what a picture that
//   maps onto the screen pixel for pixel costs.
//
// The pictures come from the game's assets/ (found beside the program or named by GW_BUNDLE_DIR); a
// run that cannot find them stops with an error rather than timing a page without its pictures.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/tables/GWTableStaticControllerHelper.h"

namespace gw {
namespace {

constexpr double kScale = 2;
constexpr double kFrame = 1.0 / 30;

// A picture of the game's assets; stops the run when it is missing.
Ref<Picture> requiredPicture(const std::string& name) {
    Ref<Picture> picture = GWImageLoader::loadImage(name);
    if (!picture) {
        std::fprintf(stderr, "ui_bench: cannot load %s: run it from the build tree (it looks for assets/ beside "
                     "and above the program) or set GW_BUNDLE_DIR to the assets folder\n", name.c_str());
        std::exit(1);
    }
    return picture;
}

// The process's CPU time, in seconds.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Sets `budget_share`: the CPU time a frame took, as a share of the 30 fps frame.
void reportBudgetShare(benchmark::State& state, double cpuStart) {
    if (state.iterations() > 0) state.counters["budget_share"] = (cpuSeconds() - cpuStart) / double(state.iterations()) / kFrame;
}

class RowCell : public GWTableCellHelper {
public:
    void onResourceChanged(Object* resource) override {
        textLabel()->setBackgroundColor(Color::clear());
        textLabel()->setFont(Font::boldSystem(15));
        textLabel()->setText(resource ? "Player " + std::to_string(reinterpret_cast<uintptr_t>(resource) % 997) : "");
    }
};

class Rows : public GWTableStaticControllerHelper {
public:
    Sections buildTableSectionDescriptions() override {
        auto page = GWPaginatedSeries::paginatedSeries();
        for (int i = 0; i < 20; ++i) page->addObject(make<Object>());
        return {GWTableSectionDescription::sectionWithTitle(std::string("Friends"), page)};
    }
    std::string getCellControllerNameFromSection(GWPaginatedSeries*, int) override { return "BenchRow"; }
    Ref<Object> getResourceFromSection(GWPaginatedSeries* page, int row) override { return page->objectAtIndex(size_t(row)); }
    Object* getService() override { return nullptr; }
    std::string getNoDataFoundMessage() override { return ""; }
    void onDataLoaded(GWPaginatedSeries*, bool) override {}
    std::string actionCellClassName() override { return "BenchRow"; }
    void actionPressedForTag(int, IndexPath) override {}
};

class LandscapeRoot : public ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override { return isLandscape(o); }
};

// The game's landscape screen with `content` over it.
struct Screen {
    explicit Screen(const Ref<View>& content) {
        Application::shared().reset();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        Application::shared().setStatusBarHidden(true);
        window = make<Window>();
        root = make<LandscapeRoot>();
        root->setWantsFullScreenLayout(true);
        window->addSubview(root->view());
        content->setFrame(Rect(0, 0, 480, 320));
        root->view()->addSubview(content);
        window->makeKeyAndVisible();
    }
    ~Screen() {
        window.reset();
        root.reset();
        Application::shared().reset();
    }
    Ref<Window> window;
    Ref<LandscapeRoot> root;
};

void BM_ReferenceFullScreenPicture(benchmark::State& state) {
    GWImageCache::initializeCache();
    auto picture = make<ImageView>(Rect(0, 0, 480, 320));
    picture->setImage(requiredPicture("GWTableCellDefaultBackground.png"));
    Screen screen(picture);
    Canvas canvas(int(480 * kScale), int(320 * kScale));
    double start = cpuSeconds();
    for (auto _ : state) {
        canvas.clear(Color::clear());
        Compositor::renderWindows(canvas, kScale);
        benchmark::DoNotOptimize(canvas.words());
    }
    reportBudgetShare(state, start);
    GWImageCache::shutdownCache();
}
BENCHMARK(BM_ReferenceFullScreenPicture)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureDrawnOneToOne(benchmark::State& state) {
    Ref<Picture> picture = Picture::withPixels(int(480 * kScale), int(320 * kScale),
                                               std::vector<uint8_t>(size_t(480 * kScale) * size_t(320 * kScale) * 4, 200));
    double start = cpuSeconds();
    for (auto _ : state) {
        Canvas canvas(int(480 * kScale), int(320 * kScale));
        GraphicsContext ctx(canvas, AffineTransform::scale(kScale, kScale));
        ctx.drawImage(*picture, Rect(0, 0, 480, 320));
        benchmark::DoNotOptimize(canvas.words());
    }
    reportBudgetShare(state, start);
}
BENCHMARK(BM_FullScreenPictureDrawnOneToOne)->Unit(benchmark::kMillisecond);

// The page of 20 rows under its navigation bar, on the game's screen, with the image cache up.
struct DashboardPage {
    DashboardPage() {
        GWImageCache::initializeCache();
        requiredPicture("GWTableCellDefaultBackground.png");
        ClassRegistry::registerClass("GWBenchRowCell", [] { return Ref<Object>(make<RowCell>()); });
        page = make<Rows>();
        nav = make<GWNavigationController>(page);
        page->setTitle("Friends");
        screen = std::make_unique<Screen>(Ref<View>(nav->view()));
        nav->viewWillAppear(false);
        nav->viewDidAppear(false);
    }
    ~DashboardPage() {
        screen.reset();
        nav.reset();
        page.reset();
        GWImageCache::shutdownCache();
    }
    Ref<Rows> page;
    Ref<GWNavigationController> nav;
    std::unique_ptr<Screen> screen;
};

void BM_DashboardPageOf20Rows(benchmark::State& state) {
    DashboardPage dashboard;
    Canvas canvas(int(480 * kScale), int(320 * kScale));
    double start = cpuSeconds();
    for (auto _ : state) {
        canvas.clear(Color::clear());
        Compositor::renderWindows(canvas, kScale);
        benchmark::DoNotOptimize(canvas.words());
    }
    reportBudgetShare(state, start);
    state.counters["rows_on_screen"] = double(dashboard.page->tableView()->indexPathsForVisibleRows().size());
}
BENCHMARK(BM_DashboardPageOf20Rows)->Unit(benchmark::kMillisecond);

void BM_ScrollingDashboardPageOf20Rows(benchmark::State& state) {
    DashboardPage dashboard;
    Canvas canvas(int(480 * kScale), int(320 * kScale));
    CompositorCache cache;
    TableView* table = dashboard.page->tableView();
    int64_t drawn = 0, frame = 0;
    double start = cpuSeconds();
    for (auto _ : state) {
        table->setContentOffset({0, double(++frame % 2)});
        drawn += Compositor::renderWindowsIfChanged(canvas, kScale, cache);
        benchmark::DoNotOptimize(canvas.words());
    }
    reportBudgetShare(state, start);
    state.counters["frames_drawn"] = double(drawn) / double(std::max<int64_t>(1, frame));
}
BENCHMARK(BM_ScrollingDashboardPageOf20Rows)->Unit(benchmark::kMillisecond);

// The same page standing still, as the screen draws it: the views' drawing is recorded each frame and
// the picture of the first frame is kept while the record stays the same.
void BM_StillDashboardPageOf20Rows(benchmark::State& state) {
    DashboardPage dashboard;
    Canvas canvas(int(480 * kScale), int(320 * kScale));
    CompositorCache cache;
    int64_t drawn = 0;
    for (auto _ : state) {
        drawn += Compositor::renderWindowsIfChanged(canvas, kScale, cache);
        benchmark::DoNotOptimize(canvas.words());
    }
    state.counters["frames_drawn"] = double(drawn);
}
BENCHMARK(BM_StillDashboardPageOf20Rows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw
