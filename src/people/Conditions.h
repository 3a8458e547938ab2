/*
 * A compile-time table that the person's form and the printed profile both walk in array order, so
 * both show the conditions in the same sequence. Reading down columns of eleven, entry i sits in
 * column i / 11, row i % 11. Cystic Fibrosis (entry 11) heads the second column and Hypoglycemia
 * (entry 22) the third. The doctor's summary checks each flag for "Y" and prints the ticked ones'
 * printed names in this order. "No Known Medical Conditions" is a flag like any other, with
 * nothing tying it to the rest.
 */
#pragma once
// The 33 conditions of a person's profile, listed once: the flag each keeps,
// the text its check box shows on the form (a text that ends in "+" has the
// long name in its tip) and the name the printed profile gives it. In the
// order both read them: down three columns of eleven.

#include "storage/Fields.h"

#include <array>

namespace kelvora::people {

// Plain pointers to string literals keep the array constexpr. The printed name can be shorter than
// both the form text and the tip: the blood-disorder entry prints as "Hemophilia VWD Blood Dis". A
// null tip means the check box carries no tooltip text of its own.
struct Condition {
    storage::Field flag;
    const char* onForm;
    const char* tip; // nullptr: the text on the form is the whole name
    const char* printed;
};

// Three columns of this many make the 33 entries. Changing the number of conditions means changing
// the array's size to match this layout.
inline constexpr int ConditionsPerColumn = 11;

// clang-format off
inline constexpr std::array<Condition, 33> Conditions = {{
    {.flag = storage::PER::ALZHEIMERSDISEASE, .onForm = "Alzheimers Disease", .tip = nullptr, .printed = "Alzheimers Disease"},
    {.flag = storage::PER::ANEMIA, .onForm = "Anemia", .tip = nullptr, .printed = "Anemia"},
    {.flag = storage::PER::ANGINA, .onForm = "Angina", .tip = nullptr, .printed = "Angina"},
    {.flag = storage::PER::ARTHRITIS, .onForm = "Arthritis", .tip = nullptr, .printed = "Arthritis"},
    {.flag = storage::PER::ASTHMA, .onForm = "Asthma", .tip = nullptr, .printed = "Asthma"},
    {.flag = storage::PER::ATRIALFIBRILATION, .onForm = "Atrial Fibrilation", .tip = nullptr, .printed = "Atrial Fibrilation"},
    {.flag = storage::PER::AUTISM, .onForm = "Autism", .tip = nullptr, .printed = "Autism"},
    {.flag = storage::PER::AUTOIMMUNEDISORDER, .onForm = "Auto Immune Disorder", .tip = nullptr, .printed = "Auto Immune Disorder"},
    {.flag = storage::PER::CHRONICOBSTRUCTIVEPULMONARYDISEASE, .onForm = "COPD +", .tip = "Chronic Obstructive Pulmonary Disease", .printed = "COPD"},
    {.flag = storage::PER::CONGESTIVEHEARTFAILURE, .onForm = "Congestive Heart Failure", .tip = nullptr, .printed = "Congestive Heart Failure"},
    {.flag = storage::PER::CORONARYARTERYDISEASE, .onForm = "Coronary Artery Disease", .tip = nullptr, .printed = "Coronary Artery Disease"},
    {.flag = storage::PER::CYSTICFIBROSIS, .onForm = "Cystic Fibrosis", .tip = nullptr, .printed = "Cystic Fibrosis"},
    {.flag = storage::PER::DIABETES, .onForm = "Diabetes", .tip = nullptr, .printed = "Diabetes"},
    {.flag = storage::PER::EMPHYSEMA, .onForm = "Emphysema", .tip = nullptr, .printed = "Emphysema"},
    {.flag = storage::PER::EPILEPSY, .onForm = "Epilepsy", .tip = nullptr, .printed = "Epilepsy"},
    {.flag = storage::PER::GLAUCOMA, .onForm = "Glaucoma", .tip = nullptr, .printed = "Glaucoma"},
    {.flag = storage::PER::HEARINGIMPAIRED, .onForm = "Hearing Impaired", .tip = nullptr, .printed = "Hearing Impaired"},
    {.flag = storage::PER::HEADACHES, .onForm = "Headaches +", .tip = "Migraines, cluster, etc.", .printed = "Headaches"},
    {.flag = storage::PER::HEMODIALYSIS, .onForm = "Hemodialysis", .tip = nullptr, .printed = "Hemodialysis"},
    {.flag = storage::PER::HEMOPHILIA_VWD_OTHERBLOODDISORDERS, .onForm = "Hmph, VWD, OBD+", .tip = "Hemophilia, VWD, Other Blood Disorders", .printed = "Hemophilia VWD Blood Dis"},
    {.flag = storage::PER::HIV_AIDS, .onForm = "HIV Aids", .tip = nullptr, .printed = "HIV Aids"},
    {.flag = storage::PER::HYPERTENSION, .onForm = "Hypertension", .tip = nullptr, .printed = "Hypertension"},
    {.flag = storage::PER::HYPOGLYCEMIA, .onForm = "Hypoglycemia", .tip = nullptr, .printed = "Hypoglycemia"},
    {.flag = storage::PER::HYPOTHYROIDISM, .onForm = "Hypothyroidism", .tip = nullptr, .printed = "Hypothyroidism"},
    {.flag = storage::PER::IMMUNOSUPRESSED, .onForm = "Immunosupressed", .tip = nullptr, .printed = "Immunosupressed"},
    {.flag = storage::PER::MALARIA, .onForm = "Malaria", .tip = nullptr, .printed = "Malaria"},
    {.flag = storage::PER::MUSCULARDYSTROPHY, .onForm = "Muscular Dystrophy", .tip = nullptr, .printed = "Muscular Dystrophy"},
    {.flag = storage::PER::MYOCARDIALINFARCTION, .onForm = "Myocardial Infarction+", .tip = "Heart Attack", .printed = "Myocardial Infarction"},
    {.flag = storage::PER::ORGANTRANSPLANT, .onForm = "Organ Transplant", .tip = nullptr, .printed = "Organ Transplant"},
    {.flag = storage::PER::PULMONARYARTERIALHYPERTENSION, .onForm = "Pulmonary Arterial Hypertension", .tip = nullptr, .printed = "Pulmonary Arterial Hypertension"},
    {.flag = storage::PER::SEIZUREDISORDER, .onForm = "Seizure Disorder", .tip = nullptr, .printed = "Seizure Disorder"},
    {.flag = storage::PER::STROKE, .onForm = "Stroke", .tip = nullptr, .printed = "Stroke"},
    {.flag = storage::PER::NOKNOWNMEDICALCONDITIONS, .onForm = "No Known Medical Conditions", .tip = nullptr, .printed = "No Known Medical Conditions"},
}};
// clang-format on

} // namespace kelvora::people
