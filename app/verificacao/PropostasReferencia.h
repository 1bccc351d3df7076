#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// The rows of one reference table the target already holds (cities or makers), and for a name a
// run would create, the rows it most likely means, with the reason in words. The rules, best
// first (a rule that finds any row ends the search):
//   1. the same name once accents, letter case, blanks and punctuation are set aside;
//   2. the state written into the name ("CAMPINAS (SP)", "GOIANIA, GO"), that state's row;
//   3. abbreviations written out ("STO ANDRE", "S. J. DOS CAMPOS", "N. S. DAS DORES");
//   4. older and variant spellings (G/J, I/Y, Z/S, SS/Ç, TH/T, PH/F, doubled letters);
//   5. a typing slip: one letter on a name of up to 8, two above (the nearest rows only);
//   6. the first words of a longer name ("EMBU" for "EMBU DAS ARTES" and "EMBU-GUAÇU");
//   7. the same name in exactly one other state and not in the one given.
// Cities are compared within their state (a row without a state matches any, and a name without
// one is compared with every state); makers also with their legal suffixes and connecting words
// set aside (S/A, LTDA, ME, EPP, IND, LABORATÓRIO…). One row found by the best rule is a
// proposal; two or more are candidates, none chosen. Every search is a hash look-up, except
// rules 5 and 6, which read only the rows of the state whose key length is near (5) or whose
// words begin alike (6, a sorted index): against every municipality, about 50 µs a name, the
// same for 30,000 names as for 100,000 (bench/propostas-referencias).
class PropostasReferencia {
public:
    enum class Tipo { Cidade, Fabricante };
    enum class Regra { Nenhuma, Igual, EstadoNoNome, Abreviatura, Variante, Digitacao, InicioDoNome, OutroEstado };
    struct Candidata {
        QString codigo, nome, estado;
        QString motivo;  // why this row, in words
    };
    struct Resultado {
        Regra regra = Regra::Nenhuma;
        std::vector<Candidata> candidatas;  // the equally good rows the best rule found
        bool temProposta() const { return candidatas.size() == 1; }
    };

    explicit PropostasReferencia(Tipo tipo) : m_tipo(tipo) {}
    // A row of the target; estado only for cities.
    void acrescenta(const QString& codigo, const QString& nome, const QString& estado = QString());
    Resultado propoe(const QString& grafia, const QString& estado = QString()) const;

    // The words of a name once accents, letter case and apostrophes are set aside, every other
    // sign a break between words; with variante, Ç is written S (the variant key compares it with SS).
    static QStringList palavras(const QString& nome, bool variante = false);
    // The key for the older and variant spellings of a name's words as palavras(nome, true) gives them.
    static QString chaveVariante(const QStringList& palavrasVariante);
    // Optimal string alignment distance (a swap of neighbours counts one), or limite + 1 when more.
    static int distancia(const QString& a, const QString& b, int limite);

private:
    struct Linha {
        QString codigo, nome, estado, uf;
        QString chave, variante, inicio;  // inicio: the words joined by one blank
    };
    QString chaveDe(const QStringList& palavras) const;
    std::vector<int> doEstado(const std::vector<int>& linhas, const QString& uf) const;
    Candidata candidata(int linha, const QString& motivo) const;

    Tipo m_tipo;
    std::vector<Linha> m_linhas;
    QHash<QString, std::vector<int>> m_porChave, m_porVariante;
    // By state (empty: rows without one), then by the key's length.
    std::map<QString, std::vector<std::vector<int>>> m_porTamanho;
    // By state, the rows' words in order, for the first words of a name.
    mutable std::map<QString, std::vector<std::pair<QString, int>>> m_porInicio;
    mutable bool m_ordenado = true;
};
