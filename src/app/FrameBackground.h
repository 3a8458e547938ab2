#pragma once
// The frame's background: a quiet gradient with the program's heart drawn
// large and faint in the middle, behind every window.

#include <QMdiArea>
#include <QSvgRenderer>

namespace kelvora::app {

class FrameBackground final : public QMdiArea {
    Q_OBJECT
public:
    explicit FrameBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_logo;
};

} // namespace kelvora::app
