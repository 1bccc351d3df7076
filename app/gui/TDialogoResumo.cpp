/*
 * Builds the after-run summary dialog from a Dados bundle. It shows a read-only table with one row
 * per converted group, labels for the account's trailing lines, the run's time and the removed
 * copies, and the target copy with a button that opens its folder. The static situacao turns each
 * group's end state into words, and the table uses that text. The first failed group becomes the
 * table's current cell, and resizeEvent scrolls back to it whenever the dialog changes size. The
 * constructor sets abreEndereco, which can be replaced afterwards because the click handler reads
 * it on every click.
 */
#include "app/gui/TDialogoResumo.h"
#include "app/gui/PlataformaQt.h"
#include "entities/GruposConversao.h"
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// With autoDefault off, a focused button does not take Enter, so Enter goes to btnFechar, the one
// made default.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// Top alignment keeps a one-line cell level with the first line of a wrapped neighbour; figures
// align right.
QTableWidgetItem* celula(const QString& texto, bool numero = false)
{
    auto* c = new QTableWidgetItem(texto);
    if (numero)
        c->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
    else
        c->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    return c;
}

// A negative count marks a figure that could not be read: -1 shows "?", while 0 shows "0".
QString linhasOuInterrogacao(qint64 n)
{
    return n < 0 ? QStringLiteral("?") : QString::number(n);
}
}  // namespace

// The record named is the one after the last converted row, so linhasConvertidas 2 reports record
// 3. The checks run in order (not executed, then failed and interrupted, then failed), so a group
// that failed because it was interrupted reads "interrompido" and not "FALHOU".
QString TDialogoResumo::situacao(const ResumoConversao::Grupo& r)
{
    if (!r.executado)
        return QStringLiteral("não executado");
    if (r.falhou && r.interrompido)
        return QStringLiteral("interrompido no registro %1").arg(r.linhasConvertidas + 1);
    if (r.falhou)
        return QStringLiteral("FALHOU no registro %1").arg(r.linhasConvertidas + 1) +
               (r.chaveFalha.isEmpty() ? QString() : QStringLiteral(" (CONTROLE %1)").arg(r.chaveFalha));
    return QStringLiteral("concluído");
}

