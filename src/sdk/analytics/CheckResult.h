#pragma once

namespace tp::analytics {

// Outcome of the dependency check. Everything but Ready means the SDK
// cannot be trusted to collect; the names are what the SDK prints.
enum class CheckResult {
    Ready,
    Disabled,
    Invalid,
    Missing,
    NoPermission,
    NeedsUpdate,
    Updating,
    Other,
};

inline const char* toString(CheckResult status) {
    switch (status) {
        case CheckResult::Ready: return "ready";
        case CheckResult::Disabled: return "disabled";
        case CheckResult::Invalid: return "invalid";
        case CheckResult::Missing: return "missing";
        case CheckResult::NoPermission: return "no permission";
        case CheckResult::NeedsUpdate: return "needs update";
        case CheckResult::Updating: return "updating";
        case CheckResult::Other: return "other";
    }
    return "other";
}

}  // namespace tp::analytics
