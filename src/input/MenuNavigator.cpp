#include "input/MenuNavigator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "input/PauseKey.h"
#include "platform/Services.h"
#include "platform/TextCase.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Slider.h"
#include "platform/World.h"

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

int coveringLayer(const UiLayout& layout) { return layout.frontLayer(); }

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

// The screen marks its current choice with a shown child (the newest open
// level of the grid).
bool markedCurrent(const Widget& w) {
    for (const auto& ch : w.object().children())
        if (ch->shownInTree() && squeezed(ch->name) == "selector") return true;
    return false;
}

bool showsAdBadge(const Object& o) {
    for (const auto& c : o.components())
        if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->enabled()) {
            std::string sprite = lowercase(img->sprite);
            if (sprite == "video" || sprite == "ad_badge") return true;
        }
    return false;
}

// The panel a target belongs to: the nearest enclosing widget that holds
// more than one row of it (a tile around a single button is not a panel).
int groupOf(const UiLayout& layout, const UiLayout::Node& n) {
    const auto& nodes = layout.nodes();
    int at = n.owner;
    while (at >= 0) {
        const auto& o = nodes[at];
        if (o.rect.size().y >= n.rect.size().y * 2.5f) break;
        at = o.owner;
    }
    return n.canvas * 1000000 + at + 1;
}
}  // namespace

UiLayout MenuNavigator::layoutNow(Runtime& rt) {
    UiLayout layout;
    layout.build(rt, rt.services().system().screenWidth, rt.services().system().screenHeight);
    return layout;
}

std::vector<MenuNavigator::Target> MenuNavigator::targets(const UiLayout& layout) {
    std::vector<Target> out;
    const auto& nodes = layout.nodes();
    int from = coveringLayer(layout) + 1;
    bool over = std::any_of(nodes.begin(), nodes.begin() + from,
                            [](const UiLayout::Node& n) { return n.part == UiLayout::Part::ButtonBody; });
    for (int i = from; i < int(nodes.size()); ++i) {
        const auto& n = nodes[i];
        if (n.part == UiLayout::Part::ButtonBody) {
            if (static_cast<Button*>(n.widget)->pressable()) out.push_back({n.widget, n.rect, false, groupOf(layout, n), over});
        } else if (n.part == UiLayout::Part::Slider && n.widget->isShownAndEnabled()) {
            out.push_back({n.widget, n.rect, true, groupOf(layout, n), over});
        }
    }
    return out;
}

bool MenuNavigator::layerInFront(const UiLayout& layout) { return coveringLayer(layout) >= 0; }

bool MenuNavigator::costsThePlayer(const Button& b) {
    static const char* const kPaid[] = {"unclockbyad", "unlockvehiclead", "tryvehicle", "doublelevelreward",
                                        "levelskip", "freecoin", "coins1000", "buy", "adlink", "watch"};
    for (const auto& call : b.onClick.persistent) {
        std::string m = squeezed(call.method);
        for (const char* paid : kPaid)
            if (m == paid) return true;
        bool giftClaim = m.rfind("level", 0) == 0 && m.size() > 5 && m.ends_with("claim");
        bool coinOffer = m.rfind("free", 0) == 0 && m.ends_with("coins");
        if (giftClaim || coinOffer) return true;
    }
    std::string label = lowercase(b.label);
    if (label.find("watch") != std::string::npos || label.find("(ad)") != std::string::npos ||
        label.find("an ad") != std::string::npos)
        return true;
    if (showsAdBadge(b.object())) return true;
    for (const auto& ch : b.object().children())
        if (ch->shownInTree() && showsAdBadge(*ch)) return true;
    return false;
}

void MenuNavigator::sortForTab(std::vector<Target>& all) {
    // A panel's place in the order is that of its first item.
    std::vector<std::pair<int, const Target*>> firsts;
    for (const auto& t : all) {
        auto it = std::find_if(firsts.begin(), firsts.end(), [&](const auto& f) { return f.first == t.group; });
        if (it == firsts.end()) firsts.push_back({t.group, &t});
        else if (readsBefore(t, *it->second)) it->second = &t;
    }
    std::stable_sort(firsts.begin(), firsts.end(),
                     [](const auto& a, const auto& b) { return readsBefore(*a.second, *b.second); });
    auto rank = [&](int group) {
        for (size_t i = 0; i < firsts.size(); ++i)
            if (firsts[i].first == group) return i;
        return firsts.size();
    };
    std::vector<std::pair<size_t, Target>> keyed;
    for (const auto& t : all) keyed.push_back({rank(t.group), t});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return readsBefore(a.second, b.second);
    });
    for (size_t i = 0; i < all.size(); ++i) all[i] = keyed[i].second;
}

