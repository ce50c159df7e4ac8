#pragma once
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace tp {
class Component;
class Runtime;
}  // namespace tp

namespace trailpark {

// The level's way to the ads manager, the ad triggers, the analytics
// singleton and the doubled-reward timer. Those modules land separately, so
// they are looked up by registered type name at the moment of the call and
// reached through the registry's fields and methods. When a type, its
// singleton or the member is missing, the step is skipped: the same rule the
// game applies to any singleton that does not exist.
class LevelServices {
public:
    // The singleton of a type: its static "Instance" / "instance" when the type
    // has one (empty while unregistered), else its first live, shown component.
    static tp::Component* find(tp::Runtime& rt, std::string_view type);

    // A registered method by name; the argument must fit its parameter.
    static bool call(tp::Component& c, std::string_view method, const tp::Value& arg = {});
    // A field by dotted path through nested records ("a.b.c").
    static bool set(tp::Component& c, std::string_view path, const tp::Value& value);

    // AdsManager: show the loading overlay from the start, then an interstitial.
    static void requestInterstitial(tp::Runtime& rt);
    // AdsManager: the interstitial unit id the next loads use.
    static void setInterstitialUnitId(tp::Runtime& rt, const std::string& id);
    // ShowInterstitialRewardedAd: a rewarded interstitial paying under the tag.
    static void showRewardedInterstitial(tp::Runtime& rt, const std::string& tag);
    // ShowRewardedAd: a rewarded ad paying under the tag.
    static void showRewarded(tp::Runtime& rt, const std::string& tag);
    // FirebaseHandler: one analytics event.
    static void logEvent(tp::Runtime& rt, const std::string& event);
    // DoubleRewardTimer: the doubled-reward count of the completion panel.
    static void startDoubleReward(tp::Runtime& rt);
};

}  // namespace trailpark
