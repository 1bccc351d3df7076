#include "common/VisibleText.h"

QString VisibleText::escape(const QString& text, Kind kind)
{
    const auto shown = [kind](QChar c) {
        if (!isControl(c))
            return true;
        const char16_t u = c.unicode();
        return kind == Kind::Message && (u == u'\t' || u == u'\r' || u == u'\n');
    };
    qsizetype i = 0;
    while (i < text.size() && shown(text[i]))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (shown(c))
            out.append(c);
        else
            out += QStringLiteral("<U+") +
                   QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                   QLatin1Char('>');
    }
    return out;
}
