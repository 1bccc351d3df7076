#pragma once
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// The small text files the safety net writes beside a target (its marker, each copy's record)
// and trusts only when read back exactly as it writes them: a first line naming the kind and
// the version, then one "name=value" line per field of known names, each once, LF line ends.
// Values are bytes (a path is the file name's own bytes): '%' and every byte below 0x20 or
// equal to 0x7F are written as %XX, so no file name can break a line or forge a field.
// Anything else (a link, a folder, a file too large, a CR, an unknown or repeated field, a
// missing one) is a damaged card, never a guess.
class FichaSalvaguarda {
public:
    using Campos = std::vector<std::pair<QByteArray, QByteArray>>;
    struct Leitura {
        bool existe = false;  // something stands under that name (a damaged card too)
        QString dano;         // why it cannot be trusted; empty when it can
        Campos campos;
        QByteArray valor(const QByteArray& nome) const;
        QString caminho(const QByteArray& nome) const;  // a value that is a path
        qint64 numero(const QByteArray& nome, qint64 seFaltar = -1) const;
    };
    static constexpr qint64 kTamanhoMaximo = 16 * 1024;

    static Leitura le(const QString& arquivo, const QByteArray& tipo, const std::vector<QByteArray>& obrigatorios,
                      const std::vector<QByteArray>& opcionais);
    // Written whole under a name no one else uses (created exclusively, never through a link),
    // then put in place: `nova` links it to the final name and fails when that name exists;
    // otherwise it replaces the card there. With `trava`, the new card is locked before it
    // takes the name and its descriptor is answered, open; otherwise -1. Raises AppError.
    static int grava(const QString& arquivo, const QByteArray& tipo, const Campos& campos, bool nova, bool trava);

    static QByteArray escapa(const QByteArray& valor);
    static QByteArray caminho(const QString& arquivo);  // a path as a field's value
};
