/*
 * Turns an errno value into a Portuguese phrase through one switch. The listed causes have fixed
 * texts that do not depend on the locale; any other number is described by strerror(), with the
 * number kept beside it. lastSystemCause() draws on these texts too, so rewording one here changes
 * it on POSIX and Windows alike.
 */
#include "SystemCause.h"

#include <cerrno>
#include <cstring>

namespace data {

QString systemCause(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("arquivo ou pasta inexistente");
    case EACCES:
        return QStringLiteral("permissão negada");
    case EPERM:
        return QStringLiteral("operação não permitida");
    case EISDIR:
        return QStringLiteral("é uma pasta");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case ENOSPC:
        return QStringLiteral("não há espaço livre no dispositivo");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário acabou");
#endif
    case EROFS:
        return QStringLiteral("o sistema de arquivos é somente leitura");
    case EFBIG:
        return QStringLiteral("o arquivo ficaria grande demais");
    case EIO:
        return QStringLiteral("erro de entrada e saída no dispositivo");
    case ELOOP:
        return QStringLiteral("links simbólicos demais no caminho");
    case ENAMETOOLONG:
        return QStringLiteral("nome de arquivo longo demais");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("arquivos abertos demais");
    case ENOMEM:
        return QStringLiteral("memória insuficiente");
    case EEXIST:
        return QStringLiteral("o arquivo já existe");
    // Where ETXTBSY exists, EBUSY falls through to it, so a busy device and a program file being
    // executed get the same words.
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("o arquivo está em uso");
    case EXDEV:
        return QStringLiteral("origem e destino estão em dispositivos diferentes");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("dispositivo inexistente");
    case EPIPE:
        return QStringLiteral("o outro lado do pipe foi fechado");
    case EINVAL:
        return QStringLiteral("argumento inválido");
    default:
        // strerror() answers in the locale's encoding, hence fromLocal8Bit(). On Linux under the C
        // locale, 110 gives "Connection timed out (erro 110 do sistema)".
        return QStringLiteral("%1 (erro %2 do sistema)")
            .arg(QString::fromLocal8Bit(std::strerror(error)))
            .arg(error);
    }
}

} // namespace data
