/*
 * Turns JSON scene and prefab files into trees of objects. A scene is first parsed, with any error
 * kept in the result, and then built; references between objects are resolved once all its roots
 * exist. buildObject and buildPrefabInstance call each other and share depth_, objectsMade_ and
 * prefabStack_, which limit nesting, size and self-inclusion. Parsed prefabs and built templates
 * are cached by name. Inside a build a failure travels up as false, with its message in the
 * LoadContext.
 */
#include "platform/SceneLoader.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/InputFile.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace tp {

using json = nlohmann::json;

// Checks the name part by part between slashes: "ui/../x" fails on its second part, while "a..b"
// passes, because only a whole part equal to ".." is refused. An empty name, a leading slash and
// an embedded NUL fail as well.
bool SceneLoader::isAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        if (name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start) == "..")
            return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// ---- build list -----------------------------------------------------------------

static std::string describeParseError(const std::string& file, const std::string& text, const json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    std::string what = e.what();
    // The library puts its own position before "syntax error"; cutting there keeps the position
    // from appearing twice. A message without that phrase is kept whole.
    auto pos = what.find("syntax error");
    return file + ": line " + std::to_string(line) + ", column " + std::to_string(col) + ": " +
           (pos == std::string::npos ? what : what.substr(pos));
}

// Every JSON asset is parsed here, so each error reads the same way.
static std::optional<std::string> parseJson(const std::string& file, const std::string& text, json& out) {
    // parse_error derives from json::exception, so its handler must come first, or syntax errors
    // would lose their line and column.
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        return describeParseError(file, text, e);
    } catch (const json::exception& e) {
        // Well-formed but unreadable, such as a number too large for a double.
        return file + ": " + e.what();
    }
    return std::nullopt;
}

// On failure `why` is empty for a missing file, else the reader's message.
static bool readFile(const std::filesystem::path& p, FileKind kind, std::string& out, std::string& why) {
    bool missing = false;
    auto text = readWholeFile(p, kind, why, &missing);
    if (!text) {
        if (missing) why.clear();
        return false;
    }
    out = std::move(*text);
    return true;
}

// Returns an error message, or nullopt on success. The names are gathered in a local vector and
// stored only at the end, so a bad file leaves the earlier list as it was.
std::optional<std::string> SceneLoader::loadBuildList() {
    auto file = assetsDir_ / "build.json";
    std::string text, why;
    if (!readFile(file, FileKind::SceneList, text, why))
        return why.empty() ? file.string() + ": cannot read the scene list" : why;
    json j;
    if (auto err = parseJson(file.string(), text, j)) return err;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return file.string() + ": /: expected {\"scenes\": [names]}";
    std::vector<std::string> names;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        if (!j["scenes"][i].is_string()) return file.string() + ": /scenes/" + std::to_string(i) + ": expected a name";
        names.push_back(j["scenes"][i].get<std::string>());
    }
    buildScenes_ = std::move(names);
    return std::nullopt;
}

// The index is the position in build.json's list; a name listed twice gives its first position.
std::optional<int> SceneLoader::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildScenes_.size(); ++i)
        if (buildScenes_[i] == name) return int(i);
    return std::nullopt;
}

// Text made only of digits is an index and never a name: with three scenes "2" gives the third,
// while "3" gives nothing, even if a file 3.json exists. Other text is looked up in the build list
// first and then as a scene file.
std::optional<std::string> SceneLoader::resolveSceneName(std::string_view s) const {
    if (!s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos) {
        // Too many digits for any index names no scene (and must not throw).
        size_t i = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        if (ec == std::errc() && end == s.data() + s.size() && i < buildScenes_.size()) return buildScenes_[i];
        return std::nullopt;
    }
    // A listed name is returned without looking for its file; if that is missing, parseScene
    // reports it.
    if (buildIndexOf(s)) return std::string(s);
    if (!isAssetName(s)) return std::nullopt;
    // Scenes outside the build list (test fixtures) load by name when their file exists.
    if (std::filesystem::exists(assetsDir_ / "scenes" / (std::string(s) + ".json"))) return std::string(s);
    return std::nullopt;
}

// ---- parsing --------------------------------------------------------------------

static std::shared_ptr<SceneLoader::Parsed> parsed(const std::string& name, const std::string& file,
                                                   const std::string& text) {
    // Either error or doc is set, never both, so build can use doc once it has seen an empty
    // error.
    auto p = std::make_shared<SceneLoader::Parsed>();
    p->name = name;
    p->file = file;
    json doc;
    if (auto err = parseJson(file, text, doc)) p->error = *err;
    else p->doc = std::make_shared<const json>(std::move(doc));
    return p;
}

