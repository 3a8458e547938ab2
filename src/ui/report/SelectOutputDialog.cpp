/*
 * "Select an Output" offers PDF or PNG and a file name. accept refuses an empty name, adds the
 * output's extension when the name has none, and asks for a second OK before replacing an existing
 * file. Only then does it call the writer, and the dialog closes only when the writer reports
 * Done. Any other result leaves it open with the reason in the refusal label. Browse opens a save
 * dialog whose choice fills the name, and changing the output rewrites the extension.
 */
#include "ui/report/SelectOutputDialog.h"

#include "ui/report/DialogParts.h"

#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/report/PrintPreview.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kelvora::ui::report {
namespace {

QString extensionOf(SelectOutputDialog::Output output) {
    return output == SelectOutputDialog::Output::Pdf ? QStringLiteral("pdf")
                                                     : QStringLiteral("png");
}

} // namespace

SelectOutputDialog::SelectOutputDialog(const QString& suggestedFile, Writer writer, QWidget* parent)
    : QDialog(parent)
    , m_writer(std::move(writer)) {
    setUpDialog(this, QStringLiteral("selectOutputDialog"), QStringLiteral("Select an Output"));

    auto* outputsLabel = new QLabel(QStringLiteral("&Output:"), this);
    m_outputs = new QListWidget(this);
    m_outputs->setObjectName(QStringLiteral("outputList"));
    m_outputs->setAccessibleName(QStringLiteral("Output"));
    m_outputs->addItem(QStringLiteral("PDF document"));
    m_outputs->addItem(QStringLiteral("PNG images, one per page"));
    // Row 0 is PDF and row 1 is PNG; output and setOutput both rely on this order.
    m_outputs->setCurrentRow(0);
    m_outputs->setMaximumHeight(dialogUnitsDown(30));
    outputsLabel->setBuddy(m_outputs);

    auto* fileLabel = new QLabel(QStringLiteral("&File name:"), this);
    m_file = new QLineEdit(suggestedFile, this);
    m_file->setObjectName(QStringLiteral("fileEdit"));
    m_file->setAccessibleName(QStringLiteral("File name"));
    m_file->setMinimumWidth(dialogUnitsAcross(160));
    fileLabel->setBuddy(m_file);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setToolTip(QStringLiteral("Choose the file"));
    // Keeps the browse button from becoming the default when it takes focus, so Enter stays with
    // OK.
    browse->setAutoDefault(false);

    m_refusal = makeRefusalLabel(this);
    m_refusal->setWordWrap(true);
    const OkCancel buttons = makeOkCancel(this, QStringLiteral("OK"), QStringLiteral("Cancel"));

    connect(m_outputs, &QListWidget::currentRowChanged, this, &SelectOutputDialog::outputChanged);
    connect(browse, &QPushButton::clicked, this, &SelectOutputDialog::browse);

    auto* grid = new QGridLayout(this);
    grid->addWidget(outputsLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_outputs, 0, 1, 1, 2);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(m_file, 1, 1);
    grid->addWidget(browse, 1, 2);
    addRefusalAndButtons(grid, 2, 3, m_refusal, buttons);
    KeyboardNavigation::install(this)->setHelpTopic(PreviewHelpTopic);
}

SelectOutputDialog::Output SelectOutputDialog::output() const {
    // Any row but 1, including no selection (-1), reads as PDF.
    return m_outputs->currentRow() == 1 ? Output::Png : Output::Pdf;
}

QString SelectOutputDialog::fileName() const {
    // Trimmed, so a name of only blanks counts as empty.
    return m_file->text().trimmed();
}

void SelectOutputDialog::setOutput(Output output) {
    m_outputs->setCurrentRow(output == Output::Png ? 1 : 0);
}

void SelectOutputDialog::setFileName(const QString& name) {
    m_file->setText(name);
}

void SelectOutputDialog::outputChanged() {
    // Keep the name, follow the kind of file.
    const QFileInfo info(fileName());
    if (fileName().isEmpty())
        return;
    // Everything before the last dot is kept: "/r/week.1.pdf" becomes "/r/week.1.png". A bare
    // "report.pdf" has the path ".", so it becomes "./report.png".
    m_file->setText(info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') +
                    extensionOf(output()));
}

void SelectOutputDialog::browse() {
    // open() shows the dialog without blocking. WA_DeleteOnClose frees it when it closes, and a
    // chosen file replaces the name through setFileName.
    auto* dialog = new QFileDialog(this, QStringLiteral("Save the Report As"), fileName());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(extensionOf(output()));
    dialog->setNameFilter(output() == Output::Pdf ? QStringLiteral("PDF documents (*.pdf)")
                                                  : QStringLiteral("PNG images (*.png)"));
    connect(dialog, &QFileDialog::fileSelected, this, &SelectOutputDialog::setFileName);
    dialog->open();
}

void SelectOutputDialog::accept() {
    QString name = fileName();
    if (name.isEmpty()) {
        m_refusal->setText(QStringLiteral("Enter the name of the file to write."));
        m_file->setFocus();
        return;
    }
    // "report" becomes "report.pdf" or "report.png"; a name that already has any suffix is left as
    // it is.
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + extensionOf(output());
    // An existing file is replaced only after a second OK on the same name.
    const QFileInfo target(name);
    // For PNG the file checked is the name with "-1.png": "/r/report.png" is checked as
    // "/r/report-1.png".
    const QString firstFile = output() == Output::Pdf
                                  ? name
                                  : target.path() + QLatin1Char('/') + target.completeBaseName() + QStringLiteral("-1.png");
    // The first OK on an existing file stores the name. A second OK on that same name goes on; any
    // other name asks again.
    if (QFileInfo::exists(firstFile) && m_confirmedReplace != name) {
        m_confirmedReplace = name;
        m_refusal->setText(QDir::toNativeSeparators(firstFile) +
                           QStringLiteral(" already exists. Press OK again to replace it."));
        m_file->setFocus();
        return;
    }
    m_refusal->clear();
    // With no writer, the result counts as Failed.
    const Written written = m_writer ? m_writer(output(), name) : Written::Failed;
    if (written == Written::Cancelled) {
        // Back to the choice, which the user may change or leave.
        m_refusal->setText(QStringLiteral("Cancelled: nothing was written."));
        m_file->setFocus();
        return;
    }
    if (written == Written::Failed) {
        m_refusal->setText(QStringLiteral("Could not write ") + QDir::toNativeSeparators(name) +
                           QLatin1Char('.'));
        m_file->setFocus();
        return;
    }
    // Only Done reaches here.
    QDialog::accept();
}

} // namespace kelvora::ui::report
