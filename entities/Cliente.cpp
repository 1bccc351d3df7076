/*
 * Converts source customer rows into the target's CLIENTE table, one row at a time. Each Set
 * method cleans one raw value for its column (quotes removed, trimmed, masks stripped, cut to the
 * column width, dates normalized) and stores it in a field. ExecutaSql then writes the fields as
 * an insert or an update and resets them through LimpaVariavel for the next row. Inserts go out
 * either as the literal statement from MontaSqlInsere or as bound values from ColunasInsercao,
 * which list the same columns in the same order. Updates always go out as the literal text from
 * AtualizaCliente.
 */
#include "entities/Cliente.h"
#include "conversion/ColunasComando.h"
#include "conversion/Estados.h"
#include "conversion/TextRules.h"
#include "common/AppError.h"

namespace {
const QChar kAspas = QLatin1Char('"');

// Removes the double quotes one by one; after each removal the setter's own steps run on the
// joined text, because a quote in the middle of a legacy value shifts what the cut keeps.
template <typename Passo>
QString semAspas(QString val, Passo porPassagem)
{
    // Each pass removes only the first quote, applies porPassagem and searches again. A quote that
    // a cut has pushed past the width disappears with the cut: with a cut to 3, a"bc"d becomes
    // abc"d, is cut to abc, and the loop ends.
    for (int p = val.indexOf(kAspas); p >= 0; p = val.indexOf(kAspas))
        val = porPassagem(val.left(p) + val.mid(p + 1));
    return val;
}

QString semAspas(const QString& val)
{
    // With the identity step, every quote is removed and nothing else changes: ab"c" gives abc.
    return semAspas(val, [](const QString& t) { return t; });
}

QString todasSemAspas(const QString& val)
{
    // Removes every quote in one go, with no step run between removals.
    QString t = val;
    t.remove(kAspas);
    return t;
}

// Every value in the literal statements goes through TextRules::quoted.
QString q(const QString& t) { return TextRules::quoted(t); }

// Free text: trimmed and cut to the column, before and after the quotes are gone.
QString textoAparado(const QString& Value, int largura)
{
    // The final trim and cut also cover a value with no quote at all. With width 5, "  "Maria
    // Silva" loses its quote, is trimmed to "Maria Silva" and is cut to "Maria".
    const auto passo = [largura](const QString& t) { return TextRules::left(TextRules::trim(t), largura); };
    return TextRules::left(TextRules::trim(semAspas(Value, passo)), largura);
}

// Free text cut to the column without trimming.
QString textoCortado(const QString& Value, int largura)
{
    // Leading and trailing blanks are kept; only the length is bounded.
    const auto passo = [largura](const QString& t) { return TextRules::left(t, largura); };
    return TextRules::left(semAspas(Value, passo), largura);
}

QString barrasParaPontos(QString t)
{
    // Every slash is replaced: 12/05/1980 becomes 12.05.1980.
    t.replace(QLatin1Char('/'), QLatin1Char('.'));
    return t;
}
}  // namespace

TConverteCliente::TConverteCliente(TargetDatabase& cBanco) : TConversao(cBanco)
{
    // The constructor starts from the same defaults that every row gets after a write.
    LimpaVariavel();
}

TConverteCliente::~TConverteCliente()
{
    // QDestino is released in the destructor body, before the members and bases that are destroyed
    // after it.
    QDestino.reset();
}

QString TConverteCliente::FCodigoLimpo(const QString& Value, int Largura, const QString& Campo) const
{
    // All quotes go before the trim and the mask. The cleaned code, the width, the label for
    // messages and the raw value are then passed to codigoZerado.
    return codigoZerado(TiraMascara(TextRules::trim(todasSemAspas(Value))), Largura, Campo, Value);
}

void TConverteCliente::SetCodCliente(const QString& Value)
{
    FCodCliente = FCodigoLimpo(Value, 8, QStringLiteral("Código do cliente"));
}

// The supplier code has only its quotes removed; it is neither trimmed nor cut.
void TConverteCliente::SetCodFornec(const QString& Value) { FCodFornec = semAspas(Value); }
void TConverteCliente::SetNome(const QString& Value) { FNome = textoAparado(Value, 60); }

