/*
 * Exercises how key and pad names map to game actions, from the defaults through rebinding to
 * reading the choices back. The tests load bindings from an in-memory store, change them through
 * rebind or by writing raw store values, and often load a second time to see what was really
 * saved. The log is shared by the whole process, so it is cleared before each test, and its echo
 * is off while a test runs.
 */
#include <gtest/gtest.h>

#include "extras/ControlBindings.h"
#include "platform/Log.h"
#include "platform/MemoryPreferences.h"

using trailpark::ControlBindings;

class ControlBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Log::clear();
        tp::Log::setEcho(false);
    }
    void TearDown() override { tp::Log::setEcho(true); }
    tp::MemoryPreferences prefs;
};

TEST_F(ControlBindingsTest, DefaultsDriveWithArrowsAndLetters) {
    auto b = ControlBindings::load(prefs);
    EXPECT_EQ(b.actionForKey("Up"), "throttle");
    // A lower-case w finds the default W, so key names match whatever their case. Throttle answers
    // to two keys here, Up and W.
    EXPECT_EQ(b.actionForKey("w"), "throttle");
    EXPECT_EQ(b.actionForKey("Space"), "brake");
    EXPECT_EQ(b.actionForPad("start"), "pause");
    EXPECT_FALSE(b.actionForKey("Q"));
    EXPECT_FALSE(b.actionForKey(""));
    // Every action the panel lists has a key.
    for (const auto& a : ControlBindings::actions()) EXPECT_FALSE(b.get(a.name, ControlBindings::Key).empty()) << a.name;
}

TEST_F(ControlBindingsTest, ARebindingIsSavedAndReadBackAndTheOldKeyIsFree) {
    auto b = ControlBindings::load(prefs);
    // The revision belongs to the class and not to one set of bindings, so earlier tests may have
    // raised it. Comparing with the value before the rebind avoids relying on a fixed number.
    int before = ControlBindings::revision();
    ASSERT_TRUE(b.rebind(prefs, "throttle", ControlBindings::Key, "I").ok);
    EXPECT_GT(ControlBindings::revision(), before);
    auto again = ControlBindings::load(prefs);
    EXPECT_EQ(again.actionForKey("I"), "throttle");
    // Just the first slot was replaced: Up is free again, while W in throttle's second slot still
    // works.
    EXPECT_FALSE(again.actionForKey("Up"));
    EXPECT_EQ(again.actionForKey("W"), "throttle");
    EXPECT_EQ(prefs.getString("Controls_throttle_key"), "I");
}

TEST_F(ControlBindingsTest, ConflictsAndTheWindowsKeysAreRefused) {
    auto b = ControlBindings::load(prefs);
    // One binding that must be refused, with a part of the message that has to say why.
    struct Case {
        const char* action;
        ControlBindings::Slot slot;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"steer_left", ControlBindings::Key, "W", "W is already Throttle"},
        {"steer_left", ControlBindings::Key2, "space", "space is already Brake"},
        {"respawn", ControlBindings::Pad, "start", "start is already Pause"},
        {"pause", ControlBindings::Key, "F11", "belongs to the window"},
        {"pause", ControlBindings::Key, "Escape", "belongs to the window"},
        {"nitro", ControlBindings::Key, "N", "no control"},
    };
    for (const Case& c : cases) {
        auto r = b.rebind(prefs, c.action, c.slot, c.name);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
    // A refused rebind must leave the store untouched. This has to be checked before the accepted
    // rebind below, which writes to it.
    EXPECT_TRUE(prefs.keys().empty());
    // A pad button and a key may share a name: they are told apart by the device.
    EXPECT_TRUE(b.rebind(prefs, "camera", ControlBindings::Key2, "Y").ok);
    EXPECT_EQ(b.actionForPad("y"), "respawn");
}

