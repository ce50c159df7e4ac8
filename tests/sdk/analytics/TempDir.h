/*
 * Reads a whole file into a string byte for byte; an unopenable file gives an empty string.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/TempDir.h"

using tp::TempDir;

inline std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
