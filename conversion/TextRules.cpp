#include "conversion/TextRules.h"
#include "common/RegionalFormat.h"
#include <cmath>
#include <cstdlib>

QString TextRules::copy(const QString& text, int start, int count)
{
    if (start < 1)
        start = 1;
    if (count <= 0 || start > text.size())
        return QString();
    return text.mid(start - 1, count);
}

QString TextRules::left(const QString& text, int count) { return copy(text, 1, count); }

QString TextRules::trim(const QString& text)
{
    int b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

QString TextRules::noBreakSpacesAtEndsAsBlanks(const QString& text)
{
    if (!text.contains(QChar(0xA0)))
        return text;
    const auto branco = [](QChar c) { return c.unicode() <= 32 || c.unicode() == 0xA0; };
    qsizetype b = 0, e = text.size();
    while (b < e && branco(text[b]))
        ++b;
    while (e > b && branco(text[e - 1]))
        --e;
    QString r = text;
    for (qsizetype i = 0; i < r.size(); ++i)
        if ((i < b || i >= e) && r[i].unicode() == 0xA0)
            r[i] = QLatin1Char(' ');
    return r;
}

QString TextRules::upper(const QString& text)
{
    QString r = text;
    for (QChar& c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QString TextRules::upperWin1252(const QString& text)
{
    QString r = text;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))  // 0xF7 is the sign ÷
            c = QChar(static_cast<char16_t>(u - 32));
        else if (u == 0x0161 || u == 0x0153 || u == 0x017E)  // š œ ž
            c = QChar(static_cast<char16_t>(u - 1));
        else if (u == 0x00FF)  // ÿ
            c = QChar(static_cast<char16_t>(0x0178));
    }
    return r;
}

QString TextRules::quoted(const QString& text)
{
    QString r;
    r.reserve(text.size() + 2);
    appendQuoted(r, text);
    return r;
}

void TextRules::appendQuoted(QString& out, QStringView text)
{
    // Straight into the caller's buffer: every value of every statement passes here.
    const QChar q = QLatin1Char('\'');
    out += q;
    qsizetype from = 0;
    for (qsizetype p = text.indexOf(q); p >= 0; p = text.indexOf(q, from)) {
        out += text.mid(from, p + 1 - from);
        out += q;
        from = p + 1;
    }
    out += text.mid(from);
    out += q;
}

QString TextRules::removeChar(const QString& text, QChar c)
{
    QString r = text;
    r.remove(c);
    return r;
}

QString TextRules::right(const QString& text, int count)
{
    return count >= text.size() ? text : text.right(count);
}

namespace {
// How the target reads the text of a number into a double: the digits one by one into a double
// (value * 10 + digit, so a whole number past 2^53 is rounded on the way), then one division
// by the power of ten of the scale (or a multiplication, for a negative scale), that power made
// of two factors of its tables, 10^(32k) and 10^j with j < 32.
double leituraDoDestino(const QString& digitos, int escala)
{
    static const double superior[] = {1e0, 1e32, 1e64, 1e96, 1e128, 1e160, 1e192, 1e224, 1e256, 1e288};
    static const double inferior[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                      1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                      1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31};
    volatile double v = 0;  // each step rounded to a double, as the target's are
    for (const QChar c : digitos)
        v = v * 10. + (c.unicode() - '0');
    const int a = std::abs(escala);
    if (a > 308)
        return -1;  // a scale past 10^308: the target refuses it
    const double potencia = superior[a >> 5] * inferior[a & 0x1f];
    if (escala > 0)
        v = v / potencia;
    else if (escala < 0)
        v = v * potencia;
    return v;
}

// The digits of a literal in the general form and its scale (how many places the point goes
// left of the last digit): "1234.5" is 12345 and 1, "1.5E-7" is 15 and 8.
bool partes(const QString& literal, QString* digitos, int* escala)
{
    const int e = literal.indexOf(QLatin1Char('E'));
    const QString mantissa = e < 0 ? literal : literal.left(e);
    const int ponto = mantissa.indexOf(QLatin1Char('.'));
    *digitos = QString(mantissa).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    *escala = (ponto < 0 ? 0 : static_cast<int>(mantissa.size()) - ponto - 1) - (e < 0 ? 0 : literal.mid(e + 1).toInt());
    return !digitos->isEmpty();
}
}  // namespace

