/*
 * Draws a small animated scene in place of a video's picture, for players that have started. Each
 * player's time is reduced to a progress from 0 to 1, and the sky, sun, hills, car and bar are all
 * computed from that number. Nothing is stored between frames, so pausing or seeking a player
 * shows directly in the picture.
 */
#include "app/client/VideoPresenter.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/VideoPlayer.h"
#include "platform/World.h"

namespace tp::client {

namespace {
ImU32 rgba(float r, float g, float b, float a = 1) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }
ImVec2 at(glm::vec2 p) { return ImVec2(p.x, p.y); }

// A band of hills filled down to the frame's bottom, as thin columns.
void hills(ImDrawList& list, const ScreenRect& f, float scroll, float base, float height, ImU32 colour) {
    const int columns = 48;
    float w = f.size().x / float(columns), h = f.size().y;
    // The two sine weights add up to 1, so the ridge stays within base plus or minus height: 0.35
    // and 0.12 keep it between 23% and 47% of the frame.
    auto top = [&](float x) {
        float u = x / f.size().x + scroll;
        return f.max.y - h * (base + height * (0.55f * std::sin(u * 9.0f) + 0.45f * std::sin(u * 23.0f + 1.3f)));
    };
    for (int i = 0; i < columns; ++i) {
        // Columns overlap by half a pixel to hide seams between them.
        float x0 = float(i) * w, x1 = x0 + w + 0.5f;
        list.AddQuadFilled(ImVec2(f.min.x + x0, top(x0)), ImVec2(f.min.x + x1, top(x1)), ImVec2(f.min.x + x1, f.max.y),
                           ImVec2(f.min.x + x0, f.max.y), colour);
    }
}
}  // namespace

std::vector<VideoPresenter::Shown> VideoPresenter::collect(Runtime& runtime) {
    std::vector<Shown> out;
    for (const VideoPlayer* v : runtime.world().findAll<VideoPlayer>()) {
        if (!v->isPlaying && v->time <= 0) continue;  // not played yet
        // A clip without a length counts as fully run, which also avoids dividing by zero.
        float progress = v->length > 0 ? std::clamp(v->time / v->length, 0.0f, 1.0f) : 1.0f;
        out.push_back({v, progress});
    }
    return out;
}

// At 1920x1080 this gives 537.6 by 302.4 centred at y 842.4. On a narrow screen only the width is
// capped, so the picture is no longer 16:9.
ScreenRect VideoPresenter::frameRect(int w, int h) {
    // Under the title and its tagline, as wide as a 16:9 picture that tall.
    float height = 0.28f * float(h), width = std::min(height * 16.0f / 9.0f, 0.9f * float(w));
    glm::vec2 centre(0.5f * float(w), 0.78f * float(h));
    return {centre - glm::vec2(width, height) * 0.5f, centre + glm::vec2(width, height) * 0.5f};
}

// Runs from 10% left of the frame to 10% right of it, so in a 16:9 frame the car is out of sight
// at both ends.
float VideoPresenter::carX(const ScreenRect& frame, float progress) { return frame.size().x * (-0.1f + 1.2f * progress); }

void VideoPresenter::draw(ImDrawList& list, Runtime& runtime, int w, int h) {
    for (const Shown& s : collect(runtime)) drawFrame(list, frameRect(w, h), s.progress);
}

void VideoPresenter::drawFrame(ImDrawList& list, const ScreenRect& f, float t) {
    float w = f.size().x, h = f.size().y;
    // The clip hides the car while it is beyond the edges. It is popped before the border, whose
    // stroke would otherwise lose its outer half.
    list.PushClipRect(at(f.min), at(f.max), true);
    // Dawn over the hills: the sky warms and the sun climbs as the clip runs.
    list.AddRectFilledMultiColor(at(f.min), at(f.max), rgba(0.1f + 0.2f * t, 0.15f + 0.3f * t, 0.35f + 0.35f * t),
                                 rgba(0.1f + 0.2f * t, 0.15f + 0.3f * t, 0.35f + 0.35f * t), rgba(0.95f, 0.6f, 0.3f),
                                 rgba(0.95f, 0.6f, 0.3f));
    list.AddCircleFilled(ImVec2(f.min.x + 0.75f * w, f.max.y - h * (0.3f + 0.45f * t)), 0.08f * h, rgba(1, 0.85f, 0.4f), 24);
    // The far band scrolls a quarter as fast as the near one, which gives depth.
    hills(list, f, 0.15f * t, 0.35f, 0.12f, rgba(0.16f, 0.3f, 0.27f));
    hills(list, f, 0.6f * t + 0.4f, 0.2f, 0.08f, rgba(0.2f, 0.45f, 0.22f));
    // The trail and the car on it, wheels turning as it goes.
    float road = f.max.y - 0.12f * h;
    list.AddRectFilled(ImVec2(f.min.x, road), at(f.max), rgba(0.5f, 0.4f, 0.28f));
    float x = f.min.x + carX(f, t), s = 0.06f * h;
    ImU32 yellow = rgba(0.95f, 0.76f, 0.12f), dark = rgba(0.1f, 0.1f, 0.12f);
    list.AddRectFilled(ImVec2(x - 2.2f * s, road - 1.9f * s), ImVec2(x + 2.2f * s, road - 0.8f * s), yellow, 0.3f * s);
    list.AddRectFilled(ImVec2(x - 1.2f * s, road - 2.8f * s), ImVec2(x + 0.9f * s, road - 1.8f * s), rgba(0.35f, 0.5f, 0.6f), 0.25f * s);
    // 40 radians over the clip, a little over six turns, clockwise as the car moves right.
    float spin = t * 40.0f;
    for (float wx : {x - 1.4f * s, x + 1.4f * s}) {
        ImVec2 c(wx, road - 0.7f * s);
        list.AddCircleFilled(c, 0.7f * s, dark, 16);
        list.AddLine(ImVec2(c.x - 0.5f * s * std::cos(spin), c.y - 0.5f * s * std::sin(spin)),
                     ImVec2(c.x + 0.5f * s * std::cos(spin), c.y + 0.5f * s * std::sin(spin)), rgba(0.7f, 0.7f, 0.7f), 0.15f * s);
    }
    // How far the clip has run.
    list.AddRectFilled(ImVec2(f.min.x, f.max.y - 0.025f * h), ImVec2(f.min.x + w * t, f.max.y), rgba(1, 0.76f, 0));
    list.PopClipRect();
    list.AddRect(at(f.min), at(f.max), rgba(1, 1, 1, 0.5f), 0, 0, 2);
}

}  // namespace tp::client
