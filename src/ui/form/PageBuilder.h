#pragma once
// A page of a form declared as it reads: its caption, heading, guidance and
// picture, then its controls, each with its prompt written once (the label
// beside the control and the name a screen reader says), placed on the
// page's grid by row and column. The controls take Tab in the order they
// are declared (or in an order the page gives); the form then joins its
// pages: Tab from the last control of a page goes to the first of the next,
// Shift+Tab back, and after the last page come the buttons below the sheet.

#include "ui/form/Bindings.h"

#include <QList>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QWidget;

namespace kelvora::ui {

class FormWindow;

// Makes a control's binding from its prompt and the widget it goes on.
using Binder = std::function<FieldBinding(const QString& prompt, QWidget* parent)>;
Binder textBinder(storage::Field field, int maxChars);
Binder patternBinder(storage::Field field, const QString& pattern);
Binder dateBinder(storage::Field field);
Binder timeBinder(storage::Field field);
Binder wholeNumberBinder(storage::Field field, int digits);
Binder shownNumberBinder(storage::Field field, int decimals, int widthChars);
Binder checkBinder(storage::Field field); // the prompt is the box's own text
Binder optionsBinder(storage::Field field, const QStringList& options); // the group's title
Binder memoBinder(int maxChars);

// Where something stands on its page's grid.
struct Cell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    Qt::Alignment align = {};
};

enum class PromptPlace {
    Before, // a label in the column before the control's cell
    Above,  // a label in the row above the control's cell
    None,   // the control shows it itself (check boxes, option groups) or has no label
};

struct PageField {
    QString prompt{};
    Binder bind{};
    Cell at{};
    PromptPlace promptAt = PromptPlace::Before;
    int widthDu = 0;    // its least width in dialog units; 0 keeps its own
    bool fixed = false; // keeps that width instead of growing with its column
    bool boldPrompt = false;
    QString tip{}; // shown when the mouse rests on it
};

struct PageDeclaration {
    QString caption{};  // the tab's text; the only page of a form may have none
    QString heading{};  // bold, leading the guidance
    QString guidance{}; // wraps after the heading, its spaces kept
    QString picture{};  // a resource shown beside them, at the right
    int pictureDu = 0;  // the picture's side; 0 for the usual
    QString helpTopic{}; // the page's own help topic; none: the form's
};

enum class TextStyle { Plain, Bold, Note, BoldNote, Large };

class PageBuilder final {
public:
    PageBuilder(FormWindow& form, const PageDeclaration& declaration);
    // Sets the page's tab order and hands its ends to the form.
    ~PageBuilder();
    PageBuilder(const PageBuilder&) = delete;
    PageBuilder& operator=(const PageBuilder&) = delete;

    // Where the controls go, and their grid.
    QWidget* body() const { return m_body; }
    QGridLayout* grid() const { return m_grid; }

    // Binds and places a control with its prompt; returns the control.
    QWidget* field(const PageField& declared);
    // Places a widget made elsewhere; a control takes its turn in the tab order.
    QWidget* place(QWidget* widget, const Cell& at, bool control = true);
    // Places a text that is no prompt: a column heading, a note.
    QLabel* text(const QString& text, const Cell& at, TextStyle style = TextStyle::Plain);
    // The tab order when it is not the order of declaration.
    void order(const QList<QWidget*>& controls);
    // The controls in their tab order, so far.
    const QList<QWidget*>& controls() const { return m_order; }

private:
    FormWindow& m_form;
    QWidget* m_page = nullptr;
    QWidget* m_body = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<QWidget*> m_order;
};

} // namespace kelvora::ui
