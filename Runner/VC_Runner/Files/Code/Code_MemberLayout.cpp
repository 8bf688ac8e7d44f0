#include "Code_MemberLayout.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

// Bounds on what layouts may hold: about 2 MB of layouts at most, and no layout with more next
// ids than a struct built in a few different ways would give it.
constexpr size_t kMaxLayouts = 5000;
constexpr size_t kMaxNextIds = 16;

struct Layouts {
    std::vector<std::unique_ptr<MemberLayout>> all;
    std::unordered_map<int32_t, MemberLayout*> first;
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

}  // namespace

MemberLayout::MemberLayout(const MemberLayout* previous, int32_t id) : m_origin(previous ? previous->m_origin : this) {
    std::fill(std::begin(m_ids), std::end(m_ids), kNoId);
    if (previous) {
        for (uint32_t i = 0; i < kSlots; ++i)
            if (previous->m_ids[i] != kNoId) m_ids[i] = previous->m_ids[i], m_places[i] = previous->m_places[i];
        m_count = previous->m_count;
    }
    Insert(id, uint8_t(m_count));
    ++m_count;
    m_origin->m_reach = std::max(m_origin->m_reach, m_count);
}

void MemberLayout::Insert(int32_t id, uint8_t place) {
    uint32_t i = Probe(id);
    while (m_ids[i] != kNoId) i = (i + 1) & kMask;
    m_ids[i] = id;
    m_places[i] = place;
}

MemberLayout* MemberLayout::First(int32_t id) {
    Layouts& layouts = All();
    if (auto found = layouts.first.find(id); found != layouts.first.end()) return found->second;
    if (layouts.all.size() >= kMaxLayouts) return nullptr;
    layouts.all.emplace_back(new MemberLayout(nullptr, id));
    return layouts.first[id] = layouts.all.back().get();
}

MemberLayout* MemberLayout::Next(int32_t id) {
    if (MemberLayout* found = ::Find(m_next, id)) {
        m_origin->m_reach = std::max(m_origin->m_reach, found->m_count);
        return found;
    }
    Layouts& layouts = All();
    if (m_count >= kMaxMembers || Place(id) >= 0 || m_next.size() >= kMaxNextIds || layouts.all.size() >= kMaxLayouts)
        return nullptr;
    layouts.all.emplace_back(new MemberLayout(this, id));
    m_next.emplace_back(id, layouts.all.back().get());
    return layouts.all.back().get();
}
