#include "db/DoubleEncoding.h"
#include "db/Win1252.h"
#include <vector>

namespace {
// The byte the server's latin1 character stands for: WIN1252's codes, and the control
// characters U+0080 to U+009F as their own byte (the server hands out the five codes WIN1252
// leaves undefined so; a strict ISO 8859-1 reading gives all of them).
int byteOf(char16_t u)
{
    if (u >= 0x80 && u <= 0x9F)
        return u;
    return Win1252::code(QChar(u));
}

// Length of the UTF-8 sequence starting at b[i] and its code point, or 0 when no valid
// sequence (shortest form, no surrogates, at most U+10FFFF) starts there.
int sequence(const std::vector<unsigned char>& b, size_t i, char32_t* code)
{
    const unsigned char c = b[i];
    int n = 0;
    char32_t v = 0, min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, v = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, v = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, v = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > b.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        if ((b[i + k] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (b[i + k] & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *code = v;
    return n;
}

// A character someone meant to type: one the target stores, not a control character.
bool plausible(char32_t c)
{
    return c >= 0xA0 && c <= 0xFFFF && Win1252::canEncode(QChar(static_cast<char16_t>(c)));
}

// An accent kept apart from its letter (the combining diacritical marks).
bool accent(char32_t c) { return c >= 0x300 && c <= 0x36F; }

DoubleEncoding::Reading readOnce(const QString& text)
{
    // Most texts, accented ones too, hold no character that could start a sequence followed by
    // one that could go on with it ("ã" is followed by a letter): leave them at once.
    bool lead = false;
    for (qsizetype i = 0; i + 1 < text.size() && !lead; ++i) {
        const char16_t c = text[i].unicode(), d = text[i + 1].unicode();
        lead = c >= 0xC2 && c <= 0xF4 && ((d >= 0x80 && d <= 0xBF) || d > 0xFF);
    }
    if (!lead)
        return {};
    std::vector<unsigned char> b;
    b.reserve(static_cast<size_t>(text.size()));
    for (const QChar ch : text) {
        const int v = byteOf(ch.unicode());
        if (v < 0)
            return {};  // a character no latin1 column holds: the text came as it is
        b.push_back(static_cast<unsigned char>(v));
    }
    QString out;
    out.reserve(text.size());
    bool whole = true;
    int found = 0;
    for (size_t i = 0; i < b.size();) {
        char32_t code = 0;
        const int n = b[i] >= 0x80 ? sequence(b, i, &code) : 1;
        if (n == 1) {
            out.append(QChar(b[i]));
            ++i;
        } else if (n > 1 && (plausible(code) || (accent(code) && !out.isEmpty()))) {
            out.append(QChar(static_cast<char16_t>(code)));
            ++found;
            i += static_cast<size_t>(n);
        } else {
            // A byte that starts no sequence, or one that decodes to nothing typed.
            whole = false;
            i += n > 1 ? static_cast<size_t>(n) : 1;
        }
    }
    if (found == 0)
        return {};
    if (!whole)
        return {DoubleEncoding::Kind::Partial, QString()};
    // Letters typed with their accents apart come out composed, as every text is read; an
    // accent that makes no letter the target stores is no text anyone typed here.
    out = out.normalized(QString::NormalizationForm_C);
    for (const QChar c : out)
        if (c.unicode() >= 0x80 && !plausible(c.unicode()))
            return {DoubleEncoding::Kind::Partial, QString()};
    return {DoubleEncoding::Kind::Whole, out};
}
}  // namespace

DoubleEncoding::Reading DoubleEncoding::read(const QString& text)
{
    Reading r = readOnce(text);
    if (r.kind != Kind::Whole)
        return r;
    // Saved through a latin1 connection more than once: undo every layer.
    for (int layer = 0; layer < 3; ++layer) {
        const Reading next = readOnce(r.repaired);
        if (next.kind != Kind::Whole)
            break;
        r.repaired = next.repaired;
    }
    return r;
}
