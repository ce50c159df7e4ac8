#include "analytics/AnalyticsTypes.h"

#include "analytics/AnalyticsGamePort.h"
#include "analytics/FireBaseCall.h"
#include "analytics/FirebaseHandler.h"
#include "platform/TypeRegistry.h"

namespace tp {

void registerAnalyticsTypes() {
    auto& r = TypeRegistry::instance();
    r.add<FirebaseHandler>("FirebaseHandler");
    r.add<FireBaseCall>("FireBaseCall");
    // The game reaches this module through its port, which comes with the types.
    static AnalyticsGamePort port;
    trailpark::installAnalytics(&port);
}

}  // namespace tp
