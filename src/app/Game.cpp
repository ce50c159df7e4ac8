/*
 * Turns a set of options into a playable game: a Runtime is built on a store, a clock and a
 * language, then analytics, ads, physics and input are added to it as systems. The constructor's
 * order matters, since opening the store settles whether the run is read-only, and later steps
 * read preferences and services from the finished runtime. A runner then loads scenes and calls
 * frame() until it is done or the window closes. At the end progressNotKept() combines what
 * openStore() noted with a last attempt to write what is still held.
 */
#include "app/Game.h"

#include <cstdlib>
#include <mutex>

#include "ads/AdsSdkSystem.h"
#include "ads/AdsTypes.h"
#include "analytics/AnalyticsTypes.h"
#include "analytics/GameEvents.h"
#include "app/AssetsDirectory.h"
#include "app/LocaleDirectory.h"
#include "input/KeyBindings.h"
#include "input/PlayerInput.h"
#include "level/Manager.h"
#include "app/TracedPreferences.h"
#include "app/UserDirectories.h"
#include "dailyrewards/DailyRewardTypes.h"
#include "effects/EffectsTypes.h"
#include "extras/ControlBindings.h"
#include "extras/ExtrasKeys.h"
#include "extras/ExtrasTypes.h"
#include "frontend/FrontendTypes.h"
#include "level/LevelTypes.h"
#include "platform/Log.h"
#include "platform/MemoryPreferences.h"
#include "platform/PlatformTypes.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/SqlitePreferences.h"
#include "progress/GameClips.h"
#include "progress/ProgressTypes.h"

namespace tp::app {

// Fault switches of the simulated analytics SDK for reliability runs:
// TRAILPARK_ANALYTICS_FAULTS="log-event,check" makes LogEvent throw and the
// dependency check fault.
static analytics::AnalyticsSdkSettings analyticsSettingsFromEnvironment() {
    analytics::AnalyticsSdkSettings s;
    // An unset variable becomes an empty text, which skips the loop and leaves the settings at
    // their defaults.
    const char* env = std::getenv("TRAILPARK_ANALYTICS_FAULTS");
    std::string text = env ? env : "";
    size_t start = 0;
    // For "log-event,check" the first comma is at 9, so the word is the first nine characters and
    // start becomes 10; the next search finds no comma and takes the rest. Words are not trimmed,
    // so a blank after the comma makes an unknown fault. Empty words are passed over silently.
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "log-event") s.logEventThrows = true;
        else if (word == "check") s.checkThrows = true;
        else if (!word.empty()) Log::error("TRAILPARK_ANALYTICS_FAULTS: unknown fault '" + word + "' (log-event, check)");
        // Needed before the next step: npos + 1 wraps round to 0 and the text would be read from
        // the beginning forever.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return s;
}

GameOptions gameOptionsFrom(const CommandLine& cl) {
    // What is not copied here, such as headless, persistentStore and localeDir, keeps the default
    // given in GameOptions.
    GameOptions o;
    o.dataDir = cl.dataDir;
    o.assetsDir = cl.assetsDir;
    o.memoryMB = cl.memoryMB;
    o.offline = cl.offline;
    o.seed = cl.seed;
    o.adNetwork = cl.ads;
    o.language = cl.language;
    return o;
}

std::filesystem::path Game::defaultAssetsDir() { return AssetsDirectory::forThisProcess(); }

void registerAllTypes() {
    // The constructor of Game calls this every time, so a process that makes several games still
    // registers the types once.
    static std::once_flag once;
    std::call_once(once, [] {
        registerPlatformTypes();
        registerPhysicsTypes();
        trailpark::registerProgressTypes();
        trailpark::registerLevelTypes();
        registerAdsTypes();
        registerAnalyticsTypes();
        registerDailyRewardTypes();
        trailpark::registerFrontendTypes();
        trailpark::registerEffectsTypes();
        trailpark::registerExtrasTypes();
        // Stored bindings are checked against the names a window reports.
        trailpark::ControlBindings::checkNamesWith([](std::string_view name, bool pad) {
            return pad ? KeyBindings::knownPadButton(name) : KeyBindings::knownKey(name);
        });
    });
}

