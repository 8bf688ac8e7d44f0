#include "Code_MemberLayout.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <unordered_map>

namespace {

using PlaceTable = MemberLayout::PlaceTable;

// Bounds on what layouts may hold, about 2.5 MB at worst whatever the orders structs take: 5000
// layouts with as many tables' heads, next ids and first ids (under 1 MB) and 256K table slots of
// 6 bytes (1.5 MB).
// A layout takes no more next ids than a struct built in a few different ways would give it.
constexpr size_t kMaxLayouts = 5000;
constexpr size_t kMaxSlots = size_t(1) << 18;
constexpr size_t kMaxNextIds = 16;
constexpr uint32_t kMinSlots = 8;

static_assert(MemberLayout::kMaxMembers <= UINT16_MAX, "places are 16 bits");
static_assert(2 * MemberLayout::kMaxMembers <= kMaxSlots, "one longest order fits the slots");

struct Layouts {
    std::vector<std::unique_ptr<MemberLayout>> all;
    std::vector<std::unique_ptr<PlaceTable>> tables;
    std::unordered_map<int32_t, MemberLayout*> first;
    size_t slots = 0;
};

// Never destroyed: a struct freed while the process ends may still read its layout.
Layouts& All() {
    static Layouts* layouts = new Layouts;
    return *layouts;
}

MemberLayout* Find(const std::vector<std::pair<int32_t, MemberLayout*>>& next, int32_t id) {
    for (const auto& [nextId, layout] : next)
        if (nextId == id) return layout;
    return nullptr;
}

void Insert(PlaceTable& table, int32_t id, uint32_t place) {
    uint32_t i = table.Probe(id);
    while (table.ids[i] != MemberLayout::kNoId) i = (i + 1) & table.mask;
    table.ids[i] = id;
    table.places[i] = uint16_t(place);
}

// Sizes the table for `length` places, moving over those below `keep` of `from`; false, with
// the table unchanged, when the slots would pass their bound.
bool Refill(PlaceTable& table, const PlaceTable& from, uint32_t keep, uint32_t length) {
    const uint32_t slots = std::max(kMinSlots, std::bit_ceil(2 * length));
    Layouts& layouts = All();
    const size_t held = table.ids.size();
    if (layouts.slots - held + slots > kMaxSlots) return false;
    std::vector<int32_t> ids(slots, MemberLayout::kNoId);
    std::vector<uint16_t> places(slots);
    std::swap(ids, table.ids);
    std::swap(places, table.places);
    table.mask = slots - 1;
    table.shift = 32 - uint32_t(std::countr_zero(slots));
    const std::vector<int32_t>& fromIds = &from == &table ? ids : from.ids;
    const std::vector<uint16_t>& fromPlaces = &from == &table ? places : from.places;
    for (size_t i = 0; i < fromIds.size(); ++i)
        if (fromIds[i] != MemberLayout::kNoId && fromPlaces[i] < keep) Insert(table, fromIds[i], fromPlaces[i]);
    table.length = keep;
    layouts.slots = layouts.slots - held + slots;
    return true;
}

}  // namespace

MemberLayout* MemberLayout::First(int32_t id) {
    Layouts& layouts = All();
    if (auto found = layouts.first.find(id); found != layouts.first.end()) return found->second;
    if (layouts.all.size() >= kMaxLayouts) return nullptr;
    auto table = std::make_unique<PlaceTable>();
    if (!Refill(*table, *table, 0, 1)) return nullptr;
    Insert(*table, id, 0);
    table->length = 1;
    layouts.all.emplace_back(new MemberLayout(nullptr, table.get(), 1));
    layouts.tables.push_back(std::move(table));
    MemberLayout* layout = layouts.all.back().get();
    layout->m_reach = 1;
    return layouts.first[id] = layout;
}

// The longest layout of a table extends it in place; a layout another order has passed copies
// the places they share into a table of its own.
MemberLayout* MemberLayout::Next(int32_t id) {
    if (MemberLayout* found = ::Find(m_next, id)) {
        m_origin->m_reach = std::max(m_origin->m_reach, found->m_count);
        return found;
    }
    Layouts& layouts = All();
    if (m_count >= kMaxMembers || Place(id) >= 0 || m_next.size() >= kMaxNextIds || layouts.all.size() >= kMaxLayouts)
        return nullptr;
    PlaceTable* table = m_table;
    const bool extends = table->length == m_count;
    std::unique_ptr<PlaceTable> own;
    if (!extends) {
        own = std::make_unique<PlaceTable>();
        if (!Refill(*own, *m_table, m_count, m_count + 1)) return nullptr;
        table = own.get();
    } else if (2 * (m_count + 1) > table->ids.size() && !Refill(*table, *table, m_count, m_count + 1)) {
        return nullptr;
    }
    Insert(*table, id, m_count);
    table->length = m_count + 1;
    if (own) layouts.tables.push_back(std::move(own));
    layouts.all.emplace_back(new MemberLayout(m_origin, table, m_count + 1));
    MemberLayout* next = layouts.all.back().get();
    m_next.emplace_back(id, next);
    m_origin->m_reach = std::max(m_origin->m_reach, next->m_count);
    return next;
}