void TConverteCliente::SetContato(const QString& Value)
{
    // TextRules::trim itself is the step, so each pass only trims, and the cut to 50 happens once
    // at the end.
    FContato = TextRules::left(TextRules::trim(semAspas(Value, TextRules::trim)), 50);
}

void TConverteCliente::SetNomeFantasia(const QString& Value)
{
    // Each pass only cuts to 50 and the trim happens once at the end, so leading blanks use up
    // width during the passes.
    const auto passo = [](const QString& t) { return TextRules::left(t, 50); };
    FNomeFantasia = TextRules::left(TextRules::trim(semAspas(Value, passo)), 50);
}

void TConverteCliente::SetEndereco(const QString& Value) { FEndereco = textoAparado(Value, 60); }
void TConverteCliente::SetEnderecoEntr(const QString& Value) { FEnderecoEntr = textoAparado(Value, 60); }
void TConverteCliente::SetEnderecoCob(const QString& Value) { FEnderecoCob = textoAparado(Value, 60); }
void TConverteCliente::SetBairro(const QString& Value) { FBairro = textoAparado(Value, 30); }
void TConverteCliente::SetBairroEntr(const QString& Value) { FBairroEntr = textoAparado(Value, 30); }

void TConverteCliente::SetBairroCob(const QString& Value)
{
    // Each pass trims and cuts to 60; the final trim and cut bring the value to 30.
    const auto passo = [](const QString& t) { return TextRules::left(TextRules::trim(t), 60); };
    FBairroCob = TextRules::left(TextRules::trim(semAspas(Value, passo)), 30);
}

namespace {
// City codes come from the city lookup; a blank one means "no city".
QString codigoCidade(const TConversao& c, const QString& Value)
{
    // Once quotes and blanks are gone, an empty value yields an empty code without calling
    // codigoZerado.
    const QString v = TextRules::trim(todasSemAspas(Value));
    return v.isEmpty() ? QString() : c.codigoZerado(v, 5, QStringLiteral("Código da cidade"), Value);
}
}  // namespace

void TConverteCliente::SetCodCidade(const QString& Value) { FCodCidade = codigoCidade(*this, Value); }
void TConverteCliente::SetCodCidadeEntr(const QString& Value) { FCodCidadeEntr = codigoCidade(*this, Value); }
void TConverteCliente::SetCodCidadeCob(const QString& Value) { FCodCidadeCob = codigoCidade(*this, Value); }
void TConverteCliente::SetNomeCidade(const QString& Value) { FNomeCidade = textoCortado(Value, 30); }
void TConverteCliente::SetNomeCidadeEntr(const QString& Value) { FNomeCidadeEntr = textoCortado(Value, 30); }
void TConverteCliente::SetNomeCidadeCob(const QString& Value) { FNomeCidadeCob = textoCortado(Value, 30); }

// States are upper-cased over the whole character set, as the city lookup upper-cases the
// state of the city, so that the two agree. A state's name written out is stored as its two
// letters: its first two ("Paraná" made "PA", which is Pará) name another state or none.
namespace {
template <typename Regra>
QString estado(const QString& Value, Regra regra)
{
    // The written-out name is looked up on the quote-free value; only when porExtenso returns
    // empty does the column's own rule run, on the original Value.
    const QString sigla = Estados::porExtenso(todasSemAspas(Value));
    return sigla.isEmpty() ? regra(Value) : sigla;
}
}  // namespace

void TConverteCliente::SetEstado(const QString& Value)
{
    FEstado = estado(Value, [](const QString& v) {
        // No-break spaces at the ends are first turned into blanks, so that textoAparado's trim
        // removes them before the cut to 2.
        return TextRules::upperWin1252(textoAparado(TextRules::noBreakSpacesAtEndsAsBlanks(v), 2));
    });
}

void TConverteCliente::SetEstadoEntr(const QString& Value)
{
    FEstadoEntr = estado(Value, [](const QString& v) {
        const auto passo = [](const QString& t) { return TextRules::left(TextRules::trim(t), 60); };
        // Each pass trims and cuts to 60; the final trim and cut bring the value to 2 before it is
        // upper-cased.
        return TextRules::upperWin1252(TextRules::left(TextRules::trim(semAspas(v, passo)), 2));
    });
}

