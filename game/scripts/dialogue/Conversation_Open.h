// How an actor opens a conversation: it makes the box, low in the view, and hands it what to say
// in a with block right after the box's Create, which set the defaults these replace. Nothing
// polls the box afterwards: a frozen-screen box stops the actor with the rest of the world, a
// scene box leaves it running.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace conversation {

constexpr double kBoxHalfWidth = 116, kBoxRise = 64;

// A view's corner and size, in room pixels.
struct View {
    Value x, y, w, h;
};

// The view of view_current, as actors in levels read it.
inline View CurrentView() {
    const Value view = txl::BuiltinGlobal(v::view_current);
    return {scr::__view_get({0, view}), scr::__view_get({1, view}), scr::__view_get({2, view}),
            scr::__view_get({3, view})};
}

// The view the game controller keeps in its globals, as scene actors read it.
inline View GlobalView() { return {G[v::gx], G[v::gy], G[v::gw], G[v::gh]}; }

// The box's corner: centred on the view, `rise` pixels above its bottom edge.
inline Value BoxX(const View& view) { return view.x + view.w / 2 - kBoxHalfWidth; }
inline Value BoxY(const View& view, double rise = kBoxRise) { return view.y + view.h - rise; }

// What the actor hands over; a field left undefined keeps the box's default.
struct Conversation {
    Value layout, layout_pre, entries, ending, change;
};

// A conversation box (obj_dialog_text or obj_dialog_scene) at (x, y) with the conversation; self
// is the actor, the box's other while it is handed over.
inline Value Open(txl::Instance self, int32_t box_object, const Value& x, const Value& y, const Conversation& c) {
    const Value box = scr::instance_create({x, y, box_object});
    TXL_WITH(box) {
        if (!c.layout.IsUndefined()) self[v::textbox_layout] = c.layout;
        if (!c.layout_pre.IsUndefined()) self[v::textbox_layout_pre] = c.layout_pre;
        if (!c.entries.IsUndefined()) self[v::textbox_conversation] = c.entries;
        if (!c.ending.IsUndefined()) self[v::ending] = c.ending;
        if (!c.change.IsUndefined()) self[v::change] = c.change;
    }
    return box;
}

// The one-message box at (x, y) with its text and portrait.
inline Value OpenMessage(txl::Instance self, const Value& x, const Value& y, const Value& message, const Value& mugshot) {
    const Value box = scr::instance_create({x, y, obj::obj_dialog});
    TXL_WITH(box) {
        self[v::varmsg] = message;
        self[v::mugshot] = mugshot;
    }
    return box;
}

}  // namespace conversation