// Besides returning the store, this sets notKept_ and readOnly_, which the constructor and
// progressNotKept() read later. The result is null when no store could be opened.
std::unique_ptr<PreferencesStore> Game::openStore(const std::filesystem::path& dir) {
    if (auto readOnly = DataDirectory::readOnly(dir)) {
        // What was saved is played; nothing of this run can be kept.
        auto copy = std::make_unique<MemoryPreferences>();
        std::string why;
        // A failed read is logged and the run goes on with whatever the copy holds.
        if (!SqlitePreferences::readInto(dir / "prefs.sqlite", *copy, why)) Log::error(why);
        Log::warning(*readOnly + ": saved progress is played, but nothing of this run will be saved");
        notKept_ = *readOnly + ": nothing of this run was saved";
        readOnly_ = true;
        return copy;
    }
    std::string why;
    auto store = SqlitePreferences::open(dir / "prefs.sqlite", &why);
    if (!store) {
        Log::error("no preferences store could be opened; progress will not be kept");
        // The reason is kept for the end of the run, when progressNotKept() reports it; the game
        // itself still starts.
        notKept_ = why;
    }
    return store;
}

// More than a query: it retries held writes, so calling it can change what is on disk. An
// in-memory run has nothing to keep and reports nothing.
std::optional<std::string> Game::progressNotKept() {
    if (!options_.persistentStore) return std::nullopt;
    // A store that was read-only or never opened cannot be helped by a retry, so its reason is
    // returned at once.
    if (notKept_) return notKept_;
    Runtime& rt = *runtime_;
    // Preferences and held files are both retried before either is judged, so a problem with one
    // does not cost the other its last chance.
    if (rt.services().prefs().hasUnsavedWrites()) rt.services().prefs().saveUnsaved();
    if (!rt.services().heldFiles().empty()) rt.services().heldFiles().retry();
    // Asked again after the retry: what is still unsaved now counts as lost. If both kinds remain,
    // the preferences are the ones named.
    if (rt.services().prefs().hasUnsavedWrites())
        return "progress could not be saved in " + (rt.services().dataDir() / "prefs.sqlite").string() + " (is the disk full?)";
    if (!rt.services().heldFiles().empty()) return rt.services().heldFiles().files().front().string() + " could not be written (is the disk full?)";
    return std::nullopt;
}

// The parameter is moved from here, so the body must read options_ and not options.
Game::Game(GameOptions options) : options_(std::move(options)) {
    registerAllTypes();
    Runtime::Config cfg;
    cfg.assetsDir = options_.assetsDir.empty() ? defaultAssetsDir() : options_.assetsDir;
    // Without a persistent store neither the data directory nor the store is set in the
    // configuration, and the events directory below stays empty too.
    if (options_.persistentStore) {
        cfg.dataDir = DataDirectory::resolve(options_.dataDir.empty() ? std::nullopt
                                                                      : std::optional<std::filesystem::path>(options_.dataDir));
        cfg.prefs = openStore(cfg.dataDir);
        // The crash test's record of which writes returned.
        if (const char* trace = std::getenv("TRAILPARK_PREFS_TRACE"); trace && *trace && cfg.prefs)
            cfg.prefs = std::make_unique<TracedPreferences>(std::move(cfg.prefs), trace);
    }
    // Headless runs get a clock that is moved by hand, so game time does not depend on how fast
    // the machine is.
    if (options_.headless) cfg.clock = std::make_unique<ManualClock>();
    else cfg.clock = std::make_unique<SteadyClock>();
    runtime_ = std::make_unique<Runtime>(std::move(cfg));
    // openStore() ran before the runtime existed and could only set the flag; the refusal has to
    // wait until the services are there.
    if (readOnly_) runtime_->services().heldFiles().refuseAll();
    trailpark::registerGameClips(*runtime_);
    // Zero or less leaves the device's own figure in place.
    if (options_.memoryMB > 0) runtime_->services().system().overrideMemoryMB(options_.memoryMB);
    if (options_.offline) runtime_->services().system().network = NetworkLink::Offline;
    // A missing build list does not stop the construction; the error is logged and the remaining
    // services are still set up.
    if (auto err = runtime_->world().loader().loadBuildList()) Log::error(*err);
    // Has to follow the creation of the runtime, because the saved language and text size are read
    // from its preferences.
    chooseLanguage();
    auto analyticsSettings = analyticsSettingsFromEnvironment();
    analyticsSettings.settleEachFrame = options_.headless;
    analytics::AnalyticsContext context;
    context.appVersion = TRAILPARK_VERSION;
    context.platform = "linux";
    context.clock = [rt = runtime_.get()] { return rt->services().dateTime().now(); };
    // Headless runs are made again and again: their ids follow the seed.
    if (options_.headless) context.idSeed = options_.seed;
    context.store = &runtime_->services().prefs();
    std::filesystem::path eventsDir;
    // A named data directory keeps its events inside it, so such a run leaves the user's state
    // folder alone. With none named they go to that folder instead of beside the preferences.
    if (options_.persistentStore)
        eventsDir = options_.dataDir.empty() ? UserDirectories::events(UserDirectories::fromProcess())
                                             : runtime_->services().dataDir() / "events";
    analytics_ = std::make_shared<analytics::AnalyticsSdk>(eventsDir, analyticsSettings, std::move(context));
    // The current SDK is registered as a plain pointer; analytics_ is what owns it and keeps it
    // alive.
    analytics::AnalyticsSdk::setCurrent(analytics_.get());
    runtime_->services().addSystem(analytics_);
    GameEvents::followCoins(*runtime_);
    auto ads = std::make_shared<AdsSdkSystem>(*runtime_, options_.seed);
    // Bad ad settings are logged and do not stop the game from being made.
    if (auto err = ads->sdk().network().settings.applyAll(options_.adNetwork)) Log::error("ad network settings: " + *err);
    runtime_->services().addSystem(ads);
    runtime_->services().addSystem(std::make_shared<PhysicsSystem>());
    runtime_->services().addSystem(std::make_shared<PlayerInput>());
}

