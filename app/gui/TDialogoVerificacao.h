#pragma once
#include "app/verificacao/Achado.h"
#include "app/verificacao/MapaReferencias.h"
#include "app/verificacao/ReferenciasNovas.h"
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// Every finding of the check in one sortable table, and the runner's CSV report on request; on
// a second page, the reference rows a run would create, each with the operator's choice (the
// proposal, another candidate, or a new row), which "Converter" then takes as its map.
class TDialogoVerificacao : public QDialog {
    Q_OBJECT
public:
    TDialogoVerificacao(std::vector<Achado> achados, QWidget* pai = nullptr);

    QLabel* lblResultado;
    QTableWidget* tblAchados;
    QPushButton* btnSalvar;
    QPushButton* btnFechar;
    QTabWidget* pgsPaginas;
    // "Referências novas": one line per spelling, its choice in the column kColunaEscolha.
    QTableWidget* tblReferencias = nullptr;
    QLabel* lblReferencias = nullptr;
    QPushButton* btnSalvarMapa = nullptr;
    QPushButton* btnAbrirMapa = nullptr;
    static constexpr int kColunaEscolha = 4;
    QComboBox* escolha(int linha) const;

    // Fills the page with the check's references. `mapa` receives the choices as they change
    // (the window's run uses it); `anterior`, a map opened before, gives the starting choice of
    // each spelling it holds, and its other lines are kept.
    void mostraReferencias(std::vector<ReferenciasNovas::Nova> novas, std::shared_ptr<MapaReferencias> mapa,
                           const MapaReferencias* anterior = nullptr);

    // Where "Salvar relatório…" writes; empty when cancelled. The save dialog unless replaced
    // (tests answer without a modal dialog).
    std::function<QString(QWidget* pai)> escolheArquivo;
    // Where "Salvar mapa…" writes and what "Abrir mapa…" reads (salvar: true for the first);
    // empty when cancelled. The file dialog unless replaced.
    std::function<QString(QWidget* pai, bool salvar)> escolheMapa;
    // The target checked: the report is never written over it, its marker or its copies.
    QString destino;

    void btnSalvarClick();
    void btnSalvarMapaClick();
    void btnAbrirMapaClick();

    // The map file's dialog, shared with the window's "Abrir mapa…".
    static QString escolheMapaPorDialogo(QWidget* pai, bool salvar);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Sets each line's choice from the map's line for its spelling; lines of the map for no
    // spelling on the page are kept as they are.
    void aplica(const MapaReferencias& mapa);
    void atualizaMapa();
    std::vector<Achado> m_achados;
    std::vector<ReferenciasNovas::Nova> m_novas;
    MapaReferencias m_base;  // the check's map: one line per spelling on the page
    std::vector<MapaReferencias::Linha> m_outras;
    std::shared_ptr<MapaReferencias> m_mapa;
};
