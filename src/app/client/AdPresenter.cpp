#include "app/client/AdPresenter.h"

#include <cmath>

#include "app/client/UiRenderer.h"

namespace tp::client {

using ads::AdFormat;
using ads::AdsSdk;

bool AdPresenter::closeActive(const AdsSdk::Presentation& p) {
    if (p.rewarded) return p.rewardEarned || (!p.closesIn && p.timeOnScreen >= kCloseAfterSeconds);
    return p.timeOnScreen >= kCloseAfterSeconds;
}

std::string AdPresenter::countdownText(const AdsSdk::Presentation& p) {
    if (p.rewarded && p.rewardEarned) return "Reward earned";
    if (p.closesIn) {
        int s = int(std::ceil(*p.closesIn - 1e-6));
        return p.rewarded ? "Reward in " + std::to_string(s) + " s" : "Ad ends in " + std::to_string(s) + " s";
    }
    double left = kCloseAfterSeconds - p.timeOnScreen;
    if (left > 0) return "Close in " + std::to_string(int(std::ceil(left - 1e-6))) + " s";
    return "";
}

std::string AdPresenter::title(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::MediumRectangle: return "Medium rectangle";
        case AdFormat::Interstitial: return "Interstitial ad";
        case AdFormat::Rewarded: return "Rewarded ad";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial ad";
        case AdFormat::AppOpen: return "App open ad";
    }
    return "Ad";
}

ScreenRect AdPresenter::bannerRect(const AdsSdk::BannerPresentation& b, int w, int h) {
    float dp = float(h) / kScreenHeightDp;
    float bw = b.size.width == ads::AdSize::FullWidth ? float(w) : std::min(float(w), float(b.size.width) * dp);
    float bh = std::min(float(h), float(b.size.height) * dp);
    float W = float(w), H = float(h);
    glm::vec2 min;
    switch (b.position) {
        case ads::AdPosition::Top: min = {(W - bw) / 2, 0}; break;
        case ads::AdPosition::Bottom: min = {(W - bw) / 2, H - bh}; break;
        case ads::AdPosition::TopLeft: min = {0, 0}; break;
        case ads::AdPosition::TopRight: min = {W - bw, 0}; break;
        case ads::AdPosition::BottomLeft: min = {0, H - bh}; break;
        case ads::AdPosition::BottomRight: min = {W - bw, H - bh}; break;
        case ads::AdPosition::Center: min = {(W - bw) / 2, (H - bh) / 2}; break;
    }
    return {min, min + glm::vec2(bw, bh)};
}

ScreenRect AdPresenter::closeButtonRect(int w, int h) {
    float s = std::min(float(w), float(h)) * 0.11f;
    float margin = s * 0.4f;
    return {{float(w) - margin - s, margin}, {float(w) - margin, margin + s}};
}

bool AdPresenter::fullScreenShowing() const {
    auto* sdk = AdsSdk::current();
    return sdk && sdk->presentation().has_value();
}

