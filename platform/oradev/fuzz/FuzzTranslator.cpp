#include "platform/oradev/Translator.h"

#include <QString>
#include <cstddef>
#include <cstdint>

// Any input either translates or fails with an OraError; anything else that
// escapes, and every crash or sanitizer report, is a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto isRoutine = [](const QString &name) {
        return name == QLatin1String("VELKO.PKG_VELKO.GET_EMPRESA") ||
               name == QLatin1String("VELKO.PERMISSAO_EMPRESA") ||
               name == QLatin1String("VELKO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE") ||
               name == QLatin1String("VELKO_PEC.PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO") ||
               name == QLatin1String("F") || name == QLatin1String("PKG.F");
    };
    try {
        oradev::translate(text, isRoutine);
    } catch (const oradev::OraError &) {
    }
    return 0;
}