// The name also stands in for the file in error messages, as the text was not read from one.
std::shared_ptr<SceneLoader::Parsed> SceneLoader::parseText(const std::string& name, const std::string& text) const {
    return parsed(name, name, text);
}

// Reads only assetsDir_ and changes nothing in the loader. A failure comes back as a Parsed with
// its error filled in, so the result is never null and build can pass the message on.
std::shared_ptr<SceneLoader::Parsed> SceneLoader::parseScene(const std::string& name) const {
    auto file = (assetsDir_ / "scenes" / (name + ".json")).string();
    std::string text;
    // The path joined above is only text until readFile opens it, so this check must stay ahead of
    // that call.
    if (!isAssetName(name)) {
        auto p = std::make_shared<Parsed>();
        p->name = name;
        p->file = name;
        p->error = "'" + name + "' is not a scene name inside the assets folder";
        return p;
    }
    if (std::string why; !readFile(file, FileKind::Scene, text, why)) {
        auto p = std::make_shared<Parsed>();
        p->name = name;
        p->file = file;
        p->error = why.empty() ? file + ": cannot read the scene file" : why;
        return p;
    }
    return parsed(name, file, text);
}

// ---- building -------------------------------------------------------------------

// Counts the objects of one load from its outermost call; nested calls (a
// prefab that a field names, met while a scene is built) count into that load.
static void startBudget(int depth, size_t& made) {
    // Depth 0 means that no buildObject call is on the stack. Resetting in a nested call would let
    // each prefab met on the way restart the count, and the limit would no longer cover the whole
    // load.
    if (depth == 0) made = 0;
}

// Gives the staged roots or one error text. The roots are collected in a local and not put into a
// running scene here, so an early return hands out no half-built scene.
std::variant<SceneLoader::Staged, std::string> SceneLoader::build(const Parsed& parsed) {
    if (!parsed.error.empty()) return parsed.error;
    startBudget(depth_, objectsMade_);
    Staged staged;
    staged.name = parsed.name;
    // A scene outside the build list gets index -1.
    staged.buildIndex = buildIndexOf(parsed.name).value_or(-1);
    LoadContext ctx(runtime_, *this, parsed.file);
    ctx.sceneRoots = &staged.roots;
    const json& doc = *parsed.doc;
    if (!doc.is_object()) {
        ctx.fail("expected {\"objects\": [...]}");
        return ctx.error;
    }
    for (auto& [k, v] : doc.items()) {
        if (k != "objects" && k != "comment") {
            LoadContext::Scope s(ctx, k);
            ctx.fail("unknown key '" + k + "'");
            return ctx.error;
        }
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.fail("expected {\"objects\": [...]}");
        return ctx.error;
    }
    LoadContext::Scope s(ctx, "objects");
    const json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        LoadContext::Scope si(ctx, std::to_string(i));
        std::shared_ptr<Object> obj;
        if (!buildObject(objects[i], ctx, parsed.doc, obj)) return ctx.error;
        staged.roots.push_back(obj);
    }
    // A reference may name an object further down the file, so this has to wait until the last
    // root is in the list.
    if (!ctx.resolveFixups(staged.roots)) return ctx.error;
    return staged;
}

// Touches only what the definition names. buildPrefabInstance relies on this when it applies an
// instance's keys to a finished root: an instance that gives a position but no rotation moves, and
// keeps the rotation set in the prefab.
static bool readPose(const json& def, LoadContext& ctx, Object& obj) {
    if (def.contains("position")) {
        LoadContext::Scope s(ctx, "position");
        if (!fieldTypeOf<Vec3>()->load(&obj.transform().localPosition, def["position"], ctx)) return false;
    }
    if (def.contains("rotation")) {
        LoadContext::Scope s(ctx, "rotation");
        if (!fieldTypeOf<Quat>()->load(&obj.transform().localRotation, def["rotation"], ctx)) return false;
    }
    if (def.contains("scale")) {
        LoadContext::Scope s(ctx, "scale");
        if (!fieldTypeOf<Vec3>()->load(&obj.transform().localScale, def["scale"], ctx)) return false;
    }
    if (def.contains("active")) {
        LoadContext::Scope s(ctx, "active");
        bool a = true;
        if (!fieldTypeOf<bool>()->load(&a, def["active"], ctx)) return false;
        obj.setShown(a);
    }
    if (def.contains("tag")) {
        LoadContext::Scope s(ctx, "tag");
        if (!fieldTypeOf<std::string>()->load(&obj.tag, def["tag"], ctx)) return false;
    }
    if (def.contains("name")) {
        LoadContext::Scope s(ctx, "name");
        if (!fieldTypeOf<std::string>()->load(&obj.name, def["name"], ctx)) return false;
    }
    return true;
}

