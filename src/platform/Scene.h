#pragma once
#include <memory>
#include <string>
#include <vector>

namespace tp {

class GameObject;

struct Scene {
    std::string name;
    int buildIndex = -1;
    std::vector<std::shared_ptr<GameObject>> roots;
};

}  // namespace tp
