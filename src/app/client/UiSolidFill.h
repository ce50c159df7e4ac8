#pragma once
#include <memory>

#include <imgui.h>

#include "app/client/ShaderProgram.h"

namespace tp::client {

// Fills in the UI that need no texture. ImGui's program reads its font
// texture for every pixel, the white texel included, and a software
// rasterizer pays for each read; a run of plain fills (a button's layers, a
// panel) is drawn with a program that takes the vertex colour alone, which is
// what the white texel gives. Only for shapes ImGui fills with the white
// texel (filled rects and circles): lines and text keep ImGui's program.
// One per GL context; destroy with it current.
class UiSolidFill {
public:
    // Between these two, the list's fills are drawn without the texture.
    void begin(ImDrawList& list);
    static void end(ImDrawList& list);

private:
    static void use(const ImDrawList* list, const ImDrawCmd* cmd);
    bool ready(unsigned imguiProgram);

    std::unique_ptr<ShaderProgram> program_;
    unsigned imguiProgram_ = 0;  // whose attribute slots and projection it shares
    bool failed_ = false;
};

}  // namespace tp::client
