#pragma once
// What a template engine tells the one who runs it. Every operation has a default that does nothing.

#include <string>

#include "promo/template/MQTemplateTypes.h"

namespace gw {

class MQTemplateEngine;

struct MQTemplateError {
    static constexpr const char* kDomain = "MQTemplateEngineErrorDomain";
    enum Code : int {
        BlockStartedAndEnded = 0,
        BadBlockEnd = 1,         // stops the run
        UnknownName = 2,
        UnknownVariable = 3,
        NoEndMarkers = 4,
        BadResumeRange = 5,      // stops the run
        BlocksLeftOpen = 6,
        NoMatcher = 7,           // stops the run
        LoopLimit = 8,           // a loop ran past the iteration budget of one run and was ended
        WorkLimit = 9,           // the run used up its scanning or time budget; stops the run
    };
    int code = 0;
    std::string message;  // "Fatal Error: " in front when the run stops
};

class MQTemplateEngineDelegate {
public:
    virtual ~MQTemplateEngineDelegate() = default;
    virtual void templateEngineBlockStarted(MQTemplateEngine&, const MQTemplateBlock&) {}
    virtual void templateEngineBlockEnded(MQTemplateEngine&, const MQTemplateBlock&) {}
    virtual void templateEngineFinishedProcessingTemplate(MQTemplateEngine&) {}
    virtual void templateEngineEncounteredError(MQTemplateEngine&, const MQTemplateError&, bool /*isContinuing*/) {}
};

}  // namespace gw
