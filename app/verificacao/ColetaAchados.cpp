#include "app/verificacao/ColetaAchados.h"
#include "app/verificacao/RelatorioCsv.h"
#include "common/VisibleText.h"

void ColetaAchados::acrescenta(Achado a)
{
    // Source values are shown with every control character written out, so that none acts on
    // a terminal or a spreadsheet, cuts the text, or fakes a line; a message keeps its lines.
    a.valor = VisibleText::escape(a.valor, VisibleText::Kind::Value);
    a.controle = VisibleText::escape(a.controle, VisibleText::Kind::Value);
    a.problema = VisibleText::escape(a.problema);
    a.tipo = VisibleText::escape(a.tipo);
    a.tabela = VisibleText::escape(a.tabela, VisibleText::Kind::Value);
    a.campo = VisibleText::escape(a.campo, VisibleText::Kind::Value);
    a.onde = VisibleText::escape(a.onde, VisibleText::Kind::Value);
    if (a.onde.isEmpty()) {
        a.onde = a.lado;
        if (!a.tabela.isEmpty())
            a.onde += QLatin1Char(' ') + a.tabela + (a.campo.isEmpty() ? QString() : QLatin1Char('.') + a.campo);
    }
    m_grupos.acrescenta(a);
    if (m_relatorio)
        m_relatorio->escreve(a);
    if (m_guarda)
        m_guarda->push_back(std::move(a));
}

void ColetaAchados::acrescenta(bool erro, const QString& lado, const QString& problema)
{
    acrescenta(erro, lado, QString(), problema);
}

void ColetaAchados::acrescenta(bool erro, const QString& lado, const QString& onde, const QString& problema)
{
    Achado a;
    a.erro = erro;
    a.lado = lado;
    a.tabela = onde.section(QLatin1Char('.'), 0, 0);
    a.campo = onde.section(QLatin1Char('.'), 1);
    a.problema = problema;
    acrescenta(std::move(a));
}
