#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"
#include "sdk/analytics/EventParams.h"

namespace tp {

// The analytics singleton: starts the analytics SDK when it first runs and
// hands the game's events to it while the network test passes. Events that
// fail the test are dropped, not queued. Main thread only.
class FirebaseHandler : public Component {
public:
    static constexpr int kMinimumMemoryMB = 1024;

    // The registered handler; empty when none is. Senders test it first.
    static Ref<FirebaseHandler> instance;

    // Logs the event named Status. Never throws.
    void Firebaselog(std::string Status);
    // Logs ModeName_levelNo_LevelStatus. Never throws.
    void Firebaselog(const std::string& ModeName, int levelNo, const std::string& LevelStatus);
    // An event of our own with typed parameters, under the same network test.
    // Never throws.
    void Firebaselog(const std::string& name, const analytics::EventParams& params);

    // The player accepted the consent panel (now or at an earlier start): the
    // SDK may keep events from now on. Nothing is written before.
    static void ConsentGiven();

    // At least 1024 MB of memory and a reachable network, tested afresh on every call.
    bool InternetStatus() const;

    void onCreate() override;
    void onFirstFrame() override;
    void onHidden() override;
    void onDestroyed() override;

    static void describe(TypeBuilder<FirebaseHandler>& t);

private:
    // Hands one event to the SDK and writes logLine once it was taken.
    void send(const std::string& event, const std::string& logLine, const analytics::EventParams& params = {});
    void unregister();
};

}  // namespace tp
