#pragma once
#include <functional>
#include <string>

#include "platform/Math.h"

namespace tp {

enum class NetworkLink { Offline, Mobile, Local };

// Whether the screen may dim and lock while the game runs.
enum class ScreenSleep { SystemSetting, Never };

struct QualitySettings {
    int level = 3;
    int textureLimit = 0;  // 0 full resolution, 1 half, 2 quarter
    int shadows = 2;       // 0 off, 1 hard, 2 soft
    int particleRayBudget = 64;
};

struct PointerState {
    bool down = false;
    Vec2 position{0.0f};  // canvas units
};

// Device facts and switches the game reads and sets. Plain data the runners
// fill; the window client reads screen and quality from here.
class SystemServices {
public:
    SystemServices();

    int systemMemoryMB() const { return memoryOverrideMB_ > 0 ? memoryOverrideMB_ : detectedMemoryMB_; }
    void overrideMemoryMB(int mb) { memoryOverrideMB_ = mb; }

    NetworkLink network = NetworkLink::Local;
    bool online() const { return network != NetworkLink::Offline; }

    QualitySettings quality;
    int screenWidth = 1280;
    int screenHeight = 720;
    // The player's text size: 1, 1.25 or 1.5 times every text and the controls around it.
    float textScale = 1;
    ScreenSleep screenSleep = ScreenSleep::SystemSetting;  // until the game asks
    int targetFrameRate = -1;
    PointerState pointer;

    // Only http and https links are opened; anything else is refused and logged.
    bool openURL(const std::string& url);
    std::function<void(const std::string&)> linkOpener;  // set by the runner
    std::vector<std::string> openedLinks;

    void quit() { quitRequested = true; }
    bool quitRequested = false;

private:
    int detectedMemoryMB_ = 4096;
    int memoryOverrideMB_ = 0;
};

bool isWebLink(const std::string& url);

}  // namespace tp
