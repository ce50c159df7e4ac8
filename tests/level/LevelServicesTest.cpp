/*
 * Checks how the level reaches optional modules that it knows only by name. Fake components are
 * registered in the running level, LevelServices looks them up or calls them through their
 * described names, and the tests read back what the fake received. A missing module, an unknown
 * name or a wrong argument type has to end in a plain null or false, so a level can run without
 * these modules.
 */
#include "LevelFixture.h"
#include "level/LevelServices.h"

using trailpark::LevelServices;

namespace {

// A module whose method does not take what the level passes.
struct OddAnalytics : tp::Component {
    int calls = 0;
    void Firebaselog(int) { ++calls; }
    static void describe(tp::TypeBuilder<OddAnalytics>& t) { t.method("Firebaselog", &OddAnalytics::Firebaselog); }
};

TEST_F(LevelTest, EveryServiceStepIsSkippedWhenItsModuleIsMissing) {
    startArena();
    manager().Pause();
    manager().Resume();
    manager().LevelSkip();
    manager().LevelComplete();
    runSeconds(4);
    EXPECT_TRUE(shown("Hud/Complete"));
    for (auto& l : tp::Log::lines()) EXPECT_NE(l.level, tp::LogLevel::Warning) << l.text;
}

TEST_F(LevelTest, TheSingletonIsTheRegisteredOneNotJustAnyLiveComponent) {
    auto& analytics = addFake<FakeAnalytics>("Analytics");
    EXPECT_EQ(LevelServices::find(*rt, "FirebaseHandler"), &analytics);
    analytics.object().setShown(false);  // unregisters itself
    EXPECT_EQ(LevelServices::find(*rt, "FirebaseHandler"), nullptr);
    LevelServices::logEvent(*rt, "md_1_fail_level_3");
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(LevelServices::find(*rt, "NoSuchModule"), nullptr);
}

TEST_F(LevelTest, ADifferentSignatureIsReportedOnceAndNotCalled) {
    tp::TypeRegistry::instance().add<OddAnalytics>("OddAnalytics");
    auto& odd = addFake<OddAnalytics>("Odd");
    // The name matches but the string argument does not fit the int parameter, so call returns
    // false and the counter stays 0. The second call uses another value, which shows that the
    // warning is tied to the method and not to the argument.
    EXPECT_FALSE(LevelServices::call(odd, "Firebaselog", std::string("x")));
    EXPECT_FALSE(LevelServices::call(odd, "Firebaselog", std::string("y")));
    EXPECT_EQ(odd.calls, 0);
    int warnings = 0;
    for (auto& l : tp::Log::lines())
        if (l.text.find("OddAnalytics.Firebaselog") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(LevelTest, NestedFieldsAreSetThroughTheirRecords) {
    auto& ads = addFake<FakeAdsManager>("Ads");
    // The dotted path is followed record by record, and its last name is the field that is
    // written.
    EXPECT_TRUE(LevelServices::set(ads, "googleAdmob.AdmobinterstitalIds.AdmobInterstitalID", std::string("unit-7")));
    EXPECT_EQ(ads.googleAdmob.AdmobinterstitalIds.AdmobInterstitalID, "unit-7");
    EXPECT_FALSE(LevelServices::set(ads, "googleAdmob.NoSuchRecord.AdmobInterstitalID", std::string("x")));
    EXPECT_FALSE(LevelServices::set(ads, "IsShowLoading", 3)) << "a bool field takes no number";
}

}  // namespace
