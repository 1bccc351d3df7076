#include "common/RegionalFormat.h"
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
QString stripZeros(QString digits)
{
    if (digits.contains(QLatin1Char('.'))) {
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    return digits;
}
}  // namespace

namespace {
// The general form: plain, or the exponent form with a capital E for magnitudes below 0.00001 or
// with more than fifteen integer digits; "." decimal.
QString generalForm(double value)
{
    const QString sci = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const int ePos = sci.indexOf(QLatin1Char('e'));
    const int exponent = sci.mid(ePos + 1).toInt();
    if (exponent >= 15 || std::fabs(value) < 0.00001)
        return stripZeros(sci.left(ePos)) + QLatin1Char('E') + QString::number(exponent);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
}  // namespace

QString RegionalFormat::floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    // A whole number of at most fifteen digits is its own general form (quantities, codes).
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    // The shortest digits that read back as this very number. For a value that fifteen
    // significant digits hold (every one typed with at most fifteen) they are those fifteen
    // without their trailing zeros, as the regional form always wrote them; where fifteen read
    // back as another number (1.7976931348623157E308 rounds past the range, 0.1 + 0.2 would
    // arrive as 0.3) it takes the few more needed, at most seventeen; a subnormal value gets
    // the few digits it has ("1.5E-310", not "1.50000000000002E-310"). The target reads a
    // literal through the whole number of its digits, held in a double: seventeen digits above
    // 2^53 reach it rounded by a unit or two in the last place, still far nearer than fifteen.
    QString out = generalForm(value);
    out.replace(QLatin1Char('.'), decimalSeparator());
    return out;
}

namespace {
// Number texts are read by hand, not by regular expressions: every number field of every row
// passes here. Only ASCII digits count, and only the plain blanks (space, tab, line feed,
// vertical tab, form feed, return).
bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
bool isAsciiBlank(QChar c) { return c.unicode() == u' ' || (c.unicode() >= u'\t' && c.unicode() <= u'\r'); }

// Digits from i on; the number read.
qsizetype digits(const QString& t, qsizetype& i)
{
    const qsizetype from = i;
    while (i < t.size() && isAsciiDigit(t[i]))
        ++i;
    return i - from;
}

qsizetype signAndDigits(const QString& t, qsizetype& i)
{
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    return digits(t, i);
}

// An exponent ("e5", "E-3") when one starts at i; false when an "e" has no digits.
bool exponent(const QString& t, qsizetype& i)
{
    if (i >= t.size() || (t[i] != QLatin1Char('e') && t[i] != QLatin1Char('E')))
        return true;
    ++i;
    return signAndDigits(t, i) > 0;
}

// "1.234", "12.345.678": one to three digits, then groups of a dot and three digits; i stops
// after the last group.
bool digitGroups(const QString& t, qsizetype& i)
{
    const qsizetype lead = signAndDigits(t, i);
    if (lead < 1 || lead > 3)
        return false;
    int groups = 0;
    while (i + 3 < t.size() && t[i] == QLatin1Char('.') && isAsciiDigit(t[i + 1]) && isAsciiDigit(t[i + 2]) &&
           isAsciiDigit(t[i + 3]) && !(i + 4 < t.size() && isAsciiDigit(t[i + 4]))) {
        i += 4;
        ++groups;
    }
    return groups > 0;
}

// Digit groups and a decimal comma: "1.234,56", "1.234,".
bool isGrouped(const QString& t)
{
    qsizetype i = 0;
    if (!digitGroups(t, i) || i >= t.size() || t[i] != QLatin1Char(','))
        return false;
    ++i;
    digits(t, i);
    return i == t.size();
}

// Digit groups alone: "1.234" could be a thousand or one and a bit.
bool isAmbiguous(const QString& t)
{
    qsizetype i = 0;
    return digitGroups(t, i) && i == t.size();
}

// The database's form: "1234.56", "1234.", ".5", with an exponent or not.
bool isPointed(const QString& t)
{
    qsizetype i = 0;
    const qsizetype whole = signAndDigits(t, i);
    if (i >= t.size() || t[i] != QLatin1Char('.'))
        return false;
    ++i;
    if (digits(t, i) == 0 && whole == 0)
        return false;
    return exponent(t, i) && i == t.size();
}
}  // namespace

