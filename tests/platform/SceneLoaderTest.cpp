/*
 * Checks that scene data is either loaded completely or refused with an error that says where the
 * trouble is. Some scenes are built from text under the name test.json; others are written to a
 * temporary assets folder that the loader is then pointed at, so that real paths appear in the
 * errors. Loading calls return an optional error, so an empty result means success. The cases
 * cover malformed content, size limits, odd file types, names that leave the assets folder, and
 * prefab instances that load properly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "RuntimeFixture.h"
#include "platform/Button.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace {

class SceneErrors : public RuntimeTest {};

// One broken scene and the least its error must say; the name only labels the failing case in the
// test output.
struct BadScene {
    const char* name;
    const char* json;
    const char* message;  // must appear in the error, with the file name
};

// Messages are matched as parts of the error, so a row can give just the telling piece. Locations
// count from zero: /objects/0/components/0/txt is the key txt in the first component of the first
// object. The last row uses 1e999, which is beyond the range of a double, and asks only for the
// file name.
const BadScene kBad[] = {
    {"bad json", R"({ "objects": [ { "name": "A" ] })", "line 1, column"},
    {"unknown component", R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })",
     "/objects/0/components/0: unknown component type 'Nope'"},
    {"unknown field", R"({ "objects": [ { "name": "A", "components": [ { "type": "Text", "txt": "x" } ] } ] })",
     "/objects/0/components/0/txt: unknown field 'txt' of Text"},
    {"wrong type", R"({ "objects": [ { "name": "A", "components": [ { "type": "Text", "text": 5 } ] } ] })",
     "/objects/0/components/0/text: expected a string"},
    {"run-time field", R"({ "objects": [ { "name": "A", "components": [ { "type": "Tween", "playing": true } ] } ] })",
     "is set at run time"},
    {"dangling reference",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "CutscenePlayer", "cameraRig": "Nowhere/Cam" } ] } ] })",
     "/objects/0/components/0/cameraRig: no object at path 'Nowhere/Cam'"},
    {"missing prefab", R"({ "objects": [ { "prefab": "NoSuchPrefab" } ] })", "missing prefab 'NoSuchPrefab'"},
    {"unknown object key", R"({ "objects": [ { "name": "A", "colour": 1 } ] })", "/objects/0/colour: unknown key"},
    {"event to a missing method",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Button", "onClick": [ { "target": "A", "component": "Text", "method": "Go" } ] } ] } ] })",
     "Text has no method 'Go'"},
    {"not a number", R"({ "objects": [ { "name": "A", "position": [0, "x", 0] } ] })", "/objects/0/position: expected"},
    {"number out of range", R"({ "objects": [ { "name": "A", "position": [0, 1e999, 0] } ] })", "test.json"},
};

TEST_F(SceneErrors, EachKindOfErrorNamesFileAndLocationAndLeavesTheOldSceneAlone) {
    // A good scene has to be active first, or there would be nothing to show that a failed load
    // leaves it in place.
    ASSERT_FALSE(rt->world().loadSceneNow("Boot"));
    for (const auto& bad : kBad) {
        SCOPED_TRACE(bad.name);
        auto err = loadText(bad.json);
        ASSERT_TRUE(err.has_value());
        EXPECT_NE(err->find("test.json"), std::string::npos) << *err;
        EXPECT_NE(err->find(bad.message), std::string::npos) << *err;
        EXPECT_EQ(rt->world().activeScene().name, "Boot");
        // Keeper must still be found and A must not: a scene that fails halfway through building
        // may not leave its first objects in the world.
        EXPECT_NE(rt->world().findPath("Keeper"), nullptr);
        EXPECT_EQ(rt->world().findPath("A"), nullptr);
    }
}

TEST_F(SceneErrors, AFileOnDiskIsNamedByItsPath) {
    auto err = rt->world().loadSceneNow("Broken");
    ASSERT_TRUE(err);
    // The location goes down into an event list: the first handler of onClick on the first
    // component.
    EXPECT_NE(err->find("scenes/Broken.json: /objects/0/components/0/onClick/0"), std::string::npos) << *err;
}

// Bad JSON on disk is reported at the file's own path, whether it is the scene
// or a prefab the scene uses.
TEST_F(SceneErrors, BadJsonOnDiskIsNamedByItsPathLineAndColumn) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "trailpark-bad-json";
    // Clears what an earlier run that stopped early may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    std::ofstream(dir / "scenes" / "BadText.json") << "{\n  \"objects\": [ }\n";
    std::ofstream(dir / "scenes" / "UsesBadPrefab.json") << R"({ "objects": [ { "prefab": "BadPrefab" } ] })";
    std::ofstream(dir / "prefabs" / "BadPrefab.json") << "{ \"root\":\n ]";
    rt->world().loader().setAssetsDir(dir);

    const struct {
        const char* scene;
        fs::path file;
    } cases[] = {{"BadText", dir / "scenes" / "BadText.json"}, {"UsesBadPrefab", dir / "prefabs" / "BadPrefab.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto err = rt->world().loadSceneNow(c.scene);
        ASSERT_TRUE(err);
        // For UsesBadPrefab the path expected is the prefab's, not that of the scene which asked
        // for it.
        EXPECT_NE(err->find(c.file.string() + ": line 2, column"), std::string::npos) << *err;
    }
    fs::remove_all(dir);
}

// Gives one branch of objects, each the only child of the one before. Each "] }" closes one
// children list and its object, so a depth of 2 gives an N holding an N whose list is empty.
std::string nestedChildren(int depth) {
    std::string text = R"({ "objects": [ )";
    for (int i = 0; i < depth; ++i) text += R"({ "name": "N", "children": [ )";
    for (int i = 0; i < depth; ++i) text += "] }";
    return text + " ] }";
}

// Hostile scene data: each is refused with an error naming the file, never a
// crash (20,000 levels of children overflowed the stack) or minutes of work.
TEST_F(SceneErrors, DeepNestingAndPrefabFanOutAreRefusedNamingTheFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "trailpark-fan-out";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    // Eight prefabs of ten children each, every one a copy of the next: 10^8 objects.
    for (int level = 0; level < 8; ++level) {
        // Levels 0 to 6 name the next prefab ten times and level 7 ends the chain with plain
        // objects. P0 holds ten P1, each of those ten P2, and so on, so eight small files describe
        // the whole tree.
        std::string kids;
        for (int i = 0; i < 10; ++i)
            kids += std::string(i ? "," : "") +
                    (level == 7 ? std::string(R"({"name":"L"})") : "{\"prefab\":\"P" + std::to_string(level + 1) + "\"}");
        std::ofstream(dir / "prefabs" / ("P" + std::to_string(level) + ".json")) << R"({"root":{"children":[)" << kids << "]}}";
    }
    std::ofstream(dir / "scenes" / "FanOut.json") << R"({ "objects": [ { "prefab": "P0" } ] })";
    std::ofstream(dir / "scenes" / "Deep.json") << nestedChildren(20000);
    // Sits exactly on the limit and has to load, which pins the limit as inclusive.
    std::ofstream(dir / "scenes" / "DeepEnough.json") << nestedChildren(tp::SceneLoader::kMaxDepth);
    rt->world().loader().setAssetsDir(dir);

    // The file entries are beginnings of the error text rather than plain paths. Deep carries the
    // start of its location as well, and FanOut stops at "P" because the count may run out inside
    // any of the prefabs.
    const struct {
        const char* scene;
        fs::path file;
        const char* message;
    } cases[] = {
        {"Deep", dir / "scenes" / "Deep.json: /objects/0/children/0/", "nest deeper than 64 levels"},
        {"FanOut", dir / "prefabs" / "P", "more than 100000 objects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto err = rt->world().loadSceneNow(c.scene);
        ASSERT_TRUE(err);
        // Position 0 means the error begins with the path. Only 300 characters are printed on
        // failure, since a location in a deeply nested scene can be very long.
        EXPECT_EQ(err->find(c.file.string()), 0u) << err->substr(0, 300);
        EXPECT_NE(err->find(c.message), std::string::npos) << err->substr(0, 300);
    }
    EXPECT_FALSE(rt->world().loadSceneNow("DeepEnough"));
    fs::remove_all(dir);
}

// An asset that is a FIFO or a link to an endless device is refused at once,
// naming the file: neither may hold the game or feed it bytes without end.
TEST_F(SceneErrors, AssetsThatAreNoRegularFilesAreRefusedWithoutWaiting) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "trailpark-odd-assets";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that simply
    // opened it would hang here.
    if (::mkfifo((dir / "scenes" / "Fifo.json").c_str(), 0644) != 0) GTEST_SKIP() << "no FIFO here";
    std::ofstream(dir / "scenes" / "UsesZero.json") << R"({ "objects": [ { "prefab": "Zero" } ] })";
    // The link's target never reports an end of file, so reading it whole would not finish. The
    // scene that uses it is an ordinary file, which brings the prefab path under the same check as
    // the scene path.
    fs::create_symlink("/dev/zero", dir / "prefabs" / "Zero.json");
    ::mkfifo((dir / "settings.json").c_str(), 0644);
    rt->world().loader().setAssetsDir(dir);
    const struct {
        const char* scene;
        fs::path file;
        const char* says;
    } cases[] = {{"Fifo", dir / "scenes" / "Fifo.json", "is a FIFO"}, {"UsesZero", dir / "prefabs" / "Zero.json", "is a device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto err = rt->world().loadSceneNow(c.scene);
        ASSERT_TRUE(err);
        EXPECT_NE(err->find(c.file.string() + ": " + c.says), std::string::npos) << *err;
    }
    // Settings are loaded by a class of their own, and the refusal must read the same there.
    tp::Settings settings;
    auto err = settings.load(dir / "settings.json");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find((dir / "settings.json").string() + ": is a FIFO"), std::string::npos) << *err;
    fs::remove_all(dir);
}

// Names in scene data and scene loads stay inside the assets folder.
TEST_F(SceneErrors, AssetNamesOutsideTheAssetsFolderAreRefused) {
    namespace fs = std::filesystem;
    const fs::path outside = fs::path(testing::TempDir()) / "trailpark-outside";
    fs::create_directories(outside);
    // Has both a root and an objects list, so it would produce an object named Evil whether it was
    // read as a prefab or as a scene.
    std::ofstream(outside / "Evil.json") << R"({ "root": { "name": "Evil" }, "objects": [ { "name": "Evil" } ] })";
    const std::string absolute = (outside / "Evil").string();
    // The names cover an absolute path, a climb out followed by one, and a path that goes down one
    // folder and up two, which ends one level above where it began.
    for (const std::string& name : {absolute, std::string("../../../") + absolute, std::string("a/../../x"), std::string("")}) {
        SCOPED_TRACE(name);
        auto err = loadText(R"({ "objects": [ { "prefab": ")" + name + R"(" } ] })");
        ASSERT_TRUE(err);
        EXPECT_NE(err->find("is not a prefab name inside the assets folder"), std::string::npos) << *err;
        // The same name goes in three ways: as a prefab in scene data, through name resolution and
        // as a direct scene load. Each has to refuse it by itself.
        EXPECT_FALSE(rt->world().loader().resolveSceneName(name));
        EXPECT_TRUE(rt->world().loadSceneNow(name));
        EXPECT_EQ(rt->world().findPath("Evil"), nullptr);
    }
    // A subfolder is allowed, and two dots inside a longer name are not a step to the parent
    // folder, so a plain search for ".." would refuse too much.
    for (const char* fine : {"Marker", "ui/Panel", "a..b"}) EXPECT_TRUE(tp::SceneLoader::isAssetName(fine)) << fine;
    fs::remove_all(outside);
}

TEST_F(SceneErrors, PrefabInstancesResolveTheirOwnPathsAndTakeOverrides) {
    ASSERT_FALSE(rt->world().loadSceneNow("Arena"));
    auto* title = rt->world().findPath("Canvas/Pause/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->findComponent<tp::Text>()->text, "Pause");
    auto* close = rt->world().findPath("Canvas/Pause/Close")->findComponent<tp::Button>();
    ASSERT_EQ(close->onClick.persistent.size(), 1u);
    // The handler inside the prefab must point at this instance's own root, which in the scene is
    // Canvas/Pause.
    EXPECT_EQ(close->onClick.persistent[0].target.get(), rt->world().findPath("Canvas/Pause"));
}

}  // namespace
