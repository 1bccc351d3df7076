#include "app/salvaguarda/PendenciaDestino.h"
#include "common/AppError.h"
#include <QFile>

PendenciaDestino::PendenciaDestino(QString destino) : m_destino(std::move(destino))
{
    m_marca = CopiaDestino::leMarca(m_destino);
    if (!m_marca)
        m_estado = Estado::Nenhuma;
    else if (CopiaDestino::emAndamento(m_destino, *m_marca))
        m_estado = Estado::EmAndamento;
    else if (m_marca->fase == CopiaDestino::Fase::Copiando)
        m_estado = Estado::CopiaInterrompida;
    else if (m_marca->fase == CopiaDestino::Fase::Restaurando)
        m_estado = Estado::Danificado;
    else
        m_estado = Estado::Interrompida;
}

QString PendenciaDestino::texto() const
{
    // By the state found once: asking again whether the run lives could answer otherwise.
    switch (m_estado) {
    case Estado::Nenhuma:
        return QString();
    case Estado::EmAndamento:
        return QStringLiteral("O arquivo %1 não foi alterado: uma conversão deste arquivo está em andamento (processo %2).")
            .arg(m_destino)
            .arg(m_marca->pid);
    case Estado::CopiaInterrompida:
        return QStringLiteral("Uma conversão do arquivo %1 foi interrompida (iniciada em %2) enquanto fazia a cópia de "
                              "antes da conversão; o arquivo não chegou a ser alterado.")
            .arg(m_destino, m_marca->inicio);
    case Estado::Danificado:
        return QStringLiteral("O arquivo %1 está danificado: a restauração da cópia de antes de uma conversão "
                              "(iniciada em %2) foi interrompida no meio. A cópia boa está em %3, e só pô-la de volta "
                              "é seguro.")
            .arg(m_destino, m_marca->inicio, m_marca->copia);
    case Estado::Interrompida:
        break;
    }
    return QStringLiteral("Uma conversão do arquivo %1 foi interrompida (iniciada em %2) e não terminou; "
                          "o arquivo pode conter parte dela. A cópia de antes da conversão está em %3.")
        .arg(m_destino, m_marca->inicio, m_marca->copia);
}

QString PendenciaDestino::conselho() const
{
    switch (m_estado) {
    case Estado::Danificado:
        return QStringLiteral("Use --restaura para pôr de volta a cópia de antes da conversão.");
    case Estado::Interrompida:
    case Estado::CopiaInterrompida:
        return QStringLiteral("Use --restaura para pôr o arquivo de volta como estava, ou --mantem-atual para seguir "
                              "com ele como está.");
    default:
        return QString();
    }
}

QString PendenciaDestino::textoSemPendencia(const QString& destino)
{
    return QStringLiteral("Não há conversão interrompida deste destino para restaurar (não existe %1).")
        .arg(CopiaDestino::caminhoMarca(destino));
}

QString PendenciaDestino::restaura()
{
    if (!m_marca)
        throw AppError(textoSemPendencia(m_destino));
    if (m_estado == Estado::EmAndamento)
        throw AppError(texto());
    if (m_estado == Estado::CopiaInterrompida) {
        // The file was never written: what there is to undo is the unfinished copy.
        QFile::remove(m_marca->copia + QStringLiteral(".parcial"));
        CopiaDestino::removeMarca(m_destino);
        return QString();
    }
    CopiaDestino::validaCopia(m_marca->copia, m_marca->tamanho);
    // This process owns the marker from now on, so no other start takes the restore for an
    // interrupted run; from the first byte written back the file is torn until the end.
    CopiaDestino::MarcaDaExecucao marca(m_destino, *m_marca);
    CopiaDestino::restaura(m_destino, m_marca->copia, [&] { marca.muda(CopiaDestino::Fase::Restaurando); });
    marca.remove();
    return m_marca->copia;
}

void PendenciaDestino::esquece()
{
    if (m_estado == Estado::EmAndamento || m_estado == Estado::Danificado)
        throw AppError(texto());
    if (!m_marca)
        return;
    if (m_estado == Estado::CopiaInterrompida)
        QFile::remove(m_marca->copia + QStringLiteral(".parcial"));
    CopiaDestino::removeMarca(m_destino);
}