void TConverteCliente::SetEstadoCob(const QString& Value)
{
    FEstadoCob = estado(Value, [](const QString& v) {
        // Nothing is trimmed here, so a leading blank is kept as one of the two characters.
        const auto passo = [](const QString& t) { return TextRules::left(t, 20); };
        return TextRules::upperWin1252(TextRules::left(semAspas(v, passo), 2));
    });
}

namespace {
// Documents: the mask goes before the cut, so no digit is lost to punctuation.
QString documento(const TConversao& c, const QString& Value, int largura, bool removeCaracter,
                  QString (TConversao::*mascara)(const QString&) const = &TConversao::TiraMascara)
{
    // passo runs after each quote removal and once more on the result, so a value without quotes
    // is masked and cut as well; mascara is TiraMascara unless the caller passes another mask.
    const auto passo = [&c, largura, mascara](const QString& t) { return TextRules::left((c.*mascara)(t), largura); };
    const QString v = passo(semAspas(Value, passo));
    // FRemoveCaracter runs after the cut, and only when removeCaracter is set.
    return removeCaracter ? c.FRemoveCaracter(v) : v;
}
}  // namespace

void TConverteCliente::SetCep(const QString& Value) { FCep = documento(*this, Value, 8, true); }
void TConverteCliente::SetCepEntr(const QString& Value) { FCepEntr = documento(*this, Value, 8, true); }
void TConverteCliente::SetCepCob(const QString& Value) { FCepCob = documento(*this, Value, 8, true); }

// A CPF or CNPJ longer than its column is refused, never cut: its first characters may be
// another customer's valid number.
void TConverteCliente::SetCgcCpf(const QString& Value)
{
    const auto mascara = [this](const QString& t) { return TiraMascaraDocumento(t); };
    // The check gets the whole masked value before any cut, so documentoInteiro sees a number
    // longer than 18. Its result is discarded; the stored value is built by documento from the
    // same Value.
    documentoInteiro(mascara(semAspas(Value, mascara)), 18, QStringLiteral("CPF/CNPJ do cliente"), Value);
    FCgcCpf = documento(*this, Value, 18, true, &TConversao::TiraMascaraDocumento);
}
void TConverteCliente::SetInscEst(const QString& Value) { FInscEst = documento(*this, Value, 15, true); }
// The municipal registration is masked and cut to 15, but FRemoveCaracter is not applied to it.
void TConverteCliente::SetInscMunicipal(const QString& Value) { FInscMunicipal = documento(*this, Value, 15, false); }
void TConverteCliente::SetPessoa_FJ(const QString& Value) { FPessoa_FJ = textoAparado(Value, 1); }

// Telephones: the mask and the telephone rules run on the whole number, the cut comes last,
// so the digits of a masked number are not lost to its punctuation.
void TConverteCliente::SetFone(const QString& Value)
{
    // Quotes are all removed at once and no cut happens between removals, unlike SetFax.
    FFone = TextRules::left(FValidaTelefone(TiraMascara(TextRules::trim(todasSemAspas(Value)))), 15);
}

void TConverteCliente::SetFax(const QString& Value)
{
    const auto passo = [this](const QString& t) { return TextRules::left(TiraMascara(TextRules::trim(t)), 15); };
    // Here the cut to 15 runs on each pass, and FValidaTelefone receives the number already cut.
    FFax = FValidaTelefone(passo(semAspas(Value, passo)));
}

void TConverteCliente::SetPrefixCelular(const QString& Value)
{
    // No trim: TiraMascara gets the quote-free value directly, and only the first 4 characters are
    // kept.
    FPrefixCelular = TextRules::left(TiraMascara(todasSemAspas(Value)), 4);
}

void TConverteCliente::SetCelular(const QString& Value)
{
    FCelular = TextRules::left(TiraMascara(todasSemAspas(Value)), 20);
}

