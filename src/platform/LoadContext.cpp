/*
 * Gathers the first error of a load and the object references that cannot be bound while objects
 * are still being built. Loading code queues references with addFixup; resolveFixups later walks
 * them in order, looks up each path and hands the target to its callback.
 */
#include "platform/LoadContext.h"

#include "platform/Object.h"

namespace tp {

bool LoadContext::fail(const std::string& message) {
    if (error.empty()) error = file + ": " + pointer() + ": " + message;
    return false;
}

std::string LoadContext::pointer() const {
    std::string p;
    for (auto& s : path_) p += "/" + s;
    return p.empty() ? "/" : p;
}

void LoadContext::addFixup(const std::string& path, std::function<bool(Object*)> assign, std::string expected) {
    // The location is taken now because path_ changes as scopes open and close, and a later
    // failure must still name this spot.
    fixups_.push_back({relative, path, std::move(assign), pointer(), std::move(expected)});
}

static Object* findInRoots(const std::vector<std::shared_ptr<Object>>& roots, std::string_view path) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : roots) {
        // Root names may repeat: for "A/B", a first A without a B is passed over and the next A is
        // tried.
        if (r->name != head) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* f = r->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

bool LoadContext::resolveFixups(const std::vector<std::shared_ptr<Object>>& roots) {
    for (auto& f : fixups_) {
        Object* target = f.relative ? (base ? base->find(f.path) : nullptr) : findInRoots(roots, f.path);
        if (!target) {
            if (error.empty()) error = file + ": " + f.where + ": no object at path '" + f.path + "'";
            return false;
        }
        if (!f.assign(target)) {
            if (error.empty()) error = file + ": " + f.where + ": '" + f.path + "' is not " + f.expected;
            return false;
        }
    }
    fixups_.clear();
    return true;
}

}  // namespace tp
