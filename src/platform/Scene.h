/*
 * Plain record of a scene that shares ownership of its root objects.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace tp {

class Object;

struct Scene {
    std::string name;
    int buildIndex = -1;
    std::vector<std::shared_ptr<Object>> roots;
};

}  // namespace tp
