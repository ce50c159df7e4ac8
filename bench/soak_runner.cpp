// Soak run: plays LEVELS levels through the menus as the autoplay does, with
// the ad network's settings drawn at random at every screen change (no fill,
// long loads, failing shows, skipped rewards, the network gone), and reports
// every engine error, every stuck state (nothing on screen changed for 60 s of
// game time) and how the memory in use grows. bench/soak runs it under the
// sanitizers, so a leak is reported by LeakSanitizer at the end.
//   soak_runner [LEVELS] [SEED]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "ads/AdsSdkSystem.h"
#include "app/FrontendAutoplay.h"
#include "app/Game.h"
#include "level/Manager.h"
#include "platform/Button.h"
#include "platform/EngineSystem.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/TempDir.h"
#include "platform/World.h"
#include "progress/ProgressKeys.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kStuckSeconds = 60;
// Error lines the game writes on purpose in these flows.
const std::set<std::string> kExpectedErrors = {"Error! The player is trying to claim the same reward twice."};

// A value listed more than once is drawn more often: three of the five fill entries are "1", so
// fill is 1 in about three draws of five, and show is fail in about one of four.
std::string randomAds(std::mt19937& rng) {
    auto pick = [&](auto... options) {
        const char* all[] = {options...};
        return std::string(all[rng() % sizeof...(options)]);
    };
    return "all fill=" + pick("0", "0.3", "1", "1", "1") + " latency=" + pick("0.2", "1", "1", "5", "20") +
           " show=" + pick("ok", "ok", "ok", "fail") + " watch=" + pick("1", "3", "8") +
           " reward=" + pick("earn", "earn", "earn", "skip");
}

// The second number in statm is the resident size in pages. With 4096-byte pages each counts 4 KB,
// so 25,600 pages give 102,400 KB. A file that cannot be read gives 0.
long residentKB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Watches every frame: new ad settings at each screen change, and a stall
// when nothing a player sees (screen, vehicle, buttons, an ad) changes.
class SoakWatch : public tp::EngineSystem {
public:
    SoakWatch(std::mt19937& rng, std::ostream& out) : rng_(rng), out_(out) {}

    // The scene name is compared on each call, the fingerprint only on calls 30, 60, 90 and so on.
    // scene_ starts empty, so the first named scene draws settings too. since_ holds the game time
    // at which the last change was seen.
    void pumpEvents(tp::Runtime& rt) override {
        double now = rt.services().clock().now();
        const std::string& scene = rt.world().activeScene().name;
        if (scene != scene_) {
            scene_ = scene;
            redraw(rt);
        }
        if (++frame_ % 30 != 0) return;
        std::string seen = fingerprint(rt);
        if (seen != seen_) {
            seen_ = seen;
            since_ = now;
            reported_ = false;
        } else if (!reported_ && now - since_ > kStuckSeconds) {
            // Holds a stall to one count and one line however long it lasts; the next change seen
            // arms the report again.
            reported_ = true;
            ++stalls;
            out_ << "STUCK: nothing changed for " << kStuckSeconds << " s of game time: " << seen << std::endl;
        }
    }

    int stalls = 0;

private:
    void redraw(tp::Runtime& rt) {
        auto* ads = rt.services().system<tp::AdsSdkSystem>();
        // Drawn whether or not the ads system exists, so the random sequence does not depend on
        // it.
        std::string settings = randomAds(rng_);
        if (ads) ads->sdk().network().settings.applyAll(settings);
        // About one screen change in ten goes offline; the others set the link back to Local, so
        // an outage ends at the next draw that is not offline.
        bool offline = rng_() % 10 == 0;
        rt.services().system().network = offline ? tp::NetworkLink::Offline : tp::NetworkLink::Local;
        out_ << "  ads: " << settings << (offline ? ", offline" : "") << std::endl;
    }

    // Joins everything that counts as progress into one text. An absent manager, vehicle or ad
    // leaves out its part, so its coming or going is a change as well.
    static std::string fingerprint(tp::Runtime& rt) {
        std::ostringstream s;
        s << rt.world().activeScene().name;
        if (auto* m = trailpark::Manager::Instance.get()) {
            s << " check=" << m->check;
            if (auto* v = m->Player.get()) {
                auto p = v->transform().position();
                // Positions are cut to whole units: x at 12.3 and at 12.9 both read as 12, so
                // slight jitter does not pass for progress. Height is left out.
                s << " vehicle=" << int(p.x) << "," << int(p.z);
            }
        }
        if (auto* ads = rt.services().system<tp::AdsSdkSystem>())
            if (auto f = ads->sdk().currentFormat()) s << " ad=" << tp::ads::formatName(*f);
        int buttons = 0;
        for (auto* b : rt.world().findAll<tp::Button>())
            if (b->pressable()) ++buttons;
        s << " buttons=" << buttons << " timescale=" << rt.time().timeScale;
        return s.str();
    }