void AdPresenter::draw(ImDrawList& list, const UiRenderer& ui, int w, int h) const {
    auto* sdk = AdsSdk::current();
    if (!sdk) return;
    float W = float(w), H = float(h);
    float u = H / 1080.0f;
    for (const auto& b : sdk->visibleBanners()) {
        ScreenRect r = bannerRect(b, w, h);
        list.AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), IM_COL32(250, 250, 245, 255));
        list.AddRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), IM_COL32(60, 120, 200, 255), 0, 0, 2);
        std::string label = b.format == AdFormat::MediumRectangle ? "Ad · Medium rectangle" : "Ad · Banner";
        ui.drawText(list, label, r, std::min(r.size().y * 0.35f, 40 * u), IM_COL32(40, 60, 90, 255), "center", false);
    }
    auto p = sdk->presentation();
    if (!p) return;
    list.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(W, H), IM_COL32(30, 40, 80, 255), IM_COL32(60, 30, 90, 255),
                                 IM_COL32(20, 20, 40, 255), IM_COL32(20, 30, 50, 255));
    ScreenRect card{{W * 0.18f, H * 0.16f}, {W * 0.82f, H * 0.84f}};
    list.AddRectFilled(ImVec2(card.min.x, card.min.y + 10 * u), ImVec2(card.max.x, card.max.y + 10 * u), IM_COL32(0, 0, 0, 90), 40 * u);
    list.AddRectFilled(ImVec2(card.min.x, card.min.y), ImVec2(card.max.x, card.max.y), IM_COL32(250, 248, 240, 255), 40 * u);
    ScreenRect badge{{card.min.x + 30 * u, card.min.y + 30 * u}, {card.min.x + 130 * u, card.min.y + 80 * u}};
    list.AddRectFilled(ImVec2(badge.min.x, badge.min.y), ImVec2(badge.max.x, badge.max.y), IM_COL32(255, 190, 40, 255), 12 * u);
    ui.drawText(list, "AD", badge, 34 * u, IM_COL32(60, 40, 0, 255), "center", false);
    ScreenRect titleRect{{card.min.x, card.min.y + 120 * u}, {card.max.x, card.min.y + 260 * u}};
    ui.drawText(list, title(p->format), titleRect, 84 * u, IM_COL32(30, 40, 70, 255), "center", false);
    ScreenRect unit{{card.min.x, titleRect.max.y}, {card.max.x, titleRect.max.y + 60 * u}};
    ui.drawText(list, p->unitId, unit, 30 * u, IM_COL32(110, 110, 120, 255), "center", false);
    ScreenRect count{{card.min.x, card.max.y - 230 * u}, {card.max.x, card.max.y - 140 * u}};
    ui.drawText(list, countdownText(*p), count, 56 * u, IM_COL32(200, 90, 20, 255), "center", false);
    if (p->closesIn && p->timeOnScreen + *p->closesIn > 0) {
        float total = float(p->timeOnScreen + *p->closesIn);
        float t = std::clamp(float(p->timeOnScreen) / total, 0.0f, 1.0f);
        ImVec2 a(card.min.x + 80 * u, card.max.y - 100 * u), b(card.max.x - 80 * u, card.max.y - 76 * u);
        list.AddRectFilled(a, b, IM_COL32(220, 220, 225, 255), 12 * u);
        list.AddRectFilled(a, ImVec2(a.x + (b.x - a.x) * t, b.y), IM_COL32(255, 170, 40, 255), 12 * u);
    }
    ScreenRect close = closeButtonRect(w, h);
    bool active = closeActive(*p);
    ImVec2 c((close.min.x + close.max.x) / 2, (close.min.y + close.max.y) / 2);
    float r = close.size().x / 2;
    list.AddCircleFilled(c, r, active ? IM_COL32(40, 40, 50, 235) : IM_COL32(90, 90, 100, 120), 32);
    ImU32 x = active ? IM_COL32_WHITE : IM_COL32(200, 200, 200, 120);
    list.AddLine(ImVec2(c.x - r * 0.4f, c.y - r * 0.4f), ImVec2(c.x + r * 0.4f, c.y + r * 0.4f), x, r * 0.16f);
    list.AddLine(ImVec2(c.x + r * 0.4f, c.y - r * 0.4f), ImVec2(c.x - r * 0.4f, c.y + r * 0.4f), x, r * 0.16f);
}

bool AdPresenter::pointerDown(glm::vec2 p, int w, int h) {
    auto* sdk = AdsSdk::current();
    if (!sdk) return false;
    if (auto pres = sdk->presentation()) {
        pressingClose_ = closeButtonRect(w, h).contains(p);
        pressingCard_ = !pressingClose_;
        return true;
    }
    for (const auto& b : sdk->visibleBanners())
        if (bannerRect(b, w, h).contains(p)) return true;
    return false;
}

bool AdPresenter::pointerUp(glm::vec2 p, int w, int h) {
    auto* sdk = AdsSdk::current();
    bool wasClose = pressingClose_, wasCard = pressingCard_;
    pressingClose_ = pressingCard_ = false;
    if (!sdk) return false;
    if (auto pres = sdk->presentation()) {
        if (wasClose && closeButtonRect(w, h).contains(p) && closeActive(*pres)) sdk->dismiss();
        else if (wasCard && !closeButtonRect(w, h).contains(p)) sdk->click();
        return true;
    }
    for (const auto& b : sdk->visibleBanners())
        if (bannerRect(b, w, h).contains(p)) return true;
    return wasClose || wasCard;
}

}  // namespace tp::client
