/*
 * Walks a source query row by row, setting the label to "n de total", letting events run and then
 * handing the row to convertRow. With no source table a conversion failure passes through
 * unchanged. With one, the failure's facts gain the table and the row's CONTROLE, and it is thrown
 * as ErroNaLinha. When the label is a trial's ColetorEnsaio, the failure is handed to it instead
 * and the walk goes on. The label, gauge position and maximum are cleared once the query reaches
 * eof.
 */
#include "conversion/ProgressWalk.h"
#include "conversion/ColetorEnsaio.h"
#include "conversion/ErroNaLinha.h"
#include "common/AppError.h"
#include "common/VisibleText.h"
#include "db/SourceQuery.h"
#include "platform/Gauge.h"
#include "platform/Platform.h"
#include "platform/ProgressLabel.h"

ProgressWalk::ProgressWalk(Gauge& barra, ProgressLabel& label, QString prefix, QString sourceTable)
    : m_barra(barra), m_label(label), m_prefix(std::move(prefix)), m_sourceTable(std::move(sourceTable))
{
}

QString ProgressWalk::chave(const SourceQuery& query)
{
    // As it came: a key holding a control character is still named (escaped where shown).
    try {
        // A query without CONTROLE gives an empty key rather than a failure.
        return query.field(QStringLiteral("CONTROLE")).asString();
    } catch (const AppError&) {
        return QString();
    }
}

QString ProgressWalk::chaveLegivel(QString key)
{
    // A key that would read ambiguously (empty, blanks at its ends, control characters) is
    // shown between quotes; a very long one is shortened.
    bool plain = !key.isEmpty();
    // Any character at or below U+0020 (blank or control) makes the key quoted: "  12" is shown as
    // "'  12'".
    for (const QChar c : key)
        plain = plain && c.unicode() > 32;
    // Cut to 60 characters before escaping, so the shown key can still grow with "<U+...>"
    // escapes.
    if (key.size() > 60)
        key = key.left(60) + QStringLiteral("...");
    if (!plain)
        key = QLatin1Char('\'') + VisibleText::escape(key, VisibleText::Kind::Value) + QLatin1Char('\'');
    return key;
}

QString ProgressWalk::rowContext(const QString& sourceTable, const SourceQuery& query)
{
    QString key;
    try {
        key = query.field(QStringLiteral("CONTROLE")).asString();
    } catch (const AppError&) {
        return QStringLiteral(" (tabela ") + sourceTable + QLatin1Char(')');
    }
    return QStringLiteral(" (tabela ") + sourceTable + QStringLiteral(", CONTROLE ") + chaveLegivel(key) + QLatin1Char(')');
}

void ProgressWalk::run(SourceQuery& query, const std::function<void(SourceQuery&)>& convertRow)
{
    m_barra.setMaximum(query.recordCount());
    // A trial needs both a source table and a label that is a ColetorEnsaio; otherwise the pointer
    // stays null and failures are thrown.
    ColetorEnsaio* const ensaio = m_sourceTable.isEmpty() ? nullptr : dynamic_cast<ColetorEnsaio*>(&m_label);
    int vContaRegistro = 1;
    while (!query.eof()) {
        m_label.setText(m_prefix + QString::number(vContaRegistro) + QStringLiteral(" de ") +
                        QString::number(m_barra.maximum()));
        Platform::processEvents();
        if (ensaio)
            ensaio->inicioDaLinha(m_sourceTable, chave(query));
        try {
            convertRow(query);
        } catch (const AppError& e) {
            if (m_sourceTable.isEmpty())
                throw;
            const QString chaveDaLinha = chave(query);
            AppError::Fatos fatos = e.fatos();
            fatos.tabela = m_sourceTable;
            fatos.controle = chaveDaLinha;
            if (!ensaio)
                throw ErroNaLinha(e.message() + rowContext(m_sourceTable, query),
                                  chaveDaLinha.isEmpty() ? QString() : chaveLegivel(chaveDaLinha), std::move(fatos));
            ensaio->falhaDaLinha(AppError(e.message(), std::move(fatos)));
        }
        // Reached after a recorded failure too, so a trial goes on to the next row.
        ++vContaRegistro;
        query.next();
        m_barra.stepBy(1);
    }
    m_label.setText(QString());
    m_barra.setPosition(0);
    m_barra.setMaximum(0);
}
