#pragma once

namespace tp::client {

// Registers the scenario command `screenshot FILE.png`: renders what the
// player sees now with the offscreen renderer and writes it as a PNG (a
// relative name is taken from the working directory).
void registerScreenshotCommand();

}  // namespace tp::client
