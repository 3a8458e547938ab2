#pragma once
// "Import Readings": a file, the person the readings belong to, and a
// preview of the first rows as they will be stored with the columns the
// file was read by, which the user can change. OK stores every reading in
// one transaction behind a progress window with Cancel, then lists what was
// not taken. A mapping confirmed by OK is offered first the next time a
// file with the same header is chosen.

#include "exchange/ImportMapping.h"
#include "ui/ErrorManager.h"

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::exchange {

class ImportRun;

class ImportWindow final : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;
    // Readings stored between two looks at the Cancel button.
    static int readingsPerStep;

    explicit ImportWindow(ui::WindowContext& context, QWidget* parent = nullptr);
    ~ImportWindow() override;

    // The settings key a file's header remembers its mapping under.
    static QString rememberedKey(const CsvTable& table, int headerRow);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadFile();
    void showMapping();
    void readControls();
    void refreshPreview();
    void accept();
    void step();
    void endRun(bool stored);
    void setRefusal(const QString& text);

    ui::WindowContext& m_context;
    ui::ProcedureName m_procedure;
    QLineEdit* m_file;
    QComboBox* m_person;
    std::array<QComboBox*, RoleCount> m_columns{};
    QComboBox* m_dateOrder;
    QComboBox* m_unit;
    QTableWidget* m_preview;
    QLabel* m_summary;
    QLabel* m_refusal;
    QPushButton* m_ok;
    QPushButton* m_cancel;

    QString m_loadedFile;
    CsvTable m_table;
    Mapping m_mapping;
    bool m_showing = false; // controls being filled: their changes are not the user's

    // The run under way, and its progress window.
    std::unique_ptr<ImportRun> m_run;
    std::vector<RowRefusal> m_refused;
    QWidget* m_progress = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimer* m_timer = nullptr;
};

// What an import did: how many readings it stored and every row it did not
// take with its line and reason, which the user can save as text.
class ImportResultWindow final : public QWidget {
    Q_OBJECT
public:
    ImportResultWindow(const QString& summary, const std::vector<RowRefusal>& refused,
                       const QString& sourceFile, QWidget* parent = nullptr);
    QString text() const;

private:
    void save();

    QString m_text;
    QLineEdit* m_file;
    QLabel* m_note;
};

// Opens "Import Readings" on a context of its own.
void startImportReadings();

} // namespace kelvora::exchange
