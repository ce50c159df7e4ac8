#pragma once
#include <string>

#include "platform/TypeRegistry.h"

namespace tp {

// The external pages the menus open through AdsManager.
struct GameLinks {
    static constexpr const char* kTypeName = "GameLinks";
    std::string MoreGamesLink;
    std::string RateUsLink;
    std::string PrivacyLink;

    static void describe(TypeBuilder<GameLinks>& t) {
        t.field("MoreGamesLink", &GameLinks::MoreGamesLink)
            .field("RateUsLink", &GameLinks::RateUsLink)
            .field("PrivacyLink", &GameLinks::PrivacyLink);
    }
};

}  // namespace tp
