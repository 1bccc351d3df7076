/*
 * Identifies a target by its canonical path, or its absolute path when nothing is there, and by
 * the device and inode stat gives; mesmoArquivo compares another name or pair with these.
 */
#include "app/salvaguarda/IdentidadeDestino.h"
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

IdentidadeDestino::IdentidadeDestino(const QString& destino)
{
    const QFileInfo info(destino);
    const QString real = info.canonicalFilePath();
    m_caminho = real.isEmpty() ? info.absoluteFilePath() : real;
    struct stat st {};
    // stat follows links, so the identity is the linked-to file's.
    m_existe = ::stat(QFile::encodeName(m_caminho).constData(), &st) == 0;
    if (m_existe) {
        m_dispositivo = static_cast<quint64>(st.st_dev);
        m_inode = static_cast<quint64>(st.st_ino);
    }
}

QString IdentidadeDestino::pasta() const { return QFileInfo(m_caminho).absolutePath(); }

QString IdentidadeDestino::nome() const { return QFileInfo(m_caminho).fileName(); }

bool IdentidadeDestino::mesmoArquivo(const QString& outro) const
{
    struct stat st {};
    return m_existe && ::stat(QFile::encodeName(outro).constData(), &st) == 0 &&
           mesmoArquivo(static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino));
}

bool IdentidadeDestino::mesmoArquivo(quint64 dispositivo, quint64 inode) const
{
    // When nothing existed at construction, nothing matches, not even a file created later.
    return m_existe && dispositivo == m_dispositivo && inode == m_inode;
}
