// Compiles only the precompiled header that the tests share.
