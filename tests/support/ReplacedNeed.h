// One entry of a needs table replaced for a scope, the rest as the wiring (or the stand-ins)
// filled it, and the entry put back when the scope ends, so that a case leaves the table as it
// found it:
//
//     const NeedFault<Layer_Services, &LayerServices::liveRoom> noRoom{[](int32_t) -> CRoom* { return nullptr; }};
//
// or, in a fixture whose SetUp boots a world (which installs the wiring anew), a member replaced
// once the boot is done:
//
//     NeedObserver<Instance_Services, &InstanceServices::collisionDirty> m_dirty;  // m_dirty.Replace(CountDirty);
//
// A fault answers otherwise than the wiring (or leaves the entry empty); an observer records
// what the code under test tells the table.
#pragma once

#include <type_traits>

template <class Member>
struct ReplacedNeedEntry;
template <class Table, class Entry>
struct ReplacedNeedEntry<Entry Table::*> {
    using Type = Entry;
};

template <auto Accessor, auto Member>
class ReplacedNeed {
public:
    using Entry = typename ReplacedNeedEntry<decltype(Member)>::Type;

    explicit ReplacedNeed(Entry with) { Replace(with); }
    // Nothing replaced until Replace: a fixture's member, replaced in SetUp once the wiring that
    // it replaces is installed (a booted world installs it anew).
    ReplacedNeed() = default;
    ~ReplacedNeed() {
        if (m_replaced) Accessor().*Member = m_wired;
    }
    ReplacedNeed(const ReplacedNeed&) = delete;
    ReplacedNeed& operator=(const ReplacedNeed&) = delete;

    void Replace(Entry with) {
        if (!m_replaced) m_wired = Accessor().*Member;
        m_replaced = true;
        Accessor().*Member = with;
    }

private:
    Entry m_wired{};
    bool m_replaced = false;
};

template <auto Accessor, auto Member>
using NeedFault = ReplacedNeed<Accessor, Member>;
template <auto Accessor, auto Member>
using NeedObserver = ReplacedNeed<Accessor, Member>;

// A whole table put back as it was when the scope ends, for a case that runs an area's real
// installer over the stand-ins:
//
//     const KeptNeeds<Room_CameraServices> kept;
//     CameraManager_InstallRoomServices();
template <auto Accessor>
class KeptNeeds {
public:
    KeptNeeds() : m_kept(Accessor()) {}
    ~KeptNeeds() { Accessor() = m_kept; }
    KeptNeeds(const KeptNeeds&) = delete;
    KeptNeeds& operator=(const KeptNeeds&) = delete;

private:
    std::remove_reference_t<decltype(Accessor())> m_kept;
};
