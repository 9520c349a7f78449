/*
 * Mapeamento de Miúdos: the offal mapping report module of the plant's
 * management application, as a shared library (libMapeamentoMiudos.so.1).
 *
 * A host links the library (CMake: find_package(MapeamentoMiudos) and
 * target_link_libraries(host PRIVATE MapeamentoMiudos::MapeamentoMiudos)) or
 * loads it at run time and looks the four exports up by name; the function
 * pointer types below serve the second way.
 *
 * Calling rules
 *  - C linkage, the platform's C calling convention; no export returns a
 *    status.
 *  - One thread: every call on the thread that loaded the library, which is
 *    the thread of the host's QApplication when it has one. Without one,
 *    DBSyncXE makes the module's own.
 *  - Order: DBSyncXE once, then SetEmpresa and Ex_F_RMapeamentoMiudos as
 *    often as needed, then LibExit once, as the last call.
 *  - Failures are C++ exceptions derived from std::exception, whose what()
 *    is the message of whoever raised it (UTF-8): the database's own text,
 *    such as "ORA-01017: invalid username/password; logon denied", or the
 *    module's Portuguese message. They cross the C linkage, so the host must
 *    be C++ built with exceptions, and must wrap every call in
 *    try { ... } catch (const std::exception &) { ... }.
 *  - The library stays mapped after the host unloads it; report windows
 *    still open then are destroyed with the host's QApplication.
 *
 * Settings: the module reads the database driver and the role password from
 * MapeamentoMiudos.ini (see the example file of the runtime package).
 */
#ifndef MAPEAMENTO_MIUDOS_H
#define MAPEAMENTO_MIUDOS_H

#include <stdint.h>

#define MAPEAMENTO_MIUDOS_VERSION_MAJOR 1
#define MAPEAMENTO_MIUDOS_VERSION_MINOR 0
#define MAPEAMENTO_MIUDOS_VERSION_PATCH 0

#if defined(_WIN32)
#if defined(MAPEAMENTO_MIUDOS_BUILDING)
#define MAPEAMENTO_MIUDOS_EXPORT __declspec(dllexport)
#else
#define MAPEAMENTO_MIUDOS_EXPORT __declspec(dllimport)
#endif
#elif defined(MAPEAMENTO_MIUDOS_BUILDING)
#define MAPEAMENTO_MIUDOS_EXPORT __attribute__((visibility("default")))
#else
#define MAPEAMENTO_MIUDOS_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Opens the module's database session. connectionText: NAME=VALUE lines
 * separated by CR, LF or CR LF, in the system's 8-bit code page:
 *   SERVER NAME      the database (a development database file, or the
 *                    Oracle connect identifier with the QOCI driver)
 *   USER NAME, PASSWORD   the user's log-on
 *   DEFAULT COMPANY  the company every new connection selects (0 if absent)
 * Names are compared without regard to case; a value is everything after
 * the first "="; the first of repeated lines counts. NULL counts as "".
 * The two integers are the host's and are ignored.
 */
MAPEAMENTO_MIUDOS_EXPORT void DBSyncXE(int32_t reserved1, int32_t reserved2,
                                       const char *connectionText);

/* Switches the session's working company. */
MAPEAMENTO_MIUDOS_EXPORT void SetEmpresa(double company);

/*
 * Opens the report window "Mapeamento de Miúdos". modal 0: shows it and
 * returns at once; any other value: checks the server clock against the
 * local one (three hours' tolerance) and returns when the user closes the
 * window. The integer is the host's and is ignored.
 */
MAPEAMENTO_MIUDOS_EXPORT void Ex_F_RMapeamentoMiudos(int32_t reserved, uint8_t modal);

/* Releases the module's dialogs and closes the session; the last call. */
MAPEAMENTO_MIUDOS_EXPORT void LibExit(void);

typedef void (*MapeamentoMiudos_DBSyncXE)(int32_t, int32_t, const char *);
typedef void (*MapeamentoMiudos_SetEmpresa)(double);
typedef void (*MapeamentoMiudos_Ex_F_RMapeamentoMiudos)(int32_t, uint8_t);
typedef void (*MapeamentoMiudos_LibExit)(void);

#ifdef __cplusplus
}
#endif

#endif
