#pragma once
#include <QString>

// Text shown to a person (a terminal, a message box, a report) with its control characters and
// its invisible format characters (Unicode category Cf: the bidirectional controls that turn a
// name around, zero-width characters, the byte order mark) written out as "<U+0001>" or
// "<U+202E>", so that none of them acts on the screen (an escape sequence), cuts the text short
// (a NUL), reorders it, or hides what the text held.
class VisibleText {
public:
    enum class Kind {
        // A whole message: its tabs and line breaks (CR, which joins a message's lines, and LF)
        // stay as they are.
        Message,
        // A value quoted into a message or a finding: every control character is written out,
        // line breaks too, so that a value can neither break nor fake a line.
        Value,
    };
    static QString escape(const QString& text, Kind kind = Kind::Message);
    // An invisible format character (category Cf), always written out.
    static bool isFormat(char32_t u);
    // A C0 control character, DEL, or a C1 control character (U+0080 to U+009F).
    static bool isControl(QChar c)
    {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7F && u <= 0x9F);
    }
};
