#pragma once
#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

// The check's reading of the registry numbers of each source row: CPF and CNPJ (check digits,
// placeholders, the same number on two rows of one group), product bar codes (check digit, the
// same code on two products), states and CEPs.
// What it finds is a notice: the run stores what the source holds; the operator decides.
class ConferenciaCadastro {
public:
    struct Nota {
        QString campo;     // the source column
        QString valor;
        QString problema;
        QString tipo;      // the kind the terminal groups by
        bool outraLinha = false;  // about another row (the first of a repeated number), named by controle
        QString controle;
    };
    // The group by its run-parameter key; a group with nothing of the kind gives no notes.
    explicit ConferenciaCadastro(const QString& chave);
    // The notes of one row: campo reads a column of the row as text; controle is the row's key.
    std::vector<Nota> confere(const std::function<QString(const QString&)>& campo, const QString& controle);

private:
    void documento(const QString& coluna, const QString& valor, const QString& controle, std::vector<Nota>& notas);
    void estado(const QString& valor, std::vector<Nota>& notas) const;
    void cep(const QString& valor, std::vector<Nota>& notas) const;
    void codigoBarras(const QString& valor, const QString& controle, std::vector<Nota>& notas);
    // The same number (numero, as the run stores it; valor as the row holds it) on two rows of
    // the group: each later row names the first, the first once names the second.
    void repetido(const QString& coluna, const QString& valor, const QString& numero, const QString& nome,
                  const QString& tipo, const QString& controle, std::vector<Nota>& notas);
    // The key of a row named in a later note: a plain number is kept as one (most keys are), any
    // other key in m_outras, by its place there with the top bit set.
    quint64 guardaControle(const QString& controle);
    QString controleGuardado(quint64 guardado) const;

    enum class Grupo { Outro, Clientes, Fornecedores, Produtos } m_grupo;
    QString m_linhas;  // "clientes", "fornecedores": what two rows of the group are
    // Every CPF or CNPJ (or bar code) seen, by a 64-bit hash of the number without its mask, to the first row
    // that holds it (bit 62 set once that row has been named): a few dozen bytes per number, not
    // a copy of each.
    std::unordered_map<quint64, quint64> m_vistos;
    std::vector<QString> m_outras;
};
