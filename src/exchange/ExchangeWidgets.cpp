/*
 * Helpers the exchange windows share to build their controls. Labels, combo boxes and edits get an
 * object name and an accessible name; the accessible name comes from the prompt with the mnemonic
 * ampersand and the final colon removed. addFileRow places a label, an edit and a Browse button in
 * one grid row, and the file dialog it opens writes the choice back into the edit. documentsFolder
 * picks the default folder for files, and showHelpTopic opens help when the app provides it.
 */
#include "exchange/ExchangeWidgets.h"

#include "platform/Help.h"
#include "ui/AppState.h"
#include "ui/StatusTexts.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace kelvora::exchange {

namespace {
// For example, "&File:" becomes "File". Only a single final colon is removed.
QString plain(const QString& prompt) {
    QString text = prompt;
    text.remove(u'&');
    if (text.endsWith(u':'))
        text.chop(1);
    return text;
}
} // namespace

QLabel* makeLabel(QWidget* parent, const QString& text, const QString& objectName) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAccessibleName(plain(text));
    // Plain text format keeps file names and error texts from being read as rich text markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QComboBox* makeCombo(QWidget* parent, const QString& prompt, const QString& objectName) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setAccessibleName(plain(prompt));
    return combo;
}

QLineEdit* makeEdit(QWidget* parent, const QString& prompt, const QString& objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(plain(prompt));
    return edit;
}

FileRow addFileRow(QGridLayout* grid, int row, QWidget* parent, const QString& prompt,
                   const QString& stem, const QString& dialogTitle, const QString& filter,
                   bool save) {
    QLabel* label = makeLabel(parent, prompt, stem + QStringLiteral("Label"));
    QLineEdit* edit = makeEdit(parent, prompt, stem + QStringLiteral("Edit"));
    // The buddy makes the prompt's & mnemonic move the focus to the edit.
    label->setBuddy(edit);
    QPushButton* browse =
        ui::makeButton(parent, QStringLiteral("&Browse..."), QStringLiteral("Choose the file"),
                       (stem + QStringLiteral("BrowseButton")).toLatin1().constData());
    QObject::connect(browse, &QPushButton::clicked, parent, [=] {
        // A new dialog is made on each click, starting from the edit's current text.
        // WA_DeleteOnClose frees it once closed, and open() returns at once rather than blocking.
        auto* dialog = new QFileDialog(parent, dialogTitle, edit->text());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving lets the user name a file that does not exist yet; opening accepts only existing
        // files.
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog->setNameFilter(filter);
        QObject::connect(dialog, &QFileDialog::fileSelected, edit, [edit](const QString& name) {
            edit->setText(QDir::toNativeSeparators(name));
            // Emitted by hand because setText does not emit it, so listeners such as
            // RestoreWindow's check react to a chosen file.
            emit edit->editingFinished();
        });
        dialog->open();
    });
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(browse, row, 2);
    return {.edit = edit, .browse = browse};
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the working folder when the documents location is unknown or missing.
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::currentPath();
}

void showHelpTopic(const QString& topic) {
    // Does nothing when there is no app state or it has no help.
    if (ui::AppState* state = ui::AppState::instance())
        if (platform::Help* help = state->help())
            help->showTopic(topic);
}

} // namespace kelvora::exchange
