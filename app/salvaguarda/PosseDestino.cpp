/*
 * Holds or releases the target attachment for one span of work and puts it back afterwards. The
 * constructor records whether the database was connected and the transaction active, then attaches
 * or detaches. devolve() restores that recorded state once, and the destructor calls it as a
 * fallback. conecta() attaches and turns each refusal into an AppError whose text is the reason, a
 * carriage return, and the advice that conselho() gives for its TipoFalha; seguroPeloServidor()
 * supplies the sentence used when the local Firebird server holds the file.
 */
#include "app/salvaguarda/PosseDestino.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "common/AppError.h"
#include "db/MensagemServidor.h"
#include "db/TargetDatabase.h"
#include "db/TargetTransaction.h"
#include "platform/DonoArquivo.h"
#include <QFileInfo>

PosseDestino::PosseDestino(TargetDatabase& banco, TargetTransaction& transacao, Durante durante)
    : m_banco(banco), m_transacao(transacao), m_estavaConectado(banco.connected()),
      m_transacaoAtiva(transacao.active())
{
    // When already connected but idle, only the transaction is started; a fresh attachment goes
    // through conecta, which starts it itself.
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
    // Set before any work, so a second call never retries even if the first threw partway.
    if (m_devolvido)
        return;
    m_devolvido = true;
    // The span began unattached: whatever happened during it, the file is let go.
    if (!m_estavaConectado) {
        m_banco.disconnect();
        return;
    }
    if (!m_banco.connected())
        m_banco.connect();
    // The transaction is restarted only if it was active at the start, since detaching ended it.
    if (m_transacaoAtiva && !m_transacao.active())
        m_transacao.start();
}

QString PosseDestino::conselho(TipoFalha tipo)
{
    switch (tipo) {
    case TipoFalha::emUso: return QStringLiteral("Feche o programa que está com o arquivo aberto e tente de novo.");
    case TipoFalha::bloqueio:
        return QStringLiteral("Feche o sistema da farmácia em todos os computadores (ou espere que ele termine o que "
                              "está gravando) e tente de novo.");
    case TipoFalha::somenteLeitura: return QStringLiteral("Dê ao usuário deste programa permissão de gravação no arquivo.");
    case TipoFalha::semPermissao:
        return QStringLiteral("Dê ao usuário deste programa permissão de leitura e gravação no arquivo.");
    case TipoFalha::naoExiste: return QStringLiteral("Confira o caminho e escolha o arquivo .FB da farmácia.");
    case TipoFalha::pasta: return QStringLiteral("Escolha o arquivo .FB da farmácia, não a sua pasta.");
    case TipoFalha::naoEBanco: return QStringLiteral("Escolha o arquivo .FB certo, ou ponha de volta uma cópia boa deste.");
    case TipoFalha::discoCheio: return QStringLiteral("Libere espaço no disco e tente de novo.");
    case TipoFalha::odsAntigo:
        return QStringLiteral("Atualize o arquivo com o gbak do servidor Firebird que o abre (cópia de segurança "
                              "nesse servidor, restauração no Firebird 3) e tente de novo.");
    case TipoFalha::login:
        return QStringLiteral("Confira o usuário e a senha do banco de destino (--usuario-destino, OSTREVO_SENHA_DESTINO).");
    case TipoFalha::rede:
        return QStringLiteral("Confira se o servidor Firebird está no ar e se o nome, a porta e o caminho estão certos.");
    // An empty answer makes conecta's recusa leave the engine's reason without advice.
    default: return QString();
    }
}

std::optional<AppError> PosseDestino::seguroPeloServidor(const QString& caminho)
{
    const std::optional<DonoArquivo> dono = DonoArquivo::de(caminho);
    // Nothing is said unless the lock's owner is known and is the Firebird server.
    if (!dono || !dono->servidorFirebird())
        return std::nullopt;
    const QString servico = dono->servico.isEmpty() ? QStringLiteral("firebird3.0") : dono->servico;
    const QString motivo =
        MensagemServidor::prefixoDestino() +
        QStringLiteral("o arquivo %1 está aberto pelo servidor Firebird deste computador (%2, processo %3): enquanto o "
                       "servidor o segura, nenhum outro programa o abre direto.")
            .arg(caminho, QFileInfo(dono->programa).fileName())
            .arg(dono->pid);
    const QString conselho =
        QStringLiteral("Há duas saídas: feche o sistema da farmácia em todos os computadores (o servidor solta o "
                       "arquivo quando ninguém mais o usa); ou pare o serviço do servidor (systemctl stop %1) e "
                       "tente de novo.")
            .arg(servico);
    // Carriage return 13 separates the reason from the advice, as in conecta's refusals.
    return AppError(motivo + QChar(13) + conselho, TipoFalha::emUso);
}

void PosseDestino::conecta(TargetDatabase& banco, TargetTransaction& transacao)
{
    const QString caminho = banco.databaseName();
    const QString& prefixo = MensagemServidor::prefixoDestino();
    const auto recusa = [](const QString& motivo, TipoFalha tipo) {
        const QString c = conselho(tipo);
        return AppError(c.isEmpty() ? motivo : motivo + QChar(13) + c, tipo);
    };
    // An empty or cut file: a plain sentence before the engine's text. A cut one may even
    // attach, and fail only at the first row written.
    bool falta = false;
    // The file is inspected before connecting, only when it is a regular file; `falta` is set by
    // the inspection.
    const QString problema = QFileInfo(caminho).isFile() ? CopiaDestino::problemaDoArquivo(caminho, &falta) : QString();
    try {
        banco.connect();
    } catch (const AppError& e) {
        // Other files the engine refuses get their sentence from the engine's own text.
        // A local file the Firebird server of this machine holds: told by the lock's owner.
        if (e.tipo() == TipoFalha::emUso && QFileInfo(caminho).isFile())
            if (std::optional<AppError> servidor = seguroPeloServidor(caminho))
                throw *servidor;
        if (!falta || !e.message().startsWith(prefixo))
            throw recusa(e.message(), e.tipo());
        // The inspection's sentence goes after the prefix and before the engine's text, and the
        // kind becomes naoEBanco.
        throw recusa(prefixo + problema + QLatin1Char(' ') + e.message().mid(prefixo.size()), TipoFalha::naoEBanco);
    }
    // Attached despite a problem found: detached first, so the refusal does not leave the file
    // held.
    if (!problema.isEmpty()) {
        banco.disconnect();
        throw recusa(prefixo + problema, TipoFalha::naoEBanco);
    }
    if (!banco.testConnected())
        throw recusa(prefixo + QStringLiteral("o arquivo não respondeu depois de aberto."), TipoFalha::nenhum);
    // Started only after every check passed, so a refusal never leaves a transaction open.
    transacao.start();
}
