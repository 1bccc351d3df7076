#pragma once
#include <QString>
#include <QtGlobal>

// A target file known by what it is, not by how it was spelled: its real path (links and "..",
// resolved) and its device and inode. Every name of one file (a symbolic link, a hard link, a
// relative path) has one identity, so every name of it sees the same pending run, copies and
// marker.
class IdentidadeDestino {
public:
    explicit IdentidadeDestino(const QString& destino);
    // The real path; the absolute path as given when nothing is there.
    const QString& caminho() const { return m_caminho; }
    QString pasta() const;
    QString nome() const;
    bool existe() const { return m_existe; }
    quint64 dispositivo() const { return m_dispositivo; }
    quint64 inode() const { return m_inode; }
    // The same file (device and inode) as the one at `outro`, whatever its name.
    bool mesmoArquivo(const QString& outro) const;
    bool mesmoArquivo(quint64 dispositivo, quint64 inode) const;

private:
    QString m_caminho;
    bool m_existe = false;
    quint64 m_dispositivo = 0;
    quint64 m_inode = 0;
};
