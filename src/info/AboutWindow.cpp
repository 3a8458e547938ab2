#include "info/AboutWindow.h"

#include "platform/Clipboard.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvora::info {

const QString AboutWindow::VersionText = QStringLiteral("Kelvora Version 1.0.2");
const QString AboutWindow::DataFolderPrompt = QStringLiteral("&Data folder:");

QString AboutWindow::dataFolder() {
    // The program works in its data folder: start-up makes it the working
    // folder, and every data file and Formats.ini is named from there.
    return QDir::toNativeSeparators(QDir::currentPath());
}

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
        const QRect area = units(14, 4, 199, 62);
        const int side = qMin(area.width(), area.height());
        picture->setPixmap(icon.pixmap(QSize(side, side)));
        picture->setAlignment(Qt::AlignCenter);
        picture->setGeometry(area);
    }

    // Where the household's records are, for a backup or another computer:
    // shown whole (the line scrolls) and copied with one press.
    auto* prompt = new QLabel(DataFolderPrompt, this);
    prompt->setObjectName(QStringLiteral("aboutDataFolderLabel"));
    prompt->setAccessibleName(QString(DataFolderPrompt).remove(QLatin1Char('&')));
    prompt->setGeometry(units(14, 70, 199, 8));
    auto* folder = new QLineEdit(dataFolder(), this);
    folder->setObjectName(QStringLiteral("aboutDataFolderEdit"));
    folder->setAccessibleName(
        QString(DataFolderPrompt).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    folder->setReadOnly(true);
    folder->setToolTip(folder->text());
    folder->setGeometry(units(14, 80, 150, 13));
    prompt->setBuddy(folder);
    QPushButton* copy =
        makeButton(QStringLiteral("Copy &Path"), QStringLiteral("aboutCopyPathButton"),
                   QStringLiteral("Put the data folder's path on the clipboard"));
    copy->setGeometry(units(169, 79, 46, 14));
    connect(copy, &QPushButton::clicked, this, [path = folder->text()] {
        if (ui::AppState* state = ui::AppState::instance())
            if (platform::Clipboard* clipboard = state->clipboard())
                clipboard->setText(path);
    });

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
