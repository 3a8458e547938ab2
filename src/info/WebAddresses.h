#pragma once
// The web addresses the information windows open. Each is a setting, so a
// household (or a later release) can point a button elsewhere without a new
// build; the defaults are the sites as we know them.

#include "platform/SettingKey.h"

#include <QString>

namespace kelvora::info::address {

inline constexpr platform::SettingKey Medicare{u"Links", u"Medicare", u"https://www.medicare.gov/"};
inline constexpr platform::SettingKey MedlinePlus{u"Links", u"MedlinePlus",
                                                  u"https://medlineplus.gov/"};
inline constexpr platform::SettingKey NihConsumer{u"Links", u"NihConsumer",
                                                  u"https://www.nih.gov/health-information"};
inline constexpr platform::SettingKey Pediatrics{u"Links", u"Pediatrics", u"https://www.aap.org/"};
inline constexpr platform::SettingKey Seniors{u"Links", u"Seniors",
                                              u"https://medlineplus.gov/olderadulthealth.html"};
inline constexpr platform::SettingKey Adults{u"Links", u"Adults", u"https://www.acponline.org/"};
inline constexpr platform::SettingKey UpdatedLinks{u"Links", u"UpdatedLinks",
                                                   u"https://www.kelvora.example/links/"};
inline constexpr platform::SettingKey SearchEngine{u"Links", u"SearchEngine",
                                                   u"https://www.google.com/"};

// The payment service's page that puts a donation (1 US dollar a unit) in a cart.
inline constexpr platform::SettingKey DonationPayment{
    u"Donation", u"PaymentPage",
    u"https://pay.kelvora.example/cart/"
    u"add?userid=kelvora&product=Donation%20(1%20US%20dollar%20per%"
    u"20unit)&price=1"};
// Our own page about donating, for people who read the window offline.
inline constexpr platform::SettingKey DonationSite{u"Donation", u"SitePage",
                                                   u"https://www.kelvora.example/donate/"};

// The address stored for `key`, or its default when nothing usable is stored.
// Only absolute http and https addresses count: the value goes straight to the
// shell, which would just as readily run a program or open a local file.
QString read(const platform::SettingKey& key);

} // namespace kelvora::info::address
