#include "app/client/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "input/PlayerInput.h"
#include "input/VehicleInput.h"
#include "app/client/GlApi.h"
#include "app/client/SaveNotice.h"
#include "app/client/UiInput.h"
#include "app/client/VideoPresenter.h"
#include "platform/CanvasFit.h"
#include "platform/Canvas.h"
#include "platform/Object.h"
#include "platform/ParticleEffect.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/VehicleController.h"

namespace tp::client {

namespace {
// The object itself counts too. Effects under a canvas are left out of the world's particles and
// come from the layout's emitters, in pixels.
bool underCanvas(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (p->findComponent<Canvas>()) return true;
    return false;
}
}  // namespace

std::string FrameRenderer::defaultFontsDir() {
    // Empty: fontconfig finds the font.
    if (const char* env = std::getenv("TRAILPARK_FONTS")) return env;
    return "";
}

// Levels below 2 get no smoothing, 2 and 3 get two samples, and 4 upwards four.
int FrameRenderer::samplesFor(int level) {
    if (level < 2) return 0;
    return level <= 3 ? 2 : 4;
}

// Searched as a substring, since a driver's renderer name usually carries more text around it.
bool FrameRenderer::softwareRenderer(const std::string& name) {
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

FrameRenderer::FrameRenderer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui_ = ImGui::CreateContext();
    // CreateContext makes the new context current only when there was none, so it is set by hand
    // here and the caller's is put back at the end.
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps no ImGui layout file
    io.LogFilename = nullptr;
    ui_ = std::make_unique<UiRenderer>(fonts_);
    ui_->useSolidFills(&solidFill_);
    if (previous) ImGui::SetCurrentContext(previous);
}

FrameRenderer::~FrameRenderer() {
    ImGui::SetCurrentContext(imgui_);
    // The backend is shut down while its context still exists, and only if init got as far as
    // starting it.
    if (backendReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(imgui_);
}

std::optional<std::string> FrameRenderer::init(const std::string& fontsDir) {
    limit_ = DrawingLimit::ofDriver();
    if (auto e = scene_.init()) return e;
    if (auto e = edgeFilter_.init()) return e;
    ImGui::SetCurrentContext(imgui_);
    fonts_.load(*ImGui::GetIO().Fonts, fontsDir);
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return std::string("ImGui OpenGL backend did not start");
    backendReady_ = true;
    return std::nullopt;
}

void FrameRenderer::stepParticles(Runtime& rt) {
    // Particles advance with the game's frames: none while frames are held
    // or paused, and up to a second of frames since the last picture (or
    // before the first one) is caught up.
    uint64_t frame = rt.time().frameCount;
    uint64_t since = particleFrame_ == 0 ? frame : frame - particleFrame_;
    int steps = int(std::min<uint64_t>(since, 60));
    particleFrame_ = frame;
    std::vector<ParticleSystem::Emitter> world;
    for (auto* fx : rt.world().findAll<ParticleEffect>())
        if (!underCanvas(fx->object())) world.push_back({fx, fx->object().transform().position()});
    std::vector<ParticleSystem::Emitter> ui;
    for (const auto& e : layout_.emitters()) ui.push_back({e.effect, glm::vec3(e.position, 0)});
    float dt = rt.time().deltaTime;
    for (int i = 0; i < steps; ++i) {
        worldParticles_.update(world, dt);
        uiParticles_.update(ui, dt);
    }
    if (steps == 0) {
        worldParticles_.update(world, 0);
        uiParticles_.update(ui, 0);
    }
}

void FrameRenderer::drawUiParticles(ImDrawList& list) const {
    for (const Particle& p : uiParticles_.particles()) {
        // The fade covers the last 30% of the life, but at least 0.2: a life of 2 fades over 0.6,
        // so at age 1.7 half the alpha is left.
        float fade = std::clamp((p.life - p.age) / std::max(0.2f, p.life * 0.3f), 0.0f, 1.0f);
        ImU32 c = ImGui::ColorConvertFloat4ToU32(ImVec4(p.color.r, p.color.g, p.color.b, p.color.a * fade));
        float r = p.size * 0.5f;
        ImVec2 at(p.position.x, p.position.y);
        if (p.flutter) {
            // a and b are the half axes of a square turned by spin. squash shortens b as the spin
            // goes on, down to a line and back, so the piece seems to tumble.
            float cs = std::cos(p.spin) * r, sn = std::sin(p.spin) * r, squash = std::abs(std::cos(p.spin * 0.7f));
            ImVec2 a(cs, sn), b(-sn * squash, cs * squash);
            list.AddQuadFilled(ImVec2(at.x - a.x - b.x, at.y - a.y - b.y), ImVec2(at.x + a.x - b.x, at.y + a.y - b.y),
                               ImVec2(at.x + a.x + b.x, at.y + a.y + b.y), ImVec2(at.x - a.x + b.x, at.y - a.y + b.y), c);
        } else {
            list.AddCircleFilled(at, r, c, 10);
        }
    }
}

void FrameRenderer::plainer(SceneView& view) const {
    view.detailReach = 1.0f;
    if (pictureStep_ >= 2) {
        view.shadows = std::min(view.shadows, 1);
        view.detailReach = 0.6f;
    }
    if (pictureStep_ >= 3) view.shadows = 0;
}

void FrameRenderer::render(Runtime& rt, int w, int h, const UiInput* input, std::optional<glm::ivec2> windowSize) {
    int samples = samplesFor(rt.services().system().quality.level);
    // Where multisampling is not allowed, the levels that would have it get
    // the edge filter, unless the picture budget took it away.
    edges_ = pictureStep_ < 1 && (!multisampling_ || pictureScale_ < 1.0f) && samples > 0;
    // Beyond the limit the driver fails or memory runs out: the frame is drawn
    // at the limit and scaled onto the window.
    const glm::ivec2 drawn = limit_.fit(w, h);
    w = drawn.x;
    h = drawn.y;
    target_.ensure(w, h, multisampling_ ? samples : 0, edges_, pictureScale_);
    w = target_.width();
    h = target_.height();
    // On the window when it is the frame's size: a plain frame all of it, a
    // composed one its last passes (a software driver copies every pixel of a
    // blit on one thread after the frame is finished).
    bool onWindow = windowSize == glm::ivec2(w, h);
    plainOnWindow_ = onWindow && target_.samples() == 0 && target_.pictureTexture() == 0;
    if (plainOnWindow_)
        target_.bindResolvedForDrawing(true);
    else
        target_.bindForDrawing();

    collector_.collect(rt, view_);
    plainer(view_);
    layout_.build(rt, w, h);
    stepParticles(rt);
    scene_.render(view_, worldParticles_.particles(), target_.pictureWidth(), target_.pictureHeight());

    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(w), float(h));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    UiRenderer::PointerLook look = input ? input->look() : UiRenderer::PointerLook{};
    if (auto* keys = app::PlayerInput::of(rt)) look.focused = keys->focus(rt);
    if (auto* v = app::VehicleInput::vehicleInPlay(rt)) {
        look.steer = v->steerInput;
        look.throttle = v->throttleInput;
        look.brake = v->brakeInput;
    }
    ui_->useWords(&rt.services().words());
    ui_->drawCanvases(list, layout_, look);
    VideoPresenter::draw(list, rt, w, h);
    drawUiParticles(list);
    ui_->drawOverlay(list, rt.services().gui().items(), look, CanvasFit{}.scaleFor(w, h));
    SaveNotice::draw(list, *ui_, rt, w, h);
    if (!notice_.empty() && rt.services().clock().now() < noticeUntil_) SaveNotice::drawStrip(list, *ui_, notice_, w, h);
    if (input)
        input->ads().draw(list, *ui_, w, h, &rt.services().settings(), &layout_.adSpots(), &rt.services().words());
    else
        AdPresenter{}.draw(list, *ui_, w, h, &rt.services().settings(), &layout_.adSpots(), &rt.services().words());
    ImGui::Render();
    compose(onWindow);
}

void FrameRenderer::compose(bool onWindow) {
    // The UI smooths its own edges: it goes on after the resolve, so a
    // software rasterizer does not pay for its samples.
    target_.resolve(onWindow);
    target_.bindResolvedForDrawing(onWindow);
    if (unsigned picture = target_.pictureTexture()) edgeFilter_.apply(picture, target_.width(), target_.height(), edges_);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    onWindow_ = onWindow;
}

std::vector<uint8_t> FrameRenderer::readPixels() {
    if (onWindow_) {
        // The picture (or the view it was drawn from) and the UI's draw lists
        // stay until the next frame.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(imgui_);
        if (plainOnWindow_) {
            target_.bindForDrawing();
            scene_.render(view_, worldParticles_.particles(), target_.pictureWidth(), target_.pictureHeight());
        }
        compose(false);
        ImGui::SetCurrentContext(previous);
    }
    return target_.readRgba();
}

}  // namespace tp::client
