// Compiles the precompiled header that the engine areas reuse.
