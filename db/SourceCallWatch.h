#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

struct st_mysql;

// Waits on the source server that the operator's interruption must be able to cut: the wait for
// a streamed row (SourceRowReader) and a blocking call such as a statement the server is slow to
// answer (a large table, a table another program has locked, a server that stopped). While such
// a wait lasts, the wait probe is called a few times a second on the waiting thread (so the
// window keeps answering too); when it raises, the connection's socket is shut down, the blocked
// read returns at once with an error, and the probe's exception goes on to the caller. The
// connection is then good for nothing but closing.
class SourceCallWatch {
public:
    using Probe = void (*)();
    // The probe of every wait: raises to stop waiting (the operator's interruption).
    static void setProbe(Probe probe);
    static Probe probe();

    // Runs `call` (a blocking call on the handle) on a thread of its own while this thread keeps
    // watch. With no probe set, the call runs here.
    static void run(st_mysql* handle, const std::function<void()>& call);

    // Waits until `ready` holds, calling the probe every 200 ms with the lock let go meanwhile;
    // when the probe raises, its exception goes on with the lock held again.
    template <class Ready>
    static void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, Ready ready)
    {
        while (!changed.wait_for(lock, std::chrono::milliseconds(200), ready)) {
            if (const Probe p = probe()) {
                lock.unlock();
                try {
                    p();
                } catch (...) {
                    lock.lock();
                    throw;
                }
                lock.lock();
            }
        }
    }

    // Shuts the connection's socket down: a read blocked on it returns at once with an error.
    static void cut(st_mysql* handle);
};