const MenuNavigator::Target* MenuNavigator::preferred(const std::vector<Target>& targets) {
    std::vector<Target> free;
    for (const auto& t : targets)
        if (!t.slider && !costsThePlayer(*static_cast<const Button*>(t.widget))) free.push_back(t);
    auto find = [&](const Widget* w) -> const Target* {
        for (const auto& t : targets)
            if (t.widget == w) return &t;
        return nullptr;
    };
    for (const auto& t : free)
        if (markedCurrent(*t.widget)) return find(t.widget);
    // The way on that costs nothing: leave the pause, decline the offer, then
    // the screen's main way forward.
    if (Button* b = pressableNamed(free, {"resume", "continue", "nothanks", "no", "cancel", "play", "start", "next",
                                          "retry", "select", "ok", "claim", "accept"}))
        return find(b);
    // A panel over a screen: the way back to it.
    if (!free.empty() && free.front().overScreen)
        if (Button* b = pressableNamed(free, {"close", "closewindow", "back", "x"})) return find(b);
    // Else the biggest button as laid out (a panel growing in scales them all),
    // the first in reading order among equals.
    auto laidOut = [](const Target& t) { return t.widget->size.x * t.widget->size.y; };
    const Target* best = nullptr;
    for (const auto& t : free) {
        float area = laidOut(t);
        float bestArea = best ? laidOut(*best) : -1;
        if (!best || area > bestArea * 1.01f || (area >= bestArea * 0.99f && readsBefore(t, *best))) best = &t;
    }
    if (best) return find(best->widget);
    // Only offers or sliders: the first button, never a slider unless it is all there is.
    for (const auto& t : targets)
        if (!t.slider) return &t;
    return targets.empty() ? nullptr : &targets.front();
}

const MenuNavigator::Target* MenuNavigator::current(const std::vector<Target>& targets) const {
    Widget* f = focus_.get();
    if (f)
        for (const auto& t : targets)
            if (t.widget == f) return &t;
    return holdsFocus(targets) ? nullptr : preferred(targets);
}

bool MenuNavigator::holdsFocus(const std::vector<Target>&) const {
    // Greyed out for a moment (the garage while it slides): the focus waits on it.
    Widget* f = focus_.get();
    return f && f->isShownAndEnabled();
}

void MenuNavigator::focusOn(const Target& t, bool byPlayer) {
    focus_ = t.widget->ref<Widget>();
    moved_ = byPlayer;
}

bool MenuNavigator::reveal(const std::vector<Target>& targets) {
    bool wasHidden = !visible_;
    visible_ = true;
    // What was drawn as the focus is where the key acts from.
    if (!holdsFocus(targets))
        if (const Target* p = preferred(targets)) focusOn(*p, false);
    return wasHidden;
}

void MenuNavigator::follow(Runtime& rt) { follow(rt, layoutNow(rt)); }

void MenuNavigator::follow(Runtime& rt, const UiLayout& layout) {
    int at = coveringLayer(layout);
    Widget* front = at >= 0 ? layout.nodes()[at].widget : nullptr;
    const auto& roots = rt.world().activeScene().roots;
    Object* root = roots.empty() ? nullptr : roots.front().get();
    if (followed_ && front == front_.get() && front_.alive() == (front != nullptr) && root == sceneRoot_.get()) return;
    followed_ = true;
    front_ = front ? front->ref<Widget>() : Ref<Widget>();
    sceneRoot_ = root ? Ref<Object>(roots.front()) : Ref<Object>();
    focus_.reset();
    moved_ = false;
    ++layer_;
}

Widget* MenuNavigator::focused(Runtime& rt) {
    if (!visible_) return nullptr;
    UiLayout layout = layoutNow(rt);
    follow(rt, layout);
    auto all = targets(layout);
    if (focus_.get() && holdsFocus(all)) return focus_.get();
    // Not kept until the player moves it: a screen still coming in may offer
    // a better first choice a moment later.
    const Target* p = preferred(all);
    return p ? p->widget : nullptr;
}

const MenuNavigator::Target* MenuNavigator::origin(const UiLayout& layout, std::vector<Target>& all) const {
    if (const Target* at = current(all)) return at;
    // Greyed out where it waits: the keys still move on from it.
    Widget* f = focus_.get();
    for (const auto& n : layout.nodes())
        if (f && n.widget == f && (n.part == UiLayout::Part::ButtonBody || n.part == UiLayout::Part::Slider)) {
            all.push_back({f, n.rect, n.part == UiLayout::Part::Slider, groupOf(layout, n), false});
            return &all.back();
        }
    return nullptr;
}

bool MenuNavigator::move(Runtime& rt, Direction d) {
    UiLayout layout = layoutNow(rt);
    auto all = targets(layout);
    if (all.empty()) return false;
    if (reveal(all)) return true;
    const Target* at = origin(layout, all);
    if (!at) return false;
    // A slider takes the arrows only once the player has put the focus on it.
    if (at->slider && moved_ && (d == Direction::Left || d == Direction::Right)) {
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
    focusOn(*best, true);
    return true;
}

bool MenuNavigator::step(Runtime& rt, bool backwards) {
    UiLayout layout = layoutNow(rt);
    auto all = targets(layout);
    if (all.empty()) return false;
    if (reveal(all)) return true;
    size_t pressable = all.size();
    const Target* at = origin(layout, all);
    if (!at) return false;
    Widget* from = at->widget;
    bool waiting = all.size() > pressable;  // the origin is greyed out: never land on it again
    sortForTab(all);
    size_t i = 0;
    while (all[i].widget != from) ++i;
    size_t start = i;
    do i = backwards ? (i + all.size() - 1) % all.size() : (i + 1) % all.size();
    while (waiting && all[i].widget == from && i != start);
    if (all[i].widget == from) return false;
    focusOn(all[i], true);
    return true;
}

bool MenuNavigator::press(Runtime& rt) {
    auto all = targets(layoutNow(rt));
    if (all.empty()) return false;
    int buttons = int(std::count_if(all.begin(), all.end(), [](const Target& t) { return !t.slider; }));
    // With one button there is nothing to choose: the first press both shows
    // the focus and presses it.
    if (reveal(all) && buttons != 1) return true;
    const Target* at = current(all);
    if (auto* b = at ? dynamic_cast<Button*>(at->widget) : nullptr) return b->click();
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
