/*
 * Mapeamento de Miúdos: the offal mapping report module of the plant's
 * management application, as a shared library (libMapeamentoMiudos.so.1).
 *
 * A host links the library (CMake: find_package(MapeamentoMiudos) and
 * target_link_libraries(host PRIVATE MapeamentoMiudos::MapeamentoMiudos)) or
 * loads it at run time and looks the four exports up by name; the function
 * pointer types below serve the second way. On Windows it is
 * MapeamentoMiudos.dll, with Qt's DLLs beside it: load it by its full path
 * with LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH), so that
 * Windows looks for those DLLs in its folder.
 *
 * Calling rules
 *  - C linkage; on Linux the platform's C calling convention, on 32-bit
 *    Windows the host's conventions below. No export returns a status.
 *  - One thread: every call on the thread that loaded the library, which is
 *    the thread of the host's QApplication when it has one. Without one,
 *    DBSyncXE makes the module's own.
 *  - Order: DBSyncXE once, then SetEmpresa and Ex_F_RMapeamentoMiudos as
 *    often as needed, then LibExit once, as the last call.
 *  - Failures on Linux are C++ exceptions derived from std::exception, whose
 *    what() is the message of whoever raised it (UTF-8): the database's own
 *    text, such as "ORA-01017: invalid username/password; logon denied", or
 *    the module's Portuguese message. They cross the C linkage, so the host
 *    must be C++ built with exceptions, and must wrap every call in
 *    try { ... } catch (const std::exception &) { ... }. On Windows the same
 *    text comes in a structured exception (below).
 *  - The library stays mapped after the host unloads it (on Windows it pins
 *    itself at the first call); report windows still open then are
 *    destroyed with the host's QApplication.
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

/*
 * On 32-bit Windows (MapeamentoMiudos.dll) the exports are called as the
 * plant's host, a Delphi program, declares them:
 *   DBSyncXE, Ex_F_RMapeamentoMiudos  register: the first three arguments in
 *                     EAX, EDX and ECX (both take all theirs in registers);
 *                     GCC's and clang's regparm(3) is the same. MSVC has no
 *                     such convention (its __fastcall uses ECX and EDX): call
 *                     them through a thunk that loads the registers.
 *   SetEmpresa        stdcall: the double on the stack, removed by the DLL.
 *   LibExit           no arguments, any convention.
 * The names are exported undecorated ("SetEmpresa", not "SetEmpresa@8").
 * A failure leaves an export as a structured exception, never as a C++ one:
 * its code is MAPEAMENTO_MIUDOS_EXCEPTION, ExceptionInformation[0] the
 * address of the message in UTF-8 (ended by a zero byte, valid until the
 * next failure on the thread), ExceptionInformation[1] its length in bytes.
 * A Delphi host turns it back into an exception with that text:
 *
 *   try
 *     DBSyncXE(0, 0, PAnsiChar(Conexao));
 *   except
 *     on E: EExternalException do
 *       if E.ExceptionRecord^.ExceptionCode = $E04D4D31 then
 *         raise Exception.Create(UTF8ToString(
 *           PAnsiChar(E.ExceptionRecord^.ExceptionInformation[0])))
 *       else
 *         raise;
 *   end;
 */
#define MAPEAMENTO_MIUDOS_EXCEPTION 0xE04D4D31u

#if defined(_WIN32)
/* Exported by the DLL's .def file, so that the names stay undecorated. */
#define MAPEAMENTO_MIUDOS_EXPORT
#if defined(__GNUC__)
#define MAPEAMENTO_MIUDOS_REGISTER __attribute__((regparm(3)))
#else
#error                                                                                             \
    "DBSyncXE and Ex_F_RMapeamentoMiudos take Delphi's register convention: with MSVC, call them through thunks that load EAX, EDX and ECX"
#endif
#define MAPEAMENTO_MIUDOS_STDCALL __stdcall
#elif defined(MAPEAMENTO_MIUDOS_BUILDING)
#define MAPEAMENTO_MIUDOS_EXPORT __attribute__((visibility("default")))
#define MAPEAMENTO_MIUDOS_REGISTER
#define MAPEAMENTO_MIUDOS_STDCALL
#else
#define MAPEAMENTO_MIUDOS_EXPORT
#define MAPEAMENTO_MIUDOS_REGISTER
#define MAPEAMENTO_MIUDOS_STDCALL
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
MAPEAMENTO_MIUDOS_EXPORT void MAPEAMENTO_MIUDOS_REGISTER DBSyncXE(int32_t reserved1,
                                                                  int32_t reserved2,
                                                                  const char *connectionText);

/* Switches the session's working company. */
MAPEAMENTO_MIUDOS_EXPORT void MAPEAMENTO_MIUDOS_STDCALL SetEmpresa(double company);

/*
 * Opens the report window "Mapeamento de Miúdos". modal 0: shows it and
 * returns at once; any other value: checks the server clock against the
 * local one (three hours' tolerance) and returns when the user closes the
 * window. The integer is the host's and is ignored.
 */
MAPEAMENTO_MIUDOS_EXPORT void MAPEAMENTO_MIUDOS_REGISTER Ex_F_RMapeamentoMiudos(int32_t reserved,
                                                                                uint8_t modal);

/* Releases the module's dialogs and closes the session; the last call. */
MAPEAMENTO_MIUDOS_EXPORT void LibExit(void);

typedef void(MAPEAMENTO_MIUDOS_REGISTER *MapeamentoMiudos_DBSyncXE)(int32_t, int32_t, const char *);
typedef void(MAPEAMENTO_MIUDOS_STDCALL *MapeamentoMiudos_SetEmpresa)(double);
typedef void(MAPEAMENTO_MIUDOS_REGISTER *MapeamentoMiudos_Ex_F_RMapeamentoMiudos)(int32_t, uint8_t);
typedef void (*MapeamentoMiudos_LibExit)(void);

#ifdef __cplusplus
}
#endif

#endif
