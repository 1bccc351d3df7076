/*
 * Names the value behind two kinds of target failure. A character WIN1252 cannot hold is found by
 * scanning the statement, and the SQL literal around it gives the column and value. A data
 * exception on a literal INSERT is traced by assigning each value alone, in an EXECUTE BLOCK on
 * the caller's transaction, to a variable of its column's type.
 */
#include "db/TargetDiagnosis.h"
#include "common/AppError.h"
#include "common/VisibleText.h"
#include "db/FbClient.h"
#include "db/SqlText.h"
#include "db/Win1252.h"
#include <QRegularExpression>
#include <algorithm>

using namespace Firebird;
using namespace SqlText;

namespace TargetDiagnosis {

// Plain encoding comes first; only on failure is the text scanned. If no character is found, the
// original error goes on. Outside a literal an 80-character window is shown: at position 100 it
// covers 60 to 139.
QByteArray encodeStatement(const QString& text, bool substitui)
{
    try {
        return Win1252::encode(text, substitui);
    } catch (const AppError&) {
        int pos = 0;
        while (pos < text.size() && Win1252::canEncode(text[pos]))
            ++pos;
        if (pos >= text.size())
            throw;
        const Span lit = literalAt(text, pos);
        const QString value = lit.start >= 0 ? literalValue(text, lit) : text.mid(std::max(0, pos - 40), 80);
        throw unencodable(Win1252::codePoint(text, pos), text[pos], value, columnOf(text, lit));
    }
}

AppError unencodable(const QString& codePoint, QChar c, const QString& value, const QString& column)
{
    // arg() fills %1 to %4 in order: code point, the optional "campo C, valor " part, the escaped
    // value cut to 200 characters, and Win1252::causa's reason; the facts keep the whole value.
    return AppError(QStringLiteral("O caractere %1 não pode ser gravado no banco de destino (conjunto de "
                                   "caracteres WIN1252)%4: %2\"%3\"")
                        .arg(codePoint,
                             column.isEmpty() ? QString() : QStringLiteral("campo ") + column + QStringLiteral(", valor "),
                             VisibleText::escape(value.left(200), VisibleText::Kind::Value), Win1252::causa(c)),
                    {QString(), QString(), column, value});
}

bool isDataException(const FbException& e)
{
    // SQLSTATE has five characters; its first two give the class, 22 for data exceptions.
    char state[6] = {};
    fb_sqlstate(state, e.getStatus()->getErrors());
    return state[0] == '2' && state[1] == '2';
}

QString refusedValue(IAttachment* attachment, ITransaction* tra, unsigned dialect, const QString& text,
                     AppError::Fatos* fatos)
{
    static const QRegularExpression head(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(text);
    const auto lists = topLevelLists(text);
    // Only INSERT INTO name (...) whose first two top-level lists have as many items is examined.
    if (!m.hasMatch() || lists.size() < 2 || lists[0].size() != lists[1].size())
        return QString();
    for (size_t k = 0; k < lists[0].size(); ++k) {
        const Span c = lists[0][k], v = lists[1][k];
        const QString column = text.mid(c.start, c.end - c.start).trimmed();
        const QString value = text.mid(v.start, v.end - v.start).trimmed();
        // For INSERT INTO CLI (X.NOME) VALUES ('abc') the probe is EXECUTE BLOCK AS DECLARE V TYPE
        // OF COLUMN CLI.NOME; BEGIN V = 'abc'; END.
        const QString probe = QStringLiteral("EXECUTE BLOCK AS DECLARE V TYPE OF COLUMN ") + m.captured(1) +
                              QLatin1Char('.') + column.section(QLatin1Char('.'), -1) +
                              QStringLiteral("; BEGIN V = ") + value + QStringLiteral("; END");
        // A probe that succeeds, cannot be encoded, or fails outside class 22 passes on to the
        // next pair.
        try {
            const QByteArray bytes = Win1252::encode(probe);
            FbClient::Status st;
            attachment->execute(&st, tra, static_cast<unsigned>(bytes.size()), bytes.constData(), dialect, nullptr,
                                nullptr, nullptr, nullptr);
        } catch (const AppError&) {
            continue;
        } catch (const FbException& e) {
            if (!isDataException(e))
                continue;
            // Leading spaces are skipped so literalAt() starts on the value's first character.
            int first = v.start;
            while (first < v.end && text[first].isSpace())
                ++first;
            const Span lit = literalAt(text, first);
            // The literal's text is shown only when the literal is the whole value; an expression
            // is shown as written.
            const QString shown = lit.start >= 0 && lit.end - lit.start == value.size()
                                      ? QLatin1Char('"') +
                                            VisibleText::escape(literalValue(text, lit).left(200), VisibleText::Kind::Value) +
                                            QLatin1Char('"')
                                      : VisibleText::escape(value, VisibleText::Kind::Value);
            if (fatos) {
                fatos->campo = column;
                fatos->valor = lit.start >= 0 && lit.end - lit.start == value.size() ? literalValue(text, lit) : value;
            }
            return QStringLiteral(" (campo ") + column + QStringLiteral(", valor ") + shown + QLatin1Char(')');
        }
    }
    return QString();
}

}  // namespace TargetDiagnosis
