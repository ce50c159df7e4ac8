/*
 * Finds a component by its type name, then calls a method or writes a field on it by name, so
 * callers need no header of the ad, analytics or reward modules. The request helpers at the end
 * share that path: find first, then call or set on what was found. A component that is not found
 * is passed over silently, while a missing member or an unfitting argument is logged and gives
 * false.
 */
#include "level/LevelServices.h"

#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

namespace {

// The held type must match exactly, with one exception: a float parameter also takes an int. An
// int parameter refuses a float.
bool fits(tp::ArgKind kind, const tp::Value& v) {
    switch (kind) {
        case tp::ArgKind::None: return std::holds_alternative<std::monostate>(v);
        case tp::ArgKind::Int: return std::holds_alternative<int>(v);
        case tp::ArgKind::Float: return std::holds_alternative<float>(v) || std::holds_alternative<int>(v);
        case tp::ArgKind::Bool: return std::holds_alternative<bool>(v);
        case tp::ArgKind::String: return std::holds_alternative<std::string>(v);
        case tp::ArgKind::Object: return std::holds_alternative<tp::Ref<tp::Object>>(v);
    }
    return false;
}

// Reported once per member, so a mismatch between modules is seen but does
// not flood the log every frame.
void mismatch(const std::string& what) {
    // Kept for the whole run of the program, so a message told in one level is not repeated in the
    // next.
    static std::vector<std::string> told;
    for (auto& t : told)
        if (t == what) return;
    told.push_back(what);
    tp::Log::warning("level services: " + what);
}

}  // namespace

tp::Component* LevelServices::find(tp::Runtime& rt, std::string_view typeName) {
    const tp::TypeInfo* type = tp::TypeRegistry::instance().find(typeName);
    if (!type || !type->isComponent) return nullptr;
    tp::Component* any = nullptr;
    tp::Component* shown = nullptr;
    // The walk ends at the first shown and enabled instance. The first instance of any state is
    // remembered too, because the singleton field below can be read through a hidden one.
    rt.forEachComponent(true, [&](tp::Component& c) {
        if (!type->isInstance(c)) return false;
        if (!any) any = &c;
        if (c.isShownAndEnabled()) shown = &c;
        return shown != nullptr;
    });
    if (!any) return nullptr;
    // The singleton field is read through a live component, so a static and a
    // plain member are reached the same way.
    for (const char* name : {"Instance", "instance"}) {
        const tp::FieldInfo* f = type->field(name);
        // Once such a field exists its value is final: an empty singleton does not fall back to
        // the shown component.
        if (f && f->type->kind == tp::FieldKind::ComponentRef) return f->type->component(f->address(type->self(*any)));
    }
    return shown;
}

bool LevelServices::call(tp::Component& c, std::string_view method, const tp::Value& arg) {
    const tp::TypeInfo* type = c.typeInfo();
    const tp::MethodInfo* m = type ? type->method(method) : nullptr;
    if (!m) {
        mismatch(std::string(c.typeName()) + " has no method " + std::string(method));
        return false;
    }
    if (!fits(m->arg, arg)) {
        mismatch(std::string(c.typeName()) + "." + std::string(method) + " takes another argument");
        return false;
    }
    m->call(c, arg);
    return true;
}

bool LevelServices::set(tp::Component& c, std::string_view path, const tp::Value& value) {
    const tp::TypeInfo* type = c.typeInfo();
    void* self = type ? type->self(c) : nullptr;
    std::string_view rest = path;
    // Each round goes one record deeper: for "a.b.c" it steps into a, then into b, and writes c in
    // the last round, when no dot is left.
    while (type && self) {
        auto dot = rest.find('.');
        const tp::FieldInfo* f = type->field(rest.substr(0, dot));
        if (!f) break;
        void* addr = f->address(self);
        if (dot == std::string_view::npos) {
            if (f->type->set(addr, value)) return true;
            break;
        }
        // A null record type ends the loop, and the path is then reported as not settable.
        type = f->type->record();
        self = addr;
        rest = rest.substr(dot + 1);
    }
    mismatch(std::string(c.typeName()) + " has no settable field " + std::string(path));
    return false;
}

void LevelServices::requestInterstitial(tp::Runtime& rt) {
    if (auto* ads = find(rt, "AdsManager")) {
        set(*ads, "IsShowLoading", true);
        // The flag is set first so that it is already in place when the ad call runs.
        call(*ads, "ShowInterstitialAd");
    }
}

void LevelServices::setInterstitialUnitId(tp::Runtime& rt, const std::string& id) {
    if (auto* ads = find(rt, "AdsManager")) set(*ads, "googleAdmob.AdmobinterstitalIds.AdmobInterstitalID", id);
}

void LevelServices::showRewardedInterstitial(tp::Runtime& rt, const std::string& tag) {
    if (auto* trigger = find(rt, "ShowInterstitialRewardedAd")) call(*trigger, "ShowAd", tag);
}

void LevelServices::showRewarded(tp::Runtime& rt, const std::string& tag) {
    if (auto* trigger = find(rt, "ShowRewardedAd")) call(*trigger, "ShowAd", tag);
}

void LevelServices::logEvent(tp::Runtime& rt, const std::string& event) {
    if (auto* analytics = find(rt, "FirebaseHandler")) call(*analytics, "Firebaselog", event);
}

void LevelServices::startDoubleReward(tp::Runtime& rt) {
    if (auto* timer = find(rt, "DoubleRewardTimer")) call(*timer, "LevelDoubleReward");
}

}  // namespace trailpark
