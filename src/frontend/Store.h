#pragma once
#include <string>

#include "game/Wallet.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The main menu's coin store: coins for rewarded ads, one offer paid on every
// ad and three paid once enough ads were watched for them. The counts are
// kept in the preferences, so they survive a restart of the app.
class Store : public tp::Component {
public:
    tp::Ref<tp::Text> storecoinTxt;
    tp::Ref<tp::Text> watchcountTxt;   // the 5000 offer: count "/2"
    tp::Ref<tp::Text> watchcountTxt2;  // the 8000 offer: count "/3"
    tp::Ref<tp::Text> watchcountTxt3;  // the 12000 offer: count "/4"
    static tp::Ref<Store> instance;

    void Free2000Coins();
    void Free5000Coins();
    void Free8000Coins();
    void Free12000Coins();
    // Payouts of the coin offers, called when their rewarded ads are watched.
    void Get2000Coin();
    void Get5000Coin();
    void Get8000Coin();
    void Get12000Coin();
    // Pay a completed offer and start its count again.
    void Wactch5();
    void Wactch8();
    void Wactch12();
    void ButtonClickSFX();

    void onFirstFrame() override;

    static void describe(tp::TypeBuilder<Store>& t);

private:
    struct Offer {
        const char* settingsKey;
        const char* counterKey;
        tp::Ref<tp::Text> Store::*label;
    };
    static const Offer kOffer5000, kOffer8000, kOffer12000;

    int adsNeeded(const Offer& offer) const;
    void countAd(const Offer& offer);
    void payOffer(const Offer& offer);
    void payOffer(Wallet::Entry& entry, const Offer& offer);
    void showCount(const Offer& offer, int count);
    void showCoins(int coins);
};

}  // namespace trailpark
