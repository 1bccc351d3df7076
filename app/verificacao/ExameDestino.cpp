#include "app/verificacao/ExameDestino.h"
#include "app/salvaguarda/EstruturaConversao.h"
#include "app/salvaguarda/VerificacaoDestino.h"
#include "app/verificacao/ColetaAchados.h"
#include "common/AppError.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The target side stops at a refusal already reported.
struct Recusado {};

const QString kPrefixo = QStringLiteral("ostrevo-verificacao-");

// A folder named for this process, so that a check killed hard leaves one the next can tell.
QString modeloDaPasta()
{
    return QDir::tempPath() + QLatin1Char('/') + kPrefixo + QString::number(::getpid()) + QStringLiteral("-XXXXXX");
}
}  // namespace

void ExameDestino::removeRestos()
{
    const QDir tmp(QDir::tempPath());
    for (const QFileInfo& f : tmp.entryInfoList({kPrefixo + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden)) {
        const qint64 pid = f.fileName().mid(kPrefixo.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
        struct stat st {};
        // Only this user's own folders, never through a link, and only when their check is gone.
        if (pid <= 0 || f.isSymLink() || ::lstat(QFile::encodeName(f.absoluteFilePath()).constData(), &st) != 0 ||
            st.st_uid != ::getuid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(f.absoluteFilePath()).removeRecursively();
    }
}

ExameDestino::ExameDestino(const OpcoesVerificacao& opcoes, ColetaAchados& achados)
    : m_opcoes(opcoes), m_achados(achados), m_pasta((removeRestos(), modeloDaPasta())),
      m_copia(m_pasta.path() + QStringLiteral("/VERIFICA.FB"))
{
}

bool ExameDestino::examina(const std::map<QString, qint64>& linhasOrigem)
{
    bool completo = false;
    TargetDatabase destino;
    destino.setDatabaseName(m_copia);
    destino.setUserName(m_opcoes.usuarioDestino);
    destino.setPassword(m_opcoes.senhaDestino);
    try {
        // What a run refuses before touching anything; a target that is no regular file (or
        // cannot be found by its name) is read no further.
        const QStringList recusas = VerificacaoDestino::recusas(m_opcoes.destino, m_opcoes.pastaCopia, m_opcoes.semCopia);
        for (const QString& recusa : recusas)
            m_achados.acrescenta(true, QStringLiteral("destino"), recusa);
        const bool comum = QFileInfo(m_opcoes.destino).isFile();
        if (!comum && !recusas.isEmpty())
            throw Recusado();
        if (!QFileInfo::exists(m_opcoes.destino))
            throw AppError(QStringLiteral("arquivo não encontrado: ") + m_opcoes.destino);
        // What the safety net of a run will meet: a pending run, the file held, writing to
        // it, the copy's folder and room, a file cut short.
        for (const QString& erro : VerificacaoDestino::erros(m_opcoes.destino, m_opcoes.pastaCopia, m_opcoes.semCopia))
            m_achados.acrescenta(true, QStringLiteral("destino"), erro);
        if (!m_pasta.isValid() || !QFile::copy(m_opcoes.destino, m_copia))
            throw AppError(QStringLiteral("não foi possível copiar o arquivo para a verificação"));
        QFile::setPermissions(m_copia, QFile::ReadOwner | QFile::WriteOwner);
        destino.connect();
        completo = estrutura(destino, linhasOrigem);
    } catch (const Recusado&) {
    } catch (const AppError& e) {
        // The server names the file it opened: name the operator's.
        m_achados.acrescenta(true, QStringLiteral("destino"),
                             QStringLiteral("inacessível: ") + QString(e.message()).replace(m_copia, m_opcoes.destino));
    }
    destino.disconnect();
    return completo;
}

bool ExameDestino::estrutura(TargetDatabase& destino, const std::map<QString, qint64>& linhasOrigem)
{
    const std::vector<EstruturaConversao::Falta> faltas = EstruturaConversao::verificaDestino(destino, m_opcoes.grupos);
    bool completa = true;
    for (const auto& f : faltas) {
        m_achados.acrescenta(true, QStringLiteral("destino"), f.onde, f.problema);
        completa = completa && f.onde.isEmpty();
    }
    if (!completa)
        return false;
    // A group whose source table is empty still empties its target tables.
    for (const QString& chave : m_opcoes.grupos) {
        const auto it = linhasOrigem.find(chave);
        if (it == linhasOrigem.end() || it->second != 0)
            continue;
        for (const QString& t : EstruturaConversao::tabelasDestino(chave)) {
            const auto r = TargetQuery::allRows(destino, QStringLiteral("SELECT COUNT(*) FROM ") + t);
            const qint64 n = r.empty() ? 0 : r[0][0].toLongLong();
            if (n > 0)
                m_achados.acrescenta(false, QStringLiteral("destino"), t,
                       QStringLiteral("a tabela de origem %1 está vazia e %2 tem %3 linhas: a conversão vai esvaziá-la")
                           .arg(EstruturaConversao::tabelaOrigem(chave), t)
                           .arg(n));
        }
    }
    return true;
}
