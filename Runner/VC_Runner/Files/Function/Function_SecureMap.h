// Maps saved to a file or buffer in a form only this machine loads back: an 80-character header
// derived from the machine's identity, then the base64 of the map's JSON with its terminator.
#pragma once

#include <cstdint>

// Where the machine identity is read (tests point it elsewhere to stand for another machine);
// null restores /etc/machine-id.
void SecureMap_SetMachineIdPath(const char* path);
// The 80 lower-case hex characters of this machine's header and a terminator.
void SecureMap_MachineHeader(char out[81]);

// ds_map_secure_save, ds_map_secure_load, ds_map_secure_save_buffer, ds_map_secure_load_buffer:
// the bodies of the names the data structure family registers.
void SecureMap_RegisterFunctions();
