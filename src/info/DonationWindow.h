#pragma once
// "donation": why donations are welcome, and a button that opens the
// payment service's donation page in the browser.

#include "info/InfoWindow.h"

namespace kelvora::info {

class DonationWindow final : public InfoWindow {
    Q_OBJECT
public:
    explicit DonationWindow(ui::WindowContext& context, QWidget* parent = nullptr);

private:
    QString m_paymentPage;
};

} // namespace kelvora::info
