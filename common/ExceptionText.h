#pragma once
#include <QString>
#include <exception>

// What the operator reads for an exception: an AppError's own message; for the standard ones
// the system raises when a limit is reached (memory, threads, open files), a sentence saying
// what ran out and what to do, instead of "std::bad_alloc" or "Resource temporarily unavailable".
class ExceptionText {
public:
    static QString of(const std::exception& e);
};
