/*
 * Ties the manager's medium rectangle to this component's visibility; with no manager registered,
 * both hooks do nothing.
 */
#include "ads/ShowMediumRectangle.h"

#include "ads/AdsManager.h"

namespace tp {

void ShowMediumRectangle::onShown() {
    if (AdsManager* m = AdsManager::Instance.get()) m->ShowMediumRectangleads();
}

void ShowMediumRectangle::onHidden() {
    if (AdsManager* m = AdsManager::Instance.get()) m->HideMediumRectangleAd();
}

void ShowMediumRectangle::describe(TypeBuilder<ShowMediumRectangle>& t) {
    t.state("AdsPosition", &ShowMediumRectangle::AdsPosition);
}

}  // namespace tp
