// One entry of a needs table replaced for a scope, the rest as the wiring filled it, and the
// entry as it was put back when the scope ends (so a case leaves the table as it found it):
//
//     const NeedFault<Layer_Services, &LayerServices::liveRoom> noRoom{[](int32_t) -> CRoom* { return nullptr; }};
//     const NeedObserver<Instance_Services, &InstanceServices::collisionDirty> dirty{CountDirty};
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

    explicit ReplacedNeed(Entry with) : m_wired(Accessor().*Member) { Accessor().*Member = with; }
    ~ReplacedNeed() { Accessor().*Member = m_wired; }
    ReplacedNeed(const ReplacedNeed&) = delete;
    ReplacedNeed& operator=(const ReplacedNeed&) = delete;

    // What the entry held before the replacement, for a replacement that passes calls on.
    Entry Wired() const { return m_wired; }

private:
    Entry m_wired;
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
