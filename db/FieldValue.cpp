/*
 * Reads the QVariant held for one field as text, integer, float or date, whatever type the
 * database delivered. NULL, and a text of blanks only, read as empty text, 0 or zeroDate. A value
 * that cannot be read as the asked type raises AppError with the value escaped for display.
 * asFloat relies on toFloat, so both accept the same values.
 */
#include "db/FieldValue.h"
#include "common/AppError.h"
#include "common/RegionalFormat.h"
#include "common/VisibleText.h"
#include <cmath>

// Fixed in UTC, so adding milliseconds in asDateTime never crosses a daylight-saving shift.
QDateTime FieldValue::zeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

bool FieldValue::isBlank() const
{
    if (isNull())
        return true;
    if (m_value.typeId() != QMetaType::QString)
        return false;
    // Any character of code 32 or below counts as blank, control characters included: a tab and a
    // space alone are blank, while " a" is not.
    for (const QChar c : m_value.toString())
        if (c.unicode() > 32)
            return false;
    return true;
}

QString FieldValue::asString() const
{
    if (isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::Double:
        return RegionalFormat::floatToStr(m_value.toDouble());
    case QMetaType::QDateTime:
        return RegionalFormat::dateTimeToStr(m_value.toDateTime());
    default:
        return m_value.toString();
    }
}

qint64 FieldValue::asInteger() const
{
    if (isNull())
        return 0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
        return m_value.toLongLong();
    case QMetaType::Double: {
        const double d = m_value.toDouble();
        // Bounded below the qint64 limit so the rounded value fits. llround rounds halves away
        // from zero, so 2.5 gives 3 and -2.5 gives -3. NaN, infinities and larger values fall
        // through to the error.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18)
            return static_cast<qint64>(std::llround(d));
        break;
    }
    case QMetaType::QString: {
        if (isBlank())
            return 0;
        bool ok = false;
        // Trimmed first, so " 42 " gives 42. A decimal text such as "4.0" does not parse and
        // raises.
        const qint64 v = m_value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
        break;
    }
    default:
        break;
    }
    throw AppError(QStringLiteral("'%1' não é um valor inteiro válido").arg(VisibleText::escape(m_value.toString(), VisibleText::Kind::Value)));
}

double FieldValue::asFloat() const
{
    if (const std::optional<double> v = toFloat())
        return *v;
    throw AppError(QStringLiteral("'%1' não é um valor numérico válido").arg(VisibleText::escape(m_value.toString(), VisibleText::Kind::Value)));
}

std::optional<double> FieldValue::toFloat() const
{
    if (isNull())
        return 0.0;
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
        return static_cast<double>(m_value.toLongLong());
    case QMetaType::Double:
        return m_value.toDouble();
    case QMetaType::QString: {
        if (isBlank())
            return 0.0;
        double v = 0;
        if (RegionalFormat::readNumberText(m_value.toString(), &v))
            return v;
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

QDateTime FieldValue::asDateTime() const
{
    if (isNull())
        return zeroDate();
    if (m_value.typeId() == QMetaType::QDateTime)
        return m_value.toDateTime();
    if (m_value.typeId() == QMetaType::QString) {
        QDateTime d;
        switch (RegionalFormat::readDateText(m_value.toString(), &d)) {
        case RegionalFormat::LeituraData::Data:
            return d;
        case RegionalFormat::LeituraData::Vazia:
            return zeroDate();
        case RegionalFormat::LeituraData::Invalida:
            break;
        }
    }
    if (m_value.typeId() == QMetaType::Double || m_value.typeId() == QMetaType::LongLong) {
        const double days = m_value.toDouble();
        // A number counts days from zeroDate, fractions included: 1.5 gives 129600000 ms, that is
        // 31-12-1899 12:00.
        const qint64 ms = static_cast<qint64>(std::llround(days * 86400000.0));
        return zeroDate().addMSecs(ms);
    }
    throw AppError(QStringLiteral("'%1' não é uma data válida").arg(VisibleText::escape(m_value.toString(), VisibleText::Kind::Value)));
}
