/*
 * Forwards the game's named events to the registered analytics handler, or drops them.
 */
#include "analytics/AnalyticsGamePort.h"

#include "analytics/FirebaseHandler.h"

namespace tp {

void AnalyticsGamePort::logEvent(const std::string& name) {
    if (auto* handler = FirebaseHandler::instance.get()) handler->Firebaselog(name);
}

}  // namespace tp
