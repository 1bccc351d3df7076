#include "db/SourceCallWatch.h"
#include "db/SourceRowReader.h"
#include <chrono>
#include <mysql.h>
#include <sys/socket.h>

SourceCallWatch::SourceCallWatch(st_mysql* handle) : m_handle(handle)
{
    if (void (*probe)() = SourceRowReader::waitProbe())
        m_thread = std::thread(&SourceCallWatch::watch, this, probe);
}

SourceCallWatch::~SourceCallWatch() { stop(); }

void SourceCallWatch::watch(void (*probe)())
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_done.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_finished; })) {
        try {
            probe();
        } catch (...) {
            m_cut = std::current_exception();
            // The caller's read or write returns at once with an error.
            const my_socket fd = mysql_get_socket(m_handle);
            if (fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

void SourceCallWatch::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SourceCallWatch::finish()
{
    stop();
    if (m_cut)
        std::rethrow_exception(m_cut);
}