    std::mt19937& rng_;
    std::ostream& out_;
    std::string scene_, seen_;
    double since_ = 0;
    bool reported_ = false;
    long frame_ = 0;
};

// Counts the autoplay's per-level lines as they are written.
class LevelLines : public std::stringbuf {
public:
    explicit LevelLines(std::ostream& echo) : echo_(echo) {}
    int played = 0, completed = 0;
    std::map<std::string, int> notCompleted;

protected:
    // Runs when the stream is flushed, as std::endl does. Writers must flush whole lines: half a
    // line would be echoed with a newline and its rest taken for another line.
    int sync() override {
        std::string text = str();
        // Emptied at once, or the next flush would echo and count the same lines again.
        str("");
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) {
            echo_ << l << "\n";
            // With position 0, rfind matches only at the start of the line, so the indented "
            // ads:" lines and the "==" headings are echoed but not counted.
            if (l.rfind("level ", 0) != 0) continue;
            ++played;
            // The marker is 15 characters long and what follows is the reason: a line ending in
            // "NOT completed: no fuel" is counted under "no fuel".
            auto at = l.find("NOT completed: ");
            if (at == std::string::npos) ++completed;
            else ++notCompleted[l.substr(at + 15)];
        }
        echo_.flush();
        return 0;
    }

private:
    std::ostream& echo_;
};

}  // namespace

int main(int argc, char** argv) {
    int levels = argc > 1 ? std::atoi(argv[1]) : 200;
    uint32_t seed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
    std::mt19937 rng(seed);
    tp::Log::setEcho(false);
    LevelLines counter(std::cout);
    std::ostream out(&counter);
    auto started = Clock::now();

    std::map<std::string, int> errors;
    int stalls = 0, cycles = 0;
    long firstKB = 0, peakKB = 0;
    std::unique_ptr<tp::TempDir> dir;
    // Tested between cycles only, so the last cycle may go past LEVELS.
    while (counter.played < levels) {
        // One store until all sixteen levels are open, then a fresh install.
        if (!dir) dir = std::make_unique<tp::TempDir>("trailpark-soak");
        tp::app::GameOptions o;
        o.dataDir = dir->path();
        // Each game's seed comes from the run's one generator, so cycles differ while SEED still
        // determines them.
        o.seed = rng();
        o.adNetwork = randomAds(rng);
        bool allOpen = false;
        {
            // The block destroys the game before the store is dropped and the memory is read, so
            // residentKB() never measures a live game.
            tp::app::Game game(o);
            auto watch = std::make_shared<SoakWatch>(rng, out);
            game.runtime().services().addSystem(watch);
            out << "== cycle " << ++cycles << ", " << counter.played << " levels so far" << std::endl;
            tp::app::FrontendAutoplay player(game, out);
            player.run();
            // Lines not yet flushed are missing from counter.played, which the loop tests next.
            out.flush();
            stalls += watch->stalls;
            allOpen = game.runtime().services().prefs().getInt(trailpark::keys::UnlockLevel) >= 15;
            for (auto& l : tp::Log::lines())
                if (l.level == tp::LogLevel::Error && !kExpectedErrors.count(l.text)) ++errors[l.text];
            tp::Log::clear();
        }
        if (allOpen) dir.reset();
        long kb = residentKB();
        // Taken after the first cycle, so what is loaded once is not mistaken for growth; 0 means
        // not measured yet.
        if (!firstKB) firstKB = kb;
        peakKB = std::max(peakKB, kb);
        out << "  memory in use after cycle " << cycles << ": " << kb / 1024 << " MB" << std::endl;
    }

    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::cout << "\nsoak: " << counter.played << " levels played in " << cycles << " cycles (seed " << seed << "), "
              << counter.completed << " completed, in " << int(seconds) << " s\n";
    for (auto& [why, n] : counter.notCompleted) std::cout << "soak: not completed " << n << "x: " << why << "\n";
    std::cout << "soak: " << stalls << " stuck states (nothing changed for " << kStuckSeconds << " s of game time)\n";
    std::cout << "soak: " << errors.size() << " distinct engine errors\n";
    for (auto& [text, n] : errors) std::cout << "  " << n << "x " << text << "\n";
    std::cout << "soak: memory in use " << firstKB / 1024 << " MB after the first cycle, at most " << peakKB / 1024
              << " MB\n";
    // Levels not completed and growing memory are reported without failing the run; a stuck state
    // or an unexpected error gives exit status 1.
    return (stalls || !errors.empty()) ? 1 : 0;
}
