/*
 * Turns the tag of an earned reward into a method call on the screen that pays it. dispatch looks
 * the tag up in a table and either pays at once or schedules the trigger's own method, which is
 * expected back through payVia. Both ways end in payOut, which uses the installed payer or else
 * pay. Screens and methods are found by registered name when the payout runs, so a missing screen
 * shows up as an unpaid result.
 */
#include "ads/RewardDispatch.h"

#include "analytics/GameEvents.h"

#include <array>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"

namespace tp {

namespace {

// What each reward tag pays, in the order tags are compared.
constexpr std::array<RewardPayout, 20> kRewarded = {{
    {"freecoin", "MainMenuManager", "GetFreeCoin"},
    {"vehicle_unlock", "VehicleSelection", "UnlockCarAd", 0.2f, "vehicle_unlock"},
    {"get1000coin", "VehicleSelection", "Get1000Coins"},
    {"DailyDouble", "DailyRewardsInterface", "DailyDoubleReward", 0.2f, "DoubleReward"},
    {"free2000", "Store", "Get2000Coin"},
    {"free5000", "Store", "Get5000Coin"},
    {"free8000", "Store", "Get8000Coin"},
    {"levelreward", "LevelSelection", "LevelUnlockAd"},
    {"free12000", "Store", "Get12000Coin"},
    {"level1claim", "Manager", "Level1Gift"},
    {"level3claim", "Manager", "Level3Gift"},
    {"level5claim", "Manager", "Level5Gift"},
    {"level7claim", "Manager", "Level7Gift"},
    {"level9claim", "Manager", "Level9Gift"},
    {"level11claim", "Manager", "Level11Gift"},
    {"level13claim", "Manager", "Level13Gift"},
    {"level15claim", "Manager", "Level15Gift"},
    {"tryvehicle", "Manager", "TryNewVehicle", 0.5f, "TryNewVehicle"},
    {"doublelevelrewards", "Manager", "DoubleRewardGift"},
    {"doublelevelreward", "Manager", "DoubleReward"},
}};

constexpr std::array<RewardPayout, 3> kRewardedInterstitial = {{
    {"revive", "Timer", "RevivePlayer"},
    {"respawn", "Manager", "RespawnCall"},
    {"skiplevel", "Manager", "SkipLevel"},
}};

// The screen's singleton if its type lists one, else its first live component.
Component* payingScreen(Runtime& runtime, const TypeInfo& type) {
    // Both spellings are tried in this order. An authored field, or one that is not a component
    // reference, does not count as the singleton.
    for (const char* name : {"Instance", "instance"}) {
        const FieldInfo* f = type.field(name);
        if (!f || f->authored || f->type->kind != FieldKind::ComponentRef) continue;
        Component* c = f->type->component(f->address(nullptr));
        // A listed singleton settles the matter even when it is empty: the result is then null,
        // with no search for a live component.
        return c && type.isInstance(*c) ? c : nullptr;
    }
    Component* found = nullptr;
    runtime.forEachComponent(true, [&](Component& c) {
        if (type.isInstance(c)) found = &c;
        return found != nullptr;
    });
    return found;
}

// Function-local, so it is built on first use and starts out empty.
RewardDispatch::Payer& payer() {
    static RewardDispatch::Payer p;
    return p;
}

bool payOut(Runtime& runtime, const RewardPayout& row) {
    return payer() ? payer()(runtime, row) : RewardDispatch::pay(runtime, row);
}

}  // namespace

void RewardDispatch::setPayer(Payer p) { payer() = std::move(p); }

std::span<const RewardPayout> RewardDispatch::rewarded() { return kRewarded; }
std::span<const RewardPayout> RewardDispatch::rewardedInterstitial() { return kRewardedInterstitial; }

// Only the whole tag matches: "doublelevelreward" and "doublelevelrewards" are separate rows with
// different methods.
const RewardPayout* RewardDispatch::find(std::span<const RewardPayout> table, std::string_view tag) {
    for (const RewardPayout& row : table)
        if (tag == row.tag) return &row;
    return nullptr;
}

void RewardDispatch::dispatch(Component& trigger, std::span<const RewardPayout> table, const std::string& tag) {
    const RewardPayout* row = find(table, tag);
    if (!row) {
        GameEvents::adReward(tag, false);
        return;
    }
    // A payout through a delayed call is taken as paid: it runs on its own.
    if (row->via) trigger.callLater(row->via, row->delay);
    // The short circuit keeps a delayed row from being paid here as well. For "vehicle_unlock" the
    // call is set for 0.2 s later and paid is true at once, while "freecoin" has no via and
    // reports what payOut returned.
    bool paid = row->via || payOut(trigger.runtime(), *row);
    GameEvents::adReward(tag, paid);
}

void RewardDispatch::payVia(Runtime& runtime, std::string_view via) {
    // Stops at the first match, so a via name has to be unique across both tables. "DoubleReward"
    // finds the DailyDouble row, since via is compared and not the method name.
    for (auto table : {rewarded(), rewardedInterstitial()})
        for (const RewardPayout& row : table)
            if (row.via && via == row.via) {
                payOut(runtime, row);
                return;
            }
}

bool RewardDispatch::pay(Runtime& runtime, const RewardPayout& row) {
    const TypeInfo* type = TypeRegistry::instance().find(row.screen);
    if (!type || !type->isComponent) return false;
    Component* screen = payingScreen(runtime, *type);
    if (!screen) return false;
    const MethodInfo* method = type->method(row.method);
    if (!method) {
        // Unlike a missing screen, this means the table and the screen's registered methods
        // disagree, so it is logged.
        Log::warning(std::string("reward \"") + row.tag + "\": " + row.screen + " has no method " + row.method +
                     "; nothing is paid");
        return false;
    }
    method->call(*screen, Value{});
    // True says the method was called; its own outcome is not examined.
    return true;
}

}  // namespace tp
