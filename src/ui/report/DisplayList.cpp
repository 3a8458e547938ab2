/*
 * Reads the text items off one page for tests, and moves or measures any kind of item. The
 * visitors use an overload set. A LineItem is handled through its two end points, and each other
 * kind through its rect. texts and findText walk one page's items in the order they were placed.
 */
#include "ui/report/DisplayList.h"

#include <algorithm>

namespace kelvora::ui::report {
namespace {

// Merges the lambdas into one visitor. The deduction guide lets Overloaded{...} be written without
// template arguments.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

QStringList DisplayList::texts(int page) const {
    QStringList out;
    for (const Item& item : pages.at(std::size_t(page)).items) {
        if (const auto* text = std::get_if<TextItem>(&item))
            out.append(text->text);
    }
    return out;
}

const TextItem* DisplayList::findText(int page, const QString& text) const {
    for (const Item& item : pages.at(std::size_t(page)).items) {
        if (const auto* t = std::get_if<TextItem>(&item); t && t->text == text)
            return t;
    }
    return nullptr;
}

void translate(Item& item, int dx, int dy) {
    // A line has no rect, so both of its ends move. The generic lambda takes the five other kinds,
    // each of which has a rect.
    std::visit(Overloaded{
                   [&](LineItem& l) {
                       l.from += QPoint(dx, dy);
                       l.to += QPoint(dx, dy);
                   },
                   [&](auto& other) { other.rect.translate(dx, dy); },
               },
               item);
}

int itemTop(const Item& item) {
    // For a line from (0,300) to (500,100), the top is 100 and the bottom is 300, whichever end
    // comes first.
    return std::visit(Overloaded{
                          [](const LineItem& l) { return std::min(l.from.y(), l.to.y()); },
                          [](const auto& other) { return other.rect.top(); },
                      },
                      item);
}

int itemBottom(const Item& item) {
    // top + height, not QRect::bottom(), which is one less. A rect at y 100 with height 50 gives
    // 150, the exclusive bottom.
    return std::visit(Overloaded{
                          [](const LineItem& l) { return std::max(l.from.y(), l.to.y()); },
                          [](const auto& other) { return other.rect.top() + other.rect.height(); },
                      },
                      item);
}

} // namespace kelvora::ui::report
