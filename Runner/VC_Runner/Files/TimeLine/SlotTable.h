// The tables of curves, sequences and sequence instances: an item's id is its slot, a new item
// takes the lowest empty slot, and a full table doubles (an empty one gets one slot).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
using SlotTable = std::vector<std::unique_ptr<T>>;

// The item's slot, with the item stored there.
template <typename T>
int32_t SlotTable_Put(SlotTable<T>& table, std::unique_ptr<T> item) {
    auto slot = std::find(table.begin(), table.end(), nullptr);
    if (slot == table.end()) {
        const size_t old = table.size();
        table.resize(old == 0 ? 1 : old * 2);
        slot = table.begin() + std::ptrdiff_t(old);
    }
    *slot = std::move(item);
    return int32_t(slot - table.begin());
}

template <typename T>
T* SlotTable_Get(const SlotTable<T>& table, int32_t id) {
    return id < 0 || size_t(id) >= table.size() ? nullptr : table[size_t(id)].get();
}

// The first filled slot, in slot order, whose item satisfies the test; -1 when none does.
template <typename T, typename Test>
int32_t SlotTable_Find(const SlotTable<T>& table, Test&& test) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] && test(*table[i])) return int32_t(i);
    return -1;
}

template <typename T>
void SlotTable_Ids(const SlotTable<T>& table, std::vector<int32_t>* ids) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i]) ids->push_back(int32_t(i));
}

template <typename T>
void SlotTable_Remove(SlotTable<T>& table, const T* item) {
    if (!item) return;
    for (auto& slot : table)
        if (slot.get() == item) slot.reset();
}
