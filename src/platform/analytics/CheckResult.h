#pragma once

namespace tp::analytics {

// Outcome of the dependency check. Everything but Available means the SDK
// cannot be trusted to collect; the names are what the SDK prints.
enum class CheckResult {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

inline const char* toString(CheckResult status) {
    switch (status) {
        case CheckResult::Available: return "Available";
        case CheckResult::UnavailableDisabled: return "UnavailableDisabled";
        case CheckResult::UnavailableInvalid: return "UnavailableInvalid";
        case CheckResult::UnavailableMissing: return "UnavailableMissing";
        case CheckResult::UnavailablePermission: return "UnavailablePermission";
        case CheckResult::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case CheckResult::UnavailableUpdating: return "UnavailableUpdating";
        case CheckResult::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

}  // namespace tp::analytics
