#include "ads/ShowMediumRectangle.h"

#include "ads/AdsManager.h"

namespace tp {

void ShowMediumRectangle::OnEnable() {
    if (AdsManager* m = AdsManager::Instance.get()) m->ShowMediumRectangleads();
}

void ShowMediumRectangle::OnDisable() {
    if (AdsManager* m = AdsManager::Instance.get()) m->HideMediumRectangleAd();
}

void ShowMediumRectangle::describe(TypeBuilder<ShowMediumRectangle>& t) {
    t.state("AdsPosition", &ShowMediumRectangle::AdsPosition);
}

}  // namespace tp
