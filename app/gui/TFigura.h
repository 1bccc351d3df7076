#pragma once
#include <QPixmap>
#include <QWidget>

// A picture scaled to the widget's size, keeping its proportions.
class TFigura : public QWidget {
    Q_OBJECT
public:
    explicit TFigura(const QString& arquivo, QWidget* parent = nullptr);
    const QPixmap& imagem() const { return m_imagem; }
    // The pictures are drawn at twice the size they take on a screen of scale 1.
    QSize sizeHint() const override { return m_imagem.isNull() ? QSize(0, 0) : m_imagem.size() / 2; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_imagem;
};
