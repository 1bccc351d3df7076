#include "app/salvaguarda/PosseDestino.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "common/AppError.h"
#include "db/MensagemServidor.h"
#include "db/TargetDatabase.h"
#include "db/TargetTransaction.h"
#include <QFileInfo>

PosseDestino::PosseDestino(TargetDatabase& banco, TargetTransaction& transacao, Durante durante)
    : m_banco(banco), m_transacao(transacao), m_estavaConectado(banco.connected()),
      m_transacaoAtiva(transacao.active())
{
    if (durante == Durante::Conectado) {
        if (!m_banco.connected())
            conecta(m_banco, m_transacao);
        else if (!m_transacao.active())
            m_transacao.start();
    } else {
        // The transaction of an idle attachment holds no work: it is started again afterwards.
        m_banco.disconnect();
    }
}

PosseDestino::~PosseDestino()
{
    try {
        devolve();
    } catch (const std::exception&) {
        // Whoever needs to know asked devolve() first.
    }
}

void PosseDestino::devolve()
{
    if (m_devolvido)
        return;
    m_devolvido = true;
    if (!m_estavaConectado) {
        m_banco.disconnect();
        return;
    }
    if (!m_banco.connected())
        m_banco.connect();
    if (m_transacaoAtiva && !m_transacao.active())
        m_transacao.start();
}

QString PosseDestino::conselho(const QString& motivo)
{
    struct Caso {
        const char* trecho;
        const char* conselho;
    };
    static const Caso casos[] = {
        {"em uso por outro programa", "Feche o programa que está com o arquivo aberto e tente de novo."},
        {"permissão para gravar", "Dê ao usuário deste programa permissão de gravação no arquivo."},
        {"permissão para abrir", "Dê ao usuário deste programa permissão de leitura e gravação no arquivo."},
        {"não existe", "Confira o caminho e escolha o arquivo .FB da farmácia."},
        {"é uma pasta", "Escolha o arquivo .FB da farmácia, não a sua pasta."},
        {"vazio", "Escolha o arquivo .FB certo, ou ponha de volta uma cópia boa deste."},
        {"truncado", "Escolha o arquivo .FB certo, ou ponha de volta uma cópia boa deste."},
        {"não é um banco de dados", "Escolha o arquivo .FB certo, ou ponha de volta uma cópia boa deste."},
        {"disco está cheio", "Libere espaço no disco e tente de novo."},
    };
    for (const Caso& c : casos)
        if (motivo.contains(QString::fromUtf8(c.trecho)))
            return QString::fromUtf8(c.conselho);
    return QString();
}

void PosseDestino::conecta(TargetDatabase& banco, TargetTransaction& transacao)
{
    const QString caminho = banco.databaseName();
    const QString& prefixo = MensagemServidor::prefixoDestino();
    const auto recusa = [](const QString& motivo) {
        const QString c = conselho(motivo);
        return AppError(c.isEmpty() ? motivo : motivo + QChar(13) + c);
    };
    // An empty or cut file: a plain sentence before the engine's text. A cut one may even
    // attach, and fail only at the first row written.
    bool falta = false;
    const QString problema = QFileInfo(caminho).isFile() ? CopiaDestino::problemaDoArquivo(caminho, &falta) : QString();
    try {
        banco.connect();
    } catch (const AppError& e) {
        // Other files the engine refuses get their sentence from the engine's own text.
        if (!falta || !e.message().startsWith(prefixo))
            throw recusa(e.message());
        throw recusa(prefixo + problema + QLatin1Char(' ') + e.message().mid(prefixo.size()));
    }
    if (!problema.isEmpty()) {
        banco.disconnect();
        throw recusa(prefixo + problema);
    }
    if (!banco.testConnected())
        throw recusa(prefixo + QStringLiteral("o arquivo não respondeu depois de aberto."));
    transacao.start();
}