void TConverteCliente::SetEmail(const QString& Value) { FEmail = textoAparado(Value, 60); }
void TConverteCliente::SetHomePage(const QString& Value) { FHomePage = textoAparado(Value, 30); }
void TConverteCliente::SetAtivo(const QString& Value) { FAtivo = textoAparado(Value, 1); }
void TConverteCliente::SetNomeMae(const QString& Value) { FNomeMae = semAspas(Value); }
void TConverteCliente::SetNomePai(const QString& Value) { FNomePai = semAspas(Value); }
// Only the first character of the quote-free value is kept.
void TConverteCliente::SetCliBloqueado(const QString& Value) { FCliBloqueado = TextRules::left(semAspas(Value), 1); }
void TConverteCliente::SetMalaDiretaEletr(const QString& Value) { FMalaDiretaEletr = semAspas(Value); }
void TConverteCliente::SetProtestarCliente(const QString& Value) { FProtestarCliente = semAspas(Value); }

// Dates are kept as DD.MM.YYYY text. Birth and registration dates that cannot be read keep the
// source text (with "." for "/"), the other two become empty.
void TConverteCliente::SetDT_Nascimento(const QString& Value)
{
    // An empty birth date stays empty, so the insert leaves its column out and the update sets it
    // NULL.
    if (Value.isEmpty()) {
        FDT_Nascimento = QString();
        return;
    }
    // FValidaData gets a local copy, so Value stays as read for the fallback. If the result is
    // empty for 99/99/9999, the field becomes 99.99.9999.
    QString Data = Value;
    QString r = barrasParaPontos(FValidaData(Data));
    FDT_Nascimento = r.isEmpty() ? barrasParaPontos(Value) : r;
}

void TConverteCliente::SetDT_Cadastro(const QString& Value)
{
    // An empty value reads as today's date.
    QString Data = Value;
    QString r = barrasParaPontos(FValidaData(Data));
    FDT_Cadastro = r.isEmpty() ? barrasParaPontos(Value) : r;
}

void TConverteCliente::SetDt_Ult_Venda(const QString& Value)
{
    QString Data = Value;
    // A date that FValidaData returns empty for leaves the field empty; the insert then omits the
    // column and the update sets it NULL.
    FDT_Ult_Venda = barrasParaPontos(FValidaData(Data));
}

void TConverteCliente::SetDT_Valcad(const QString& Value)
{
    QString Data = Value;
    FDT_Valcad = barrasParaPontos(FValidaData(Data));
}

void TConverteCliente::SetObsercacao(const QString& Value) { FObservacao = textoCortado(Value, 100); }
void TConverteCliente::SetCampoLivre1(const QString& Value) { FCampoLivre1 = textoCortado(Value, 20); }
void TConverteCliente::SetCampoLivre2(const QString& Value) { FCampoLivre2 = textoCortado(Value, 20); }
void TConverteCliente::SetCampoLivre3(const QString& Value) { FCampoLivre3 = textoCortado(Value, 60); }
void TConverteCliente::SetCampoLivre4(const QString& Value) { FCampoLivre4 = textoCortado(Value, 60); }
void TConverteCliente::SetCampoLivre5(const QString& Value) { FCampoLivre5 = textoCortado(Value, 40); }
void TConverteCliente::SetCampoLivre6(const QString& Value) { FCampoLivre6 = textoCortado(Value, 40); }
void TConverteCliente::SetCampoLivre7(const QString& Value) { FCampoLivre7 = textoCortado(Value, 40); }
void TConverteCliente::SetCampoLivre8(const QString& Value) { FCampoLivre8 = textoCortado(Value, 40); }
void TConverteCliente::SetCampoLivre9(const QString& Value) { FCampoLivre9 = textoCortado(Value, 40); }
void TConverteCliente::SetCampoLivre10(const QString& Value) { FCampoLivre10 = textoCortado(Value, 40); }

void TConverteCliente::SetCodPais(const QString& Value)
{
    // A blank country leaves the code that was there.
    if (TextRules::trim(Value).isEmpty())
        return;
    FCodPais = FCodigoLimpo(Value, 4, QStringLiteral("Código do país"));
}

void TConverteCliente::SetNomeSocio(const QString& Value) { FNomeSocio = textoCortado(Value, 50); }
// The limit is stored as given and written as a number: through numero in the bound insert and the
// update, and through numberLiteral in the literal insert.
void TConverteCliente::SetLimiteCredito(double Value) { FLimiteCredito = Value; }
void TConverteCliente::SetCodSegmento(const QString& Value) { FCodSegmento = semAspas(Value); }

