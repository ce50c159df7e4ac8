#pragma once
#include <string>

namespace tp::ads {

// Error codes follow the SDK's load error codes (0 to 3); the rest are the
// show errors of full-screen ads.
enum class AdErrorCode {
    InternalError = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
    AdReused = 10,
    AdNotReady = 11,
    AppNotForeground = 12,
    AnotherAdShowing = 13,
    ShowFailed = 14,
};

// A load or show error. The game only passes the message to its diagnostic
// hook; tests read the code.
struct AdError {
    AdErrorCode code = AdErrorCode::InternalError;
    std::string message;

    int codeNumber() const { return static_cast<int>(code); }
    const std::string& text() const { return message; }
    std::string domain() const { return "tp.ads"; }
};

using LoadError = AdError;

}  // namespace tp::ads
