#include "app/gui/TDialogoVerificacao.h"
#include "app/gui/PlataformaQt.h"
#include "app/verificacao/RelatorioCsv.h"
#include "platform/Platform.h"
#include <QDialogButtonBox>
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
QString umaLinha(QString t)
{
    t.replace(QChar(13), QLatin1Char(' '));
    t.replace(QChar(10), QLatin1Char(' '));
    return t;
}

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

    const auto erros = std::count_if(m_achados.begin(), m_achados.end(), [](const auto& a) { return a.erro; });
    lblResultado = new QLabel(this);
    lblResultado->setObjectName(QStringLiteral("lblResultado"));
    lblResultado->setFont(fontePadrao(11, true));
    lblResultado->setText(
        (erros > 0 ? QStringLiteral("A conversão falharia ou gravaria valores errados.")
                   : QStringLiteral("Nenhum problema encontrado.")) +
        QStringLiteral(" %1 erro(s), %2 aviso(s).").arg(erros).arg(static_cast<qint64>(m_achados.size()) - erros));

    tblAchados = new QTableWidget(static_cast<int>(m_achados.size()), 6, this);
    tblAchados->setObjectName(QStringLiteral("tblAchados"));
    tblAchados->setHorizontalHeaderLabels({QStringLiteral("nível"), QStringLiteral("tabela"), QStringLiteral("CONTROLE"),
                                           QStringLiteral("campo"), QStringLiteral("valor"), QStringLiteral("problema")});
    tblAchados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblAchados->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblAchados->verticalHeader()->setVisible(false);
    tblAchados->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() + 6);
    tblAchados->setWordWrap(false);
    // Tab leaves the table for the buttons; the arrows move between its cells.
    tblAchados->setTabKeyNavigation(false);
    for (int i = 0; i < static_cast<int>(m_achados.size()); ++i) {
        const Achado& a = m_achados[static_cast<size_t>(i)];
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
    tblAchados->resizeColumnsToContents();
    // Room for the header and its sort arrow; long values are read in their tooltip.
    for (int c = 0; c < 5; ++c)
        tblAchados->setColumnWidth(
            c, std::clamp(tblAchados->columnWidth(c),
                          tblAchados->horizontalHeader()->fontMetrics().horizontalAdvance(
                              tblAchados->horizontalHeaderItem(c)->text()) + 34,
                          160));
    tblAchados->horizontalHeader()->setStretchLastSection(true);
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
    coluna->addWidget(tblAchados);
    coluna->addLayout(linhaBotoes);
    // Wide enough for the table's columns, no larger than the screen it opens on.
    ajustaATela(this, QSize(900, 420));
}

void TDialogoVerificacao::btnSalvarClick()
{
    const QString arquivo = escolheArquivo ? escolheArquivo(this) : escolheArquivoPorDialogo(this);
    if (arquivo.isEmpty())
        return;
    bool gravou = false;
    const QString frase = RelatorioCsv::grava(arquivo, m_achados, destino, QString(), &gravou);
    if (gravou)
        Platform::messages().information(frase);
    else
        Platform::messages().error(frase);
}