void TConverteCliente::SetCodClasCli(const QString& Value)
{
    // An empty value after quote removal keeps the previous code.
    const QString v = semAspas(Value);
    if (!v.isEmpty())
        FCodClasCli = v;
}

void TConverteCliente::SetCodVendend1(const QString& Value) { FCodVendend1 = semAspas(Value); }

void TConverteCliente::LimpaVariavel()
{
    // Defaults pass through the setters, so they get the same cleaning as source data. Fields
    // whose setters are not called here keep what the last row set: supplier, contact, municipal
    // registration, mother's and father's names, the three city names, last sale and validity
    // dates, credit limit, segment, class, seller and partner name.
    const QString vazio;
    SetCodCliente(vazio);
    SetNome(vazio);
    SetNomeFantasia(vazio);
    SetEndereco(vazio);
    SetEnderecoEntr(vazio);
    SetEnderecoCob(vazio);
    SetBairro(vazio);
    SetBairroEntr(vazio);
    SetBairroCob(vazio);
    SetCodCidade(vazio);
    SetCodCidadeEntr(vazio);
    SetCodCidadeCob(vazio);
    SetEstado(vazio);
    SetEstadoEntr(vazio);
    SetEstadoCob(vazio);
    SetCep(vazio);
    SetCepEntr(vazio);
    SetCepCob(vazio);
    SetCgcCpf(vazio);
    SetInscEst(vazio);
    // A new row defaults to person type F, active S, and N for the three flags that follow.
    SetPessoa_FJ(QStringLiteral("F"));
    SetFone(vazio);
    SetFax(vazio);
    SetPrefixCelular(vazio);
    SetCelular(vazio);
    SetEmail(vazio);
    SetHomePage(vazio);
    SetAtivo(QStringLiteral("S"));
    SetCliBloqueado(QStringLiteral("N"));
    SetMalaDiretaEletr(QStringLiteral("N"));
    SetProtestarCliente(QStringLiteral("N"));
    SetDT_Nascimento(vazio);
    SetDT_Cadastro(vazio);
    SetCampoLivre1(vazio);
    SetCampoLivre2(vazio);
    SetCampoLivre3(vazio);
    SetCampoLivre4(vazio);
    SetCampoLivre5(vazio);
    SetCampoLivre6(vazio);
    SetCampoLivre7(vazio);
    SetCampoLivre8(vazio);
    SetCampoLivre9(vazio);
    SetCampoLivre10(vazio);
    SetCodPais(vazio);
    SetObsercacao(vazio);
}

