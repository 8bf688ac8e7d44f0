// The with statement: runs a block once per target instance with self rebound and other the
// self from before the block. Compiled blocks take the shape
//   if (With_Begin(&it, &self, &other, target) > 0) do { body } while (With_Next(&it, &self));
//   With_End(&it, &self, &other);
// and WithScope ends the block on every exit path, exceptions included.
#pragma once

#include <cstdint>

struct CInstance;
struct QBObjectBase;
struct RValue;

struct WithIterator {
    QBObjectBase* savedSelf = nullptr;
    QBObjectBase* savedOther = nullptr;
    // Slot 0 is null and ends the walk; owned unless it is the inline slot.
    QBObjectBase** list = nullptr;
    QBObjectBase** cursor = nullptr;  // one past the next slot to visit
    QBObjectBase* inlineSlot = nullptr;
};

// The number of runs (self already set to the first), 0 or -1 when the block does not run.
int32_t With_Begin(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar, const RValue* target);
bool With_Next(WithIterator* iterator, QBObjectBase** selfVar);
void With_End(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar);
int32_t With_CollectObject(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar, int32_t objectIndex);

// The engine-wide list through each instance's collector link, used while a with over an
// object gathers its instances.
void WithList_Append(CInstance* instance);
bool WithList_AppendOnce(CInstance* instance);  // true when it was in the list already
// The list runs through the instance itself: a freed instance must leave it first.
void WithList_Leave(CInstance* instance);

class WithScope {
public:
    WithScope(QBObjectBase** selfVar, QBObjectBase** otherVar) : m_self(selfVar), m_other(otherVar) {}
    ~WithScope() { With_End(&m_iterator, m_self, m_other); }
    WithScope(const WithScope&) = delete;
    WithScope& operator=(const WithScope&) = delete;
    int32_t Begin(const RValue* target) { return With_Begin(&m_iterator, m_self, m_other, target); }
    bool Next() { return With_Next(&m_iterator, m_self); }

private:
    WithIterator m_iterator;
    QBObjectBase** m_self;
    QBObjectBase** m_other;
};

// The instance answers the runtime core asks through its hook table.
int32_t Instance_IdOf(QBObjectBase* instance);  // 0 for anything that is not an instance
// The first instance a target (-1 self, -2 other, -3 all, an object index or an instance id)
// names, deactivated ones included; null for none.
QBObjectBase* Instance_FirstOfTarget(QBObjectBase* self, QBObjectBase* other, int32_t target);
// Calls visit for each active instance of the target until it answers true; true when one did.
bool Instance_AnyActiveOfTarget(QBObjectBase* self, QBObjectBase* other, int32_t target,
                                bool (*visit)(QBObjectBase* instance, void* user), void* user);
