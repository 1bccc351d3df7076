#include "app/salvaguarda/ConversaoProtegida.h"
#include "app/salvaguarda/EstruturaConversao.h"
#include "app/salvaguarda/PendenciaDestino.h"
#include "app/salvaguarda/PosseDestino.h"
#include "app/ListaParametros.h"
#include "app/UClassesConversaoController.h"
#include "common/AppError.h"
#include "common/ExceptionText.h"
#include "db/TargetDatabase.h"
#include "db/TargetTransaction.h"
#include "platform/Gauge.h"
#include "platform/Interrupcao.h"
#include "platform/Platform.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {
const QString kFalha = QStringLiteral("Ocorreu um erro durante a conversão! Motivo: ");

QString mensagemDe(const std::exception& e)
{
    return ExceptionText::of(e);
}

// Holds back the run's closing message (its success or failure box) until the target has been
// dealt with, so that the same message can say what became of it. Warnings pass at once.
class MensagemFinalRetida : public MessageBoxes {
public:
    explicit MensagemFinalRetida(MessageBoxes& real) : m_real(real) {}
    void warning(const QString& t) override { m_real.warning(t); }
    void information(const QString& t) override { retem(false, t); }
    void error(const QString& t) override { retem(true, t); }
    bool question(const QString& t) override { return m_real.question(t); }
    // Shows what was held back, with the further lines and the run's details. A stop the
    // operator asked for reads as a stop, not as an error.
    void libera(const QString& acrescimo, const std::function<QString()>& detalhes = {}, bool parada = false)
    {
        if (!m_retida)
            return;
        const QString motivo = parada && m_retida->erro ? ConversaoInterrompida::texto() : m_retida->texto;
        const QString texto = acrescimo.isEmpty() ? motivo : motivo + QChar(13) + acrescimo;
        const bool erro = m_retida->erro;
        m_retida.reset();
        const auto tipo = !erro ? MessageBoxes::Kind::Information
                                : parada ? MessageBoxes::Kind::Warning : MessageBoxes::Kind::Error;
        if (detalhes)
            m_real.withDetails(tipo, texto, detalhes());
        else if (tipo == MessageBoxes::Kind::Error)
            m_real.error(texto);
        else
            tipo == MessageBoxes::Kind::Warning ? m_real.warning(texto) : m_real.information(texto);
    }
    bool erroRetido() const { return m_retida && m_retida->erro; }

private:
    void retem(bool erro, const QString& t)
    {
        libera(QString());
        m_retida = Retida{erro, t};
    }
    struct Retida {
        bool erro;
        QString texto;
    };
    MessageBoxes& m_real;
    std::optional<Retida> m_retida;
};

// The run's event pump, which also notices the operator's interruption between rows.
class EventosInterrompiveis : public EventPump {
public:
    explicit EventosInterrompiveis(EventPump& real) : m_real(real) {}
    void processEvents() override
    {
        Interrupcao::verifica();
        m_real.processEvents();
        Interrupcao::verifica();
    }

private:
    EventPump& m_real;
};

// Puts the process's message boxes and event pump back when the run ends, however it ends.
struct PlataformaDaExecucao {
    MessageBoxes& mensagens = Platform::messages();
    EventPump& eventos = Platform::events();
    MensagemFinalRetida retida{mensagens};
    EventosInterrompiveis interrompiveis{eventos};
    PlataformaDaExecucao()
    {
        Platform::setMessages(&retida);
        Platform::setEvents(&interrompiveis);
    }
    ~PlataformaDaExecucao() { devolve(); }
    void devolve()
    {
        Platform::setMessages(&mensagens);
        Platform::setEvents(&eventos);
    }
};

}  // namespace

TConversaoProtegida::TConversaoProtegida(TClassesConversaoController& controlador)
    : m_controlador(controlador)
{
}

TConversaoProtegida::TConversaoProtegida(TClassesConversaoController& controlador, Opcoes opcoes)
    : m_controlador(controlador), m_opcoes(std::move(opcoes))
{
}

const QString& TConversaoProtegida::textoNadaGravado()
{
    static const QString t = QStringLiteral("Nada foi gravado no destino.");
    return t;
}

void TConversaoProtegida::informa(const QString& texto) const
{
    if (m_opcoes.informa)
        m_opcoes.informa(texto);
}