ColunasComando TConverteCliente::ColunasInsercao() const
{
    // Column names paired with their fields, in the order that MontaSqlInsere lists them; each is
    // handed to ColunasComando as text.
    const std::pair<const char*, const QString*> textos[] = {
        {"cliente.codCliente", &FCodCliente},     {"cliente.nome", &FNome},
        {"cliente.nomefantasia", &FNomeFantasia}, {"cliente.endereco", &FEndereco},
        {"cliente.bairro", &FBairro},             {"cliente.codcidade", &FCodCidade},
        {"cliente.estado", &FEstado},             {"cliente.cep", &FCep},
        {"cliente.cgccpf", &FCgcCpf},             {"cliente.inscest", &FInscEst},
        {"cliente.pessoa_fj", &FPessoa_FJ},       {"cliente.fone", &FFone},
        {"cliente.fax", &FFax},                   {"cliente.prefixcelular", &FPrefixCelular},
        {"cliente.celular", &FCelular},           {"cliente.campolivre1", &FCampoLivre1},
        {"cliente.campolivre2", &FCampoLivre2},   {"cliente.campolivre3", &FCampoLivre3},
        {"cliente.campolivre4", &FCampoLivre4},   {"cliente.campolivre5", &FCampoLivre5},
        {"cliente.campolivre6", &FCampoLivre6},   {"cliente.campolivre7", &FCampoLivre7},
        {"cliente.campolivre8", &FCampoLivre8},   {"cliente.campolivre9", &FCampoLivre9},
        {"cliente.campolivre10", &FCampoLivre10}, {"cliente.observacao", &FObservacao},
        {"cliente.email", &FEmail},               {"cliente.homepage", &FHomePage},
        {"cliente.enderecocob", &FEnderecoCob},   {"cliente.bairrocob", &FBairroCob},
        {"cliente.cepcob", &FCepCob},             {"cliente.codcidadecob", &FCodCidadeCob},
        {"cliente.estadocob", &FEstadoCob},       {"cliente.enderecoent", &FEnderecoEntr},
        {"cliente.bairroent", &FBairroEntr},      {"cliente.cepent", &FCepEntr},
        {"cliente.codcidadeent", &FCodCidadeEntr}, {"cliente.estadoent", &FEstadoEntr},
        {"cliente.codfornec", &FCodFornec},       {"Cliente.contato", &FContato},
        {"Cliente.CodSegmento", &FCodSegmento},   {"Cliente.CodClasCli", &FCodClasCli},
        {"Cliente.CodVendend1", &FCodVendend1},
    };
    ColunasComando c;
    for (const auto& [coluna, valor] : textos)
        c.texto(coluna, *valor);
    // The credit limit is added as a number, and it is placed between the text columns in the same
    // position as in the literal statement.
    c.numero("Cliente.LimiteCredito", FLimiteCredito);
    c.texto("Cliente.CodPais", FCodPais);
    c.texto("cliente.nomesocio", FNomeSocio);

    // An empty date leaves its column out, so the column's default applies.
    const std::pair<const char*, const QString*> datas[] = {{"cliente.dt_nascimento", &FDT_Nascimento},
                                                            {"cliente.dt_ultvenda", &FDT_Ult_Venda},
                                                            {"cliente.dt_cadastro", &FDT_Cadastro},
                                                            {"cliente.DT_ValCad", &FDT_Valcad}};
    // Only dates that are not empty are added, in the same order as in MontaSqlInsere, so the two
    // insert forms agree.
    for (const auto& [coluna, valor] : datas)
        if (!valor->isEmpty())
            c.texto(coluna, *valor);

    c.texto("cliente.Ativo", FAtivo);
    c.texto("cliente.CliBloqueado", FCliBloqueado);
    // The last two flags are the constant N in both insert forms.
    c.texto("cliente.maladiretaeletr", QStringLiteral("N"));
    c.texto("cliente.protestarcliente", QStringLiteral("N"));
    return c;
}

