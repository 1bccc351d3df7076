/*
 * Builds the modal confirmation shown before a conversion from a PlanoConversao. It lists the
 * target file, the groups, and a read-only table of the tables that will be emptied with their
 * current row counts. A note says whether a copy of the file is made first. Converter accepts and
 * Cancelar rejects, so the caller reads the answer from exec.
 */
#include "app/gui/TDialogoConfirmacao.h"
#include "app/gui/PlataformaQt.h"
#include <utility>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TDialogoConfirmacao::TDialogoConfirmacao(const PlanoConversao& plano, QWidget* pai) : QDialog(pai), m_plano(plano)
{
    setObjectName(QStringLiteral("dlgConfirmacao"));
    setWindowTitle(QStringLiteral("Confirmar conversão"));
    setFont(fontePadrao());

    lblPergunta = rotulo(this, "lblPergunta",
                         QStringLiteral("Converter agora? As tabelas abaixo serão esvaziadas e gravadas de novo "
                                        "com os dados da origem."));
    lblPergunta->setFont(fontePadrao(11, true));
    lblArquivo = rotulo(this, "lblArquivo", plano.destino);
    lblGrupos = rotulo(this, "lblGrupos", plano.grupos.join(QStringLiteral(", ")));

    // One row per entry of plano.tabelas; an empty list leaves only the header row.
    tblTabelas = new QTableWidget(static_cast<int>(plano.tabelas.size()), 3, this);
    tblTabelas->setObjectName(QStringLiteral("tblTabelas"));
    tblTabelas->setHorizontalHeaderLabels(
        {QStringLiteral("tabela"), QStringLiteral("grupo"), QStringLiteral("linhas agora")});
    tblTabelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblTabelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the buttons: arrows move inside it.
    tblTabelas->setTabKeyNavigation(false);
    tblTabelas->verticalHeader()->setVisible(false);
    // The row height is the dialog font's line spacing plus 6 pixels, set before the rows are
    // filled and reused below for the table's height.
    tblTabelas->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() + 6);
    for (int i = 0; i < static_cast<int>(plano.tabelas.size()); ++i) {
        const PlanoConversao::Tabela& t = plano.tabelas[static_cast<size_t>(i)];
        tblTabelas->setItem(i, 0, new QTableWidgetItem(t.nome));
        tblTabelas->setItem(i, 1, new QTableWidgetItem(t.grupo));
        auto* linhas = new QTableWidgetItem(PlanoConversao::textoLinhas(t.linhas));
        linhas->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tblTabelas->setItem(i, 2, linhas);
    }
    tblTabelas->resizeColumnsToContents();
    tblTabelas->horizontalHeader()->setStretchLastSection(true);
    // As tall as its rows, up to a few: five groups have six tables.
    const int altura = tblTabelas->horizontalHeader()->sizeHint().height() +
                       tblTabelas->verticalHeader()->defaultSectionSize() * std::max(1, tblTabelas->rowCount()) +
                       2 * tblTabelas->frameWidth();
    // The minimum is the full height, capped at four row heights that leave out the header.
    // Example: header 24, row 20, frame 1, six tables gives 24+120+2=146, capped to 80, so about
    // three rows show at minimum and the rest scroll. With no rows, one row is still counted.
    tblTabelas->setMinimumHeight(std::min(altura, 4 * tblTabelas->verticalHeader()->defaultSectionSize()));
    tblTabelas->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // The & with the buddy lets Alt+T move focus into the table.
    lblTabelas = new QLabel(QStringLiteral("&Tabelas que serão esvaziadas:"), this);
    lblTabelas->setObjectName(QStringLiteral("lblTabelas"));
    lblTabelas->setBuddy(tblTabelas);

    // The size uses Brazilian Portuguese conventions whatever the machine's locale; %2 is
    // plano.modeloCopia as given.
    lblCopia = rotulo(this, "lblCopia",
                      plano.semCopia
                          ? QStringLiteral("Nenhuma cópia do arquivo será feita: se a conversão falhar, o que já tiver "
                                           "sido gravado fica no arquivo.")
                          : QStringLiteral("Antes de gravar, uma cópia do arquivo (%1) será feita em %2; se a conversão "
                                           "falhar ou for interrompida, o arquivo volta a ser como é agora.")
                                .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(plano.tamanhoArquivo),
                                     plano.modeloCopia));

    btnConverter = new QPushButton(QStringLiteral("&Converter"), this);
    btnConverter->setObjectName(QStringLiteral("btnConverter"));
    // Enter converts even while Cancelar has focus, because Cancelar is kept from becoming the
    // default button.
    btnConverter->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    connect(btnConverter, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Each on a row of its own, the caption before it: a long path wraps whole (in a form's
    // field it was cut after its first line).
    auto* formulario = new QVBoxLayout;
    // Each pair holds a caption and an already-built label. The caption is top-aligned so it stays
    // by the first line of a wrapped value.
    for (const auto& [titulo, valor] : {std::pair{QStringLiteral("Arquivo:"), lblArquivo},
                                        std::pair{QStringLiteral("Grupos:"), lblGrupos}}) {
        auto* linha = new QHBoxLayout;
        auto* legenda = new QLabel(titulo, this);
        legenda->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        linha->addWidget(legenda, 0, Qt::AlignTop);
        linha->addWidget(valor, 1);
        formulario->addLayout(linha);
    }
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(btnConverter);
    linhaBotoes->addWidget(btnCancelar);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(lblPergunta);
    coluna->addLayout(formulario);
    coluna->addWidget(lblTabelas);
    // Stretch 1: any extra height goes to the table.
    coluna->addWidget(tblTabelas, 1);
    coluna->addWidget(lblCopia);
    coluna->addLayout(linhaBotoes);

    // Tab runs Converter, Cancelar, then the table; the mouse-selectable labels take no focus.
    setTabOrder(btnConverter, btnCancelar);
    setTabOrder(btnCancelar, tblTabelas);
    btnConverter->setFocus();
    // The dialog asks for 560 wide and the layout's height, both capped to the screen's free room,
    // and is never smaller than the minimum size hint unless that exceeds the cap.
    ajustaATela(this, QSize(560, sizeHint().height()));
}
