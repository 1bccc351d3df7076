#include "db/SourceRowReader.h"
#include "db/DoubleEncoding.h"
#include "db/SourceCallWatch.h"
#include <QDateTime>
#include <chrono>
#include <errmsg.h>
#include <exception>
#include <mysql.h>

namespace {
FieldValue decode(const char* p, unsigned long len, int type)
{
    const QByteArray raw = QByteArray::fromRawData(p, static_cast<int>(len));
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: {
        bool ok = false;
        const qint64 v = raw.toLongLong(&ok);
        if (ok)
            return FieldValue::integer(v);
        return FieldValue::real(raw.toDouble());
    }
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return FieldValue::real(raw.toDouble());
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_NEWDATE: {
        const QString s = QString::fromLatin1(raw);
        // A zero date ("0000-00-00", "1975-00-00") is kept as the text the server sent, which
        // reads as NULL does as a date and shows what the source held (less the fraction of a
        // second a DATETIME(n) adds, which no date text carries); another impossible date the
        // server let in ("2012-02-30") holds no date either and reads as NULL.
        const QDate date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            const bool zero = s.mid(0, 4) == QLatin1String("0000") || s.mid(5, 2) == QLatin1String("00") ||
                              s.mid(8, 2) == QLatin1String("00");
            return zero ? FieldValue::text(s.left(19)) : FieldValue::null();
        }
        QTime time = s.size() >= 19 ? QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
        if (!time.isValid())
            time = QTime(0, 0);
        const QDateTime dt(date, time, Qt::UTC);
        return FieldValue::dateTime(dt);
    }
    default:
        return FieldValue::text(QString::fromUtf8(raw));
    }
}

// The columns whose values are texts the legacy program typed (and may have double-encoded).
bool isText(int type)
{
    switch (type) {
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        return true;
    default:
        return false;
    }
}
}  // namespace

void SourceRowReader::composeText(Item& item, size_t column)
{
    // Text typed where letters and their accents are kept apart ("a" followed by U+0303) reads as
    // the letters they are ("ã"), which the target stores; without it the accent alone is a
    // character the target's set cannot hold. No character below U+0300 composes with what comes
    // before it, so most texts are left at once.
    const QString sent = item.row[column].asString();
    bool talvez = false;
    for (qsizetype i = 0; i < sent.size() && !talvez; ++i)
        talvez = sent[i].unicode() >= 0x300;
    if (!talvez)
        return;
    const QString composed = sent.normalized(QString::NormalizationForm_C);
    if (composed == sent)
        return;
    item.row[column] = FieldValue::text(composed);
    item.composed.push_back({static_cast<int>(column), sent});
}

void SourceRowReader::markText(Item& item, size_t column) const
{
    const QString sent = item.row[column].asString();
    const DoubleEncoding::Reading r = DoubleEncoding::read(sent);
    if (r.kind == DoubleEncoding::Kind::None)
        return;
    TextMark m;
    m.column = static_cast<int>(column);
    m.sent = sent;
    m.repaired = r.repaired;
    m.applied = m_repairText && r.kind == DoubleEncoding::Kind::Whole;
    if (m.applied)
        item.row[column] = FieldValue::text(r.repaired);
    item.marks.push_back(std::move(m));
}

void SourceRowReader::markControls(Item& item, size_t column) const
{
    // After the repair: a double-encoded text is judged by the text meant.
    const QString text = item.row[column].asString();
    qsizetype first = 0;
    while (first < text.size() && !isControl(text[first]))
        ++first;
    if (first == text.size())
        return;
    ControlMark m;
    m.column = static_cast<int>(column);
    m.sent = text;
    if (m_removeControls) {
        QString kept = text.left(first);
        for (qsizetype i = first; i < text.size(); ++i) {
            if (isControl(text[i]))
                ++m.removed;
            else
                kept.append(text[i]);
        }
        item.row[column] = FieldValue::text(kept);
    }
    item.controls.push_back(std::move(m));
}

SourceRowReader::SourceRowReader(st_mysql_res* result, st_mysql* handle, std::vector<int> types, bool repairText,
                                 size_t capacity, bool removeControls)
    : m_result(result), m_handle(handle), m_types(std::move(types)), m_repairText(repairText),
      m_removeControls(removeControls),
      m_capacity(capacity ? capacity : 1),
      m_thread(&SourceRowReader::produce, this)
{
}

SourceRowReader::~SourceRowReader() { stop(); }

void SourceRowReader::cancel()
{
    // The thread's blocking read returns at once with an error; the stream ends there.
    SourceCallWatch::cut(m_handle);
    stop();
}

void SourceRowReader::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

SourceRowReader::Item SourceRowReader::take()
{
    if (m_ended)
        return m_endItem;
    if (m_taken.empty()) {
        // Everything the thread has read so far changes hands at once.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_consumerWaiting = true;
        try {
            SourceCallWatch::wait(lock, m_changed, [this] { return !m_queue.empty(); });
        } catch (...) {
            lock.unlock();
            cancel();
            throw;
        }
        m_consumerWaiting = false;
        m_taken.swap(m_queue);
        const bool wake = m_producerWaiting;
        lock.unlock();
        if (wake)
            m_changed.notify_all();
    }
    Item item = std::move(m_taken.front());
    m_taken.pop_front();
    if (item.end) {
        m_ended = true;
        m_endItem = item;
    }
    return item;
}

void SourceRowReader::produce()
{
    mysql_thread_init();
    for (;;) {
        Item item;
        const auto started = std::chrono::steady_clock::now();
        try {
            MYSQL_ROW row = mysql_fetch_row(m_result);
            if (!row) {
                item.end = true;
                // How long the server kept the reader waiting, for the message of a stall.
                item.secondsWaited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                item.errorCode = mysql_errno(m_handle);
                if (item.errorCode)
                    item.errorText = QString::fromUtf8(mysql_error(m_handle));
            } else {
                const unsigned long* lengths = mysql_fetch_lengths(m_result);
                item.row.reserve(m_types.size());
                for (size_t i = 0; i < m_types.size(); ++i) {
                    item.row.push_back(row[i] ? decode(row[i], lengths[i], m_types[i]) : FieldValue::null());
                    if (row[i] && isText(m_types[i])) {
                        // The composed form first: everything after reads the letters meant.
                        composeText(item, i);
                        markText(item, i);
                        markControls(item, i);
                    }
                }
            }
        } catch (const std::exception& e) {
            // Out of memory while decoding a huge value: the stream ends here with that reason.
            item = Item();
            item.end = true;
            item.errorCode = CR_OUT_OF_MEMORY;
            item.errorText = QString::fromLocal8Bit(e.what());
        }
        const bool end = item.end;
        bool wake = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_producerWaiting = true;
            m_changed.wait(lock, [this] { return m_stop || m_queue.size() < m_capacity; });
            m_producerWaiting = false;
            if (m_stop)
                break;
            m_queue.push_back(std::move(item));
            wake = m_consumerWaiting;
        }
        if (wake)
            m_changed.notify_all();
        if (end)
            break;
    }
    mysql_thread_end();
}
