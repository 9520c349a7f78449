#pragma once

// The library's four exports as a host reaches them: looked up by name in
// the library loaded at run time, never linked.
#include "plugin/MapeamentoMiudos.h"

#include <QLibrary>

struct ModuleExports
{
    MapeamentoMiudos_DBSyncXE dbSync = nullptr;
    MapeamentoMiudos_SetEmpresa setEmpresa = nullptr;
    MapeamentoMiudos_Ex_F_RMapeamentoMiudos open = nullptr;
    MapeamentoMiudos_LibExit libExit = nullptr;

    // An export the library lacks stays null.
    static ModuleExports of(QLibrary &library)
    {
        ModuleExports e;
        e.dbSync = reinterpret_cast<MapeamentoMiudos_DBSyncXE>(library.resolve("DBSyncXE"));
        e.setEmpresa = reinterpret_cast<MapeamentoMiudos_SetEmpresa>(library.resolve("SetEmpresa"));
        e.open = reinterpret_cast<MapeamentoMiudos_Ex_F_RMapeamentoMiudos>(
            library.resolve("Ex_F_RMapeamentoMiudos"));
        e.libExit = reinterpret_cast<MapeamentoMiudos_LibExit>(library.resolve("LibExit"));
        return e;
    }
};
