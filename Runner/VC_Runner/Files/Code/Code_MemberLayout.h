// The member order that structs made alike share. The k-th member a struct adds sits at place k
// of the struct's own block of cells, and the layout of that order (one per sequence of ids
// added, shared by every struct that added the same ids in the same order) says which place an
// id holds: a member read is one probe of a table every such struct shares, then the cell in the
// struct's block, with no pointer to chase and no table of its own to search.
//
// The layouts of one order share one table: the layout of its first k ids holds the places below
// k, so a long struct costs one table as long as its members, not one per member it added. Only
// an order that leaves another (a different next id after the same first ones) takes a table of
// its own, a copy of the places they share.
//
// Layouts are made on the main thread only and live for the process: their number, their length
// and the slots of their tables are bounded, so a struct used as a dictionary of many keys, or of
// keys added in ever new orders, leaves the layouts once a bound is reached and keeps its members
// in its table alone.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class MemberLayout {
public:
    static constexpr uint32_t kMaxMembers = 512;

    // The layout of a struct after it adds id as its first member; null once the bound of
    // layouts is reached.
    static MemberLayout* First(int32_t id);
    // The layout after this one with id added next; null past kMaxMembers members, past the
    // bounds of layouts and slots, or when this layout has already taken its share of different
    // next ids.
    MemberLayout* Next(int32_t id);

    // The place of id, or -1 when no member of this layout has it. A place at or past the count
    // belongs to a longer layout of the same order: ids are unique in an order, so this one
    // lacks it.
    int32_t Place(int32_t id) const {
        const PlaceTable& table = *m_table;
        for (uint32_t i = table.Probe(id);; i = (i + 1) & table.mask) {
            if (table.ids[i] == id) return table.places[i] < m_count ? int32_t(table.places[i]) : -1;
            if (table.ids[i] == kNoId) return -1;
        }
    }
    uint32_t Count() const { return m_count; }
    // How many members structs that began as this one's first did reach: the size of a new
    // block, so that structs made alike hold all their members there.
    uint32_t Reach() const { return m_origin->m_reach; }

    static constexpr int32_t kNoId = INT32_MIN;
    // Open addressing, half full at most: short probes. The probe takes the hash's top bits, as
    // many as the slot count has.
    struct PlaceTable {
        std::vector<int32_t> ids;
        std::vector<uint16_t> places;
        uint32_t mask = 0;
        uint32_t shift = 32;
        uint32_t length = 0;  // places taken: the longest layout that shares the table
        uint32_t Probe(int32_t id) const { return (uint32_t(id) * 0x9E3779B1u) >> shift; }
    };

private:
    MemberLayout(MemberLayout* origin, PlaceTable* table, uint32_t count)
        : m_table(table), m_count(count), m_origin(origin ? origin : this) {}

    PlaceTable* m_table;
    uint32_t m_count;
    uint32_t m_reach = 0;  // kept on the first layout of a chain
    MemberLayout* m_origin;
    std::vector<std::pair<int32_t, MemberLayout*>> m_next;
};