// Stored values that are no usable binding are refused, each with one
// warning naming the store's key and why; the slot keeps its default.
TEST_F(ControlBindingsTest, StoredBindingsThatAreNoKeyAreRefusedWithTheReason) {
    // The name check is shared by the whole class, so it is replaced for this test and taken out
    // again at its end. It turns down two names and lets the others through, which leaves F12 and
    // the huge value to be caught by the rules of load itself.
    ControlBindings::checkNamesWith([](std::string_view name, bool) { return name != "NoSuchKey" && name != "nosuchbutton"; });
    const struct {
        const char* key;
        std::string value;
        const char* says;
    } cases[] = {
        {"Controls_throttle_key", "NoSuchKey", "Controls_throttle_key holds 'NoSuchKey', which names no key: the default is used"},
        {"Controls_brake_pad", "nosuchbutton", "Controls_brake_pad holds 'nosuchbutton', which names no pad button"},
        {"Controls_pause_key", "F12", "Controls_pause_key holds 'F12', which belongs to the window"},
        {"Controls_camera_key", std::string(50 * 1024 * 1024, 'x'), "Controls_camera_key holds a value of 52428800 bytes, which is no key name"},
    };
    // The camera value is 50 * 1024 * 1024 = 52428800 bytes long. Its warning must give that size
    // in place of the text, which the limit of 200 characters per line below makes sure of.
    for (const auto& c : cases) prefs.setString(c.key, c.value);
    auto b = ControlBindings::load(prefs);
    // Loading a second time meets the same bad values again. The count of one below therefore also
    // shows that a warning is not repeated by later loads.
    ControlBindings::load(prefs);
    EXPECT_EQ(b.get("throttle", ControlBindings::Key), "Up");
    EXPECT_EQ(b.get("brake", ControlBindings::Pad), "a");
    EXPECT_EQ(b.get("pause", ControlBindings::Key), "P");
    EXPECT_EQ(b.get("camera", ControlBindings::Key), "C");
    for (const auto& c : cases) {
        int told = 0;
        for (const auto& line : tp::Log::lines()) {
            // The comparison adds 1 for a line that names the store's key and 0 otherwise.
            told += line.text.find(c.key) != std::string::npos;
            EXPECT_LT(line.text.size(), 200u) << "a stored value is never written out whole";
        }
        EXPECT_EQ(told, 1) << c.key;
        EXPECT_TRUE(tp::Log::contains(c.says)) << c.says;
    }
    ControlBindings::checkNamesWith(nullptr);
}

TEST_F(ControlBindingsTest, AKeyMovesBetweenTheSameActionsSlots) {
    auto b = ControlBindings::load(prefs);
    // W is already throttle's own second key, so taking it for the first slot is a move and not a
    // conflict. Up, which the first slot held, ends up bound to nothing.
    ASSERT_TRUE(b.rebind(prefs, "throttle", ControlBindings::Key, "W").ok);
    EXPECT_EQ(b.get("throttle", ControlBindings::Key), "W");
    EXPECT_EQ(b.get("throttle", ControlBindings::Key2), "");
    // The second load shows that the move was stored for both slots; otherwise W would return to
    // the second slot as its default.
    auto again = ControlBindings::load(prefs);
    EXPECT_EQ(again.get("throttle", ControlBindings::Key2), "");
    EXPECT_FALSE(again.actionForKey("Up"));
}

TEST_F(ControlBindingsTest, ResetForgetsEveryChange) {
    auto b = ControlBindings::load(prefs);
    ASSERT_TRUE(b.rebind(prefs, "brake", ControlBindings::Key, "B").ok);
    ASSERT_TRUE(b.rebind(prefs, "camera", ControlBindings::Pad, "back").ok);
    ControlBindings::reset(prefs);
    // Reset removes the stored keys and does not write defaults over them, so the next load finds
    // nothing and starts from the defaults.
    EXPECT_TRUE(prefs.keys().empty());
    EXPECT_EQ(ControlBindings::load(prefs).actionForKey("Space"), "brake");
}

TEST_F(ControlBindingsTest, AnEditedStoreThatBindsOneKeyTwiceKeepsTheFirstAndSaysSo) {
    // Up is throttle's default, and nothing is stored for throttle. Throttle still keeps the key
    // and brake loses it, while the refused F12 below sends camera back to its default C.
    prefs.setString("Controls_brake_key", "Up");
    prefs.setString("Controls_camera_key", "F12");
    auto b = ControlBindings::load(prefs);
    EXPECT_EQ(b.actionForKey("Up"), "throttle");
    EXPECT_EQ(b.get("brake", ControlBindings::Key), "");
    EXPECT_EQ(b.get("camera", ControlBindings::Key), "C");
    EXPECT_TRUE(tp::Log::contains("Controls_brake_key holds 'Up', which another control has"));
    EXPECT_TRUE(tp::Log::contains("Controls_camera_key holds 'F12', which belongs to the window"));
}

TEST(ControlBindingsLabel, PadButtonsReadAsPlayersKnowThemAndKeysStayAsNamed) {
    // The bool is true for a pad button and false for a key. A name with no label of its own, such
    // as somethingnew, comes back unchanged.
    const std::pair<std::pair<const char*, bool>, const char*> cases[] = {
        {{"a", true}, "A"},          {{"leftshoulder", true}, "LB"}, {{"dpleft", true}, "D-pad left"},
        {{"rightstick", true}, "R3"}, {{"Return", false}, "Enter"},   {{"Left", false}, "Left"},
        {{"somethingnew", true}, "somethingnew"},
    };
    for (const auto& [in, shown] : cases) EXPECT_EQ(ControlBindings::label(in.first, in.second), shown) << in.first;
}