bool RegionalFormat::isRegionalNumber(const QString& text)
{
    // Blanks, a sign, digits with a decimal comma ("12", "12,", "12,5", ",5"), an exponent
    // ("e-3"), blanks.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isAsciiBlank(text[i]))
        ++i;
    if (signAndDigits(text, i) > 0) {
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            digits(text, i);
        }
    } else {
        if (i >= n || text[i] != QLatin1Char(','))
            return false;
        ++i;
        if (digits(text, i) == 0)
            return false;
    }
    if (!exponent(text, i))
        return false;
    while (i < n && isAsciiBlank(text[i]))
        ++i;
    return i == n;
}

bool RegionalFormat::strToFloat(const QString& text, double* value)
{
    if (!isRegionalNumber(text))
        return false;
    QString c = text.trimmed();
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

bool RegionalFormat::readNumberText(const QString& text, double* value)
{
    if (strToFloat(text, value))
        return true;
    const QString t = text.trimmed();
    if (isGrouped(t))
        return strToFloat(QString(t).remove(QLatin1Char('.')), value);
    if (isPointed(t) && !isAmbiguous(t)) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok && std::isfinite(v)) {
            *value = v;
            return true;
        }
    }
    return false;
}

namespace {
// Up to maxDigits digits at i, at least one; -1 when none.
int number(const QString& t, qsizetype& i, int maxDigits)
{
    const qsizetype from = i;
    int v = 0;
    while (i < t.size() && i - from < maxDigits && isAsciiDigit(t[i]))
        v = v * 10 + (t[i++].unicode() - u'0');
    return i == from ? -1 : v;
}

bool expect(const QString& t, qsizetype& i, QChar c)
{
    if (i < t.size() && t[i] == c) {
        ++i;
        return true;
    }
    return false;
}
}  // namespace

RegionalFormat::LeituraData RegionalFormat::readDateText(const QString& text, QDateTime* value)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    const QString t = text.mid(b, e - b);
    if (t.isEmpty())
        return LeituraData::Vazia;
    qsizetype i = 0;
    int day = 0, month = 0, year = 0;
    const int first = number(t, i, 4);
    if (first < 0)
        return LeituraData::Invalida;
    if (i == 4 && expect(t, i, QLatin1Char('-'))) {
        // The database's form: yyyy-mm-dd.
        year = first;
        const qsizetype m0 = i;
        month = number(t, i, 2);
        if (i - m0 != 2 || !expect(t, i, QLatin1Char('-')))
            return LeituraData::Invalida;
        const qsizetype d0 = i;
        day = number(t, i, 2);
        if (i - d0 != 2)
            return LeituraData::Invalida;
    } else {
        if (i > 2 || !expect(t, i, dateSeparator()))
            return LeituraData::Invalida;
        day = first;
        month = number(t, i, 2);
        if (month < 0 || !expect(t, i, dateSeparator()))
            return LeituraData::Invalida;
        const qsizetype y0 = i;
        year = number(t, i, 4);
        if (i - y0 == 2)
            year += year < kSeculoDoisDigitos ? 2000 : 1900;
        else if (i - y0 != 4)
            return LeituraData::Invalida;
    }
    QTime time(0, 0);
    if (i < t.size()) {
        if (!isAsciiBlank(t[i]))
            return LeituraData::Invalida;
        while (i < t.size() && isAsciiBlank(t[i]))
            ++i;
        const int h = number(t, i, 2);
        if (h < 0 || !expect(t, i, QLatin1Char(':')))
            return LeituraData::Invalida;
        const qsizetype m0 = i;
        const int m = number(t, i, 2);
        if (i - m0 != 2)
            return LeituraData::Invalida;
        int sec = 0;
        if (expect(t, i, QLatin1Char(':'))) {
            const qsizetype s0 = i;
            sec = number(t, i, 2);
            if (i - s0 != 2)
                return LeituraData::Invalida;
        }
        if (i != t.size())
            return LeituraData::Invalida;
        time = QTime(h, m, sec);
        if (!time.isValid())
            return LeituraData::Invalida;
    }
    // The zero date and its relatives mean that no date was typed.
    if (day == 0 || month == 0 || year == 0)
        return LeituraData::Vazia;
    const QDate date(year, month, day);
    if (!date.isValid())
        return LeituraData::Invalida;
    *value = QDateTime(date, time, Qt::UTC);
    return LeituraData::Data;
}

QString RegionalFormat::dateToStr(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString RegionalFormat::dateTimeToStr(const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        return dateToStr(value.date());
    return dateToStr(value.date()) + QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
}
