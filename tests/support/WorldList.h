// A list of the booted world's own list table, as ds_list_create makes one for the game, and
// destroyed with the scope: what the list queries write into.
#pragma once

#include <cstdint>

#include "Function_DS.h"

class WorldList {
public:
    WorldList() : m_id(DS_List_CreateIndex()) {}
    ~WorldList() { DS_List_Destroy(m_id); }
    WorldList(const WorldList&) = delete;
    WorldList& operator=(const WorldList&) = delete;
    int32_t Id() const { return m_id; }

private:
    int32_t m_id;
};
