// Stands in for the plant's host on Windows: a 32-bit program that is no Qt
// program, loads MapeamentoMiudos.dll by its path from another folder and
// calls its exports as a Delphi host does, through hand-written thunks
// (RegisterThunks.S) that load EAX, EDX and ECX, with garbage in the upper
// bytes of EDX under the one-byte modal flag; SetEmpresa with its double
// pushed. Every call runs inside a structured-exception frame of its own,
// as a Delphi try/except installs it, that prints the module's message and
// lets the host go on. Modeless windows live under the host's own message
// loop.
//
//   windows_host LIBRARY STEP...
//     dbsync=FILE   DBSyncXE with the connection text in FILE
//     company=N     SetEmpresa(N)
//     open=BYTE     Ex_F_RMapeamentoMiudos(0, BYTE), EDX's upper bytes 0xA5C3E1
//     close=MS      from the next opening on, the module's windows that are
//                   up MS milliseconds into the call are named and closed
//     loop=MS       the host's own message loop for MS milliseconds, then the
//                   titles of the module's windows that are up
//     libexit       LibExit
//     free          FreeLibrary
// Prints a line per step (UTF-8) and exits 0 when every step ran, whatever
// the module raised; 2 for a wrong command line, 3 when the DLL or an
// export cannot be found or a convention was broken.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int callRegister(void *function, uint32_t eax, uint32_t edx, uint32_t ecx);
extern "C" int callStdcallDouble(void *function, double value);
extern "C" int callPlain(void *function);

