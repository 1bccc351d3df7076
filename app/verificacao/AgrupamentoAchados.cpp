/*
 * Collects the check's findings into groups for the terminal and prints them. acrescenta counts
 * every finding, records whether any was an error, tracks the widest "onde" for column alignment,
 * and files the finding in a group keyed by level, place and kind. A finding with an empty tipo
 * always opens a group of its own. Each group keeps only its first kPrimeiros findings beside the
 * full count. imprime writes a header, then each group in the order it was opened, then a one-line
 * verdict that depends only on whether any error was seen.
 */
#include "app/verificacao/AgrupamentoAchados.h"
#include "conversion/ProgressWalk.h"
#include <algorithm>

namespace {
QString umaLinha(QString t)
{
    // Carriage returns and line feeds become spaces, so every printed entry stays on one terminal
    // line.
    t.replace(QChar(13), QLatin1Char(' '));
    t.replace(QChar(10), QLatin1Char(' '));
    return t;
}

QString detalhe(const Achado& a)
{
    QString t;
    // A null key is never shown; an empty key is shown only for a source-side finding.
    if (!a.controle.isNull() && (!a.controle.isEmpty() || a.lado == QLatin1String("origem")))
        t = QStringLiteral("CONTROLE ") + ProgressWalk::chaveLegivel(a.controle) + QStringLiteral(": ");
    t += a.problema;
    // The value is added only when the problem text does not already hold it; a 75-character value
    // prints its first 60 characters and "...".
    if (!a.valor.isEmpty() && !a.problema.contains(a.valor))
        t += QStringLiteral(" — valor '") + (a.valor.size() > 60 ? a.valor.left(60) + QStringLiteral("...") : a.valor) +
             QLatin1Char('\'');
    return umaLinha(t);
}
}  // namespace

void AgrupamentoAchados::acrescenta(const Achado& a)
{
    ++m_total;
    m_erro = m_erro || a.erro;
    m_largura = std::max(m_largura, static_cast<int>(a.onde.size()));
    Grupo* g = nullptr;
    if (a.tipo.isEmpty()) {
        // A finding of its own kind stands alone.
        m_grupos.emplace_back();
        g = &m_grupos.back();
    } else {
        // QChar(1) keeps the three parts from running together, and the level comes first, so an
        // error and a warning at the same place and of the same kind land in different groups.
        const QString chave = QString::number(a.erro) + QChar(1) + a.onde + QChar(1) + a.tipo;
        const auto it = m_indice.find(chave);
        if (it == m_indice.end()) {
            // The index stores the group's position rather than a pointer, because the vector's
            // emplace_back may reallocate and move every group.
            m_indice.emplace(chave, m_grupos.size());
            m_grupos.emplace_back();
            g = &m_grupos.back();
        } else {
            g = &m_grupos[it->second];
        }
    }
    // Only the first few findings are kept; quantos still counts every one.
    if (g->primeiros.size() < kPrimeiros)
        g->primeiros.push_back(a);
    ++g->quantos;
}

void AgrupamentoAchados::imprime(std::FILE* out) const
{
    const auto linha = [&](const Achado& a, const QString& texto) {
        std::fprintf(out, "%-5s  %-*s  %s\n", a.erro ? "ERRO" : "aviso", m_largura, a.onde.toUtf8().constData(),
                     texto.toUtf8().constData());
    };
    // The header uses the same widths as the rows, so the columns line up.
    std::fprintf(out, "%-5s  %-*s  %s\n", "nível", m_largura, "onde", "problema");
    for (const Grupo& g : m_grupos) {
        // front() has an element because every group is created by the call that pushes its first
        // finding.
        const Achado& primeiro = g.primeiros.front();
        if (g.quantos == 1) {
            linha(primeiro, detalhe(primeiro));
            continue;
        }
        linha(primeiro, QStringLiteral("%1 (%2 ocorrências)").arg(umaLinha(primeiro.tipo)).arg(g.quantos));
        for (const Achado& a : g.primeiros)
            std::fprintf(out, "%-5s  %-*s    %s\n", "", m_largura, "", detalhe(a).toUtf8().constData());
        // Prints how many findings were counted but not kept, e.g. 12 findings with 5 kept prints
        // "e mais 7".
        if (g.quantos > static_cast<qint64>(g.primeiros.size()))
            std::fprintf(out, "%-5s  %-*s    ... e mais %lld\n", "", m_largura, "",
                         static_cast<long long>(g.quantos - static_cast<qint64>(g.primeiros.size())));
    }
    std::fprintf(out, "%s\n", m_erro ? "Verificação: a conversão falharia ou gravaria valores errados."
                                     : "Verificação: nenhum problema encontrado.");
}
