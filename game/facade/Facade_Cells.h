// The façade's side of the cells of Code/ABI/Code_ABI.h: the engine object built in a cell.
// Facade_ABI.cpp checks each cell against its object's size and alignment.
#pragma once

#include "Code_ABI.h"

#include <new>

namespace txl::abi {

template <class T, std::size_t Size, std::size_t Align>
[[gnu::always_inline]] inline T* As(Cell<Size, Align>& cell) {
    static_assert(sizeof(T) <= Size && alignof(T) <= Align, "the engine's object does not fit its cell");
    return std::launder(reinterpret_cast<T*>(cell.bytes));
}

// The engine's own record behind a name record of the game: the same object, seen through the
// engine's type (NameRecord may alias it).
template <class T>
[[gnu::always_inline]] inline T* As(NameRecord* record) {
    return reinterpret_cast<T*>(record);
}

}  // namespace txl::abi