TDialogoResumo::TDialogoResumo(Dados dados, QWidget* pai) : QDialog(pai), m_dados(std::move(dados))
{
    setObjectName(QStringLiteral("dlgResumo"));
    setWindowTitle(QStringLiteral("Resumo da conversão"));
    setFont(fontePadrao());
    setSizeGripEnabled(true);
    abreEndereco = [](const QUrl& endereco) { return QDesktopServices::openUrl(endereco); };

    const std::vector<ResumoConversao::Grupo>& grupos = m_dados.resumo.grupos();
    tblGrupos = new QTableWidget(static_cast<int>(grupos.size()), 6, this);
    tblGrupos->setObjectName(QStringLiteral("tblGrupos"));
    // Headings of two short lines: the columns stay as narrow as their figures.
    tblGrupos->setHorizontalHeaderLabels({QStringLiteral("grupo"), QStringLiteral("origem"),
                                          QStringLiteral("linhas\nna origem"), QStringLiteral("destino:\nlinhas lidas"),
                                          QStringLiteral("segundos"), QStringLiteral("situação")});
    tblGrupos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblGrupos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the buttons: arrows move inside it.
    tblGrupos->setTabKeyNavigation(false);
    tblGrupos->setWordWrap(true);
    tblGrupos->verticalHeader()->setVisible(false);
    for (int i = 0; i < static_cast<int>(grupos.size()); ++i) {
        const ResumoConversao::Grupo& r = grupos[static_cast<size_t>(i)];
        // A key not found in GruposConversao shows its raw key in the name column.
        const GruposConversao::Grupo* g = GruposConversao::busca(r.chave);
        QStringList destino;
        // Each target table gets its own line inside one cell, as its name and its count; a count
        // that could not be read shows "?".
        for (const auto& [tabela, n] : r.linhasDestino)
            destino.append(tabela + QLatin1Char(' ') + linhasOuInterrogacao(n));
        tblGrupos->setItem(i, 0, celula(g ? g->nome : r.chave));
        tblGrupos->setItem(i, 1, celula(r.tabelaOrigem));
        tblGrupos->setItem(i, 2, celula(linhasOuInterrogacao(r.linhasOrigem), true));
        tblGrupos->setItem(i, 3, celula(destino.join(QLatin1Char('\n'))));
        // Seconds with one decimal: 3.456 shows "3.5".
        tblGrupos->setItem(i, 4, celula(QString::number(r.segundos, 'f', 1), true));
        auto* estado = celula(situacao(r));
        // Only a failure that was not an interruption is bold, to match the capitalized FALHOU
        // text.
        if (r.falhou && !r.interrompido) {
            QFont negrito = estado->font();
            negrito.setBold(true);
            estado->setFont(negrito);
        }
        tblGrupos->setItem(i, 5, estado);
    }
    // Names and figures as wide as they are; the target tables and the state share the rest and
    // wrap when the view is narrow, so that no column is pushed out of sight.
    QHeaderView* cabecalho = tblGrupos->horizontalHeader();
    for (const int c : {0, 1, 2, 4})
        cabecalho->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    for (const int c : {3, 5})
        cabecalho->setSectionResizeMode(c, QHeaderView::Stretch);
    // AdjustToContents makes the table's size hint cover every row, so the dialog can open tall
    // enough to show them all.
    tblGrupos->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    tblGrupos->resizeRowsToContents();
    // The group that failed or was stopped is the row to read first: current, and kept in view
    // (resizeEvent) on a screen too small for every row.
    for (int i = 0; i < static_cast<int>(grupos.size()); ++i)
        if (grupos[static_cast<size_t>(i)].falhou) {
            // Only the first failed group becomes current; when no group failed, no row is current
            // and resizeEvent scrolls nothing.
            tblGrupos->setCurrentCell(i, 0);
            break;
        }
    // A narrowed column wraps its text: the rows grow with it.
    connect(tblGrupos->horizontalHeader(), &QHeaderView::sectionResized, tblGrupos,
            [this] { tblGrupos->resizeRowsToContents(); });
    lblGrupos = new QLabel(QStringLiteral("&Grupos convertidos:"), this);
    lblGrupos->setObjectName(QStringLiteral("lblGrupos"));
    lblGrupos->setBuddy(tblGrupos);

    // The lines after the groups' table in the text: references, the texts repaired on reading.
    const QStringList linhas = m_dados.resumo.linhas();
    // Skips the first line and one line per group; the rest goes to lblReferencias. With 4 groups,
    // lines from index 5 onward are shown.
    const QStringList depois = linhas.mid(1 + static_cast<qsizetype>(grupos.size()));
    lblReferencias = rotulo(this, "lblReferencias", depois.join(QLatin1Char('\n')));

    QStringList tempo;
    if (m_dados.restaurado)
        tempo.append(ResumoConversao::textoRestaurado() + QLatin1Char('.'));
    // Total seconds with two decimals: 12.3456 gives "Tempo da conversão: 12.35 s.".
    tempo.append(QStringLiteral("Tempo da conversão: %1 s.").arg(m_dados.segundos, 0, 'f', 2));
    if (!m_dados.copiasRemovidas.isEmpty())
        tempo.append(QStringLiteral("Cópias antigas removidas: ") + m_dados.copiasRemovidas.join(QStringLiteral(", ")) +
                     QLatin1Char('.'));
    lblTempo = rotulo(this, "lblTempo", tempo.join(QLatin1Char('\n')));

    lblCopia = rotulo(this, "lblCopia",
                      m_dados.copia.isEmpty()
                          ? QStringLiteral("Nenhuma cópia do destino foi feita.")
                          : QStringLiteral("Cópia do destino de antes da conversão: ") + m_dados.copia);
    btnAbrirPasta = botao(this, "btnAbrirPasta", QStringLiteral("Abrir &pasta"));
    // With no copy the button stays disabled, so the click handler never works on an empty path.
    btnAbrirPasta->setEnabled(!m_dados.copia.isEmpty());
    connect(btnAbrirPasta, &QPushButton::clicked, this, [this] {
        // The folder is the copy's parent directory, made absolute.
        const QString pasta = QFileInfo(m_dados.copia).absolutePath();
        // When the opener reports failure, the path is appended to the copy label so the operator
        // can find it by hand; each failed click appends the text again.
        if (!abreEndereco(QUrl::fromLocalFile(pasta)))
            lblCopia->setText(lblCopia->text() + QStringLiteral("\nNão foi possível abrir a pasta ") + pasta +
                              QStringLiteral(": abra-a no gerenciador de arquivos."));
    });

    btnCopiar = botao(this, "btnCopiar", QStringLiteral("&Copiar"));
    connect(btnCopiar, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_dados.texto); });
    btnFechar = botao(this, "btnFechar", QStringLiteral("&Fechar"));
    btnFechar->setDefault(true);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* linhaCopia = new QHBoxLayout;
    linhaCopia->addWidget(lblCopia, 1);
    linhaCopia->addWidget(btnAbrirPasta, 0, Qt::AlignTop);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addWidget(btnCopiar);
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(btnFechar);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(lblGrupos);
    coluna->addWidget(tblGrupos, 1);
    coluna->addWidget(lblReferencias);
    coluna->addWidget(lblTempo);
    coluna->addLayout(linhaCopia);
    coluna->addLayout(linhaBotoes);

    // Tab runs from Fechar to Copiar, then Abrir pasta, then the table, starting from Fechar,
    // which gets the first focus.
    setTabOrder(btnFechar, btnCopiar);
    setTabOrder(btnCopiar, btnAbrirPasta);
    setTabOrder(btnAbrirPasta, tblGrupos);
    btnFechar->setFocus();
    // Every row in view where the screen allows; a small screen scrolls the table.
    // At its smallest the table still shows a row of a few lines whole (the failed one).
    tblGrupos->setMinimumHeight(tblGrupos->horizontalHeader()->sizeHint().height() + 4 * fontMetrics().lineSpacing() +
                                12 + 2 * tblGrupos->frameWidth());
    // The dialog asks for at least 720 pixels of width with its natural height.
    ajustaATela(this, QSize(std::max(720, sizeHint().width()), sizeHint().height()));
}

void TDialogoResumo::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, so the viewport already has its new size when the table
    // scrolls.
    QDialog::resizeEvent(event);
    // The view scrolls only when a current item exists; with no failed group it is left where it
    // is.
    if (QTableWidgetItem* atual = tblGrupos->currentItem())
        tblGrupos->scrollToItem(atual);
}
