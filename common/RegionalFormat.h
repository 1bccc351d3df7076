#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// The workstation's regional format (pt-BR): decimal comma, no digit grouping, dd/mm/yyyy.
class RegionalFormat {
public:
    // General format, decimal comma; exponent form with a capital E for magnitudes below 0.00001
    // (other than 0) or more than 15 integer digits. The digits are the shortest that read back
    // as this very number: the 15 significant digits the form always had (without trailing
    // zeros) for every number they hold, more (at most 17) only where 15 would read back as
    // another number (1.7976931348623157E308 would round past the range).
    static QString floatToStr(double value);
    // Reads a number written with a decimal comma (an optional exponent is accepted).
    static bool strToFloat(const QString& text, double* value);
    // The text has the regional number form strToFloat reads (whether or not it fits a double).
    static bool isRegionalNumber(const QString& text);
    // Numbers kept as text by the legacy system: the regional form ("1234,56", "1.234,56") and
    // the database's own form ("1234.56"). A text whose dots could be digit groups or a decimal
    // point ("1.234") is refused instead of guessed.
    static bool readNumberText(const QString& text, double* value);
    // Dates kept as text by the legacy system, as the regional short-date reader takes them:
    // d/m/yyyy or d/m/yy (day and month of one or two digits; two-digit years 00 to 29 are
    // 2000 to 2029, 30 to 99 are 1930 to 1999), or the database's yyyy-mm-dd; either with an
    // optional time h:mm or h:mm:ss after a blank. Empty, blank, all-zero dates and dates with
    // a zero day, month or year hold no date (Vazia: they read as NULL does). A text of another
    // form, or an impossible date or time (31/02/2000, 25:00), is Invalida.
    enum class LeituraData { Data, Vazia, Invalida };
    static LeituraData readDateText(const QString& text, QDateTime* value);
    static constexpr int kSeculoDoisDigitos = 30;  // two-digit years below this are 20xx
    static QString dateToStr(const QDate& date);          // dd/mm/yyyy
    static QString dateTimeToStr(const QDateTime& value);  // dd/mm/yyyy, plus hh:mm:ss when not midnight
    static QChar dateSeparator() { return QLatin1Char('/'); }
    static QChar decimalSeparator() { return QLatin1Char(','); }
};
