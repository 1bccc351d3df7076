#pragma once
#include <QDate>
#include <QString>

// Text rules shared by the converters: positions count from 1, trimming removes every
// character of code 32 or less at both ends, upper-casing touches only a to z, quoting wraps a
// text in single quotes and doubles the single quotes inside.
class TextRules {
public:
    static QString copy(const QString& text, int start, int count);  // part (start, count)
    static QString left(const QString& text, int count);  // the first count characters
    static QString trim(const QString& text);
    // The no-break spaces (U+00A0) among the blanks at either end turned into blanks, so that
    // trimming (here or in the target's comparison, which ignores trailing blanks) drops them too:
    // for names a listing shows alike with either (cities, states, makers). Inside, they stay.
    static QString noBreakSpacesAtEndsAsBlanks(const QString& text);
    static QString upper(const QString& text);
    // Every lower-case letter of the target's character set (WIN1252) to its upper-case form
    // there: á to Á, ç to Ç, ÿ to Ÿ, š to Š and so on. ß and µ have no upper-case form in the
    // set and stay; characters outside it are left as they are.
    static QString upperWin1252(const QString& text);
    static QString quoted(const QString& text);
    static void appendQuoted(QString& out, QStringView text);  // out += quoted(text)
    static QString removeChar(const QString& text, QChar c);
    static QString right(const QString& text, int count);  // the last count characters
    // The general form with "." (unquoted), which the target reads as this very number; where
    // its reading of those digits lands elsewhere (it gathers them in a double, so past 2^53 they
    // are rounded on the way) a few other digits next to them that it reads as this number.
    static QString numberLiteral(double value);
    static QString dateLiteral(const QDate& date);  // 'DD.MM.YYYY'
    // What the target reads an unquoted number literal as (dialect 1): a whole number of 32
    // bits as that integer (returns 'i'); one without exponent whose digits fit 64 bits as the
    // exact number inteiro / 10^escala ('e', as NUMERIC(18, escala)); any other as the double
    // its digits denote ('d'); 0 for a text that is no such literal or that the target refuses.
    static char numberReading(QStringView literal, qint64* inteiro, int* escala, double* duplo);
};
