/*
 * Writes out, as "<U+XXXX>" in upper-case hex, each code point that is a format character or a
 * control character, reading a surrogate pair as one code point so that a format character outside
 * the BMP becomes one escape. escape scans until the first such code point and returns the text
 * unchanged when there is none, copying only from there on.
 */
#include "common/VisibleText.h"

namespace {
// The code point starting at i (a surrogate pair read whole) and how many QChars it takes.
char32_t pontoEm(const QString& text, qsizetype i, int* tamanho)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *tamanho = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *tamanho = 1;
    return c.unicode();
}
}  // namespace

bool VisibleText::isFormat(char32_t u) { return QChar::category(u) == QChar::Other_Format; }

QString VisibleText::escape(const QString& text, Kind kind)
{
    const auto shown = [kind](char32_t u) {
        if (isFormat(u))
            return false;
        // The same ranges as isControl, tested on the whole code point; a tab, CR or LF is kept
        // only for Message.
        if (!(u < 0x20 || (u >= 0x7F && u <= 0x9F)))
            return true;
        return kind == Kind::Message && (u == u'\t' || u == u'\r' || u == u'\n');
    };
    qsizetype i = 0;
    int n = 1;
    while (i < text.size() && shown(pontoEm(text, i, &n)))
        i += n;
    // Nothing to write out: the scan reached the end, so the input itself is returned.
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    while (i < text.size()) {
        const char32_t u = pontoEm(text, i, &n);
        if (shown(u))
            out.append(text.mid(i, n));
        else
            out += QStringLiteral("<U+") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                   QLatin1Char('>');
        i += n;
    }
    return out;
}
