#pragma once
// What the exchange windows build alike: labelled controls with their
// object and accessible names, a file name with its Browse button, and
// where the household's files are offered by default.

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvora::exchange {

QLabel* makeLabel(QWidget* parent, const QString& text, const QString& objectName);
// A combo box named after its prompt.
QComboBox* makeCombo(QWidget* parent, const QString& prompt, const QString& objectName);
QLineEdit* makeEdit(QWidget* parent, const QString& prompt, const QString& objectName);

// A file name entry with a Browse button in a grid row: the button opens a
// file dialog that fills the entry. `save` chooses a file to write.
struct FileRow {
    QLineEdit* edit;
    QPushButton* browse;
};
FileRow addFileRow(QGridLayout* grid, int row, QWidget* parent, const QString& prompt,
                   const QString& stem, const QString& dialogTitle, const QString& filter,
                   bool save);

// The user's documents folder (the working folder when there is none).
QString documentsFolder();

void showHelpTopic(const QString& topic);

} // namespace kelvora::exchange
