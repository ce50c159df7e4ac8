#pragma once
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/SceneLoadOpField.h"
#include "platform/TypeRegistry.h"
#include "platform/VideoPlayer.h"

namespace trailpark {

// The first scene's controller: the consent panel on the very first run,
// then the splash video, 4 s of real time, an interstitial and the
// background load of the main menu.
class Splash : public tp::Component {
public:
    std::string SceneName;
    tp::Ref<tp::VideoPlayer> videoplayer;
    tp::Ref<tp::Object> PrivacypolicyBg;
    std::shared_ptr<tp::SceneLoadOp> asyn;  // run time
    // Our video is a short title animation: the tweens of this id restart
    // together with the video player.
    std::string titleTween;

    // The consent panel's accept button.
    void LoadScene();
    // The consent panel's privacy-policy button.
    void PrivacypolicyLink();
    tp::Routine LoadingScene(std::string scen);

    void onCreate() override;

    static void describe(tp::TypeBuilder<Splash>& t);

private:
    void playVideo();
};

}  // namespace trailpark
