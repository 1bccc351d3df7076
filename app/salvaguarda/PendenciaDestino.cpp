#include "app/salvaguarda/PendenciaDestino.h"
#include "common/AppError.h"
#include <QFile>
#include <QFileInfo>

PendenciaDestino::PendenciaDestino(QString destino) : m_destino(std::move(destino))
{
    m_lida = CopiaDestino::procuraMarca(m_destino);
    const auto& m = m_lida.marca;
    if (!m_lida.existe())
        m_estado = Estado::Nenhuma;
    else if (!m)
        m_estado = Estado::MarcaDanificada;
    else if (IdentidadeDestino alvo(m_destino); alvo.existe() && !alvo.mesmoArquivo(m->dispositivo, m->inode)) {
        m_lida.dano = QStringLiteral("ela é de outro arquivo, %1, que não é mais este").arg(m->destino);
        m_lida.marca.reset();
        m_estado = Estado::MarcaDanificada;
    }
    else if (CopiaDestino::emAndamento(*m))
        m_estado = Estado::EmAndamento;
    else if (!CopiaDestino::copiaDaRede(*m) &&
             (m->fase != CopiaDestino::Fase::Copiando || QFileInfo::exists(m->copia + QStringLiteral(".parcial")))) {
        // Nothing is restored from, nor removed on the word of, a marker whose copy the net did
        // not take (a run killed before its copy's record was written has nothing to remove).
        m_lida.dano = QStringLiteral("a cópia que ela nomeia, %1, não é uma que a conversão fez deste destino, ou o "
                                     "seu registro (%2) sumiu ou não confere")
                          .arg(m->copia, CopiaDestino::caminhoRegistro(m->copia));
        m_lida.marca.reset();
        m_estado = Estado::MarcaDanificada;
    } else if (m->fase == CopiaDestino::Fase::Copiando)
        m_estado = Estado::CopiaInterrompida;
    else if (m->fase == CopiaDestino::Fase::Restaurando)
        m_estado = Estado::Danificado;
    else
        m_estado = Estado::Interrompida;
}

QString PendenciaDestino::texto() const
{
    // By the state found once: asking again whether the run lives could answer otherwise.
    const auto& m = m_lida.marca;
    switch (m_estado) {
    case Estado::Nenhuma:
        return QString();
    case Estado::MarcaDanificada:
        return QStringLiteral("O arquivo %1 não foi alterado: a marca %2 está danificada (%3), e nada é feito com base "
                              "nela.")
            .arg(m_destino, m_lida.arquivo, m_lida.dano);
    case Estado::EmAndamento:
        return QStringLiteral("O arquivo %1 não foi alterado: uma conversão deste arquivo está em andamento (processo %2).")
            .arg(m_destino)
            .arg(m->pid);
    case Estado::CopiaInterrompida:
        return QStringLiteral("Uma conversão do arquivo %1 foi interrompida (iniciada em %2) enquanto fazia a cópia de "
                              "antes da conversão; o arquivo não chegou a ser alterado.")
            .arg(m_destino, m->inicio);
    case Estado::Danificado:
        return QStringLiteral("O arquivo %1 está danificado: a restauração da cópia de antes de uma conversão "
                              "(iniciada em %2) foi interrompida no meio. A cópia boa está em %3, e só pô-la de volta "
                              "é seguro.")
            .arg(m_destino, m->inicio, m->copia);
    case Estado::Interrompida:
        break;
    }
    return QStringLiteral("Uma conversão do arquivo %1 foi interrompida (iniciada em %2) e não terminou; "
                          "o arquivo pode conter parte dela. A cópia de antes da conversão está em %3.")
        .arg(m_destino, m->inicio, m->copia);
}

QString PendenciaDestino::conselho() const
{
    switch (m_estado) {
    case Estado::MarcaDanificada:
        return QStringLiteral("Confira que nenhuma conversão deste arquivo está em andamento e o estado do arquivo "
                              "(gfix -v -full -n); se preciso, ponha de volta à mão a cópia mais recente "
                              "(%1.copia-…), e então remova a marca: rm '%2'.")
            .arg(m_lida.marca ? m_lida.marca->destino : m_destino, m_lida.arquivo);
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

QString PendenciaDestino::restaura(bool aceitaInspecionada)
{
    if (!m_lida.existe())
        throw AppError(textoSemPendencia(m_destino));
    if (m_estado == Estado::EmAndamento || m_estado == Estado::MarcaDanificada)
        throw AppError(texto());
    const CopiaDestino::Marca& m = *m_lida.marca;
    if (m_estado == Estado::CopiaInterrompida) {
        // The file was never written: what there is to undo is the unfinished copy, when it is
        // the net's own.
        CopiaDestino::descartaCopiaInterrompida(m);
        CopiaDestino::MarcaDaExecucao(m).remove();
        return QString();
    }
    CopiaDestino::validaCopia(m, aceitaInspecionada);
    // This process owns the marker from now on, so no other start takes the restore for an
    // interrupted run; from the first byte written back the file is torn until the end.
    CopiaDestino::MarcaDaExecucao marca(m);
    CopiaDestino::restaura(m_destino, m.copia, [&] {
        // A file that is not the one the run left (put there since, or another state of the
        // database) is the operator's: its bytes are kept aside before the copy goes over them.
        if (const QString motivo = CopiaDestino::naoEhODeixado(m); !motivo.isEmpty()) {
            m_postoDeLado = CopiaDestino::poeDeLado(m_destino);
            m_motivoPostoDeLado = motivo;
        }
        marca.muda(CopiaDestino::Fase::Restaurando);
    });
    marca.remove();
    return m.copia;
}

QString PendenciaDestino::textoPostoDeLado() const
{
    if (m_postoDeLado.isEmpty())
        return QString();
    return QStringLiteral("O arquivo que estava em %1 não era o que a conversão interrompida deixou (%2): ele foi "
                          "posto de lado, intacto, em %3.")
        .arg(m_destino, m_motivoPostoDeLado, m_postoDeLado);
}

void PendenciaDestino::esquece()
{
    if (m_estado == Estado::EmAndamento || m_estado == Estado::Danificado || m_estado == Estado::MarcaDanificada)
        throw AppError(texto());
    if (!m_lida.marca)
        return;
    if (m_estado == Estado::CopiaInterrompida)
        CopiaDestino::descartaCopiaInterrompida(*m_lida.marca);
    CopiaDestino::MarcaDaExecucao(*m_lida.marca).remove();
}