namespace {

constexpr DWORD ModuleException = 0xE04D4D31;

std::string utf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

std::wstring wide(const char *text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(size_t(size > 0 ? size - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    return out;
}

void say(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// --- the structured-exception frame -----------------------------------------

// An exception registration as Windows chains them from FS:[0], followed
// by what the handler needs to bring the call back.
struct GuardFrame
{
    GuardFrame *previous;
    void *handler;
    void *resume[5]; // __builtin_setjmp's buffer
    DWORD code;
    std::string message;
};

GuardFrame *currentRegistration()
{
    GuardFrame *frame;
    asm volatile("movl %%fs:0, %0" : "=r"(frame));
    return frame;
}

void setRegistration(GuardFrame *frame)
{
    asm volatile("movl %0, %%fs:0" : : "r"(frame) : "memory");
}

extern "C" EXCEPTION_DISPOSITION __cdecl guardHandler(EXCEPTION_RECORD *record, void *frame,
                                                      CONTEXT *, void *)
{
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    auto *guard = static_cast<GuardFrame *>(frame);
    guard->code = record->ExceptionCode;
    if (record->ExceptionCode == ModuleException && record->NumberParameters >= 2)
        guard->message.assign(reinterpret_cast<const char *>(record->ExceptionInformation[0]),
                              size_t(record->ExceptionInformation[1]));
    // The frames above this one are unwound, as Delphi's except does; then
    // back to the call's place.
    RtlUnwind(frame, nullptr, record, nullptr);
    __builtin_longjmp(guard->resume, 1);
}

// Runs call inside a frame of its own; false and the message when the
// module raised. Convention faults end the host.
template <typename Call> bool guarded(const char *what, Call &&call)
{
    GuardFrame guard{};
    guard.handler = reinterpret_cast<void *>(&guardHandler);
    guard.previous = currentRegistration();
    if (__builtin_setjmp(guard.resume) == 0) {
        setRegistration(&guard);
        const int broken = call();
        setRegistration(guard.previous);
        if (broken) {
            say(std::string(what) + ": a pilha não ficou como a convenção a deixa");
            std::exit(3);
        }
        say(std::string(what) + ": ok");
        return true;
    }
    setRegistration(guard.previous);
    if (guard.code == ModuleException)
        say(std::string(what) + ": exceção do módulo: " + guard.message);
    else
        say(std::string(what) + ": exceção 0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(guard.code));
            return std::string(hex);
        }());
    return false;
}

// --- the module's windows ----------------------------------------------------

int closeAfterMs = 0;
std::vector<std::string> seen;

BOOL CALLBACK noteWindow(HWND window, LPARAM close)
{
    if (!IsWindowVisible(window))
        return TRUE;
    wchar_t title[512];
    const int length = GetWindowTextW(window, title, 512);
    seen.push_back(utf8(std::wstring(title, size_t(length))));
    if (close)
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// The visible top-level windows of this thread (the module's: the host has
// none), named, and closed when asked.
std::string windowsUp(bool close)
{
    seen.clear();
    EnumThreadWindows(GetCurrentThreadId(), noteWindow, close);
    std::string list;
    for (const std::string &title : seen)
        list += (list.empty() ? "" : ", ") + ("\"" + title + "\"");
    return list.empty() ? "nenhuma" : list;
}

void CALLBACK closeWindows(HWND, UINT, UINT_PTR timer, DWORD)
{
    const std::string up = windowsUp(false);
    if (up != "nenhuma") {
        KillTimer(nullptr, timer);
        say("  janelas durante a chamada: " + up + "; fechadas pelo hospedeiro");
        windowsUp(true);
    }
}

void runOwnLoop(int milliseconds)
{
    const ULONGLONG end = GetTickCount64() + ULONGLONG(milliseconds);
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(end - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

std::string readFile(const std::wstring &path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string content;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        content.append(buffer, n);
    CloseHandle(file);
    return content;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) {
        std::fputs("uso: windows_host BIBLIOTECA PASSO...\n", stderr);
        return 2;
    }
    // By its full path, its Qt beside it: Windows looks for the DLL's
    // dependencies in its own folder.
    HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        say("LoadLibraryExW falhou: erro " + std::to_string(GetLastError()));
        return 3;
    }
    void *dbSync = reinterpret_cast<void *>(GetProcAddress(module, "DBSyncXE"));
    void *setEmpresa = reinterpret_cast<void *>(GetProcAddress(module, "SetEmpresa"));
    void *open = reinterpret_cast<void *>(GetProcAddress(module, "Ex_F_RMapeamentoMiudos"));
    void *libExit = reinterpret_cast<void *>(GetProcAddress(module, "LibExit"));
    if (!dbSync || !setEmpresa || !open || !libExit) {
        say("falta uma das quatro exportações");
        return 3;
    }
    say("LoadLibraryExW: ok");
    std::string connection; // alive while the module may read it
    for (int i = 2; i < argc; ++i) {
        const std::string step = utf8(argv[i]);
        const size_t equals = step.find('=');
        const std::string name = step.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : step.substr(equals + 1);
        if (closeAfterMs > 0 && name == "open")
            SetTimer(nullptr, 0, UINT(closeAfterMs), closeWindows);
        if (name == "dbsync") {
            connection = readFile(wide(value.c_str()));
            guarded("DBSyncXE", [&] {
                return callRegister(dbSync, 0, 0, uint32_t(uintptr_t(connection.c_str())));
            });
        } else if (name == "company") {
            const double company = std::atof(value.c_str());
            guarded("SetEmpresa", [&] { return callStdcallDouble(setEmpresa, company); });
        } else if (name == "open") {
            // Garbage above the flag's byte: a Delphi Boolean is DL alone.
            const uint32_t edx = 0xA5C3E100u | (uint32_t(std::atoi(value.c_str())) & 0xFFu);
            guarded(("Ex_F_RMapeamentoMiudos(modal=" + value + ")").c_str(),
                    [&] { return callRegister(open, 0, edx, 0xDEADBEEFu); });
        } else if (name == "close") {
            closeAfterMs = std::atoi(value.c_str());
        } else if (name == "loop") {
            runOwnLoop(std::atoi(value.c_str()));
            say("laço de mensagens do hospedeiro: janelas abertas: " + windowsUp(false));
        } else if (name == "libexit") {
            guarded("LibExit", [&] { return callPlain(libExit); });
        } else if (name == "free") {
            say(FreeLibrary(module) ? "FreeLibrary: ok" : "FreeLibrary falhou");
        } else {
            std::fprintf(stderr, "passo desconhecido: %s\n", step.c_str());
            return 2;
        }
    }
    LocalFree(argv);
    return 0;
}