QString TConverteCliente::MontaSqlInsere() const
{
    // The column list ends in a comma because the dates and the four flag columns follow it; every
    // value below ends with sep, so the two lists stay aligned.
    QString MCampoSql = QStringLiteral(
        " Insert Into Cliente ( cliente.codCliente, cliente.nome, cliente.nomefantasia , cliente.endereco, "
        "cliente.bairro, cliente.codcidade, cliente.estado, cliente.cep, cliente.cgccpf, cliente.inscest, "
        "cliente.pessoa_fj, cliente.fone, cliente.fax, cliente.prefixcelular, cliente.celular, "
        "cliente.campolivre1, cliente.campolivre2, cliente.campolivre3, cliente.campolivre4, "
        "cliente.campolivre5, cliente.campolivre6, cliente.campolivre7, cliente.campolivre8, "
        "cliente.campolivre9, cliente.campolivre10, cliente.observacao, cliente.email, cliente.homepage, "
        "cliente.enderecocob, cliente.bairrocob, cliente.cepcob, cliente.codcidadecob, cliente.estadocob, "
        "cliente.enderecoent, cliente.bairroent, cliente.cepent, cliente.codcidadeent, cliente.estadoent, "
        "cliente.codfornec, Cliente.contato, Cliente.CodSegmento, Cliente.CodClasCli, Cliente.CodVendend1, "
        "Cliente.LimiteCredito, Cliente.CodPais, cliente.nomesocio, ");

    const QString sep = QStringLiteral(", ");
    QString MCampoParam = QStringLiteral(" Values ( ");
    // Each of these 43 fields is quoted by q and followed by ", "; with the limit, the country and
    // the partner name there are 46 values before the dates.
    for (const QString* f :
         {&FCodCliente, &FNome, &FNomeFantasia, &FEndereco, &FBairro, &FCodCidade, &FEstado, &FCep, &FCgcCpf,
          &FInscEst, &FPessoa_FJ, &FFone, &FFax, &FPrefixCelular, &FCelular, &FCampoLivre1, &FCampoLivre2,
          &FCampoLivre3, &FCampoLivre4, &FCampoLivre5, &FCampoLivre6, &FCampoLivre7, &FCampoLivre8,
          &FCampoLivre9, &FCampoLivre10, &FObservacao, &FEmail, &FHomePage, &FEnderecoCob, &FBairroCob,
          &FCepCob, &FCodCidadeCob, &FEstadoCob, &FEnderecoEntr, &FBairroEntr, &FCepEntr, &FCodCidadeEntr,
          &FEstadoEntr, &FCodFornec, &FContato, &FCodSegmento, &FCodClasCli, &FCodVendend1})
        MCampoParam += q(*f) + sep;
    MCampoParam += TextRules::numberLiteral(FLimiteCredito) + sep;
    MCampoParam += q(FCodPais) + sep + q(FNomeSocio) + sep;

    // An empty date leaves its column out, so the column's default applies.
    const struct {
        const QString& valor;
        const char* coluna;
    } datas[] = {{FDT_Nascimento, " cliente.dt_nascimento, "},
                 {FDT_Ult_Venda, " cliente.dt_ultvenda, "},
                 {FDT_Cadastro, " cliente.dt_cadastro, "},
                 {FDT_Valcad, " cliente.DT_ValCad, "}};
    // Each date adds its column and its value together. With only the registration date present,
    // the statement has 46 + 1 + 4 = 51 columns.
    for (const auto& d : datas) {
        if (!d.valor.isEmpty()) {
            MCampoSql += QLatin1String(d.coluna);
            MCampoParam += q(d.valor) + sep;
        }
    }

    MCampoSql += QStringLiteral(" cliente.Ativo,  cliente.CliBloqueado,  cliente.maladiretaeletr,  "
                                "cliente.protestarcliente) ");
    // The four flag values are joined with bare commas, and both lists close their parentheses
    // here.
    MCampoParam += q(FAtivo) + QStringLiteral(",") + q(FCliBloqueado) + QStringLiteral(",") +
                   QStringLiteral("\"N\", \"N\") ");
    return MCampoSql + MCampoParam;
}

