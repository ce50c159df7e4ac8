/*
 * Paints the ads SDK's current banners and full-screen ad into an ImGui draw list, and decides
 * whether a pointer press or release belongs to an ad. Drawing and hit testing share the same
 * rectangle helpers, so callers must pass the same size and spots to both for what is seen to
 * match what is pressed. A press during a full-screen ad is remembered in two flags, and the
 * following release turns it into a dismissal, a click or nothing.
 */
#include "app/client/AdPresenter.h"

#include <cmath>

#include "input/AdCard.h"
#include "input/AdPlacement.h"
#include "app/client/UiRenderer.h"

namespace tp::client {

using ads::AdFormat;
using ads::AdsSdk;

// Height over kScreenHeightDp gives pixels per dp, so banners scale with the screen's height and
// not its width.
ScreenRect AdPresenter::bannerRect(const AdsSdk::BannerPresentation& b, int w, int h) {
    return app::AdPlacement::at(b, b.position, float(h) / app::AdPlacement::kScreenHeightDp, w, h);
}

// A non-null list is final even when empty: the SDK's own banners are consulted only for null.
// Spots not marked shown are dropped, so they are neither drawn nor able to take the pointer.
std::vector<UiLayout::AdSpot> AdPresenter::shown(const std::vector<UiLayout::AdSpot>* spots, int w, int h) {
    std::vector<UiLayout::AdSpot> out;
    if (spots) {
        for (const auto& s : *spots)
            if (s.shown) out.push_back(s);
        return out;
    }
    if (auto* sdk = AdsSdk::current())
        for (const auto& b : sdk->visibleBanners()) out.push_back({b.format, bannerRect(b, w, h), true});
    return out;
}

// Sized from the shorter side and set in from the top right corner. At 1920 x 1080 the side is
// 118.8 and the margin 47.52, so x runs from 1753.68 to 1872.48 and y from 47.52 to 166.32.
ScreenRect AdPresenter::closeButtonRect(int w, int h) {
    float s = std::min(float(w), float(h)) * 0.11f;
    float margin = s * 0.4f;
    return {{float(w) - margin - s, margin}, {float(w) - margin, margin + s}};
}

bool AdPresenter::fullScreenShowing() const {
    auto* sdk = AdsSdk::current();
    return sdk && sdk->presentation().has_value();
}

// Later shapes cover earlier ones, so the order here is the stacking order: banners, the opaque
// backdrop, the card and its contents, then the close control.
void AdPresenter::draw(ImDrawList& list, const UiRenderer& ui, int w, int h, const Settings* settings,
                       const std::vector<UiLayout::AdSpot>* spots,
                       const Words* given) const {
    static const Words english;
    const Words& words = given ? *given : english;
    auto* sdk = AdsSdk::current();
    if (!sdk) return;
    float W = float(w), H = float(h);
    float u = H / 1080.0f;
    for (const auto& b : shown(spots, w, h)) {
        const ScreenRect& r = b.rect;
        list.AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), IM_COL32(250, 250, 245, 255));
        list.AddRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), IM_COL32(60, 120, 200, 255), 0, 0, 2);
        std::string label = b.format == AdFormat::MediumRectangle ? words.tr("Ad · Medium rectangle") : words.tr("Ad · Banner");
        ui.drawText(list, label, r, std::min(r.size().y * 0.35f, 40 * u), IM_COL32(40, 60, 90, 255), "center", false);
    }
    auto p = sdk->presentation();
    if (!p) return;
    // Sized by the shorter side, so the card keeps its shape in portrait too.
    float k = std::min(W / 1920.0f, H / 1080.0f);
    list.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(W, H), IM_COL32(30, 40, 80, 255), IM_COL32(60, 30, 90, 255),
                                 IM_COL32(20, 20, 40, 255), IM_COL32(20, 30, 50, 255));
    // At 1920 x 1080 the first term of each min wins, giving half sizes of 768 and 388.8. At 1080
    // x 1920 k is 0.5625, and the height takes the second term, about 278, instead of 691.
    glm::vec2 mid(W / 2, H / 2), half(std::min(W * 0.4f, 620 * k * 1.5f), std::min(H * 0.36f, 330 * k * 1.5f));
    ScreenRect card{mid - half, mid + half};
    // The card is 1000 units high at any size, so offsets and text sizes below are in thousandths
    // of its height. Its width in units varies with the screen's shape.
    float v = (card.max.y - card.min.y) / 1000.0f;  // card units
    list.AddRectFilled(ImVec2(card.min.x, card.min.y + 14 * v), ImVec2(card.max.x, card.max.y + 14 * v), IM_COL32(0, 0, 0, 90), 50 * v);
    list.AddRectFilled(ImVec2(card.min.x, card.min.y), ImVec2(card.max.x, card.max.y), IM_COL32(250, 248, 240, 255), 50 * v);
    ScreenRect badge{{card.min.x + 40 * v, card.min.y + 40 * v}, {card.min.x + 180 * v, card.min.y + 110 * v}};
    list.AddRectFilled(ImVec2(badge.min.x, badge.min.y), ImVec2(badge.max.x, badge.max.y), IM_COL32(255, 190, 40, 255), 16 * v);
    ui.drawText(list, words.tr("AD"), badge, 48 * v, IM_COL32(60, 40, 0, 255), "center", false);
    if (settings && app::AdCard::testUnit(*settings, p->unitId)) {
        ScreenRect test{{badge.max.x + 20 * v, badge.min.y}, {badge.max.x + 300 * v, badge.max.y}};
        list.AddRectFilled(ImVec2(test.min.x, test.min.y), ImVec2(test.max.x, test.max.y), IM_COL32(40, 150, 90, 255), 16 * v);
        ui.drawText(list, words.tr("TEST AD"), test, 44 * v, IM_COL32_WHITE, "center", false);
    }
    ScreenRect titleRect{{card.min.x + 40 * v, card.min.y + 200 * v}, {card.max.x - 40 * v, card.min.y + 420 * v}};
    ui.drawText(list, app::AdCard::title(p->format, words), titleRect, 120 * v, IM_COL32(30, 40, 70, 255), "center", false);
    ScreenRect count{{card.min.x, card.max.y - 340 * v}, {card.max.x, card.max.y - 200 * v}};
    ui.drawText(list, app::AdCard::countdownText(*p, words), count, 80 * v, IM_COL32(200, 90, 20, 255), "center", false);
    // closesIn is the time still left, so adding the time already shown gives the whole wait: 2
    // shown and 3 left fill 0.4 of the bar. The check on the sum also keeps the division from
    // having a zero divisor.
    if (p->closesIn && p->timeOnScreen + *p->closesIn > 0) {
        float total = float(p->timeOnScreen + *p->closesIn);
        float t = std::clamp(float(p->timeOnScreen) / total, 0.0f, 1.0f);
        ImVec2 a(card.min.x + 110 * v, card.max.y - 140 * v), b(card.max.x - 110 * v, card.max.y - 104 * v);
        list.AddRectFilled(a, b, IM_COL32(220, 220, 225, 255), 18 * v);
        list.AddRectFilled(a, ImVec2(a.x + (b.x - a.x) * t, b.y), IM_COL32(255, 170, 40, 255), 18 * v);
    }
    // The close control appears only once the ad may be closed.
    if (!app::AdCard::closeActive(*p)) return;
    ScreenRect close = closeButtonRect(w, h);
    ImVec2 c((close.min.x + close.max.x) / 2, (close.min.y + close.max.y) / 2);
    float r = close.size().x / 2;
    list.AddCircleFilled(c, r, IM_COL32(40, 40, 50, 235), 32);
    list.AddLine(ImVec2(c.x - r * 0.4f, c.y - r * 0.4f), ImVec2(c.x + r * 0.4f, c.y + r * 0.4f), IM_COL32_WHITE, r * 0.16f);
    list.AddLine(ImVec2(c.x + r * 0.4f, c.y - r * 0.4f), ImVec2(c.x - r * 0.4f, c.y + r * 0.4f), IM_COL32_WHITE, r * 0.16f);
}

