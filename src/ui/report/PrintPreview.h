#pragma once
// The print preview "Report Preview": shows a report's pages at a chosen
// zoom, several across and down, lets the user page through them, choose
// which to print, print them (then it closes), save them as a PDF or PNG
// images, or leave without printing. Its placement is kept in the settings
// store under "_PreviewWindow_", that of its pages dialog under
// "_PreviewAskPagesWindow_".

#include "ui/report/DisplayList.h"

#include <QList>
#include <QMainWindow>

class QAction;
class QActionGroup;
class QSpinBox;

namespace kelvora::ui::report {

class PageView;

// The help topic of printing: the preview, its dialogs, the progress window.
extern const QString PreviewHelpTopic;

// Where a report's pages are offered to go, by Save As and by printing to a
// file alike: the report's title, in the folder last written to.
QString suggestedOutputFile(const QString& title, const QString& extension);
// Remembers the folder and says in the status bar which file was written.
void noteFileWritten(QWidget* near, const QString& file);

class PrintPreview final : public QMainWindow {
    Q_OBJECT
public:
    explicit PrintPreview(DisplayList pages, QWidget* parent = nullptr);

    // Shows a preview inside the frame (or on its own), placed as stored.
    static PrintPreview* open(DisplayList pages, bool maximized);

    const DisplayList& pages() const { return m_pages; }
    PageView* view() const { return m_view; }
    // The pages Print sends, by page number; every page at first.
    QList<int> chosenPages() const { return m_chosen; }
    bool printed() const { return m_printed; }

    void setChosenPages(const QList<int>& pages);
    void nextPages();
    void previousPages();
    void zoomIn();

public slots:
    void choosePages();
    void print();
    void saveAs();
    void jumpToPage();
    void changeDisplay();

private:
    void buildMenus();
    void buildToolBar();
    QAction* addAction(QMenu* menu, const QString& text, const QString& name, const QString& tip);
    void syncControls();

    DisplayList m_pages;
    QList<int> m_chosen;
    bool m_printed = false;
    PageView* m_view;
    QActionGroup* m_zoomGroup = nullptr;
    QSpinBox* m_pageSpin = nullptr;
    QSpinBox* m_acrossSpin = nullptr;
    QSpinBox* m_downSpin = nullptr;
};

} // namespace kelvora::ui::report
