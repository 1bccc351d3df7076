#pragma once
#include "app/salvaguarda/SaidaProtegida.h"
#include "app/verificacao/Achado.h"
#include <QByteArray>
#include <QString>
#include <vector>

// The check's findings as CSV (UTF-8 with a byte order mark, header row, RFC 4180 quoting, CRLF),
// written as they come under a temporary name, never over the target, its marker or a copy,
// and no more readable than the target.
class RelatorioCsv {
public:
    // Opens the report and writes its header; nothing appears under the name before conclui().
    RelatorioCsv(const QString& arquivo, const QString& destino);
    void escreve(const Achado& a);
    qint64 linhas() const { return m_linhas; }
    // The operator's sentence, done or failed; *gravou tells which.
    QString conclui(bool* gravou);

    // Every finding at once, for the window's "Salvar relatório…": refused, failed or done.
    static QString grava(const QString& arquivo, const std::vector<Achado>& achados, const QString& destino,
                         const QString& pastaCopia, bool* gravou);
    static QByteArray cabecalho();
    static QByteArray linha(const Achado& a);
    // One cell, quoted where it must be; a cell a spreadsheet would read as a formula (or whose
    // leading blank control hides one) gets an apostrophe first, so it is shown as the text it is.
    static QString celula(QString v);

private:
    QString m_arquivo;
    SaidaProtegida::Gravacao m_gravacao;
    qint64 m_linhas = 0;
};