bool TConversaoProtegida::falhaAntes(const QString& motivo, Gauge& Barra)
{
    m_desfecho = Interrupcao::pedida() ? Desfecho::Interrompida : Desfecho::FalhouAntes;
    Interrupcao::limpa();
    const QString texto = kFalha + motivo + QChar(13) + textoNadaGravado();
    if (m_opcoes.detalhes)
        Platform::messages().withDetails(MessageBoxes::Kind::Error, texto, m_opcoes.detalhes());
    else
        Platform::messages().error(texto);
    Barra.setPosition(0);
    Barra.setMaximum(0);
    return false;
}

bool TConversaoProtegida::FEfetuaConversao(const ListaParametros& MParams, SourceConnection& BDOrigem,
                                           TargetDatabase& BDDestino, TargetTransaction& Transacao,
                                           Gauge& Barra, ProgressLabel& lblInfo)
{
    m_desfecho = Desfecho::FalhouAntes;
    m_copia.clear();
    m_restaurado = false;
    m_restauracaoFalhou = false;
    m_copiasRemovidas.clear();
    m_copiasMantidas.clear();
    m_segundosCopia = 0;
    const QString destino = BDDestino.databaseName();
    const QStringList chaves = TClassesConversaoController::escolhidos(MParams);

    // 1. Nothing is written unless both sides hold what the run needs.
    try {
        Interrupcao::verifica();
        if (const PendenciaDestino pendencia(destino); pendencia.estado() != PendenciaDestino::Estado::Nenhuma)
            return falhaAntes(pendencia.estado() == PendenciaDestino::Estado::MarcaDanificada
                                  ? pendencia.texto() + QChar(13) + pendencia.conselho()
                                  : pendencia.texto(),
                              Barra);
        if (m_controlador.usaPreenchedoresReais() && !chaves.isEmpty()) {
            std::vector<EstruturaConversao::Falta> faltas;
            try {
                faltas = EstruturaConversao::verificaOrigem(BDOrigem, chaves);
            } catch (const AppError& e) {
                return falhaAntes(e.message(), Barra);
            }
            for (const auto& f : EstruturaConversao::verificaDestino(BDDestino, chaves))
                faltas.push_back(f);
            if (!faltas.empty())
                return falhaAntes(QStringLiteral("Faltam partes da estrutura que a conversão usa:") + QChar(13) +
                                      EstruturaConversao::descreve(faltas),
                                  Barra);
        }
    } catch (const std::exception& e) {
        return falhaAntes(mensagemDe(e), Barra);
    }

    // 2. The copy, taken while no attachment holds the file; the idle transaction of the
    // window holds no work, so it is simply started again on the new attachment. A run with no
    // group writes nothing and needs none. The marker stands from before the first byte copied
    // to the end of the run (or of its restore), locked while this process lives.
    std::optional<CopiaDestino::MarcaDaExecucao> marca;
    if (!m_opcoes.semCopia && !chaves.isEmpty()) {
        std::optional<PosseDestino> liberado;
        QString falhaCopia;
        try {
            const QString problema = CopiaDestino::problemaDoArquivo(destino);
            if (!problema.isEmpty())
                throw AppError(QStringLiteral("Banco de destino: ") + problema);
            CopiaDestino::verificaEspaco(destino, m_opcoes.pastaCopia);
            liberado.emplace(BDDestino, Transacao, PosseDestino::Durante::Liberado);
            informa(QStringLiteral("Copiando o destino antes da conversão..."));
            QElapsedTimer relogio;
            relogio.start();
            const QString nome = CopiaDestino::nomeCopia(destino, m_opcoes.pastaCopia);
            marca.emplace(destino, nome);
            const CopiaDestino::Copia feita = CopiaDestino::copiaPara(destino, nome);
            m_copia = nome;
            m_segundosCopia = relogio.elapsed() / 1000.0;
            marca->copiaInteira(feita.tamanho, feita.resumo);
            informa(QStringLiteral("Cópia do destino antes da conversão: ") + m_copia);
        } catch (const std::exception& e) {
            falhaCopia = mensagemDe(e);
        }
        try {
            if (liberado)
                liberado->devolve();
        } catch (const std::exception& e) {
            falhaCopia += (falhaCopia.isEmpty() ? QString() : QString(QChar(13))) + mensagemDe(e);
        }
        if (!falhaCopia.isEmpty()) {
            // The file was not written: neither the copy nor the marker has anything to say.
            if (!m_copia.isEmpty()) {
                QFile::remove(m_copia);
                QFile::remove(CopiaDestino::caminhoRegistro(m_copia));
            }
            if (marca) {
                try {
                    marca->remove();
                } catch (const AppError& e) {
                    falhaCopia += QChar(13) + e.message();
                }
            }
            m_copia.clear();
            return falhaAntes(falhaCopia, Barra);
        }
    }

    // 3. The run.
    bool resultado = false;
    PlataformaDaExecucao plataforma;
    std::optional<AppError> naoTratado;
    try {
        resultado = m_controlador.FEfetuaConversao(MParams, BDOrigem, BDDestino, Transacao, Barra, lblInfo);
    } catch (const AppError& e) {
        naoTratado = e;  // the transaction could not be started: shown by the caller, as ever
    }
    plataforma.devolve();
    const bool interrompida = Interrupcao::pedida();
    Interrupcao::limpa();

    // 4. What becomes of the target.
    QString acrescimo;
    if (resultado) {
        m_desfecho = Desfecho::Confirmada;
        if (marca) {
            try {
                marca->remove();
            } catch (const AppError& e) {
                acrescimo = e.message() + QChar(13);
            }
            acrescimo += QStringLiteral("A cópia do destino de antes da conversão está em ") + m_copia + QLatin1Char('.');
            // Copies pile up run after run: the two most recent are enough to go back, and the
            // first, the data as the ERP left it, stays until the operator removes it.
            if (!m_opcoes.mantemCopias)
                m_copiasRemovidas = CopiaDestino::removeAntigas(destino, m_opcoes.pastaCopia, 2, m_copia);
            for (const CopiaDestino::Copia& c : CopiaDestino::copias(destino, m_opcoes.pastaCopia))
                m_copiasMantidas << (c.primeira ? c.caminho + QStringLiteral(" (a primeira, de antes da primeira "
                                                                             "conversão deste arquivo)")
                                                : c.caminho);
            if (!m_copiasRemovidas.isEmpty())
                acrescimo += QChar(13) + QStringLiteral("Cópias antigas deste destino removidas: ") +
                             m_copiasRemovidas.join(QStringLiteral(", ")) + QStringLiteral(". Ficam: ") +
                             m_copiasMantidas.join(QStringLiteral(", ")) + QLatin1Char('.');
        }
    } else {
        m_desfecho = interrompida ? Desfecho::Interrompida : Desfecho::Falhou;
        if (m_copia.isEmpty()) {
            acrescimo = QStringLiteral("O destino não foi restaurado: a conversão foi feita sem cópia.");
        } else if (m_opcoes.mantemParcial) {
            acrescimo = QStringLiteral("O destino ficou com o resultado parcial, como pedido. A cópia de antes da "
                                       "conversão está em ") + m_copia + QLatin1Char('.');
        } else {
            informa(QStringLiteral("Restaurando o destino a partir de ") + m_copia + QStringLiteral("..."));
            PosseDestino liberado(BDDestino, Transacao, PosseDestino::Durante::Liberado);
            try {
                // The marker says "restoring" from the first byte written back: a restore cut
                // short leaves a torn file, and the next start must know it.
                // Only the bytes copied go back: a copy changed since is never called exact.
                CopiaDestino::validaCopia(marca->marca());
                CopiaDestino::restaura(destino, m_copia,
                                       [&] { marca->muda(CopiaDestino::Fase::Restaurando); });
                m_restaurado = true;
                marca->remove();
                acrescimo = QStringLiteral("O destino foi restaurado e contém exatamente o que continha antes da "
                                           "conversão. A cópia de antes da conversão está em ") + m_copia + QLatin1Char('.');
            } catch (const std::exception& e) {
                m_restauracaoFalhou = !m_restaurado;
                acrescimo = (m_restaurado ? QStringLiteral("O destino foi restaurado, mas: ")
                                          : QStringLiteral("O destino NÃO pôde ser restaurado: ")) +
                            mensagemDe(e) + QStringLiteral(" A cópia de antes da conversão está em ") + m_copia +
                            QLatin1Char('.');
            }
            try {
                liberado.devolve();
            } catch (const std::exception& e) {
                acrescimo += QChar(13) + mensagemDe(e);
            }
        }
    }
    if (naoTratado) {
        // The controller raised before its own message: the caller shows the error; the
        // further lines follow it in a box of their own.
        if (!acrescimo.isEmpty())
            Platform::messages().warning(acrescimo);
        throw *naoTratado;
    }
    if (plataforma.retida.erroRetido() || resultado)
        plataforma.retida.libera(acrescimo, m_opcoes.detalhes, interrompida);
    else {
        plataforma.retida.libera(QString());
        if (!acrescimo.isEmpty())
            Platform::messages().warning(acrescimo);
    }
    return resultado;
}
