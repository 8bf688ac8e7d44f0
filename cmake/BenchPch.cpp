// Compiles the precompiled header that every benchmark program reuses.
