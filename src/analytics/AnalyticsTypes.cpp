/*
 * Adds the two analytics components to the shared type registry under their own class names.
 */
#include "analytics/AnalyticsTypes.h"

#include "analytics/FireBaseCall.h"
#include "analytics/FirebaseHandler.h"
#include "platform/TypeRegistry.h"

namespace tp {

void registerAnalyticsTypes() {
    auto& r = TypeRegistry::instance();
    r.add<FirebaseHandler>("FirebaseHandler");
    r.add<FireBaseCall>("FireBaseCall");
}

}  // namespace tp
