// A window showing the social pages' text entries for a person (or xdotool under Xvfb) to type into:
// the new-thread form (subject and body) or, with "conversation", a conversation's message box, or
// with "chat", a chat room's message box. What the entries hold is printed when the window closes,
// so a script can check that the window's keyboard reached them. Not shipped; no server is needed
// to type.
//
//   social_pages_window [form|conversation|chat] [seconds before it closes itself]

#include <GLES/gl.h>

#include <cstdio>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/media/DrawingSurface.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenBridge.h"
#include "platform/ui/Window.h"
#include "sdk/dashboard/social/GWSocialClasses.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/chat/GWChatRoomController.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/forums/GWPostNewMessage.h"
#include "sdk/ui/navigation/GWNavigationController.h"

using namespace gw;

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "form";
    std::string error;
    SurfaceOptions options;
    options.backend = SurfaceOptions::Choice::Window;
    options.title = "Brainloaf social pages";
    std::unique_ptr<DrawingSurface> surface = DrawingSurface::open(options, &error);
    if (!surface) {
        std::fprintf(stderr, "social_pages_window: %s\n", error.c_str());
        return 1;
    }
    registerDashboardSocialClasses();
    Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    Application::shared().setStatusBarHidden(true);

    Ref<ViewController> page;
    Ref<GWPostNewMessage> form;
    Ref<GWConversationController> conversation;
    Ref<GWChatRoomController> chat;
    if (what == "conversation") {
        auto other = make<GWUser>();
        other->setResourceId("3");
        other->setName("Ann");
        page = conversation = GWConversationController::conversationWithId(std::string("1"), other);
    } else if (what == "chat") {
        page = chat = make<GWChatRoomController>();
    } else {
        page = form = GWPostNewMessage::postNewMessageInTopic(nullptr);
    }
    auto window = make<Window>();
    auto nav = make<GWNavigationController>(page);
    nav->view()->setFrame(Rect(0, 0, 480, 320));
    window->addSubview(nav->view());
    window->makeKeyAndVisible();
    ScreenBridge bridge(*surface);
    // No server answers here: the conversation's first load never ends, so its veil goes at once.
    if (conversation) nav->hideLoadingIndicator();

    auto& loop = RunLoop::main();
    Ref<Timer> frames = loop.scheduleTimer(1.0 / 30, true, [&](Timer&) {
        if (!surface->pumpEvents()) return loop.stop();
        surface->beginFrame();
        glClearColor(0.2f, 0.45f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        surface->present();
    });
    Ref<Timer> closing;
    if (argc > 2) closing = loop.scheduleTimer(std::stod(argv[2]), false, [&](Timer&) { loop.stop(); });
    loop.run();
    frames->invalidate();

    if (form) std::printf("subject=%s\nbody=%s\n", form->subjectField()->text().c_str(), form->bodyField()->text().c_str());
    if (conversation) std::printf("message=%s\n", conversation->messageBox()->messageField()->text().c_str());
    if (chat && chat->messageBox()) std::printf("message=%s\n", chat->messageBox()->textEntryField()->text().c_str());
    return 0;
}
