#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Lets a button show or hide a panel: put it on the panel and wire the
// button's click to Show or Hide (the objective panel's OK button).
class ShowHide : public tp::Component {
public:
    void Show();
    void Hide();
    static void describe(tp::TypeBuilder<ShowHide>& t) {
        t.method("Show", &ShowHide::Show).method("Hide", &ShowHide::Hide);
    }
};

}  // namespace trailpark
