#include "input/MenuNavigator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "input/PauseKey.h"
#include "platform/TextCase.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Slider.h"

namespace tp::app {

namespace {
// "No Thanks", "NoThanks" and "no_thanks" are one word here.
std::string squeezed(std::string_view s) {
    std::string out;
    for (char c : lowercase(s))
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
}

bool named(const Widget& w, std::initializer_list<const char*> words) {
    std::string name = squeezed(w.object().name);
    std::string label;
    if (auto* b = dynamic_cast<const Button*>(&w)) label = squeezed(b->label);
    for (const char* word : words)
        if (name == word || label == word) return true;
    return false;
}

int coveringLayer(const UiLayout& layout) {
    const auto& nodes = layout.nodes();
    for (int i = int(nodes.size()) - 1; i >= 0; --i) {
        const auto& n = nodes[i];
        if (n.part != UiLayout::Part::Image || !layout.coversWindow(n)) continue;
        if (static_cast<const Image*>(n.widget)->color.a >= 0.01f) return i;
    }
    return -1;
}

// Reading order: rows (centres within half a row of each other) top to
// bottom, then left to right.
bool readsBefore(const MenuNavigator::Target& a, const MenuNavigator::Target& b) {
    float rowA = a.rect.centre().y, rowB = b.rect.centre().y;
    float tolerance = std::min(a.rect.size().y, b.rect.size().y) * 0.5f;
    if (std::fabs(rowA - rowB) > tolerance) return rowA < rowB;
    return a.rect.centre().x < b.rect.centre().x;
}

Button* pressableNamed(const std::vector<MenuNavigator::Target>& targets, std::initializer_list<const char*> words) {
    // By the order of the words: "resume" wins over "home" on the pause panel.
    for (const char* word : words)
        for (const auto& t : targets)
            if (!t.slider && named(*t.widget, {word})) return static_cast<Button*>(t.widget);
    return nullptr;
}
}  // namespace

UiLayout MenuNavigator::layoutNow(Runtime& rt) {
    UiLayout layout;
    layout.build(rt, rt.system().screenWidth, rt.system().screenHeight);
    return layout;
}

std::vector<MenuNavigator::Target> MenuNavigator::targets(const UiLayout& layout) {
    std::vector<Target> out;
    const auto& nodes = layout.nodes();
    int from = coveringLayer(layout) + 1;
    for (int i = from; i < int(nodes.size()); ++i) {
        const auto& n = nodes[i];
        if (n.part == UiLayout::Part::ButtonBody) {
            if (static_cast<Button*>(n.widget)->pressable()) out.push_back({n.widget, n.rect, false});
        } else if (n.part == UiLayout::Part::Slider && n.widget->isShownAndEnabled()) {
            out.push_back({n.widget, n.rect, true});
        }
    }
    return out;
}

bool MenuNavigator::layerInFront(const UiLayout& layout) { return coveringLayer(layout) >= 0; }

const MenuNavigator::Target* MenuNavigator::preferred(const std::vector<Target>& targets) {
    if (targets.empty()) return nullptr;
    if (Button* b = pressableNamed(targets, {"resume", "play", "start", "next", "continue", "accept", "claim", "retry",
                                             "select", "ok"}))
        for (const auto& t : targets)
            if (t.widget == b) return &t;
    // Else the biggest button as laid out (a panel growing in scales them all),
    // the first in reading order among equals.
    auto laidOut = [](const Target& t) { return t.widget->size.x * t.widget->size.y; };
    const Target* best = nullptr;
    for (const auto& t : targets) {
        if (t.slider) continue;
        float area = laidOut(t);
        float bestArea = best ? laidOut(*best) : -1;
        if (!best || area > bestArea * 1.01f || (area >= bestArea * 0.99f && readsBefore(t, *best))) best = &t;
    }
    return best ? best : &targets.front();
}

Widget* MenuNavigator::current(const std::vector<Target>& targets) const {
    Widget* f = focus_.get();
    for (const auto& t : targets)
        if (t.widget == f) return f;
    return nullptr;
}

bool MenuNavigator::reveal(const std::vector<Target>& targets) {
    bool wasHidden = !visible_;
    visible_ = true;
    // What was drawn as the focus is where the key acts from.
    if (!current(targets)) {
        const Target* p = preferred(targets);
        focus_ = p ? p->widget->ref<Widget>() : Ref<Widget>();
    }
    return wasHidden;
}

Widget* MenuNavigator::focused(Runtime& rt) {
    if (!visible_) return nullptr;
    auto all = targets(layoutNow(rt));
    if (Widget* w = current(all)) return w;
    // Not kept until the player moves it: a screen still coming in may offer
    // a better first choice a moment later.
    const Target* p = preferred(all);
    return p ? p->widget : nullptr;
}

bool MenuNavigator::move(Runtime& rt, Direction d) {
    auto all = targets(layoutNow(rt));
    if (all.empty()) return false;
    if (reveal(all)) return true;
    Widget* from = current(all);
    const Target* at = nullptr;
    for (const auto& t : all)
        if (t.widget == from) at = &t;
    if (at->slider && (d == Direction::Left || d == Direction::Right)) {
        auto* s = static_cast<Slider*>(at->widget);
        float step = (s->maxValue - s->minValue) / 10.0f;
        s->setValueAndNotify(std::clamp(s->value + (d == Direction::Right ? step : -step), s->minValue, s->maxValue));
        return true;
    }
    glm::vec2 c = at->rect.centre();
    glm::vec2 axis = d == Direction::Left ? glm::vec2(-1, 0) : d == Direction::Right ? glm::vec2(1, 0)
                     : d == Direction::Up ? glm::vec2(0, -1) : glm::vec2(0, 1);
    const Target* best = nullptr;
    float bestScore = 0;
    for (const auto& t : all) {
        if (&t == at) continue;
        glm::vec2 v = t.rect.centre() - c;
        float along = glm::dot(v, axis);
        if (along <= 1.0f) continue;
        float across = std::fabs(glm::dot(v, glm::vec2(axis.y, axis.x)));
        float score = along + 2.0f * across;
        if (!best || score < bestScore) best = &t, bestScore = score;
    }
    if (!best) return false;
    focus_ = best->widget->ref<Widget>();
    return true;
}

bool MenuNavigator::step(Runtime& rt, bool backwards) {
    auto all = targets(layoutNow(rt));
    if (all.empty()) return false;
    if (reveal(all)) return true;
    std::stable_sort(all.begin(), all.end(), readsBefore);
    Widget* from = current(all);
    size_t i = 0;
    while (all[i].widget != from) ++i;
    i = backwards ? (i + all.size() - 1) % all.size() : (i + 1) % all.size();
    focus_ = all[i].widget->ref<Widget>();
    return true;
}

bool MenuNavigator::press(Runtime& rt) {
    auto all = targets(layoutNow(rt));
    if (all.empty()) return false;
    if (reveal(all)) return true;
    if (auto* b = dynamic_cast<Button*>(current(all))) return b->click();
    return false;
}

bool MenuNavigator::back(Runtime& rt) {
    auto all = targets(layoutNow(rt));
    if (Button* b = pressableNamed(all, {"resume", "back", "close", "closewindow", "x", "nothanks", "cancel", "no"})) return b->click();
    return false;
}

bool MenuNavigator::backInPlay(Runtime& rt) {
    auto all = targets(layoutNow(rt));
    if (Button* b = pressableNamed(all, {"skip", "skipcutscene"})) return b->click();
    return PauseKey::press(rt);
}

bool MenuNavigator::togglePause(Runtime& rt) {
    UiLayout layout = layoutNow(rt);
    if (layerInFront(layout)) {
        if (Button* b = pressableNamed(targets(layout), {"resume"})) return b->click();
        return false;
    }
    return PauseKey::press(rt);
}

}  // namespace tp::app
