#include "PageLog.h"

#include <easylogging++.h>

INITIALIZE_EASYLOGGINGPP

void PageLog(PageLogLevel level, const std::string& text)
{
    // Only looked up: registering it here would give it easylogging's default outputs.
    el::Logger* logger = el::Loggers::getLogger("trivial", false);
    if (logger == nullptr)
        return;
    const el::Level elLevel = level == PageLogLevel::Debug  ? el::Level::Debug
                              : level == PageLogLevel::Info ? el::Level::Info
                                                            : el::Level::Warning;
    el::base::Writer(elLevel, __FILE__, __LINE__, "PageLog").construct(logger) << text;
}
