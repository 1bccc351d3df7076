#pragma once
#include "db/FieldValue.h"
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct st_mysql;
struct st_mysql_res;

// Reads a streamed result on a thread of its own into a small bounded queue, so that the
// server's sending and the client's row parsing overlap the caller's work on the row before.
// Rows come out one at a time, in the order the server sent them. From the start until stop()
// the thread is the only user of the connection handle.
class SourceRowReader {
public:
    // A row of the queue, or the end of the stream (with the error that ended it, if any).
    // A text of the row that was double-encoded (see DoubleEncoding): its column and the text
    // the server sent; the row holds the repaired text when the repair was made.
    struct TextMark {
        int column = 0;
        QString sent;
        QString repaired;  // empty when the text is only partly double-encoded
        bool applied = false;
    };
    // A text of the row holding control characters (C0 but tab, CR and LF; DEL): its column and
    // the text as it came; with removeControls the row holds it without them.
    struct ControlMark {
        int column = 0;
        QString sent;
        int removed = 0;  // characters removed (removeControls), else 0
    };
    // A text of the row that came with letters and their accents apart (decomposed): its column
    // and the text the server sent; the row holds it in composed form (NFC).
    struct Composed {
        int column = 0;
        QString sent;
    };
    struct Item {
        std::vector<FieldValue> row;
        std::vector<TextMark> marks;
        std::vector<ControlMark> controls;
        std::vector<Composed> composed;
        bool end = false;
        unsigned errorCode = 0;  // 0: the stream ended normally
        QString errorText;
        double secondsWaited = 0;  // the end item: how long the server kept the reader waiting for it
    };

    // repairText: a double-encoded text is handed out repaired (and marked either way).
    // removeControls: a text's control characters are removed (and marked either way).
    SourceRowReader(st_mysql_res* result, st_mysql* handle, std::vector<int> types, bool repairText = true,
                    size_t capacity = 64, bool removeControls = false);
    // A character a text may not hold: C0 but tab, CR and LF, and DEL. C1 characters are left to
    // the target's character set, which refuses them with the reason (see Win1252::causa).
    static bool isControl(QChar c)
    {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F;
    }
    ~SourceRowReader();
    SourceRowReader(const SourceRowReader&) = delete;
    SourceRowReader& operator=(const SourceRowReader&) = delete;

    // The next row, waiting for it when the thread is behind. After the end item, take()
    // returns the end item again. The wait gives way to the operator's interruption
    // (SourceCallWatch): a stalled server would keep the thread in its read for the whole read
    // timeout, so the socket is shut down, the thread leaves and the exception goes on to the
    // caller; the connection is then unusable.
    Item take();
    // Ends the thread (it leaves after the row it is reading); the handle is the caller's again.
    void stop();

private:
    void produce();
    void markText(Item& item, size_t column) const;
    void markControls(Item& item, size_t column) const;
    static void composeText(Item& item, size_t column);
    void cancel();
    st_mysql_res* m_result;
    st_mysql* m_handle;
    std::vector<int> m_types;
    bool m_repairText;
    bool m_removeControls;
    size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_queue;       // filled by the thread
    std::deque<Item> m_taken;       // the caller's share, handed over in one move
    // A side is woken only while it waits: a wake-up per row would cost more than the reading.
    bool m_producerWaiting = false;
    bool m_consumerWaiting = false;
    bool m_stop = false;
    bool m_ended = false;
    Item m_endItem;
    std::thread m_thread;
};
