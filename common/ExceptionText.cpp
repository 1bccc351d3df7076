/*
 * Turns any standard exception into the text shown to the operator. An AppError gives its own
 * message unchanged. A bad_alloc, or a generic or system error code of EAGAIN, EMFILE, ENFILE or
 * ENOMEM, gives a sentence naming what ran out and which ulimit to raise, with the original what()
 * text in parentheses. Anything else gives what(), read in the local 8-bit encoding.
 */
#include "common/ExceptionText.h"
#include "common/AppError.h"
#include <cerrno>
#include <new>
#include <system_error>

QString ExceptionText::of(const std::exception& e)
{
    // AppError is checked first because its what() is UTF-8, and reading it with fromLocal8Bit
    // could garble the accents.
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->message();
    const QString what = QString::fromLocal8Bit(e.what());
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("A memória acabou (%1): o sistema ou o limite do processo não deu a memória pedida. "
                              "Libere memória (feche outros programas) ou aumente o limite (ulimit -v) e tente de novo.")
            .arg(what);
    if (const auto* s = dynamic_cast<const std::system_error*>(&e)) {
        const int code = s->code().value();
        // Codes from other categories can share numbers with errno values, so only the generic and
        // system categories are matched.
        if (s->code().category() == std::generic_category() || s->code().category() == std::system_category()) {
            if (code == EAGAIN)
                return QStringLiteral("O sistema recusou uma nova linha de execução (%1): faltou memória ou "
                                      "acabou o limite de processos deste usuário. Libere memória ou aumente os "
                                      "limites (ulimit -v, ulimit -u) e tente de novo.")
                    .arg(what);
            if (code == EMFILE || code == ENFILE)
                return QStringLiteral("Acabou o limite de arquivos abertos (%1). Aumente o limite (ulimit -n) e "
                                      "tente de novo.")
                    .arg(what);
            if (code == ENOMEM)
                return QStringLiteral("A memória acabou (%1). Libere memória ou aumente o limite (ulimit -v) e "
                                      "tente de novo.")
                    .arg(what);
        }
    }
    return what;
}