QString TextRules::numberLiteral(double value)
{
    const QString geral = RegionalFormat::floatToStr(value).replace(QLatin1Char(','), QLatin1Char('.'));
    if (value == 0 || !std::isfinite(value))
        return geral;
    QString digitos;
    int escala = 0;
    if (!partes(geral, &digitos, &escala))
        return geral;
    // Fifteen digits at most and a power of ten a double holds exactly: the target's one
    // rounding gives the very number (almost every value a store keeps).
    if ((digitos.size() <= 15 && std::abs(escala) <= 22) || leituraDoDestino(digitos, escala) == std::fabs(value))
        return geral;
    // Else other digits near the value that the target's reading brings to the very number:
    // 17 to 19 of them, the last ones moved a few units either way.
    for (int n = 17; n <= 19; ++n) {
        const QString sci = QString::number(std::fabs(value), 'e', n - 1);
        const int e = static_cast<int>(sci.indexOf(QLatin1Char('e')));
        const qint64 centro = QString(sci.left(e)).remove(QLatin1Char('.')).toLongLong();
        const int expoente = sci.mid(e + 1).toInt();
        for (int k = 0; k <= 64; ++k) {
            for (const qint64 d : {centro + k, centro - k}) {
                const QString tentativa = QString::number(d);
                if (tentativa.size() != n)
                    continue;
                const int esc = (n - 1) - expoente;
                if (leituraDoDestino(tentativa, esc) != std::fabs(value))
                    continue;
                return (value < 0 ? QStringLiteral("-") : QString()) + tentativa.left(1) + QLatin1Char('.') +
                       tentativa.mid(1) + QLatin1Char('E') + QString::number(expoente);
            }
        }
    }
    return geral;
}

char TextRules::numberReading(QStringView literal, qint64* inteiro, int* escala, double* duplo)
{
    // -?digits[.digits][E[+-]digits], as numberLiteral writes them; the sign is the target's
    // unary minus over the number that follows it.
    qsizetype i = 0;
    const qsizetype n = literal.size();
    const bool menos = n > 0 && literal[0] == QLatin1Char('-');
    if (menos)
        ++i;
    QString digitos;
    int casas = 0;
    bool ponto = false, expoente = false;
    for (; i < n; ++i) {
        const QChar c = literal[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            digitos += c;
            if (ponto)
                ++casas;
        } else if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
        } else {
            break;
        }
    }
    if (digitos.isEmpty())
        return 0;
    if (i < n) {
        if (literal[i] != QLatin1Char('E') && literal[i] != QLatin1Char('e'))
            return 0;
        expoente = true;
        ++i;
        bool negativo = false;
        if (i < n && (literal[i] == QLatin1Char('-') || literal[i] == QLatin1Char('+')))
            negativo = literal[i++] == QLatin1Char('-');
        if (i >= n)
            return 0;
        int e = 0;
        for (; i < n; ++i) {
            const QChar c = literal[i];
            if (c.unicode() < u'0' || c.unicode() > u'9' || e > 100000)
                return 0;
            e = e * 10 + (c.unicode() - u'0');
        }
        casas -= negativo ? -e : e;
    }
    if (!expoente) {
        bool ok = false;
        const qint64 v = digitos.size() <= 19 ? digitos.toLongLong(&ok) : -1;
        if (ok && v >= 0) {
            *inteiro = menos ? -v : v;
            *escala = casas;
            return !ponto && v <= 2147483647 ? 'i' : 'e';
        }
    }
    const double v = leituraDoDestino(digitos, casas);
    if (v < 0 || !std::isfinite(v))
        return 0;
    *duplo = menos ? -v : v;
    return 'd';
}

QString TextRules::dateLiteral(const QDate& date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}
