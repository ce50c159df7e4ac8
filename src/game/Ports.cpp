/*
 * Keeps the installed ports behind pointers that are never null, so callers of ads() and
 * analytics() need no check.
 */
#include "game/Ports.h"

namespace trailpark {

namespace {
AdsPort noAds;
AnalyticsPort noAnalytics;
AdsPort* adsPort = &noAds;
AnalyticsPort* analyticsPort = &noAnalytics;
}  // namespace

AdsPort& ads() { return *adsPort; }
AnalyticsPort& analytics() { return *analyticsPort; }
void installAds(AdsPort* port) { adsPort = port ? port : &noAds; }
void installAnalytics(AnalyticsPort* port) { analyticsPort = port ? port : &noAnalytics; }

}  // namespace trailpark
