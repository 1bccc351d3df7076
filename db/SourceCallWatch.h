#pragma once
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

struct st_mysql;

// Watches one blocking call on a source connection (a statement the server is slow to answer,
// a table another program has locked, a server that stopped): while the call runs on the
// caller's thread, a watcher calls the wait probe (SourceRowReader::setWaitProbe) a few times a
// second. When the probe raises, the watcher shuts the connection's socket down, so the call
// returns at once with an error, and finish() raises the probe's exception in its place. The
// connection is then good for nothing but closing. With no probe set, nothing is watched.
class SourceCallWatch {
public:
    explicit SourceCallWatch(st_mysql* handle);
    ~SourceCallWatch();
    SourceCallWatch(const SourceCallWatch&) = delete;
    SourceCallWatch& operator=(const SourceCallWatch&) = delete;

    // Ends the watch; raises the probe's exception when it cut the call short.
    void finish();

private:
    void watch(void (*probe)());
    void stop();
    st_mysql* m_handle;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::exception_ptr m_cut;
    std::thread m_thread;
};
