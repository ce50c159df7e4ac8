/*
 * Plain records of ad unit ids, switches and positions, grouped into one GoogleAdmob value that
 * AdsManager holds. Each record lists its fields in describe, which gives the type registry a name
 * for every member. Every switch starts off and every id starts empty, so the configuration has to
 * supply both.
 */
#pragma once
#include <string>

#include "ads/AdsPositions.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The ads configuration the scene author edits on AdsManager: one unit id per
// format and, where the format has them, its switches and position.

struct AdmobBannerIDs {
    static constexpr const char* kTypeName = "AdmobBannerIDs";
    // ShowBannerAds asks the manager for nothing while this is false.
    bool IsShowBanner = false;
    // ShowBannerAds sends the position chosen on the component itself and does not read this one.
    BannerPosition BannerAdsPosition = BannerPosition::TopSmartBanner;
    std::string AdmobBannerID;

    // The registry knows a field by its quoted name, so a C++ member can be renamed freely as long
    // as its string stays the same.
    static void describe(TypeBuilder<AdmobBannerIDs>& t) {
        t.field("IsShowBanner", &AdmobBannerIDs::IsShowBanner)
            .field("BannerAdsPosition", &AdmobBannerIDs::BannerAdsPosition)
            .field("AdmobBannerID", &AdmobBannerIDs::AdmobBannerID);
    }
};

struct AdmobMediumRectangleIDs {
    static constexpr const char* kTypeName = "AdmobMediumRectangleIDs";
    // ShowMediumRectangle calls the manager without looking at this switch, unlike ShowBannerAds
    // with the banner's.
    bool IsShowMediumRectangleAds = false;
    // The default is value 2 of the enum, not its zero value TopLeft, so zeroing this field would
    // change the position.
    MediumAdsPosition MediumRectanglePosition = MediumAdsPosition::BottomLeft;
    std::string AdmobMediumRectangleID;

    static void describe(TypeBuilder<AdmobMediumRectangleIDs>& t) {
        t.field("IsShowMediumRectangleAds", &AdmobMediumRectangleIDs::IsShowMediumRectangleAds)
            .field("MediumRectanglePosition", &AdmobMediumRectangleIDs::MediumRectanglePosition)
            .field("AdmobMediumRectangleID", &AdmobMediumRectangleIDs::AdmobMediumRectangleID);
    }
};

struct AdmobAppOpenIDs {
    static constexpr const char* kTypeName = "AdmobAppOpenIDs";
    bool IsShowAppOpenAds = false;
    std::string AdmobAppOpenID;

    static void describe(TypeBuilder<AdmobAppOpenIDs>& t) {
        t.field("IsShowAppOpenAds", &AdmobAppOpenIDs::IsShowAppOpenAds)
            .field("AdmobAppOpenID", &AdmobAppOpenIDs::AdmobAppOpenID);
    }
};

// There is no switch here: Show_Admob_InterstitialAd makes its request whenever a manager is
// registered.
struct AdmobInterstitalIDs {
    static constexpr const char* kTypeName = "AdmobInterstitalIDs";
    std::string AdmobInterstitalID;

    static void describe(TypeBuilder<AdmobInterstitalIDs>& t) {
        t.field("AdmobInterstitalID", &AdmobInterstitalIDs::AdmobInterstitalID);
    }
};

struct AdmobRewardedIDs {
    static constexpr const char* kTypeName = "AdmobRewardedIDs";
    bool AdmobRewardedFailOver = false;
    std::string AdmobRewardedID;

    static void describe(TypeBuilder<AdmobRewardedIDs>& t) {
        t.field("AdmobRewardedFailOver", &AdmobRewardedIDs::AdmobRewardedFailOver)
            .field("AdmobRewardedID", &AdmobRewardedIDs::AdmobRewardedID);
    }
};

struct AdmobRewardedInterstitialIDs {
    static constexpr const char* kTypeName = "AdmobRewardedInterstitialIDs";
    bool AdmobRewardedInterstitialFailOver = false;
    std::string AdmobRewardedInterstitialID;

    static void describe(TypeBuilder<AdmobRewardedInterstitialIDs>& t) {
        t.field("AdmobRewardedInterstitialFailOver", &AdmobRewardedInterstitialIDs::AdmobRewardedInterstitialFailOver)
            .field("AdmobRewardedInterstitialID", &AdmobRewardedInterstitialIDs::AdmobRewardedInterstitialID);
    }
};

// The records are nested by value, so copying a GoogleAdmob copies every id and switch and shares
// nothing with the source.
struct GoogleAdmob {
    static constexpr const char* kTypeName = "GoogleAdmob";
    AdmobBannerIDs AdmobBannerIds;
    AdmobMediumRectangleIDs AdmobMediumRectangleIds;
    AdmobAppOpenIDs AdmobAppOpenIds;
    // The lower-case i is also part of the name registered below, so data that uses the name
    // depends on it.
    AdmobInterstitalIDs AdmobinterstitalIds;
    AdmobRewardedIDs AdmobRewardedIds;
    AdmobRewardedInterstitialIDs AdmobRewardedInterstitialIds;

    // Each nested record is registered as one field, and its own describe supplies the names
    // inside it.
    static void describe(TypeBuilder<GoogleAdmob>& t) {
        t.field("AdmobBannerIds", &GoogleAdmob::AdmobBannerIds)
            .field("AdmobMediumRectangleIds", &GoogleAdmob::AdmobMediumRectangleIds)
            .field("AdmobAppOpenIds", &GoogleAdmob::AdmobAppOpenIds)
            .field("AdmobinterstitalIds", &GoogleAdmob::AdmobinterstitalIds)
            .field("AdmobRewardedIds", &GoogleAdmob::AdmobRewardedIds)
            .field("AdmobRewardedInterstitialIds", &GoogleAdmob::AdmobRewardedInterstitialIds);
    }
};

}  // namespace tp
