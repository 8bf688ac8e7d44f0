// A collision question the hot event code asks of every one of many instances each frame, answered
// without the built-in's call where the answer needs no search, or with the search alone.
#pragma once

#include <vector>

#include "Facade.h"

namespace txl {

// place({x, y, object}).Truthy(), where place is the game's place_meeting: self standing at (x, y)
// with its box up to date, asking after an object with no instance at all (own or a descendant's),
// meets nothing, and no call is made; anything else is the built-in's call, with its messages.
bool PlaceMeeting(const Builtin& place, const Value& x, const Value& y, int object);
// The same asked at self's own place (self.x, self.y of the current self): the place is read where
// it lies, without the two values made of it.
bool PlaceMeeting(const Builtin& place, const Field<field::X>& x, const Field<field::Y>& y, int object);

// placeList({x, y, object, list, ordered}), where placeList is the game's instance_place_list:
// self an instance, the place in numbers and the list variable a reference to a list, the query
// goes straight to the search and its hits straight into the list, without the built-in's
// argument row and result; anything else is the built-in's call, with its messages.
Value InstancePlaceList(const Builtin& placeList, const Value& x, const Value& y, int object, const Member& list,
                        bool ordered);

// rectangle({x1, y1, x2, y2, object, precise, notme}), where rectangle is the game's
// collision_rectangle: the corners in numbers, the query goes straight to the search and its
// answer is made as the built-in makes it, without the built-in's argument row; anything else is
// the built-in's call, with its messages.
Value CollisionRectangle(const Builtin& rectangle, const Value& x1, const Value& y1, const Value& x2, const Value& y2,
                         int object, bool precise, bool notme);
// The same for line({...}), the game's collision_line.
Value CollisionLine(const Builtin& line, const Value& x1, const Value& y1, const Value& x2, const Value& y2, int object,
                    bool precise, bool notme);

// The instances of the object (own or a descendant's) whose boxes meet the rectangle from (x1, y1)
// to (x2, y2), as collision_rectangle_list finds them (its box rules, not precise, self among
// them when its box meets it), in the order its search finds them, into `out` (emptied first):
// for code that picks among the instances met rather than taking the first.
void InstancesInRectangle(double x1, double y1, double x2, double y2, int object, std::vector<Instance>& out);

}  // namespace txl
