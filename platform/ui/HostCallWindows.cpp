#include "HostCall.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <windows.h>

namespace ui {

void failToHost(std::exception_ptr &error)
{
    // Kept until the next failure of this thread: the host reads it from
    // the exception's parameters after the module's frames are gone.
    static thread_local std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        message = e.what();
    } catch (...) {
        message = "Falha desconhecida no módulo Mapeamento de Miúdos.";
    }
    error = nullptr;
    const ULONG_PTR parameters[2] = {reinterpret_cast<ULONG_PTR>(message.c_str()),
                                     ULONG_PTR(message.size())};
    // Not continuable: the export has nothing left to do.
    RaiseException(ModuleExceptionCode, EXCEPTION_NONCONTINUABLE, 2, parameters);
    std::abort();
}

} // namespace ui
