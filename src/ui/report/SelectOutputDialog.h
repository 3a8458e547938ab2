#pragma once
// "Select an Output": where "&Save As..." puts the report's pages, a PDF
// document or one PNG image per page, and under what file name.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kelvora::ui::report {

class SelectOutputDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Output { Pdf, Png };
    enum class Written { Done, Failed, Cancelled };
    // Writes the pages.
    using Writer = std::function<Written(Output output, const QString& fileName)>;

    SelectOutputDialog(const QString& suggestedFile, Writer writer, QWidget* parent);

    Output output() const;
    QString fileName() const;
    void setOutput(Output output);
    void setFileName(const QString& name);

public slots:
    // Writes; stays open saying why when nothing could be written.
    void accept() override;

private:
    void browse();
    void outputChanged();

    Writer m_writer;
    QListWidget* m_outputs;
    QLineEdit* m_file;
    QLabel* m_refusal;
    QString m_confirmedReplace; // the name the user agreed to replace
};

} // namespace kelvora::ui::report
