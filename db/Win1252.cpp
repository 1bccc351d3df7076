/*
 * Maps text to and from the single-byte WIN1252 set, one byte per UTF-16 unit. Codes below 0x80
 * and from 0xA0 to 0xFF equal their Unicode values, and codes 0x80 to 0x9F go through kHigh.
 * codeOf is the single lookup behind canEncode, code, encode and encodeInto, and decode reads the
 * same table in the other direction. When encoding meets a unit that has no code, it either raises
 * an AppError that names the unit through codePoint and causa, or, with substitui, writes '?' in
 * its place.
 */
#include "db/Win1252.h"
#include "common/AppError.h"
#include "common/VisibleText.h"

namespace {
// Codes 0x80 to 0x9F; 0 marks the five codes that the set leaves undefined.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Identity for the two Latin ranges; any other unit is searched for among the 32 table entries,
// skipping the zero ones. It returns -1 when nothing matches, which covers every surrogate half.
int codeOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == u)
            return 0x80 + i;
    return -1;
}
}  // namespace

bool Win1252::canEncode(QChar c) { return codeOf(c) >= 0; }

int Win1252::code(QChar c) { return codeOf(c); }

QString Win1252::causa(QChar c)
{
    // Only a text stored double-encoded brings these controls (the second byte of Á or Í).
    if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
        return QStringLiteral(" — é um caractere de controle, sinal de texto gravado com codificação dupla na origem");
    return QString();
}

QByteArray Win1252::encode(const QString& text, bool substitui)
{
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized);
    char* o = out.data();
    // Each UTF-16 unit yields exactly one byte, so out has text.size() bytes, and a character
    // outside the BMP, being two surrogate halves, has no code.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const int code = codeOf(QChar(p[i]));
        if (code < 0 && substitui) {
            o[i] = '?';
            continue;
        }
        if (code < 0) {
            // The position is 1-based (i + 1) and the value shown is at most its first 200
            // characters; the two-argument arg fills %3 with the escaped value and %4 with causa,
            // which is empty outside 0x80 to 0x9F.
            throw AppError(QStringLiteral("O caractere %1 na posição %2 não pode ser gravado no banco de destino (conjunto de caracteres WIN1252)%4: \"%3\"")
                               .arg(codePoint(text, static_cast<int>(i)))
                               .arg(i + 1)
                               .arg(VisibleText::escape(text.left(200), VisibleText::Kind::Value), causa(QChar(p[i]))));
        }
        o[i] = static_cast<char>(code);
    }
    return out;
}

qsizetype Win1252::encodeInto(QStringView text, char* out, bool substitui)
{
    const char16_t* p = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t u = p[i];
        // The same range test as codeOf, done inline so that only the rare remaining units pay for
        // the table search.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {  // almost every character: no table search
            out[i] = static_cast<char>(u);
            continue;
        }
        const int code = codeOf(QChar(u));
        // The bytes before i are already written and the rest of out is left as it was.
        if (code < 0 && !substitui)
            return i;
        out[i] = code < 0 ? '?' : static_cast<char>(code);
    }
    return -1;
}

QString Win1252::decode(const char* data, int length)
{
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        // A byte whose table entry is zero decodes to the control character of the same number,
        // which encode then refuses and causa explains.
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80])
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QString Win1252::codePoint(const QString& text, int pos)
{
    char32_t code = text[pos].unicode();
    // A high half followed by a low half is joined: at pos 0 of an emoji the result is U+1F600. A
    // lone half gives its own value, and short codes are padded, so é gives U+00E9.
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        code = QChar::surrogateToUcs4(text[pos], text[pos + 1]);
    return QStringLiteral("U+") + QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}
