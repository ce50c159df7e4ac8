#pragma once
#include <cstdio>
#include <string>

#include "dailyrewards/DateTime.h"
#include "dailyrewards/ListenerList.h"
#include "dailyrewards/TimeSpan.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"

namespace tp {

// Singleton base of a calendar of type T: registers the first calendar
// created and owns the calendar's clock, `now`, which starts from the local
// date-time clock, advances with unscaled frame time while someone ticks it,
// and is read again from the clock on every resume of the app.
template <class T>
class DailyRewardsCore : public Component {
public:
    DateTime now;
    // (error, errorMessage), raised once the calendar has read its state.
    ListenerList<bool, const std::string&> onInitialize;
    bool isInitialized = false;

    static inline Ref<T> _instance;

    // The registered calendar; else the first shown one, which is registered;
    // else a new object carrying a new, empty calendar. Never null.
    static T* instance(Runtime& rt) {
        if (T* t = _instance.get()) return t;
        if (T* found = rt.world().findFirst<T>()) {
            _instance = found->template ref<T>();
            return found;
        }
        Object& holder = rt.world().createObject(std::string(T::kCreatedObjectName));
        T& made = holder.template attach<T>();
        _instance = made.template ref<T>();
        return &made;
    }

    void InitializeDate() {
        now = DateTime::fromClock(runtime().services().dateTime().now());
        isInitialized = true;
    }
    void RefreshTime() { now = DateTime::fromClock(runtime().services().dateTime().now()); }
    virtual void TickTime() {
        if (isInitialized) now += TimeSpan::fromSeconds(runtime().time().unscaledDeltaTime);
    }

    // "hh:mm:ss" from the span's hours (days dropped), minutes and seconds.
    static std::string GetFormattedTime(TimeSpan span) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", span.hours(), span.minutes(), span.seconds());
        return buf;
    }

    // The registration step: a second calendar is neither registered nor destroyed.
    void onCreate() override {
        if (!_instance) _instance = this->template ref<T>();
    }

    void onAppPause(bool pauseStatus) override {
        if (!pauseStatus) RefreshTime();
    }

    static void describe(TypeBuilder<DailyRewardsCore<T>>& t) {
        t.state("now", &DailyRewardsCore::now)
            .state("onInitialize", &DailyRewardsCore::onInitialize)
            .state("isInitialized", &DailyRewardsCore::isInitialized)
            .staticState("_instance", &DailyRewardsCore::_instance)
            .method("InitializeDate", &DailyRewardsCore::InitializeDate)
            .method("RefreshTime", &DailyRewardsCore::RefreshTime)
            .method("TickTime", &DailyRewardsCore::TickTime);
    }
};

}  // namespace tp
