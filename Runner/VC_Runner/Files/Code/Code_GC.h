// The collector's entry points that value copies call. Until the collector exists the owner
// stack is always empty and the barrier records nothing.
#pragma once

struct QBObjectBase;

// Records that holder now refers to target; nothing when either is null.
void GC_WriteBarrier(QBObjectBase* holder, QBObjectBase* target);
// The object compiled code is storing into, or null.
QBObjectBase* GC_GetOwnerStackTop();
