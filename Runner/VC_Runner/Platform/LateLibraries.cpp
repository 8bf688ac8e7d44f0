/*
 * Opens libraries at run time and looks up their functions by name; LateLoad runs such a loader
 * once and keeps its outcome.
 */
#include "LateLibraries.h"

#include <dlfcn.h>

bool LateLibraries_Resolve(const char* what, std::span<const char* const> files, std::span<const LateCall> calls,
                           std::vector<void*>* found, std::string* why) {
    std::vector<void*> handles;
    for (const char* file : files) {
        void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Kept in a variable because dlerror clears its message: a second call would return
            // null.
            const char* error = dlerror();
            *why = std::string("the ") + what + " " + file + " cannot be loaded (" + (error ? error : "not found") + ")";
            return false;
        }
        handles.push_back(handle);
    }
    // A file that fails to load leaves found untouched; a missing call leaves the addresses before
    // it.
    found->clear();
    for (const LateCall& call : calls) {
        void* address = dlsym(handles[size_t(call.file)], call.name);
        if (!address) {
            *why = std::string(files[size_t(call.file)]) + " lacks " + call.name + " (another version than this build's)";
            return false;
        }
        found->push_back(address);
    }
    return true;
}

bool LateLoad::Load(const std::function<bool(std::string*)>& loader, std::string* why) {
    // Concurrent callers wait here until the loader returns, so the reads below need no lock.
    std::call_once(m_once, [&] { m_loaded = loader(&m_reason); });
    if (!m_loaded && why) *why = m_reason;
    return m_loaded;
}
