#include "db/SourceCallWatch.h"
#include <atomic>
#include <exception>
#include <mysql.h>
#include <sys/socket.h>
#include <thread>

namespace {
std::atomic<SourceCallWatch::Probe> g_probe{nullptr};
}  // namespace

void SourceCallWatch::setProbe(Probe probe) { g_probe.store(probe); }

SourceCallWatch::Probe SourceCallWatch::probe() { return g_probe.load(); }

void SourceCallWatch::cut(st_mysql* handle)
{
    const my_socket fd = mysql_get_socket(handle);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void SourceCallWatch::run(st_mysql* handle, const std::function<void()>& call)
{
    if (!probe()) {
        call();
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::exception_ptr failed;
    // Until it is joined, the thread is the only user of the handle.
    std::thread caller([&] {
        mysql_thread_init();
        try {
            call();
        } catch (...) {
            failed = std::current_exception();
        }
        mysql_thread_end();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    });
    std::exception_ptr stopped;
    {
        std::unique_lock<std::mutex> lock(mutex);
        try {
            wait(lock, changed, [&] { return done; });
        } catch (...) {
            stopped = std::current_exception();
            // Also when the call has just ended: what the caller would read next (the rest of
            // a streamed result, drained when it is freed) must not hold the interruption back.
            cut(handle);
            changed.wait(lock, [&] { return done; });
        }
    }
    caller.join();
    if (stopped)
        std::rethrow_exception(stopped);
    if (failed)
        std::rethrow_exception(failed);
}
