/*
 * Turns the vehicle's trigger contacts into level events. On creation the vehicle hands itself to
 * the Manager; after that, entries are counted per volume, so the body and wheels together act
 * once on a volume's tag. Coins, checkpoints and presents are used up, while a fall or water
 * records its reason in the Manager and calls LevelFailed.
 */
#include "level/Player.h"

#include <algorithm>

#include "level/Manager.h"
#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "progress/AudioManager.h"

namespace trailpark {

tp::Ref<Player> Player::Instance;

void Player::onCreate() {
    // A later vehicle takes over the Manager's Player here but leaves a live Instance alone, so
    // the two can refer to different vehicles.
    if (auto* m = Manager::Instance.get()) {
        m->Player = object().ref();
        m->followVehicle(object());
    }
    if (!Instance) Instance = ref<Player>();
}

bool Player::firstIn(tp::Object& volume) {
    // Volumes that no longer exist are dropped first, so taken pick-ups do not pile up in the
    // list.
    std::erase_if(inside_, [](auto& e) { return e.first.expired(); });
    // When the body enters, the volume is added with 1 and the result is true; a wheel following
    // it raises the count to 2 and gets false.
    for (auto& [object, count] : inside_)
        if (object.lock().get() == &volume) return ++count == 1;
    inside_.push_back({volume.weak_from_this(), 1});
    return true;
}

void Player::onTriggerLeft(tp::Collider& other) {
    tp::Object* volume = &other.object();
    for (auto& [object, count] : inside_)
        if (object.lock().get() == volume && count > 0) --count;
    // At 0 the entry goes, so driving back in later counts as a first entry again.
    std::erase_if(inside_, [](auto& e) { return e.first.expired() || e.second == 0; });
}

void Player::onTriggerEntered(tp::Collider& other) {
    tp::Object& item = other.object();
    // Runs before the other checks so that the counts stay in step with the exits, whatever the
    // tag.
    if (!firstIn(item)) return;
    // A pick-up already taken this frame is gone, whatever else touches it.
    if (item.destroyPending()) return;
    auto* audio = AudioManager::Instance.get();
    auto* manager = Manager::Instance.get();
    const std::string& tag = item.tag;
    if (tag == "Coin") {
        if (audio) audio->PlaySFX("Coin");
        if (manager) {
            manager->totalcollectedcoin += 1;
            if (auto* label = manager->collectedcoinTxt.get())
                label->text = runtime().services().words().number(manager->totalcollectedcoin);
        }
        pickUp(item, coinblast.get());
    } else if (tag == "Checkpoint") {
        if (audio) audio->PlaySFX("Coin");
        reachCheckpoint(item);
    } else if (tag == "Present") {
        if (audio) audio->PlaySFX("Coin");
        if (manager) manager->presentcheck = true;
        pickUp(item, confettiblast.get());
    } else if (tag == "Fall") {
        if (manager) {
            tp::Log::info(item.name);
            // Set before the call, so the reason is already in place when LevelFailed runs.
            manager->failReason = "fall";
            manager->LevelFailed();
        }
    }
}

void Player::pickUp(tp::Object& item, tp::Object* burstTemplate) {
    auto& rt = runtime();
    if (burstTemplate)
        if (auto* burst = rt.world().spawn(*burstTemplate, item.transform().position(), item.transform().rotation()))
            rt.world().destroy(*burst, 0.5f);
    rt.world().destroy(item);
}

void Player::reachCheckpoint(tp::Object& checkpoint) {
    if (auto* manager = Manager::Instance.get()) {
        if (auto* notice = manager->checkPoint.get()) notice->setShown(true);
        // Local coordinates, as the checkpoints are laid out at the scene's top level.
        tp::Vec3 local = checkpoint.transform().localPosition;
        // A checkpoint at local (10, 1, 40) puts the spawn point at (10, 3, 40). The rotation is
        // not applied to that point but kept in sp.
        if (auto* point = manager->spawnPoint.get()) point->transform().setPosition(local + tp::Vec3(0, 2, 0));
        manager->sp = checkpoint.transform().localRotation;
    }
    // The sequence belongs to the vehicle's component, so it does not depend on the checkpoint
    // destroyed next.
    startSequence(CheckPointNotice());
    runtime().world().destroy(checkpoint);
}

tp::Routine Player::CheckPointNotice() {
    // Scaled time: at time scale 0 the notice stays up. The Manager is looked up again after the
    // wait, as it may be gone by then.
    co_await tp::WaitScaled{1};
    if (auto* manager = Manager::Instance.get())
        if (auto* notice = manager->checkPoint.get()) notice->setShown(false);
}

void Player::onTriggerStayed(tp::Collider& other) {
    // Stay events repeat while the vehicle is in the water; onetime lets only the first one
    // through.
    if (other.object().tag != "Water" || onetime) return;
    if (auto* manager = Manager::Instance.get()) {
        manager->failReason = "water";
        manager->LevelFailed();
    }
    onetime = true;
}

void Player::describe(tp::TypeBuilder<Player>& t) {
    t.field("coinblast", &Player::coinblast)
        .field("confettiblast", &Player::confettiblast)
        .field("mudParticles", &Player::mudParticles)
        .field("waterParticles", &Player::waterParticles)
        .field("spawnParticles", &Player::spawnParticles)
        .state("onetime", &Player::onetime)
        .staticState("Instance", &Player::Instance)
        .method("CheckPointNotice", &Player::CheckPointNotice);
}

}  // namespace trailpark
