#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/LoadContext.h"

namespace tp {

class ObjectHost;
class Runtime;
class Object;

// Where an object came from, so copies can be built again from scene data.
struct ObjectSource {
    std::shared_ptr<const nlohmann::json> doc;
    const nlohmann::json* node = nullptr;
    std::string file;
    std::string prefab;  // set when the object is a prefab's root
};

// Scenes and prefabs are JSON under the assets folder. A file with an error
// fails with one message naming the file and the JSON location, and nothing
// of it is kept.
class SceneLoader final : public PrefabSource {
public:
    // Bounds on one load: objects nested deeper would run the builder (and
    // every walk over the tree) out of stack; prefabs that include each other
    // several times fan out exponentially.
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxObjects = 100000;

    // A scene or prefab name is a path relative to its assets folder: not
    // empty, not absolute, no ".." step, no NUL.
    static bool isAssetName(std::string_view name);

    SceneLoader(Runtime& runtime, ObjectHost& host) : runtime_(runtime), host_(host) {}

    void setAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }
    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    std::optional<std::string> loadBuildList();
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    void setBuildScenes(std::vector<std::string> names) { buildScenes_ = std::move(names); }
    std::optional<int> buildIndexOf(std::string_view name) const;
    // A name, or a decimal build index.
    std::optional<std::string> resolveSceneName(std::string_view nameOrIndex) const;

    struct Parsed {
        std::string name;
        std::string file;
        std::shared_ptr<const nlohmann::json> doc;
        std::string error;
    };
    // Reads and parses; safe to call from a worker thread.
    std::shared_ptr<Parsed> parseScene(const std::string& name) const;
    std::shared_ptr<Parsed> parseText(const std::string& name, const std::string& text) const;

    struct Staged {
        std::string name;
        int buildIndex = -1;
        std::vector<std::shared_ptr<Object>> roots;
    };
    std::variant<Staged, std::string> build(const Parsed& parsed);

    // The template object of a prefab (never shown; copies are spawned from it).
    Object* prefabTemplate(const std::string& name, std::string* error = nullptr) override;
    std::variant<std::shared_ptr<Object>, std::string> copy(const Object& original);

    // Used by the field loaders.
    bool buildObject(const nlohmann::json& def, LoadContext& ctx, std::shared_ptr<const nlohmann::json> doc,
                     std::shared_ptr<Object>& out);

private:
    std::shared_ptr<const nlohmann::json> prefabDoc(const std::string& name, std::string* error);
    bool buildPrefabInstance(const nlohmann::json& def, LoadContext& ctx, std::shared_ptr<Object>& out);
    bool loadComponents(const nlohmann::json& def, LoadContext& ctx, Object& obj);
    bool applyOverrides(const nlohmann::json& list, LoadContext& ctx, Object& root);

    Runtime& runtime_;  // handed on to the field loaders
    ObjectHost& host_;  // the world the built objects will live in
    std::filesystem::path assetsDir_;
    std::vector<std::string> buildScenes_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> prefabDocs_;
    std::map<std::string, std::shared_ptr<Object>> templates_;
    std::vector<std::string> prefabStack_;  // against prefabs that include themselves
    int depth_ = 0;                          // objects being built, outermost first
    size_t objectsMade_ = 0;                 // by the load now running
};

}  // namespace tp
