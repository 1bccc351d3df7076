/*
 * Keeps the wording of each finding kind in an array indexed by TiposAchado::Tipo, so the entries
 * must keep the enum's order. Its declared size is Quantos, so the compiler rejects a list with an
 * extra entry. A shorter list would leave null pointers at the end. texto gives a kind's wording
 * with its %1/%2 placeholders still unfilled. fixo keeps only the words before the first
 * placeholder, which is the name the guide uses.
 */
#include "app/verificacao/TiposAchado.h"

namespace {
const char* const kTextos[TiposAchado::Quantos] = {
    "textos com acentos separados das letras, compostos ao ler",
    "textos com codificação dupla, corrigidos ao ler",
    "textos com codificação dupla só em parte",
    "textos com codificação dupla, não corrigidos (--sem-reparo)",
    "textos com caracteres de controle, removidos ao ler (--remove-controles)",
    "textos com caracteres de controle (a conversão os recusa)",
    "caracteres que o destino não pode gravar (WIN1252)",
    "datas que a conversão não lê",
    "datas vazias, nulas ou zeradas: serão gravadas como 30/12/1899",
    "números que a conversão não lê",
    "números vazios: serão gravados como 0, como um nulo",
    "valor diferente de 0 e 1 (por exemplo N, vazio ou nulo): será lido como ativo (S)",
    "valor diferente de TRUE e FALSE (por exemplo S, N, 0, vazio ou nulo): será lido como fracionado (S)",
    "valores que serão cortados ao gravar %1 (%2)",
    "CPF com dígitos verificadores errados",
    "CNPJ com dígitos verificadores errados",
    "CPF ou CNPJ de um só dígito repetido",
    "CPF ou CNPJ de forma errada",
    "CPF ou CNPJ repetido em dois %1",
    "estados que não são uma das 27 siglas",
    "estados por extenso, gravados como a sigla",
    "CEPs sem os seus 8 dígitos",
    "CEPs 00000000",
    "códigos de barras com dígito verificador errado",
    "códigos de barras repetidos em dois produtos",
    "linhas que fariam a conversão parar: %1",
    "valores maiores que a coluna (%1 caracteres)",
    "códigos repetidos por chaves distintas da origem",
    "cidades que a conversão vai criar",
    "cidades que a conversão vai criar, parecidas com outra",
    "fabricantes que a conversão vai criar",
    "fabricantes que a conversão vai criar, parecidos com outro",
    "classificações fiscais que a conversão vai criar",
    "classificações fiscais que a conversão vai criar, parecidas com outra",
};
}  // namespace

QString TiposAchado::texto(Tipo t)
{
    // t must be below Quantos; the index is not checked.
    return QString::fromUtf8(kTextos[t]);
}

QString TiposAchado::fixo(Tipo t)
{
    const QString s = texto(t);
    // Kinds without a value, such as CepZerado, are their own fixed words.
    if (!s.contains(QLatin1Char('%')))
        return s;
    QString f = s.left(s.indexOf(QLatin1Char('%')));
    // Strips what leads into the value. For example, "linhas que fariam a conversão parar: %1"
    // loses ": " and becomes "linhas que fariam a conversão parar". "valores maiores que a coluna
    // (%1 caracteres)" loses " (" and ends at "coluna".
    while (f.endsWith(QLatin1Char(' ')) || f.endsWith(QLatin1Char(':')) || f.endsWith(QLatin1Char('(')))
        f.chop(1);
    return f;
}