QString TConverteCliente::AtualizaCliente() const
{
    // The customer code is not assigned, because it is the key used in the where clause.
    ColunasComando c;
    c.texto("cliente.Nome", FNome);
    c.texto("cliente.nomefantasia", FNomeFantasia);
    c.texto("cliente.endereco", FEndereco);
    c.texto("cliente.bairro", FBairro);
    c.texto("cliente.codcidade", FCodCidade);
    c.texto("cliente.estado", FEstado);
    c.texto("cliente.cep", FCep);
    c.texto("cliente.cgccpf", FCgcCpf);
    c.texto("cliente.inscest", FInscEst);
    c.texto("cliente.pessoa_fj", FPessoa_FJ);
    c.texto("cliente.fone", FFone);
    c.texto("cliente.fax", FFax);
    c.texto("cliente.prefixcelular", FPrefixCelular);
    c.texto("cliente.celular", FCelular);
    c.texto("cliente.campolivre1", FCampoLivre1);
    c.texto("cliente.campolivre2", FCampoLivre2);
    c.texto("cliente.campolivre3", FCampoLivre3);
    c.texto("cliente.campolivre4", FCampoLivre4);
    c.texto("cliente.campolivre5", FCampoLivre5);
    c.texto("cliente.campolivre6", FCampoLivre6);
    c.texto("cliente.campolivre7", FCampoLivre7);
    c.texto("cliente.campolivre8", FCampoLivre8);
    c.texto("cliente.campolivre9", FCampoLivre9);
    c.texto("cliente.campolivre10", FCampoLivre10);
    c.texto("cliente.observacao", FObservacao);
    c.texto("cliente.email", FEmail);
    c.texto("cliente.homepage", FHomePage);
    c.texto("cliente.enderecocob", FEnderecoCob);
    c.texto("cliente.bairrocob", FBairroCob);
    c.texto("cliente.cepcob", FCepCob);
    c.texto("cliente.codcidadecob", FCodCidadeCob);
    c.texto("cliente.estadocob", FEstadoCob);
    c.texto("cliente.enderecoent", FEnderecoEntr);
    c.texto("cliente.bairroent", FBairroEntr);
    c.texto("cliente.cepent", FCepEntr);
    c.texto("cliente.codcidadeent", FCodCidadeEntr);
    c.texto("cliente.estadoent", FEstadoEntr);
    c.texto("cliente.codfornec", FCodFornec);
    c.texto("Cliente.contato", FContato);
    c.texto("Cliente.CodSegmento", FCodSegmento);
    c.texto("Cliente.CodClasCli", FCodClasCli);
    c.texto("Cliente.CodVendend1", FCodVendend1);
    c.numero("Cliente.LimiteCredito", FLimiteCredito);
    c.texto("Cliente.CodPais", FCodPais);
    c.texto("cliente.nomesocio", FNomeSocio);
    // The comma after the assignments joins them to the date assignments that follow, each of
    // which ends in its own comma.
    QString s = QStringLiteral(" Update Cliente set ") + c.atribuicoes() + QStringLiteral(", ");

    // An empty date clears its column.
    const struct {
        const QString& valor;
        const char* coluna;
    } datas[] = {{FDT_Nascimento, "cliente.dt_nascimento"},
                 {FDT_Ult_Venda, "cliente.dt_ultvenda"},
                 {FDT_Cadastro, "cliente.dt_cadastro"},
                 {FDT_Valcad, "cliente.DT_ValCad"}};
    for (const auto& d : datas) {
        if (!d.valor.isEmpty())
            s += QLatin1Char(' ') + QLatin1String(d.coluna) + QStringLiteral(" = ") + q(d.valor) +
                 QStringLiteral(", ");
        else
            s += QLatin1Char(' ') + QLatin1String(d.coluna) + QStringLiteral(" = NULL , ");
    }

    s += QStringLiteral(" cliente.Ativo = ") + q(FAtivo) + QStringLiteral(",");
    s += QStringLiteral(" cliente.CliBloqueado = \"N\", cliente.maladiretaeletr = \"N\", "
                        "cliente.protestarcliente = \"N\" ");
    // The row is found by its customer code, quoted as text.
    s += QStringLiteral(" where cliente.codcliente = ") + q(FCodCliente);
    return s;
}

bool TConverteCliente::ExecutaSql(int Acao)
{
    // Acao 1 inserts and 2 updates; ColunasComando::literais() chooses between the literal and the
    // bound form for inserts only.
    if (Acao == 1 && ColunasComando::literais()) {
        QDestino->setSql(MontaSqlInsere());  // the literal statement, as it always was
        QDestino->execSql();
    } else if (Acao == 1) {
        // The statement pieces that surround the column list and the values are passed to insere
        // along with the columns.
        ColunasInsercao().insere(*QDestino, u" Insert Into Cliente ( ", u") Values ( ", u") ");
    } else if (Acao == 2) {
        QDestino->setSql(AtualizaCliente());
        QDestino->execSql();
    } else {
        throw AppError(QStringLiteral("Ação de gravação de cliente desconhecida: ") + QString::number(Acao));
    }
    // Reached only when the write did not raise; after an error, the fields keep this row's
    // values.
    LimpaVariavel();
    return true;
}

void TConverteCliente::LimpaTabela()
{
    // The delete and the commit statement are both given to esvaziaTabela.
    esvaziaTabela(QStringLiteral("Delete from CLIENTE"), QStringLiteral("Commit;"));
}

void TConverteCliente::GravaNCliente(int Quant)
{
    QDestino->close();
    // Writes company "00" with Quant as the number of customers, placed in the text as a plain
    // integer.
    QDestino->setSql(QStringLiteral(" insert into ncliente ( ncliente.codempresa, ncliente.numeroclientes ) "
                                    "Values (\"00\",") +
                     QString::number(Quant) + QStringLiteral(") "));
    QDestino->execSql();
}
