#pragma once
#include <QString>

// The 27 states by their names written out, as a legacy state column often holds them
// ("Paraná", "MINAS GERAIS", "Estado de São Paulo"): the converters store the two letters, the
// city lookup files the city under them, and the check compares cities by them.
class Estados {
public:
    // The two letters of a state's name written out: any letter case, accents or not, blanks,
    // hyphens, dots and apostrophes anywhere, "Estado de", "do" or "da" in front or not. Empty
    // for anything else, the two letters themselves included.
    static QString porExtenso(const QString& nome);
    // A state as its two letters, read loosely, as the check compares cities: its letters A to
    // Z, all else left out, are the two letters ("sp", "S.P.") or spell a state's name
    // ("(Paraná)"). Empty for a blank and for anything else.
    static QString sigla(const QString& estado);
};
