/*
 * Logs the PanelOpen text on show and PanelClose on hide; the handler is looked up each time, so
 * without one no event is sent.
 */
#include "analytics/FireBaseCall.h"

#include "analytics/FirebaseHandler.h"

namespace tp {

void FireBaseCall::onShown() {
    if (auto* handler = FirebaseHandler::instance.get()) handler->Firebaselog(PanelOpen);
}

void FireBaseCall::onHidden() {
    if (auto* handler = FirebaseHandler::instance.get()) handler->Firebaselog(PanelClose);
}

void FireBaseCall::describe(TypeBuilder<FireBaseCall>& t) {
    t.field("PanelOpen", &FireBaseCall::PanelOpen).field("PanelClose", &FireBaseCall::PanelClose);
}

}  // namespace tp
