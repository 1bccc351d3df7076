#pragma once
#include <QDateTime>
#include <QString>
#include <vector>

class TargetQuery;
struct ValorLigado;

// The column/value pairs of one insert or update the converters build, in the order they are
// added, each value kept with the kind of the target's literal it stands for. An insert goes to
// the target prepared once per text and run with its values bound (insere), or as the literal
// statement (insercao): the engine stores the same bytes either way, and the literal way stays
// as the oracle the tests compare the bound one with.
class ColunasComando {
public:
    // The way insere sends its statements, for the whole process: bound (the default) or
    // literal (the tests' oracle; the benchmark's floor of literal statements).
    static void setLiterais(bool on);
    static bool literais();

    // Column names are kept by pointer, not copied: pass literals (or names that outlive the
    // statement's text).
    void texto(const char* coluna, const QString& v);
    void numero(const char* coluna, double v);
    void inteiro(const char* coluna, int v);
    void data(const char* coluna, const QDateTime& v);
    void nulo(const char* coluna);
    // Any other literal, sent as written: the statement then always goes as literal text.
    void add(const char* coluna, const QString& literal);

    // "inicio" names ", "-joined, "meio", values ", "-joined, "fim".
    QString insercao(QStringView inicio, QStringView meio, QStringView fim) const;
    // "C1 = V1, C2 = V2, ..."
    QString atribuicoes() const;
    // Runs the insert insercao(inicio, meio, fim) makes through q: with its values
    // bound, or as that very text when literais() is on, when a value cannot be bound as its
    // literal is read (a text longer than a bound value may be, a literal of another kind), or
    // when the target refuses the bound row: a refusal is always the literal statement's own.
    void insere(TargetQuery& q, QStringView inicio, QStringView meio, QStringView fim) const;

private:
    // Every value goes into one buffer, and a statement's text is written once at its full
    // size: a product statement has over a hundred columns, and a text per name and per
    // value cost more than the rest of building it. A text value is kept as it is (quoted when
    // the literal is written); any other as its literal.
    enum class Tipo : unsigned char { Texto, Inteiro, Exato, Duplo, Nulo, Literal };
    struct Coluna {
        QLatin1StringView nome;
        qsizetype inicio;  // where the value starts in m_valores; it ends where the next starts
        Tipo tipo;
        int escala;
        qint64 inteiro;
        double duplo;
    };
    Coluna& abre(const char* coluna, Tipo tipo);
    void literalNumerico(const char* coluna, const QString& literal);
    QStringView valor(size_t i) const;
    void appendLiteral(QString& out, size_t i) const;

    std::vector<Coluna> m_colunas;
    QString m_valores;
    qsizetype m_tamanhoNomes = 0;
};
