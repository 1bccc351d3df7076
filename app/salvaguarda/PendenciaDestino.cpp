#include "app/salvaguarda/PendenciaDestino.h"
#include "app/salvaguarda/ConversaoProtegida.h"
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
    return m_marca ? TConversaoProtegida::textoMarca(m_destino, *m_marca) : QString();
}

QString PendenciaDestino::restaura()
{
    if (!m_marca)
        throw AppError(QStringLiteral("Não há conversão interrompida deste destino para restaurar (não existe %1).")
                           .arg(CopiaDestino::caminhoMarca(m_destino)));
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
