#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tp {

class Object;
class Runtime;

// Where a load finds the templates that "prefab:NAME" references name.
class PrefabSource {
public:
    virtual ~PrefabSource() = default;
    // The template object of a prefab (never shown; copies are spawned from it).
    virtual Object* prefabTemplate(const std::string& name, std::string* error = nullptr) = 0;
};

// State of one file being built: the JSON location for messages, and the
// references to resolve once every object of the file exists.
class LoadContext {
public:
    LoadContext(Runtime& runtime, PrefabSource& prefabs, std::string file)
        : runtime(runtime), prefabs(prefabs), file(std::move(file)) {}

    Runtime& runtime;
    PrefabSource& prefabs;
    std::string file;
    std::string error;

    bool fail(const std::string& message);
    std::string pointer() const;

    struct Scope {
        LoadContext& ctx;
        Scope(LoadContext& c, std::string segment) : ctx(c) { ctx.path_.push_back(std::move(segment)); }
        ~Scope() { ctx.path_.pop_back(); }
    };

    struct Fixup {
        bool relative;  // inside a prefab: resolved from its root
        std::string path;
        std::function<bool(Object*)> assign;
        std::string where;
        std::string expected;
    };
    void addFixup(const std::string& path, std::function<bool(Object*)> assign, std::string expected);
    bool resolveFixups(const std::vector<std::shared_ptr<Object>>& roots);

    // Set for a prefab's file: its paths start at the prefab's root.
    bool relative = false;
    Object* base = nullptr;
    std::vector<std::shared_ptr<Object>>* sceneRoots = nullptr;

private:
    std::vector<std::string> path_;
    std::vector<Fixup> fixups_;
};

}  // namespace tp
