/*
 * Draws a red strip with white text across the top of the screen while progress is unsaved. The
 * state is asked for on every draw and not kept here, so the strip goes away without being
 * dismissed.
 */
#include "app/client/SaveNotice.h"

#include "app/client/UiRenderer.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace tp::client {

std::optional<std::string> SaveNotice::text(Runtime& rt) {
    if (!rt.services().hasUnsavedProgress()) return std::nullopt;
    return rt.services().words().tr("Progress could not be saved (is the disk full?). It is kept and saved as soon as there is room.");
}

void SaveNotice::draw(ImDrawList& list, const UiRenderer& ui, Runtime& rt, int w, int h) {
    auto message = text(rt);
    if (message) drawStrip(list, ui, *message, w, h);
}

void SaveNotice::drawStrip(ImDrawList& list, const UiRenderer& ui, const std::string& message, int w, int h) {
    // Sizes are meant for a screen 1080 high: at 540, u is 0.5 and the strip is 35 high.
    float u = float(h) / 1080.0f;
    ScreenRect strip{{0, 0}, {float(w), 70 * u}};
    list.AddRectFilled(ImVec2(strip.min.x, strip.min.y), ImVec2(strip.max.x, strip.max.y), IM_COL32(150, 30, 30, 230));
    ui.drawText(list, message, strip, 32 * u, IM_COL32(255, 255, 255, 255), "center", false);
}

}  // namespace tp::client
