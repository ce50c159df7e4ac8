#include "analytics/FireBaseCall.h"

#include "analytics/FirebaseHandler.h"

namespace tp {

void FireBaseCall::OnEnable() {
    if (auto* handler = FirebaseHandler::instance.get()) handler->Firebaselog(PanelOpen);
}

void FireBaseCall::OnDisable() {
    if (auto* handler = FirebaseHandler::instance.get()) handler->Firebaselog(PanelClose);
}

void FireBaseCall::describe(TypeBuilder<FireBaseCall>& t) {
    t.field("PanelOpen", &FireBaseCall::PanelOpen).field("PanelClose", &FireBaseCall::PanelClose);
}

}  // namespace tp