// --lang, else the saved choice, else in a window the system's language.
// Headless runs never read the environment, so they show the same texts everywhere.
void Game::chooseLanguage() {
    Words& words = runtime_->services().words();
    words.setDirectory(options_.localeDir.empty() ? LocaleDirectory::forThisProcess() : options_.localeDir);
    // Each later source is tried only while the text is still empty, so --lang beats the saved
    // choice without overwriting it.
    std::string want = options_.language;
    if (want.empty()) want = runtime_->services().prefs().getString(trailpark::extras::kLanguageKey, "");
    if (want.empty() && !options_.headless) want = Words::pick(LocaleDirectory::systemLanguages(), words.available());
    std::string error;
    if (!want.empty() && !words.use(want, &error)) Log::warning("language: " + error + "; English is shown");
    int size = runtime_->services().prefs().getInt(trailpark::extras::kTextSizeKey, 100);
    // Just two larger sizes are accepted: 125 gives 1.25 and 150 gives 1.5. Any other stored
    // number, 130 for example, falls back to 1.0.
    runtime_->services().system().textScale = (size == 125 || size == 150) ? float(size) / 100.0f : 1.0f;
}

Game::~Game() {
    // The teardown makes no lifecycle calls: a level left by quitting says so here.
    if (auto* level = trailpark::Manager::Instance.get()) level->reportLevelEnd("quit");
    // Objects may still talk to the SDKs while the scenes are torn down.
    runtime_.reset();
    // Released after the runtime on purpose: this reference keeps the SDK alive for objects that
    // are destroyed with the scenes.
    analytics_.reset();
}

std::optional<std::string> Game::start() { return runtime_->world().loadSceneNow("0"); }

std::optional<std::string> Game::loadVia0(const std::string& scene) {
    if (auto err = runtime_->world().loadSceneNow("0")) return err;
    // Goes to the runtime directly and not through frame(), so no window turn is taken between the
    // two loads.
    runtime_->frame();
    return runtime_->world().loadSceneNow(scene);
}

bool Game::frame() {
    // Once closed, the game stays closed: later calls return false without running the turn again.
    if (closed_) return false;
    if (!turn_) {
        runtime_->frame();
        return true;
    }
    // The turn reports whether the window is still open, so its answer is inverted for closed_.
    // Without a turn, the branch above never closes the game.
    closed_ = !turn_();
    return !closed_;
}

}  // namespace tp::app
