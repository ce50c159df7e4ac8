/*
 * Gates the game's events and passes them to the analytics SDK. The first handler created
 * registers itself, and on its first frame it starts the SDK's dependency check, whose
 * continuation turns collection on. Each Firebaselog overload tests InternetStatus, builds the
 * event name and log line, and leaves the rest to send, where SDK exceptions end. Hiding or
 * destroying a handler clears the shared registration.
 */
#include "analytics/FirebaseHandler.h"

#include <exception>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace tp {

Ref<FirebaseHandler> FirebaseHandler::instance;

namespace {

const char* kErrorPrefix = "Analytics: Error in Analytics: ";

// Runs on the SDK's worker thread: it may touch the SDK and the log only. The
// SDK joins its worker before it goes away, so the pointer outlives the call.
void onDependenciesChecked(analytics::AnalyticsSdk* sdk, const analytics::DependencyTask& task) {
    // Tested first, so that result() is read only from a task that finished without a fault.
    if (task.faulted()) {
        Log::error("Could not resolve all Firebase dependencies: " + task.errorText());
        return;
    }
    analytics::CheckResult status = task.result();
    if (status == analytics::CheckResult::Ready) {
        (void)sdk->defaultApp();
        sdk->setCollectionEnabled(true);
    } else {
        Log::error(std::string("Could not resolve all Firebase dependencies: ") + analytics::toString(status));
    }
}

}  // namespace

bool FirebaseHandler::InternetStatus() const {
    const SystemServices& sys = runtime().services().system();
    // A device reporting 1023 MB fails here whatever its network; 1024 MB goes on to the network
    // test.
    if (sys.systemMemoryMB() < kMinimumMemoryMB) return false;
    return sys.online();
}

void FirebaseHandler::Firebaselog(std::string Status) {
    if (!InternetStatus()) return;
    send(Status, "Analytics: " + Status);
}

void FirebaseHandler::Firebaselog(const std::string& ModeName, int levelNo, const std::string& LevelStatus) {
    if (!InternetStatus()) return;
    // For example "Desert", 3 and "failed" give the event Desert_3_failed.
    std::string modeLevel = ModeName + "_" + std::to_string(levelNo);
    send(modeLevel + "_" + LevelStatus, "Analytics: level_started" + modeLevel);
}

void FirebaseHandler::Firebaselog(const std::string& name, const analytics::EventParams& params) {
    if (!InternetStatus()) return;
    send(name, "Analytics: " + name, params);
}

void FirebaseHandler::ConsentGiven() {
    if (auto* sdk = analytics::AnalyticsSdk::current()) sdk->setConsentGiven();
}

void FirebaseHandler::send(const std::string& event, const std::string& logLine, const analytics::EventParams& params) {
    try {
        auto* sdk = analytics::AnalyticsSdk::current();
        // Without an SDK the event goes nowhere; saying it was sent would be a lie.
        if (!sdk) {
            Log::info(std::string(kErrorPrefix) + "no analytics SDK");
            return;
        }
        sdk->logEvent(event, params);
        // Reached only when logEvent did not throw, so a failed event is not logged as sent.
        Log::info(logLine);
    } catch (const std::exception& e) {
        Log::info(kErrorPrefix + std::string(e.what()));
    } catch (...) {
        // Catches what does not derive from std::exception, so that an analytics failure cannot
        // unwind into game code.
        Log::info(std::string(kErrorPrefix) + "unknown exception");
    }
}

void FirebaseHandler::onCreate() {
    // A later copy leaves a live registration alone.
    if (!instance) instance = ref<FirebaseHandler>();
}

void FirebaseHandler::onFirstFrame() {
    if (!InternetStatus()) return;
    auto* sdk = analytics::AnalyticsSdk::current();
    if (!sdk) {
        Log::warning("Analytics: no analytics SDK to start");
        return;
    }
    // The continuation captures the SDK and not this handler, because the handler may be destroyed
    // before the check completes.
    sdk->checkDependencies().then(
        [sdk](const analytics::DependencyTask& task) { onDependenciesChecked(sdk, task); });
}

// Whichever copy goes dark, the registration goes with it.
void FirebaseHandler::unregister() { instance.reset(); }

void FirebaseHandler::onHidden() { unregister(); }

void FirebaseHandler::onDestroyed() { unregister(); }

void FirebaseHandler::describe(TypeBuilder<FirebaseHandler>& t) {
    // The cast picks one of three overloads; the registry gets the one that takes just an event
    // name.
    t.staticState("instance", &FirebaseHandler::instance)
        .method("Firebaselog", static_cast<void (FirebaseHandler::*)(std::string)>(&FirebaseHandler::Firebaselog))
        .method("InternetStatus", &FirebaseHandler::InternetStatus);
}

}  // namespace tp