// Builds one object with its components and children, and sets out only on success. Every call
// counts toward both limits, so a prefab instance inside a scene uses at least two objects and two
// levels: one for its own entry and one for the prefab's root.
bool SceneLoader::buildObject(const json& def, LoadContext& ctx, std::shared_ptr<const json> doc,
                              std::shared_ptr<Object>& out) {
    if (!def.is_object()) return ctx.fail("expected an object definition");
    // depth_ is the number of enclosing calls, so testing it before the increment allows exactly
    // kMaxDepth levels.
    if (depth_ >= kMaxDepth) return ctx.fail("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    if (++objectsMade_ > kMaxObjects)
        return ctx.fail("the load makes more than " + std::to_string(kMaxObjects) + " objects");
    // The destructor lowers the depth on every return below. A missed decrement would bring later
    // loads closer to the depth limit and keep startBudget from resetting the object count.
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(depth_);
    // An instance accepts other keys than a plain object, such as "set", so it must branch off
    // before the key check.
    if (def.contains("prefab")) return buildPrefabInstance(def, ctx, out);
    static const char* kKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children", "comment"};
    for (auto& [k, v] : def.items()) {
        bool known = false;
        for (auto* key : kKeys) known |= (k == key);
        if (!known) {
            LoadContext::Scope s(ctx, k);
            return ctx.fail("unknown key '" + k + "'");
        }
    }
    auto obj = std::make_shared<Object>(&host_, "Object");
    if (!readPose(def, ctx, *obj)) return false;
    auto src = std::make_shared<ObjectSource>();
    // node is a plain pointer into the parsed document. Sharing doc beside it keeps that JSON
    // alive, so copy can still build from the node after the load is over.
    src->doc = doc;
    src->node = &def;
    src->file = ctx.file;
    obj->source = src;
    if (def.contains("components")) {
        LoadContext::Scope s(ctx, "components");
        if (!loadComponents(def["components"], ctx, *obj)) return false;
    }
    if (def.contains("children")) {
        LoadContext::Scope s(ctx, "children");
        const json& kids = def["children"];
        if (!kids.is_array()) return ctx.fail("expected an array of objects");
        for (size_t i = 0; i < kids.size(); ++i) {
            LoadContext::Scope si(ctx, std::to_string(i));
            std::shared_ptr<Object> child;
            if (!buildObject(kids[i], ctx, doc, child)) return false;
            child->linkParent(obj.get());
            obj->children_.push_back(child);
        }
    }
    out = obj;
    return true;
}

// Appends in list order. It runs on a new object and again for the extra components of a prefab
// instance, which therefore follow those of the prefab.
bool SceneLoader::loadComponents(const json& list, LoadContext& ctx, Object& obj) {
    if (!list.is_array()) return ctx.fail("expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope si(ctx, std::to_string(i));
        const json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return ctx.fail("a component needs a \"type\"");
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(typeName);
        // A registered type that is not a component, or has no create function, is reported just
        // like an unknown name.
        if (!info || !info->isComponent || !info->create) return ctx.fail("unknown component type '" + typeName + "'");
        auto comp = info->create();
        obj.adopt(*comp);
        // Field addresses are computed from this pointer, so the Component pointer must not be
        // passed to address in its place.
        void* self = info->self(*comp);
        for (auto& [key, value] : c.items()) {
            if (key == "type" || key == "comment") continue;
            LoadContext::Scope sf(ctx, key);
            // "enabled" belongs to every component and is not looked up in the type's fields. It
            // is written straight to the member here, while applyOverrides, working on a component
            // already in its object, goes through setEnabled.
            if (key == "enabled") {
                if (!value.is_boolean()) return ctx.fail("expected true or false");
                comp->enabled_ = value.get<bool>();
                continue;
            }
            const FieldInfo* f = info->field(key);
            if (!f) return ctx.fail("unknown field '" + key + "' of " + typeName);
            if (!f->authored) return ctx.fail("field '" + key + "' of " + typeName + " is set at run time");
            if (!f->type->load(f->address(self), value, ctx)) return false;
        }
        // Runs after all the fields are loaded but before resolveFixups, so validate cannot count
        // on references that are settled there. A component that fails never enters the object's
        // list.
        if (auto err = comp->validate()) return ctx.fail(typeName + ": " + *err);
        obj.components_.push_back(comp);
    }
    return true;
}

// Only a document that parses and has a "root" is cached, so a prefab that failed is read again on
// the next call, while a cached one is not reread if its file changes. error may be null.
std::shared_ptr<const json> SceneLoader::prefabDoc(const std::string& name, std::string* error) {
    auto it = prefabDocs_.find(name);
    if (it != prefabDocs_.end()) return it->second;
    auto file = assetsDir_ / "prefabs" / (name + ".json");
    std::string text;
    if (!isAssetName(name)) {
        if (error) *error = "'" + name + "' is not a prefab name inside the assets folder";
        return nullptr;
    }
    if (std::string why; !readFile(file, FileKind::Prefab, text, why)) {
        if (error) *error = why.empty() ? "missing prefab '" + name + "'" : why;
        return nullptr;
    }
    json parsedDoc;
    auto err = parseJson(file.string(), text, parsedDoc);
    if (!err && (!parsedDoc.is_object() || !parsedDoc.contains("root")))
        err = file.string() + ": /: expected {\"root\": {object}}";
    if (err) {
        if (error) *error = *err;
        return nullptr;
    }
    auto doc = std::make_shared<const json>(std::move(parsedDoc));
    prefabDocs_[name] = doc;
    return doc;
}

// Builds the prefab's root first, then applies the instance's keys to it in a fixed order: pose,
// added components, overrides. Thus "set" can change a component that "components" has just added.
bool SceneLoader::buildPrefabInstance(const json& def, LoadContext& ctx, std::shared_ptr<Object>& out) {
    LoadContext::Scope sp(ctx, "prefab");
    if (!def["prefab"].is_string()) return ctx.fail("expected a prefab name");
    std::string name = def["prefab"].get<std::string>();
    // The stack holds the prefabs being built at this moment. If A contains B and B contains A,
    // the second A is refused; two Bs side by side in A are fine, because the first is popped
    // before the second starts.
    for (auto& n : prefabStack_)
        if (n == name) return ctx.fail("prefab '" + name + "' includes itself");
    std::string err;
    auto doc = prefabDoc(name, &err);
    if (!doc) return ctx.fail(err);
    auto file = (assetsDir_ / "prefabs" / (name + ".json")).string();
    // The prefab gets a context of its own, so that its errors name its own file and its
    // references start from its own root, not from the scene that places it.
    LoadContext sub(runtime_, *this, file);
    sub.relative = true;
    std::shared_ptr<Object> root;
    prefabStack_.push_back(name);
    bool ok;
    {
        LoadContext::Scope sr(sub, "root");
        ok = buildObject((*doc)["root"], sub, doc, root);
    }
    if (ok) {
        // The root exists only after the build, so base cannot be set earlier. No scene roots are
        // passed, as references inside a prefab are relative to this base.
        sub.base = root.get();
        ok = sub.resolveFixups({});
    }
    // Popped on success and failure alike; a name left behind would make every later use of this
    // prefab look like self-inclusion.
    prefabStack_.pop_back();
    if (!ok) {
        ctx.error = sub.error;
        return false;
    }
    // The prefab name tells copy to build through this method again instead of from the root's
    // node. When a prefab's root is itself an instance of another prefab, the outer name replaces
    // the inner one.
    auto src = std::make_shared<ObjectSource>(*root->source);
    src->prefab = name;
    root->source = src;
    // "children" is refused here too: an instance can gain components, but not objects.
    for (auto& [k, v] : def.items()) {
        if (k == "prefab" || k == "name" || k == "tag" || k == "active" || k == "position" || k == "rotation" ||
            k == "scale" || k == "set" || k == "components" || k == "comment")
            continue;
        LoadContext::Scope s(ctx, k);
        return ctx.fail("unknown key '" + k + "' on a prefab instance");
    }
    if (!readPose(def, ctx, *root)) return false;
    // More components on the instance's root, such as where it sits on the course.
    if (def.contains("components")) {
        LoadContext::Scope s(ctx, "components");
        // Loaded with ctx and not sub, so references in the added components belong to the file
        // that places the instance.
        if (!loadComponents(def["components"], ctx, *root)) return false;
    }
    if (def.contains("set")) {
        LoadContext::Scope s(ctx, "set");
        if (!applyOverrides(def["set"], ctx, *root)) return false;
    }
    out = root;
    return true;
}

// "set": [{"path": "Panel/Title", "component": "Text", "field": "text", "value": "Level 3"}]
bool SceneLoader::applyOverrides(const json& list, LoadContext& ctx, Object& root) {
    // Entries are applied in order to the finished tree, so a later entry for the same field is
    // loaded over an earlier one. The first bad entry ends the build of the instance.
    if (!list.is_array()) return ctx.fail("expected a list of {\"path\", \"component\", \"field\", \"value\"}");
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope si(ctx, std::to_string(i));
        const json& o = list[i];
        if (!o.is_object() || !o.contains("component") || !o.contains("field") || !o.contains("value"))
            return ctx.fail("an override needs \"component\", \"field\" and \"value\"");
        // Tested up front because value() and get() below throw on a wrong type. "path" may be
        // left out, so only keys that are present are tested.
        for (const char* key : {"path", "component", "field"}) {
            if (o.contains(key) && !o[key].is_string()) {
                LoadContext::Scope sk(ctx, key);
                return ctx.fail("expected a string");
            }
        }
        std::string path = o.value("path", "");
        Object* target = root.find(path);
        if (!target) return ctx.fail("no object at path '" + path + "' in the prefab");
        const TypeInfo* info = TypeRegistry::instance().find(o["component"].get<std::string>());
        if (!info) return ctx.fail("unknown component type '" + o["component"].get<std::string>() + "'");
        Component* c = target->findComponentOfType(*info);
        if (!c) return ctx.fail("'" + path + "' has no " + info->name);
        std::string field = o["field"].get<std::string>();
        LoadContext::Scope sv(ctx, "value");
        if (field == "enabled") {
            if (!o["value"].is_boolean()) return ctx.fail("expected true or false");
            c->setEnabled(o["value"].get<bool>());
            continue;
        }
        const FieldInfo* f = info->field(field);
        if (!f || !f->authored) return ctx.fail(info->name + " has no author field '" + field + "'");
        if (!f->type->load(f->address(info->self(*c)), o["value"], ctx)) return false;
    }
    return true;
}

