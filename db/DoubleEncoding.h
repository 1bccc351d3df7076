#pragma once
#include <QString>

// Text that was stored twice encoded: the UTF-8 bytes of a text kept in a latin1 column, which
// the server then hands out as one character per byte ("JosÃ© ConceiÃ§Ã£o" for "José Conceição").
// Written back as the bytes the latin1 column holds, such a text is valid UTF-8; a text typed
// with accents (MÃE, AÇÃO, ©) is not, so it is never taken for one.
class DoubleEncoding {
public:
    enum class Kind {
        None,     // nothing double-encoded in it
        Whole,    // the whole text is double-encoded: repaired() is the text meant
        Partial,  // some of it is, and some is not: it cannot be repaired without guessing
    };
    struct Reading {
        Kind kind = Kind::None;
        QString repaired;  // the decoded text (Whole only)
    };

    // A decoded character must be one the target can store (WIN1252) and no control character,
    // else the bytes were not meant as UTF-8 ("AVÓ”" stays as it is). A text encoded more than
    // twice is undone to the end.
    static Reading read(const QString& text);
};
