#pragma once
// Every setting the program keeps, declared once: section, key, default and
// type. Windows read and write them only through these names.
//
// Two stores hold them: the user's settings store `Kelvo` (the preview's
// placement, the web addresses, the store's own list of sections) and the
// layouts store, Formats.ini beside the data files (the lists' column
// layouts, one section per list).

#include "platform/SettingKey.h"

#include <QByteArray>
#include <QString>

#include <span>

namespace kelvora::platform {

// Where a window was last: read when it opens, written when it closes.
struct PlacementKeys {
    SettingKey maximize;
    SettingKey minimize;
    SettingKey x;
    SettingKey y;
    SettingKey width;
    SettingKey height;
};

// A window is placed within a few screens of the origin and is never
// smaller than a title bar nor larger than the largest screens.
inline constexpr int PlacementReach = 32000;
inline constexpr int PlacementSmallest = 20;

constexpr PlacementKeys placementIn(QStringView section) {
    return {
        .maximize = {.section = section, .name = u"Maximize", .defaultValue = u"No",
                     .type = SettingType::YesNo},
        .minimize = {.section = section, .name = u"Minimize", .defaultValue = u"No",
                     .type = SettingType::YesNo},
        .x = {.section = section, .name = u"XPos", .defaultValue = u"",
              .type = SettingType::Number, .minimum = -PlacementReach, .maximum = PlacementReach},
        .y = {.section = section, .name = u"YPos", .defaultValue = u"",
              .type = SettingType::Number, .minimum = -PlacementReach, .maximum = PlacementReach},
        .width = {.section = section, .name = u"Width", .defaultValue = u"",
                  .type = SettingType::Number, .minimum = PlacementSmallest,
                  .maximum = PlacementReach},
        .height = {.section = section, .name = u"Height", .defaultValue = u"",
                   .type = SettingType::Number, .minimum = PlacementSmallest,
                   .maximum = PlacementReach},
    };
}

namespace setting {

inline constexpr PlacementKeys PreviewWindow = placementIn(u"_PreviewWindow_");
inline constexpr PlacementKeys PreviewAskPagesWindow = placementIn(u"_PreviewAskPagesWindow_");

// The store's own list of the sections it has written, with numbered
// entries "1", "2", ... beside the count.
inline constexpr QStringView StoreSections = u"__Dont_Touch_Me__";
inline constexpr SettingKey StoreSectionCount{.section = StoreSections, .name = u"Sectors",
                                              .defaultValue = u"0", .type = SettingType::Number,
                                              .minimum = 0, .maximum = 10000};

// The web addresses the information windows open, so that a household (or
// a later release) can point a button elsewhere without a new build.
inline constexpr SettingKey Medicare{u"Links", u"Medicare", u"https://www.medicare.gov/",
                                     SettingType::Address};
inline constexpr SettingKey MedlinePlus{u"Links", u"MedlinePlus", u"https://medlineplus.gov/",
                                        SettingType::Address};
inline constexpr SettingKey NihConsumer{
    u"Links", u"NihConsumer", u"https://www.nih.gov/health-information", SettingType::Address};
inline constexpr SettingKey Pediatrics{u"Links", u"Pediatrics", u"https://www.aap.org/",
                                       SettingType::Address};
inline constexpr SettingKey Seniors{
    u"Links", u"Seniors", u"https://medlineplus.gov/olderadulthealth.html", SettingType::Address};
inline constexpr SettingKey Adults{u"Links", u"Adults", u"https://www.acponline.org/",
                                   SettingType::Address};
inline constexpr SettingKey UpdatedLinks{
    u"Links", u"UpdatedLinks", u"https://www.kelvora.example/links/", SettingType::Address};
inline constexpr SettingKey SearchEngine{u"Links", u"SearchEngine", u"https://www.google.com/",
                                         SettingType::Address};
// The payment service's page that puts a donation (1 US dollar a unit) in a cart.
inline constexpr SettingKey DonationPayment{
    u"Donation", u"PaymentPage",
    u"https://pay.kelvora.example/cart/"
    u"add?userid=kelvora&product=Donation%20(1%20US%20dollar%20per%"
    u"20unit)&price=1",
    SettingType::Address};
// Our own page about donating, for people who read the window offline.
inline constexpr SettingKey DonationSite{
    u"Donation", u"SitePage", u"https://www.kelvora.example/donate/", SettingType::Address};

// Refill reminders: whether they are shown at all, and the day they were
// last dismissed (ISO date), so that a dismissal holds until tomorrow.
inline constexpr SettingKey RefillReminders{u"Reminders", u"RefillReminders", u"Yes",
                                            SettingType::YesNo};
inline constexpr SettingKey RemindersDismissed{u"Reminders", u"DismissedOn", u"",
                                               SettingType::Text};
// How readings are shown: the trends window, the logs and the doctor's
// summary read these; the Settings window changes them.
inline constexpr SettingKey BpCategories{.section = u"Readings",
                                         .name = u"BpCategories",
                                         .defaultValue = u"ACC/AHA 2017",
                                         .type = SettingType::Choice,
                                         .choices = u"ACC/AHA 2017|ESC/ESH 2018"};
inline constexpr SettingKey GlucoseUnit{.section = u"Readings",
                                        .name = u"GlucoseUnit",
                                        .defaultValue = u"mg/dL",
                                        .type = SettingType::Choice,
                                        .choices = u"mg/dL|mmol/L"};
// The glucose target band in mg/dL; the two ranges never overlap, so the
// low end stays below the high end whatever is chosen.
inline constexpr SettingKey GlucoseTargetLow{.section = u"Readings",
                                             .name = u"GlucoseTargetLow",
                                             .defaultValue = u"70",
                                             .type = SettingType::Number,
                                             .minimum = 54,
                                             .maximum = 120};
inline constexpr SettingKey GlucoseTargetHigh{.section = u"Readings",
                                              .name = u"GlucoseTargetHigh",
                                              .defaultValue = u"180",
                                              .type = SettingType::Number,
                                              .minimum = 121,
                                              .maximum = 300};
// The logs' first page with the chart and the statistics.
inline constexpr SettingKey IncludeChart{.section = u"Readings",
                                         .name = u"IncludeChart",
                                         .defaultValue = u"Yes",
                                         .type = SettingType::YesNo};

// A list's column layout for one sort order, in the layouts store: the
// section is the list's procedure, the key "SortOrder" and the order's
// number (from 1). Nothing stored: the list's declared columns.
inline constexpr SettingKey ColumnLayout{u"<list procedure>", u"SortOrder<n>", u"",
                                         SettingType::ColumnLayout};

// The household's backups: whether the program offers one when none was
// made for 30 days and the data changed since, and when the last was made
// (yyyy-mm-dd; blank: never).
inline constexpr SettingKey BackupOffer{.section = u"Backup", .name = u"Offer", .defaultValue = u"Yes",
                                        .type = SettingType::YesNo};
inline constexpr SettingKey LastBackup{.section = u"Backup", .name = u"LastDate", .defaultValue = u"",
                                       .type = SettingType::Text};
// The day the 30 days count from while no backup was made yet: the first
// start that looked (so a new household is not asked on its first day).
inline constexpr SettingKey BackupCountFrom{.section = u"Backup", .name = u"CountFrom", .defaultValue = u"",
                                            .type = SettingType::Text};
// A mapping of a readings file's columns the user confirmed, under a hash of
// the file's header (a pattern of keys, as ColumnLayout).
inline constexpr SettingKey ImportMapping{.section = u"ImportMappings", .name = u"<header hash>",
                                          .defaultValue = u"", .type = SettingType::Text};

} // namespace setting

// The whole table, for checks and for anyone who wants to know what is kept.
std::span<const SettingKey> allSettings();

// Values of the table that are not valid (hand-edited, damaged) are written
// back clean: the default, or nothing where the default is blank. The
// lists' layouts, kept per list, are checked where they are read.
void cleanSettings(SettingsStore& store);

QByteArray readColumnLayout(const SettingsStore& layouts, const QString& list, int order);
void writeColumnLayout(SettingsStore& layouts, const QString& list, int order,
                       const QByteArray& layout);

} // namespace kelvora::platform
