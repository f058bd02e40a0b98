#include "sdk/ui/forms/GWFormControllerHelper.h"

#include <algorithm>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/WindowGameweave.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/kernel/xml/GWXmlElement.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {
namespace {

std::string attribute(const GWXmlElement& element, const char* name) {
    const GWXmlElement::Attributes* attributes = element.getAttributes();
    if (!attributes) return {};
    auto it = attributes->find(name);
    return it == attributes->end() ? std::string() : std::string(it->second);
}

// Every `from` in `text` replaced by `to`, left to right.
std::string replaceAllInReason(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "&lt;", then "&gt;", then "&amp;" (last, so that "&amp;lt;" reads "&lt;").
std::string unescapeReason(std::string reason) {
    reason = replaceAllInReason(std::move(reason), "&lt;", "<");
    reason = replaceAllInReason(std::move(reason), "&gt;", ">");
    return replaceAllInReason(std::move(reason), "&amp;", "&");
}

}  // namespace

GWFormControllerHelper::~GWFormControllerHelper() = default;

void GWFormControllerHelper::registerActionsNow() { gwForgotToOverride(this, "registerActionsNow"); }
std::string GWFormControllerHelper::getFormSubmissionUrl() { gwForgotToOverride(this, "getFormSubmissionUrl"); }
std::string GWFormControllerHelper::singularResourceName() { gwForgotToOverride(this, "singularResourceName"); }
void GWFormControllerHelper::onFormSubmitted() { gwForgotToOverride(this, "onFormSubmitted"); }

void GWFormControllerHelper::registerAction(const GWDelegate& action, int tag) { mTagActions.emplace(tag, action); }

void GWFormControllerHelper::onTriggerAction(View& control) {
    auto it = mTagActions.find(control.tag());
    if (it != mTagActions.end()) it->second.invoke();
}

bool GWFormControllerHelper::canReceiveCallbacksNow() const { return navigationController() != nullptr; }

bool GWFormControllerHelper::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
    return o == GWDashboardHost::current().dashboardOrientation();
}

void GWFormControllerHelper::viewDidLoad() {
    // Replaces the plain page's own set-up: the form sizes its scroll container without a margin.
    mHttpService = GWDashboardHost::current().createHttpService();
    mTagActions.clear();
    registerActionsNow();
    mViewDataMap = new GWViewDataMap();
    populateViewDataMap(mViewDataMap.get());
    GWViewHelper::setAsDelegateForAllTextFields(this, this, view());
    GWViewHelper::setReturnKeyForAllTextFields(ReturnKeyType::Send, view());
    if (ScrollView* scroll = GWViewHelper::findFirstScrollView(view())) {
        mScrollContainerView = Ref<ScrollView>(scroll);
        scroll->setContentSize(GWViewHelper::sizeThatFitsTight(scroll));
    }
}

void GWFormControllerHelper::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    // Actions aimed at the form hold it (a delegate retains its target): kept until destruction, they
    // would be a retain cycle that kept the form alive for ever. They are dropped while it is off
    // screen (viewDidDisappear) and made again here.
    if (mTagActions.empty()) registerActionsNow();
}

void GWFormControllerHelper::viewDidAppear(bool animated) {
    auto& center = NotificationCenter::defaultCenter();
    if (!mShowObserver)
        mShowObserver = center.observe(Keyboard::kDidShowNotification, nullptr,
                                       [this](const Notification& n) {
                                           if (handlesKeyboardNotifications()) keyboardDidShow(n);
                                       });
    if (!mHideObserver)
        mHideObserver = center.observe(Keyboard::kDidHideNotification, nullptr,
                                       [this](const Notification&) {
                                           if (handlesKeyboardNotifications()) keyboardDidHide();
                                       });
    GWViewController::viewDidAppear(animated);
}

void GWFormControllerHelper::viewWillDisappear(bool animated) {
    if (mHttpService) mHttpService->cancelAllRequests();
    GWViewHelper::resignFirstResponder(view());
    GWViewController::viewWillDisappear(animated);
}

void GWFormControllerHelper::viewDidDisappear(bool animated) {
    GWViewController::viewDidDisappear(animated);
    mShowObserver.reset();
    mHideObserver.reset();
    hideLoadingScreen();
    // The tag actions retain the form: dropped here so that a form taken off the stack is freed (see
    // viewWillAppear).
    mTagActions.clear();
}

void GWFormControllerHelper::onSubmitForm(View*) {
    if (mIsSubmitting) return;
    if (shouldShowLoadingScreenWhileSubmitting()) showLoadingScreen();
    if (shouldDismissKeyboardWhenSubmitting()) GWViewHelper::resignFirstResponder(view());
    mIsSubmitting = true;
    submitForm();
}

void GWFormControllerHelper::submitForm() {
    GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter());
    {
        std::string scope = singularResourceName();
        GWISerializer::Scope fields(writer.get(), scope.c_str());
        GWViewDataGetter(view(), mViewDataMap.get()).serialize(writer.get());
    }
    addHiddenParameters(writer.get());
    onBeforeFormSubmitted();
    GWDashboardHost::current().performAction(getFormSubmissionUrl(), *writer, getHTTPMethod(),
                                             GWDelegate(this, &GWFormControllerHelper::requestResponded),
                                             GWDelegate(this, &GWFormControllerHelper::requestErrored), getRequestType(),
                                             getLoadingScreenText(), shouldUseOAuth());
}

void GWFormControllerHelper::requestResponded(Object*) {
    hideLoadingScreen();
    onFormSubmitted();
    mIsSubmitting = false;
}

