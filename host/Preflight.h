#pragma once

#include <QString>

// host --check: whether this machine can run the module, in Portuguese for
// a site's staff: the library, the settings file (its place, owner and
// mode), the Qt SQL driver the settings select among those Qt finds, the
// report fonts and Qt's translations. Exits non-zero when something is missing.
bool wantsPreflight(int argc, char *argv[]);
// defaultLibrary: the library the host loads unless --library names one.
int runPreflight(int argc, char *argv[], QString (*defaultLibrary)());
