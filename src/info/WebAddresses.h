#pragma once
// The web addresses the information windows open: settings of the table in
// platform/Settings.h, read so that only web addresses ever reach the shell.

#include "platform/Settings.h"

#include <QString>

namespace kelvora::info::address {

inline constexpr platform::SettingKey Medicare = platform::setting::Medicare;
inline constexpr platform::SettingKey MedlinePlus = platform::setting::MedlinePlus;
inline constexpr platform::SettingKey NihConsumer = platform::setting::NihConsumer;
inline constexpr platform::SettingKey Pediatrics = platform::setting::Pediatrics;
inline constexpr platform::SettingKey Seniors = platform::setting::Seniors;
inline constexpr platform::SettingKey Adults = platform::setting::Adults;
inline constexpr platform::SettingKey UpdatedLinks = platform::setting::UpdatedLinks;
inline constexpr platform::SettingKey SearchEngine = platform::setting::SearchEngine;
inline constexpr platform::SettingKey DonationPayment = platform::setting::DonationPayment;
inline constexpr platform::SettingKey DonationSite = platform::setting::DonationSite;

// The address stored for `key`, or its default when nothing usable is stored.
// Only absolute http and https addresses count: the value goes straight to the
// shell, which would just as readily run a program or open a local file.
QString read(const platform::SettingKey& key);

} // namespace kelvora::info::address