std::string GWFormControllerHelper::errorMessageFromReply(const std::vector<uint8_t>& reply) {
    std::string message;
    if (reply.empty()) return message;
    Ref<GWXmlDocument> doc = GWXmlDocument::xmlDocumentWithData(reply);
    if (!doc || !doc->pushNextUnreadScopeWithNameIfAvailable("errors")) return message;
    while (GWPointer<GWXmlElement> element = doc->readNextElement()) {
        const std::string field = attribute(*element, "field");
        std::string reason = attribute(*element, "reason");
        // An error with neither attribute carries its text as its value (the server's plain refusals,
        // "<errors><error>Not found</error></errors>"): read as field and reason it would make the line
        // "- : ", an alert that drops the server's words and tells the player nothing.
        if (field.empty() && reason.empty()) {
            if (!element->getValue().empty()) message.append(element->getValue()).append("\n");
            continue;
        }
        // The server escapes the reason's markup once more inside the attribute.
        reason = unescapeReason(std::move(reason));
        message += field == "base" ? reason + "\n" : "- " + field + ": " + reason + "\n";
    }
    doc->popScope();
    return message;
}

void GWFormControllerHelper::requestErrored(GWRequestFailure* failure) {
    hideLoadingScreen();
    onPresentingErrorDialog();
    std::string message = failure ? errorMessageFromReply(failure->replyData) : std::string();
    if (message.empty()) {
        // Without the server's own words the message is the request's error: its text, then where it
        // arose and its number ("The server refused the request. (HTTP[500])"). An action that was
        // refused before any request went out (failure null) has no error to show: an empty alert
        // would tell the player nothing, so it says to try again.
        message = failure ? failure->errorDescription + " (" + failure->errorDomain + "[" + std::to_string(failure->errorCode) + "])"
                          : std::string(kNotSentMessage);
    }
    mIsSubmitting = false;
    presentFormError(message, failure);
}

bool GWFormControllerHelper::isToldByRequestFlow(const GWRequestFailure* failure) {
    // A request of type 3 runs no flow.
    if (!failure || failure->errorDomain != "HTTP" || getRequestType() == 3) return false;
    // The extended-credentials flow asks the player and sends the form again, whose answer comes then:
    // an alert now would tell the player of a failure that is being mended.
    return failure->errorCode == 430;
}

void GWFormControllerHelper::presentFormError(const std::string& message, GWRequestFailure* failure) {
    if (isToldByRequestFlow(failure)) return;
    // The server's own field errors take "Ok", a failure without them "Ok.".
    const bool listed = failure && !errorMessageFromReply(failure->replyData).empty();
    auto alert = make<AlertView>("Oops! There was a problem:", message, nullptr, listed ? "Ok" : "Ok.", std::vector<std::string>{});
    alert->show();
}

void GWFormControllerHelper::textFieldDidBeginEditing(TextField& field) {
    mActiveTextField = &field;
    scrollToActiveTextField();
}

void GWFormControllerHelper::textFieldDidEndEditing(TextField& field) {
    if (mActiveTextField == &field) mActiveTextField = nullptr;
}

void GWFormControllerHelper::textViewDidBeginEditing(TextView& text) {
    mActiveTextField = &text;
    scrollToActiveTextField();
}

void GWFormControllerHelper::textViewDidEndEditing(TextView& text) {
    if (mActiveTextField == &text) mActiveTextField = nullptr;
}

bool GWFormControllerHelper::textFieldShouldReturn(TextField& field) {
    View* next = GWViewHelper::findViewByTag(view(), field.tag() + 1);
    if (dynamic_cast<TextField*>(next) || dynamic_cast<TextView*>(next)) next->becomeFirstResponder();
    else if (next) field.resignFirstResponder();
    else onSubmitForm(&field);
    return true;
}

void GWFormControllerHelper::scrollToActiveTextField() {
    GWViewHelper::scrollFieldIntoView(mScrollContainerView.get(), mActiveTextField);
}

void GWFormControllerHelper::keyboardDidShow(const Notification& n) {
    if (mIsKeyboardShown) return;
    if (!GWDashboardHost::current().isLargeScreen() && mScrollContainerView) {
        View* top = mScrollContainerView.get();
        while (top->superview() && top->superview()->superview()) top = top->superview();
        double keyboard = WindowGameweave::GWgetKeyboardSize(n.userInfo).height;
        Rect f = mScrollContainerView->frame();
        mViewHeightWithoutKeyboard = f.height();
        double originInTop = mScrollContainerView->convertPointTo({0, 0}, top).y;
        ViewAnimation::begin("formKeyboard");
        ViewAnimation::setDuration(0.3);
        // What the keyboard leaves uncovered. (Not below 0: a keyboard taller than the room under the
        // container's top would give it a negative height.)
        const double uncovered = std::max(0.0, top->bounds().height() - keyboard - originInTop);
        mScrollContainerView->setFrame(Rect(f.x(), f.y(), f.width(), uncovered));
        ViewAnimation::commit();
        scrollToActiveTextField();
    }
    mIsKeyboardShown = true;
}

void GWFormControllerHelper::keyboardDidHide() {
    if (!mIsKeyboardShown) return;
    if (!GWDashboardHost::current().isLargeScreen() && mScrollContainerView) {
        Rect f = mScrollContainerView->frame();
        ViewAnimation::begin("formKeyboard");
        ViewAnimation::setDuration(0.3);
        mScrollContainerView->setFrame(Rect(f.x(), f.y(), f.width(), mViewHeightWithoutKeyboard));
        ViewAnimation::commit();
    }
    mIsKeyboardShown = false;
}

}  // namespace gw
