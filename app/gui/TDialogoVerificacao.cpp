/*
 * Shows the findings of a verification (errors and warnings) in a sortable table. Once
 * mostraReferencias is called, a second page lets the operator match each new reference the
 * conversion would create to an existing row, or leave it to be created. Every change of a choice
 * rebuilds the shared MapaReferencias through atualizaMapa. The rebuild starts from m_base, the
 * map built from the new references, and appends m_outras, the lines of a loaded map that matched
 * no current reference. aplica moves a map's decisions into the combo boxes with their signals
 * blocked, so atualizaMapa must run after it. Report and map paths come from the replaceable
 * escolheArquivo and escolheMapa hooks, or else from Qt's own file dialog.
 */
#include "app/gui/TDialogoVerificacao.h"
#include "app/gui/PlataformaQt.h"
#include "app/verificacao/RelatorioCsv.h"
#include "platform/Platform.h"
#include "common/AppError.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <set>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Table cells hold a single line: CR and LF each become a space, so "a\r\nb" becomes "a  b" with
// two spaces. The tooltip keeps the original text.
QString umaLinha(QString t)
{
    t.replace(QChar(13), QLatin1Char(' '));
    t.replace(QChar(10), QLatin1Char(' '));
    return t;
}

// The dialog proposes verificacao.csv in the home folder and adds .csv to a name without a suffix.
// Cancelling or selecting nothing gives an empty string, which the caller takes as "do nothing".
QString escolheArquivoPorDialogo(QWidget* pai)
{
    QFileDialog dialogo(pai, QStringLiteral("Salvar relatório"), QDir::homePath(), QStringLiteral("*.csv"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(QStringLiteral("csv"));
    dialogo.selectFile(QStringLiteral("verificacao.csv"));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().first();
}
}  // namespace

TDialogoVerificacao::TDialogoVerificacao(std::vector<Achado> achados, QWidget* pai)
    : QDialog(pai), m_achados(std::move(achados))
{
    setObjectName(QStringLiteral("dlgVerificacao"));
    setWindowTitle(QStringLiteral("Verificação"));
    setFont(fontePadrao());

    // Every finding that is not an error counts as a warning, so warnings are the total minus the
    // errors.
    const auto erros = std::count_if(m_achados.begin(), m_achados.end(), [](const auto& a) { return a.erro; });
    lblResultado = new QLabel(this);
    lblResultado->setObjectName(QStringLiteral("lblResultado"));
    lblResultado->setFont(fontePadrao(11, true));
    lblResultado->setText(
        (erros > 0 ? QStringLiteral("A conversão falharia ou gravaria valores errados.")
                   : QStringLiteral("Nenhum problema encontrado.")) +
        QStringLiteral(" %1 erro(s), %2 aviso(s).").arg(erros).arg(static_cast<qint64>(m_achados.size()) - erros));

    pgsPaginas = new QTabWidget(this);
    pgsPaginas->setObjectName(QStringLiteral("pgsPaginas"));
    tblAchados = new QTableWidget(static_cast<int>(m_achados.size()), 6, this);
    tblAchados->setObjectName(QStringLiteral("tblAchados"));
    tblAchados->setHorizontalHeaderLabels({QStringLiteral("nível"), QStringLiteral("tabela"), QStringLiteral("CONTROLE"),
                                           QStringLiteral("campo"), QStringLiteral("valor"), QStringLiteral("problema")});
    tblAchados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblAchados->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblAchados->verticalHeader()->setVisible(false);
    // Rows have a fixed height of one text line plus padding, which matches the cells that do not
    // wrap.
    tblAchados->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() + 6);
    tblAchados->setWordWrap(false);
    // Tab leaves the table for the buttons; the arrows move between its cells.
    tblAchados->setTabKeyNavigation(false);
    for (int i = 0; i < static_cast<int>(m_achados.size()); ++i) {
        const Achado& a = m_achados[static_cast<size_t>(i)];
        // A finding without a table shows its lado in the table column.
        const QString celulas[] = {a.erro ? QStringLiteral("erro") : QStringLiteral("aviso"),
                                   a.tabela.isEmpty() ? a.lado : a.tabela,
                                   a.controle,
                                   a.campo,
                                   a.valor,
                                   a.problema};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(umaLinha(celulas[c]));
            // The whole text on hover: the problem and the value are often longer than the cell.
            item->setToolTip(celulas[c]);
            tblAchados->setItem(i, c, item);
        }
    }
    // Each of the first five columns is first sized to its contents. It is then clamped between
    // its heading width plus 34 pixels and 160 pixels, and the last column stretches. For example,
    // content 300 wide with a 50-pixel heading ends at 160.
    tblAchados->resizeColumnsToContents();
    // Room for the header and its sort arrow; long values are read in their tooltip.
    for (int c = 0; c < 5; ++c)
        tblAchados->setColumnWidth(
            c, std::clamp(tblAchados->columnWidth(c),
                          tblAchados->horizontalHeader()->fontMetrics().horizontalAdvance(
                              tblAchados->horizontalHeaderItem(c)->text()) + 34,
                          160));
    tblAchados->horizontalHeader()->setStretchLastSection(true);
    // Sorting is switched on only after every item is placed, so rows do not reorder while they
    // are filled. It changes only the display order; m_achados keeps its original order.
    tblAchados->setSortingEnabled(true);
    tblAchados->horizontalHeader()->setSortIndicatorShown(true);

    btnSalvar = new QPushButton(QStringLiteral("&Salvar relatório…"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setDefault(true);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(btnSalvar);
    linhaBotoes->addWidget(btnFechar);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(lblResultado);
    pgsPaginas->addTab(tblAchados, QStringLiteral("&Achados"));
    coluna->addWidget(pgsPaginas);
    coluna->addLayout(linhaBotoes);
    // Wide enough for the table's columns, no larger than the screen it opens on.
    ajustaATela(this, QSize(900, 420));
}

void TDialogoVerificacao::btnSalvarClick()
{
    // A set escolheArquivo supplies the path in place of the file dialog.
    const QString arquivo = escolheArquivo ? escolheArquivo(this) : escolheArquivoPorDialogo(this);
    if (arquivo.isEmpty())
        return;
    bool gravou = false;
    // RelatorioCsv::grava returns the sentence to show, and gravou decides whether it goes out as
    // information or as an error.
    const QString frase = RelatorioCsv::grava(arquivo, m_achados, destino, QString(), &gravou);
    if (gravou)
        Platform::messages().information(frase);
    else
        Platform::messages().error(frase);
}

// Saving proposes mapa-referencias.csv and adds the csv suffix; opening accepts only an existing
// file. Cancelling gives an empty string.
QString TDialogoVerificacao::escolheMapaPorDialogo(QWidget* pai, bool salvar)
{
    QFileDialog dialogo(pai, salvar ? QStringLiteral("Salvar mapa de referências") : QStringLiteral("Abrir mapa de referências"),
                        QDir::homePath(), QStringLiteral("*.csv"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (salvar) {
        dialogo.setDefaultSuffix(QStringLiteral("csv"));
        dialogo.selectFile(QStringLiteral("mapa-referencias.csv"));
    } else {
        dialogo.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().first();
}

namespace {
// A choice's data: the existing row's code, name and state; none for "criar nova".
QStringList dadosDe(const ReferenciasNovas::Candidata& c) { return {c.codigo, c.nome, c.estado}; }
// A choice's text is the code, a dash and the name, followed by the state in parentheses only when
// the state is non-empty.
QString textoDe(const QString& codigo, const QString& nome, const QString& estado)
{
    return codigo + QStringLiteral(" – ") + nome + (estado.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(estado));
}
// Text of the last entry in every combo. Its data is an empty list, which is how atualizaMapa
// tells "criar" from "usar".
const QString kCriarNova = QStringLiteral("criar nova");
}  // namespace

// Gives null before mostraReferencias has built the table, and for a cell without a combo.
QComboBox* TDialogoVerificacao::escolha(int linha) const
{
    return tblReferencias ? qobject_cast<QComboBox*>(tblReferencias->cellWidget(linha, kColunaEscolha)) : nullptr;
}

// Each call adds another tab to pgsPaginas and replaces tblReferencias with the new table.
void TDialogoVerificacao::mostraReferencias(std::vector<ReferenciasNovas::Nova> novas,
                                            std::shared_ptr<MapaReferencias> mapa, const MapaReferencias* anterior)
{
    m_novas = std::move(novas);
    m_mapa = std::move(mapa);
    // atualizaMapa pairs line i of m_base with the combo of row i, so this map must list the new
    // references in m_novas's order.
    m_base = MapaReferencias::daVerificacao(m_novas);

    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("pgReferencias"));
    lblReferencias = new QLabel(pagina);
    lblReferencias->setObjectName(QStringLiteral("lblReferencias"));
    lblReferencias->setWordWrap(true);
    lblReferencias->setText(
        m_novas.empty()
            ? QStringLiteral("A conversão não criaria nenhuma referência nova.")
            : QStringLiteral("A conversão criaria %1 referência(s) nova(s). Escolha, para cada grafia, a linha "
                             "existente que ela quer dizer ou \"criar nova\"; \"Converter\" usa estas escolhas.")
                  .arg(m_novas.size()));

    const int n = static_cast<int>(m_novas.size());
    tblReferencias = new QTableWidget(n, 6, pagina);
    tblReferencias->setObjectName(QStringLiteral("tblReferencias"));
    tblReferencias->setHorizontalHeaderLabels({QStringLiteral("tabela"), QStringLiteral("grafia"), QStringLiteral("UF"),
                                               QStringLiteral("linhas"), QStringLiteral("escolha"), QStringLiteral("motivo")});
    tblReferencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblReferencias->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblReferencias->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the buttons; arrows move between lines, and F2, Enter or the space
    // bar open the line's choice.
    tblReferencias->setTabKeyNavigation(false);
    tblReferencias->verticalHeader()->setVisible(false);
    tblReferencias->setWordWrap(false);
    // The filter sends F2, space and Enter pressed on the table to the current row's combo.
    tblReferencias->installEventFilter(this);
    for (int i = 0; i < n; ++i) {
        const ReferenciasNovas::Nova& r = m_novas[static_cast<size_t>(i)];
        QStringList usos;
        for (const auto& [tabela, controle] : r.primeiras)
            usos.append(tabela + QLatin1Char(' ') + controle);
        // The escolha column holds a combo widget instead of an item, so its slot in this array
        // stays empty.
        const QString celulas[] = {r.tabela, r.grafia, r.uf, QString::number(r.linhas), QString(), r.motivo};
        for (int c = 0; c < 6; ++c) {
            if (c == kColunaEscolha)
                continue;
            auto* item = new QTableWidgetItem(umaLinha(celulas[c]));
            // The linhas column's tooltip lists where the reference is used, as table and CONTROLE
            // pairs; the other columns show their full text.
            item->setToolTip(c == 3 && !usos.isEmpty() ? QStringLiteral("Usada por ") + usos.join(QStringLiteral(", "))
                                                       : celulas[c]);
            tblReferencias->setItem(i, c, item);
        }
        // The combo has no parent here; setCellWidget gives the table ownership.
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("cbxEscolha%1").arg(i));
        // Reached from its line (F2, Enter, space) and by the mouse; Tab does not walk every line.
        combo->setFocusPolicy(Qt::ClickFocus);
        for (const ReferenciasNovas::Candidata& c : r.candidatas) {
            combo->addItem(textoDe(c.codigo, c.nome, c.estado), dadosDe(c));
            combo->setItemData(combo->count() - 1, c.motivo, Qt::ToolTipRole);
        }
        // "criar nova" is always the last item, so count() - 1 selects creation throughout this
        // file.
        combo->addItem(kCriarNova, QStringList());
        combo->setItemData(combo->count() - 1, QStringLiteral("A conversão cria a linha nova com esta grafia."),
                           Qt::ToolTipRole);
        // The proposal is the starting choice; several equally good rows are listed, none chosen.
        combo->setCurrentIndex(r.proposta() ? 0 : combo->count() - 1);
        combo->setAccessibleName(QStringLiteral("Escolha para %1").arg(r.grafia));
        tblReferencias->setCellWidget(i, kColunaEscolha, combo);
        // Any change of this combo rewrites the whole shared map.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { atualizaMapa(); });
    }
    tblReferencias->resizeColumnsToContents();
    // Every column except escolha is capped at 220 pixels, which keeps room for the combo; long
    // texts can be read in tooltips.
    for (int c = 0; c < 6; ++c)
        if (c != kColunaEscolha)
            tblReferencias->setColumnWidth(c, std::min(tblReferencias->columnWidth(c), 220));
    tblReferencias->horizontalHeader()->setStretchLastSection(true);
    // Starting on the grafia column of the first line gives F2, Enter and space a current row at
    // once.
    if (n > 0)
        tblReferencias->setCurrentCell(0, 1);

    btnSalvarMapa = new QPushButton(QStringLiteral("Salvar &mapa…"), pagina);
    btnSalvarMapa->setObjectName(QStringLiteral("btnSalvarMapa"));
    btnAbrirMapa = new QPushButton(QStringLiteral("A&brir mapa…"), pagina);
    btnAbrirMapa->setObjectName(QStringLiteral("btnAbrirMapa"));
    for (QPushButton* b : {btnSalvarMapa, btnAbrirMapa})
        b->setAutoDefault(false);
    connect(btnSalvarMapa, &QPushButton::clicked, this, [this] { btnSalvarMapaClick(); });
    connect(btnAbrirMapa, &QPushButton::clicked, this, [this] { btnAbrirMapaClick(); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvarMapa);
    botoes->addWidget(btnAbrirMapa);
    auto* coluna = new QVBoxLayout(pagina);
    coluna->addWidget(lblReferencias);
    coluna->addWidget(tblReferencias);
    coluna->addLayout(botoes);
    pgsPaginas->addTab(pagina, QStringLiteral("&Referências novas"));
    setTabOrder(tblReferencias, btnSalvarMapa);
    setTabOrder(btnSalvarMapa, btnAbrirMapa);

    // A previous map is applied before the first atualizaMapa, so the shared map starts from the
    // restored choices.
    if (anterior)
        aplica(*anterior);
    atualizaMapa();
}

void TDialogoVerificacao::aplica(const MapaReferencias& mapa)
{
    // usadas is compared by address with copia.linhas(), so the lines found here and the lines
    // walked below must both come from this one local copy.
    MapaReferencias copia = mapa;
    std::set<const MapaReferencias::Linha*> usadas;
    for (int i = 0; i < static_cast<int>(m_novas.size()); ++i) {
        const ReferenciasNovas::Nova& r = m_novas[static_cast<size_t>(i)];
        const MapaReferencias::Linha* l = copia.busca(r.tabela, r.grafia, r.uf);
        if (!l)
            continue;
        usadas.insert(l);
        QComboBox* combo = escolha(i);
        // Blocking signals stops each combo change from rebuilding the map; the callers run
        // atualizaMapa afterwards.
        const QSignalBlocker bloqueio(combo);
        // Any decision other than "usar" selects "criar nova".
        if (l->decisao != QLatin1String("usar")) {
            combo->setCurrentIndex(combo->count() - 1);
            continue;
        }
        int indice = -1;
        // The match is by code only, the first element of a candidate's data; "criar nova" has
        // empty data and never matches.
        for (int k = 0; k < combo->count() && indice < 0; ++k) {
            const QStringList d = combo->itemData(k).toStringList();
            if (!d.isEmpty() && d[0] == l->codigo)
                indice = k;
        }
        // A row the proposals did not find but the operator chose in the file.
        if (indice < 0) {
            // The row is inserted just before "criar nova", so creation stays last; it is shown
            // without a state.
            combo->insertItem(combo->count() - 1, textoDe(l->codigo, l->nome, QString()),
                              QStringList{l->codigo, l->nome, QString()});
            combo->setItemData(combo->count() - 2, l->motivo, Qt::ToolTipRole);
            indice = combo->count() - 2;
        }
        combo->setCurrentIndex(indice);
    }
    // File lines that match no current reference are kept unchanged and added after the choices by
    // atualizaMapa, so saving the map keeps them.
    m_outras.clear();
    for (const MapaReferencias::Linha& l : copia.linhas())
        if (!usadas.count(&l))
            m_outras.push_back(l);
}

void TDialogoVerificacao::atualizaMapa()
{
    // With a null shared map, nothing is recorded.
    if (!m_mapa)
        return;
    std::vector<MapaReferencias::Linha> linhas = m_base.linhas();
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        MapaReferencias::Linha& l = linhas[static_cast<size_t>(i)];
        // Line i takes the choice of table row i; empty data means creation.
        const QStringList d = escolha(i)->currentData().toStringList();
        l.decisao = d.isEmpty() ? QStringLiteral("criar") : QStringLiteral("usar");
        l.codigo = d.value(0);
        l.nome = d.value(1);
        // A chosen candidate gives "usar" with its code, name and state, while "criar nova" gives
        // "criar" with all three empty.
        l.estadoDoCodigo = d.value(2);
    }
    linhas.insert(linhas.end(), m_outras.begin(), m_outras.end());
    // Replaces the lines of the map shared with the caller, so the caller sees the choices without
    // further calls.
    m_mapa->linhas() = std::move(linhas);
}

void TDialogoVerificacao::btnSalvarMapaClick()
{
    const QString arquivo = escolheMapa ? escolheMapa(this, true) : escolheMapaPorDialogo(this, true);
    if (arquivo.isEmpty())
        return;
    bool gravou = false;
    // grava returns the sentence to show and sets gravou, which picks information or error.
    const QString frase = m_mapa->grava(arquivo, destino, &gravou);
    if (gravou)
        Platform::messages().information(frase);
    else
        Platform::messages().error(frase);
}

void TDialogoVerificacao::btnAbrirMapaClick()
{
    const QString arquivo = escolheMapa ? escolheMapa(this, false) : escolheMapaPorDialogo(this, false);
    if (arquivo.isEmpty())
        return;
    // A file refused whole changes no choice.
    try {
        // When le throws AppError, aplica never runs, so the choices and m_outras stay as they
        // were.
        aplica(MapaReferencias::le(arquivo));
    } catch (const AppError& e) {
        Platform::messages().error(e.message());
        return;
    }
    // The map is rebuilt only after a successful read, because aplica changed the combos with
    // their signals blocked.
    atualizaMapa();
}

bool TDialogoVerificacao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == tblReferencias && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        QComboBox* combo = escolha(tblReferencias->currentRow());
        // Only when the current row has a combo does one of these keys open its list. Returning
        // true keeps the key from going any further.
        if (combo && (tecla == Qt::Key_F2 || tecla == Qt::Key_Space || tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            combo->setFocus(Qt::OtherFocusReason);
            combo->showPopup();
            return true;
        }
    }
    // Other keys and other objects take the normal path.
    return QDialog::eventFilter(objeto, evento);
}