// Marks the whole tree, so a child reached on its own can also be told from an object in a scene.
static void markTemplate(Object& o) {
    o.isTemplate = true;
    for (auto& c : o.children()) markTemplate(*c);
}

// Builds one object per prefab name on first use and returns that same one afterwards. templates_
// owns it, so the caller gets a borrowed pointer. A failed build is not stored and is tried again
// next time. The call may come in the middle of a scene build, and its objects then count toward
// that load.
Object* SceneLoader::prefabTemplate(const std::string& name, std::string* error) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second.get();
    startBudget(depth_, objectsMade_);
    // With "prefab" as the only key, nothing is loaded through ctx itself, so it has no references
    // to resolve; buildPrefabInstance settles those inside the prefab.
    json def = {{"prefab", name}};
    LoadContext ctx(runtime_, *this, "prefab:" + name);
    std::shared_ptr<Object> root;
    if (!buildPrefabInstance(def, ctx, root)) {
        if (error) *error = ctx.error;
        return nullptr;
    }
    markTemplate(*root);
    templates_[name] = root;
    return root.get();
}

// Builds a new object from the JSON behind the original and not from its present state, so a field
// changed at run time starts again from its authored value. For a prefab instance only the name,
// the tag and being hidden are taken from the original; pose, components and fields come from the
// prefab.
std::variant<std::shared_ptr<Object>, std::string> SceneLoader::copy(const Object& original) {
    if (!original.source) return std::string("the object was not made from scene data, so it cannot be copied");
    const ObjectSource& src = *original.source;
    startBudget(depth_, objectsMade_);
    LoadContext ctx(runtime_, *this, src.file);
    std::shared_ptr<Object> obj;
    if (!src.prefab.empty()) {
        json def = {{"prefab", src.prefab}};
        if (!buildPrefabInstance(def, ctx, obj)) return ctx.error;
        obj->name = original.name;
        obj->tag = original.tag;
        // When the original is shown, the copy keeps the prefab's own "active" setting.
        if (!original.shownSelf()) obj->setShown(false);
        return obj;
    }
    // A loaded scene object: its paths are scene paths, resolved in the active scene.
    if (!buildObject(*src.node, ctx, src.doc, obj)) return ctx.error;
    if (!ctx.resolveFixups(host_.activeScene().roots)) return ctx.error;
    return obj;
}

}  // namespace tp
