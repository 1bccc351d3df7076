#pragma once
#include "app/salvaguarda/CopiaDestino.h"
#include <QString>
#include <QStringList>
#include <functional>

class ListaParametros;
class SourceConnection;
class TargetDatabase;
class TargetTransaction;
class Gauge;
class ProgressLabel;
class TClassesConversaoController;

// A conversion run with a safety net, for the window and the runner alike. Before anything is
// written it checks the structure of both sides for the selected groups and takes a copy of the
// target file (a marker beside the file follows the run through its phases and names the copy,
// locked while the run lives); then the
// controller runs as always, with its commit points. When the run fails or the operator
// interrupts it, the file is put back from the copy, so it holds exactly what it held before.
// The controller's own messages keep their texts; what became of the target follows them as a
// further line of the same message.
class TConversaoProtegida {
public:
    struct Opcoes {
        QString pastaCopia;          // where the copy goes; empty: the target's folder
        bool semCopia = false;       // no copy: a failure then loses what the target held
        bool mantemParcial = false;  // a failed run keeps what it wrote; copy and marker stay
        bool mantemCopias = false;   // a committed run leaves the earlier copies of the file alone
        // Told of each step around the run ("Copiando ...", "Restaurando ...").
        std::function<void(const QString&)> informa;
        // The run's longer account, asked for once its outcome is known and shown under the
        // closing message (a box with details); none: the message alone.
        std::function<QString()> detalhes;
    };
    enum class Desfecho { Confirmada, FalhouAntes, Falhou, Interrompida };

    explicit TConversaoProtegida(TClassesConversaoController& controlador);
    TConversaoProtegida(TClassesConversaoController& controlador, Opcoes opcoes);

    // The controller's run, with the same arguments and result.
    bool FEfetuaConversao(const ListaParametros& MParams, SourceConnection& BDOrigem,
                          TargetDatabase& BDDestino, TargetTransaction& Transacao, Gauge& Barra,
                          ProgressLabel& lblInfo);

    Desfecho desfecho() const { return m_desfecho; }
    const QString& copia() const { return m_copia; }  // empty when none was taken
    bool restaurado() const { return m_restaurado; }
    // A failed run whose copy could not be put back: the file holds part of the run, or is torn.
    bool restauracaoFalhou() const { return m_restauracaoFalhou; }
    // The earlier copies of the file that a committed run removed (all but the first and the two
    // most recent).
    QStringList copiasRemovidas() const { return m_copiasRemovidas; }
    // This target's copies in the copies' folder after a committed run, oldest first, the
    // first copy of the file said to be so.
    QStringList copiasMantidas() const { return m_copiasMantidas; }
    double segundosCopia() const { return m_segundosCopia; }

    static const QString& textoNadaGravado();

private:
    bool falhaAntes(const QString& motivo, Gauge& Barra);
    void informa(const QString& texto) const;

    TClassesConversaoController& m_controlador;
    Opcoes m_opcoes;
    Desfecho m_desfecho = Desfecho::FalhouAntes;
    QString m_copia;
    bool m_restaurado = false;
    bool m_restauracaoFalhou = false;
    QStringList m_copiasRemovidas;
    QStringList m_copiasMantidas;
    double m_segundosCopia = 0;
};