// A full-screen ad takes every press wherever it lands; otherwise only presses inside a shown
// banner are taken. A banner press sets no flag, so its release triggers nothing here.
bool AdPresenter::pointerDown(glm::vec2 p, int w, int h, const std::vector<UiLayout::AdSpot>* spots) {
    auto* sdk = AdsSdk::current();
    if (!sdk) return false;
    if (auto pres = sdk->presentation()) {
        // Exactly one flag is set, which fixes what the release may do: a press on the close area
        // can never become an ad click, even before closing is allowed.
        pressingClose_ = closeButtonRect(w, h).contains(p);
        pressingCard_ = !pressingClose_;
        return true;
    }
    for (const auto& b : shown(spots, w, h))
        if (b.rect.contains(p)) return true;
    return false;
}

bool AdPresenter::pointerUp(glm::vec2 p, int w, int h, const std::vector<UiLayout::AdSpot>* spots) {
    auto* sdk = AdsSdk::current();
    bool wasClose = pressingClose_, wasCard = pressingCard_;
    // Cleared before any return, so a press cannot carry over to a later release, even when the
    // SDK has gone.
    pressingClose_ = pressingCard_ = false;
    if (!sdk) return false;
    if (auto pres = sdk->presentation()) {
        // Press and release must both fall on the close area, or both outside it. Sliding from one
        // to the other does nothing, though the release is still taken.
        if (wasClose && closeButtonRect(w, h).contains(p) && app::AdCard::closeActive(*pres)) sdk->dismiss();
        else if (wasCard && !closeButtonRect(w, h).contains(p)) sdk->click();
        return true;
    }
    for (const auto& b : shown(spots, w, h))
        if (b.rect.contains(p)) return true;
    // The full-screen ad may have gone between press and release; the release is still claimed, so
    // the game does not get half of a gesture that began on the ad.
    return wasClose || wasCard;
}

}  // namespace tp::client
