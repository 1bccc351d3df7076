#include "db/SourceCallWatch.h"
#include "db/SourceRowReader.h"
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <mysql.h>
#include <sys/socket.h>
#include <thread>

void SourceCallWatch::run(st_mysql* handle, const std::function<void()>& call)
{
    void (*probe)() = SourceRowReader::waitProbe();
    if (!probe) {
        call();
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::exception_ptr failed;
    // Until it is joined, the thread is the only user of the handle.
    std::thread caller([&] {
        try {
            call();
        } catch (...) {
            failed = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    });
    std::exception_ptr cut;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; })) {
            lock.unlock();
            try {
                probe();
            } catch (...) {
                cut = std::current_exception();
            }
            lock.lock();
            if (cut && !done) {
                // The call's read or write returns at once with an error.
                const my_socket fd = mysql_get_socket(handle);
                if (fd >= 0)
                    ::shutdown(fd, SHUT_RDWR);
                changed.wait(lock, [&] { return done; });
            }
            if (cut)
                break;
        }
    }
    caller.join();
    if (cut)
        std::rethrow_exception(cut);
    if (failed)
        std::rethrow_exception(failed);
}
