/*
 * Swaps the GL program for a stretch of an ImGui draw list. Marking the stretch only queues
 * callbacks; the swap happens later, when the list is rendered, and the program is built then if
 * needed. The queued callback holds this object's address, so the object must outlive that
 * rendering.
 */
#include "app/client/UiSolidFill.h"

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "app/client/GlApi.h"
#include "platform/Log.h"

namespace tp::client {

void UiSolidFill::begin(ImDrawList& list) { list.AddCallback(use, this); }

// ImGui's backend knows this special callback and sets up its own program and state again.
void UiSolidFill::end(ImDrawList& list) { list.AddCallback(ImDrawCallback_ResetRenderState, nullptr); }

// Built on first use, inside ImGui's drawing, at the attribute slots of
// ImGui's program as it is then.
bool UiSolidFill::ready(unsigned imgui) {
    if (program_ && imguiProgram_ == imgui) return true;
    // A failed build is remembered, so it is not tried and logged again on every fill.
    if (failed_) return false;
    program_.reset();
    GLint position = glGetAttribLocation(imgui, "Position"), colour = glGetAttribLocation(imgui, "Color");
    std::string vertex = "#version 330 core\nlayout(location = " + std::to_string(position) +
                         ") in vec2 Position;\nlayout(location = " + std::to_string(colour) +
                         ") in vec4 Color;\nuniform mat4 ProjMtx;\nout vec4 vColour;\n"
                         "void main() { vColour = Color; gl_Position = ProjMtx * vec4(Position, 0.0, 1.0); }\n";
    const char* fragment = "#version 330 core\nin vec4 vColour;\nout vec4 fragColor;\nvoid main() { fragColor = vColour; }\n";
    auto p = std::make_unique<ShaderProgram>();
    std::optional<std::string> error;
    if (position < 0 || colour < 0)
        error = "ImGui's program has no Position or Color";
    else
        error = p->build("UI fill", vertex.c_str(), fragment);
    if (error) {
        Log::warning("UI: " + *error + "; fills keep ImGui's program");
        failed_ = true;
        return false;
    }
    program_ = std::move(p);
    imguiProgram_ = imgui;
    return true;
}

void UiSolidFill::use(const ImDrawList*, const ImDrawCmd* cmd) {
    auto* self = static_cast<UiSolidFill*>(cmd->UserCallbackData);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // The current program is already ours when a second begin comes without an end between.
    if (current == 0 || (self->program_ && GLuint(current) == self->program_->id())) return;
    if (!self->ready(GLuint(current))) return;
    // The projection ImGui's program was given for this frame.
    GLfloat m[16];
    // Uniforms belong to their program, so the matrix has to be copied across.
    glGetUniformfv(GLuint(current), glGetUniformLocation(GLuint(current), "ProjMtx"), m);
    self->program_->use();
    self->program_->set("ProjMtx", glm::make_mat4(m));
}

}  // namespace tp::client
