#pragma once
#include <functional>

struct st_mysql;

// One blocking call on a source connection (a statement the server is slow to answer, a table
// another program has locked, a server that stopped) made while the caller keeps watch: the
// call runs on a thread of its own, and this thread calls the wait probe
// (SourceRowReader::setWaitProbe) a few times a second meanwhile, as the wait for a row does,
// so the window keeps answering too. When the probe raises, the connection's socket is shut
// down, the call returns at once with an error, and the probe's exception goes on to the caller;
// the connection is then good for nothing but closing. With no probe set, the call runs here.
class SourceCallWatch {
public:
    static void run(st_mysql* handle, const std::function<void()>& call);
};
