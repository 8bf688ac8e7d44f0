/* What an area needs from the others, declared as one list per table:

     #define PARTICLE_NEEDS(NEED, OBSERVER)            \
         NEED(double, gameSpeed, ())                   \
         OBSERVER(void, traced, (const char* what))
     struct ParticleServices { PARTICLE_NEEDS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER) };

   and in the area's source, beside its other code:

     TOLVANE_NEEDS_TABLE(ParticleServices, Particle_Services, "Particle service", PARTICLE_NEEDS)

   which defines the accessor and registers a check of every NEED with the tables the runner's
   boot checks before anything runs. A NEED is therefore always filled in a run and its callers
   call it without a test or a default of their own. An OBSERVER is told of something, or is a
   step a run may not have, and may be left empty; its callers test it. */
#pragma once

#include <string>
#include <vector>

#define TOLVANE_NEED_MEMBER(returns, name, parameters) returns(*name) parameters = nullptr;
#define TOLVANE_NEED_SKIP(returns, name, parameters)
#define TOLVANE_NEED_TEST(returns, name, parameters) \
    if (!table.name) missing(label, #name, user);

// Called once for every empty need of a table: its label and the entry's name.
using NeedsMissing = void (*)(const char* label, const char* need, void* user);
using NeedsCheck = void (*)(NeedsMissing missing, void* user);
// Adds a table's check to the list under its label; answers true (for a static initialiser).
bool Needs_Register(const char* label, NeedsCheck check);
// Every empty need of every registered table, as "<label> <need>", in registration order.
std::vector<std::string> Needs_Missing();
// The labels of the registered tables, sorted (registration follows the link's order).
std::vector<std::string> Needs_TableLabels();

// The accessor (a function-local table) and the check.
#define TOLVANE_NEEDS_TABLE(Type, accessor, tableLabel, LIST) \
    Type& accessor() {                                        \
        static Type table;                                    \
        return table;                                         \
    }                                                         \
    TOLVANE_NEEDS_CHECK(Type, accessor, tableLabel, LIST)

// The check alone, for a table whose accessor is written out.
#define TOLVANE_NEEDS_CHECK(Type, accessor, tableLabel, LIST)                                      \
    namespace {                                                                                    \
    void NeedsCheck_##Type(NeedsMissing missing, void* user) {                                     \
        const Type& table = accessor();                                                            \
        const char* const label = tableLabel;                                                      \
        LIST(TOLVANE_NEED_TEST, TOLVANE_NEED_SKIP)                                                 \
        (void)table, (void)label, (void)missing, (void)user;                                       \
    }                                                                                              \
    [[maybe_unused]] const bool s_needsRegistered_##Type = Needs_Register(tableLabel, NeedsCheck_##Type); \
    }
