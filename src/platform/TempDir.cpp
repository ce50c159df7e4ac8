/*
 * Ties a uniquely named directory to an object's lifetime.
 */
#include "platform/TempDir.h"

#include <stdlib.h>

namespace tp {

TempDir::TempDir(const std::string& prefix) {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so tmpl holds the real path afterwards.
    if (!ec && mkdtemp(tmpl.data())) path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace tp
