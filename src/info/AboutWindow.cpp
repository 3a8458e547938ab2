#include "info/AboutWindow.h"

#include "ui/DialogUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace kelvora::info {

const QString AboutWindow::VersionText = QStringLiteral("Kelvora Version 1.0.2");

AboutWindow::AboutWindow(ui::WindowContext& context, QWidget* parent)
    : InfoWindow(context,
                 {QStringLiteral("aboutWindow"), QStringLiteral("about"),
                  QStringLiteral("About Kelvora..."), 227, 118,
                  // The version belongs to the series' page of the help.
                  QStringLiteral("Tamberly Series")},
                 parent) {
    const QFont f = font();
    const auto units = [&f](int x, int y, int w, int h) {
        return QRect(ui::dialogUnitsAcross(x, f), ui::dialogUnitsDown(y, f),
                     ui::dialogUnitsAcross(w, f), ui::dialogUnitsDown(h, f));
    };

    // The program's own picture fills the space above the version line.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("aboutPictureLabel"));
        picture->setAccessibleName(QStringLiteral("Kelvora"));
        const QRect area = units(14, 10, 199, 84);
        const int side = qMin(area.width(), area.height());
        picture->setPixmap(icon.pixmap(QSize(side, side)));
        picture->setAlignment(Qt::AlignCenter);
        picture->setGeometry(area);
    }

    auto* version = new QLabel(VersionText, this);
    version->setObjectName(QStringLiteral("aboutVersionLabel"));
    version->setAccessibleName(VersionText);
    version->setTextFormat(Qt::PlainText);
    // Level with the middle of the Close button beside it.
    version->setGeometry(units(14, 103, 160, 8));
    version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QPushButton* close = makeButton(QStringLiteral("Close"), QStringLiteral("aboutCloseButton"),
                                    QStringLiteral("Close this window"));
    close->setGeometry(units(179, 100, 36, 14));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    addHiddenOkButton(QStringLiteral("aboutOkButton"));
    finishOpening();
}

} // namespace kelvora::info
