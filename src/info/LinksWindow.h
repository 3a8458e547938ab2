#pragma once
// "links": six public health sites, each opened in the browser by its own
// button, our page of updated links, and the sites' addresses put on the
// clipboard for people without an Internet connection.

#include "info/InfoWindow.h"

#include <QStringList>

namespace kelvora::info {

class LinksWindow final : public InfoWindow {
    Q_OBJECT
public:
    explicit LinksWindow(ui::WindowContext& context, QWidget* parent = nullptr);

    // Seven lines joined by CR LF, none after the last; addresses as read
    // when the window opened.
    QString clipboardText() const;

private:
    void copyUrls();

    // Medicare, Medline Plus, NIH consumer, pediatrics, seniors, adults,
    // updated links, search engine.
    QStringList m_addresses;
};

} // namespace kelvora::info
