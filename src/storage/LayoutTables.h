/*
 * Declares, as compile-time constant arrays, each table's fixed byte layout and its keys, plus two
 * consteval lookups that turn a field label or key name into its index in the array. Each key
 * component is tied to its field through at(), so the compiler works out the index from the label,
 * and reordering a field array cannot leave a component pointing at the wrong field. In every
 * table the fields are packed with no gaps: each offset is the previous offset plus the previous
 * width, e.g. DOC:PhoneNumber at 0+50=50 and DOC:Specialty at 50+14=64. Widths follow the type:
 * Date, Time and Decimal take 4 bytes, Short 2 and Real 8.
 */
#pragma once
// The record layouts themselves: every table's fields (label, type, width,
// offset, written out so that the layout test can hold them against the
// file format) and keys (their components named by field label). Layout.cpp
// assembles the tables from them; Fields.h derives every handle from them by
// label, so a handle can never point at another field than the one it names.

#include "Layout.h"

#include <cstddef>
#include <string_view>

namespace kelvora::storage::layout {

// The index of the field with that label; a label missing from the layout
// stops the build.
template <std::size_t N> consteval int at(const FieldDef (&fields)[N], std::string_view label) {
    // Scans the array in declaration order, entirely at compile time because the function is
    // consteval. The first field whose label equals the text wins, so if a label were duplicated,
    // every lookup would get the earlier index. The comparison is exact and case-sensitive:
    // at(BloodpreFields, "BLO:Time") yields 1, while "Blo:Time" matches nothing. Labels carry
    // their table's prefix, so asking one table for another table's label also finds no match. The
    // index returned is the field's position in the array, not its byte offset: at(BloodpreFields,
    // "BLO:Comment") is 5, though the field sits at offset 32.
    for (std::size_t i = 0; i < N; ++i)
        if (fields[i].label == label)
            return int(i);
    // This is reached only when no label matched. A throw expression cannot be evaluated in a
    // constant expression, so a consteval call that gets here is ill-formed and the build fails
    // instead of yielding an index. For example, a typo such as at(GlucoseFields, "GLU:Readings")
    // fails compilation at the key that uses it. A field that is renamed in its table must
    // therefore be renamed, in the same change, in every key component that names it.
    throw "no field of that label in the layout";
}

// Same lookup as at(), over a table's keys, matched by key name instead of field label. Names are
// compared exactly, so case and prefix matter. The blood pressure keys are named "Blo:byperson"
// and "Blo:ByDate", not with the "BLO:" prefix their fields use, so keyAt(BloodpreKeys,
// "BLO:ByDate") would not match. Indices follow declaration order: keyAt(PrescriptsKeys,
// "PRE:ByActive") is 2, and moving a key within its array changes every index derived this way.
template <std::size_t N> consteval int keyAt(const KeyDef (&keys)[N], std::string_view name) {
    // The first key with a matching name wins, so a second key of the same name could never be
    // reached by name. Each key below keeps componentCount equal to the number of components it
    // lists. For example, PRE:ByName lists three: DrugNameAsPrescribed, then Active and
    // DateFilled, both marked descending.
    for (std::size_t i = 0; i < N; ++i)
        if (keys[i].name == name)
            return int(i);
    // As with the throw in at(), evaluating this in a constant expression stops compilation, so a
    // misspelt key name never produces an index at run time.
    throw "no key of that name in the layout";
}

// clang-format off
inline constexpr FieldDef DoctorsFields[] = {
    {"DOC:DoctorsName", FieldType::Text, 50, 0},
    {"DOC:PhoneNumber", FieldType::Text, 14, 50},
    {"DOC:Specialty", FieldType::Text, 20, 64},
};
// clang-format on
inline constexpr KeyDef DoctorsKeys[] = {
    {.name = "DOC:ByName",
     .components = {{{.field = at(DoctorsFields, "DOC:DoctorsName")}}},
     .componentCount = 1},
};

// clang-format off
inline constexpr FieldDef FamilyHistoryFields[] = {
    {"FAM:PersonsName", FieldType::Text, 50, 0},
    {"FAM:RelativesName", FieldType::Text, 40, 50},
    {"FAM:RelationToPerson", FieldType::Text, 40, 90},
    {"FAM:YearOfIllness", FieldType::Text, 4, 130},
    {"FAM:Disease", FieldType::Text, 20, 134},
    {"FAM:Treated", FieldType::Text, 1, 154},
    {"FAM:YearOfPassing", FieldType::Text, 4, 155},
    {"FAM:PrimaryDoctor", FieldType::Text, 50, 159},
};
// clang-format on
inline constexpr KeyDef FamilyHistoryKeys[] = {
    {.name = "FAM:byName",
     .components = {{{.field = at(FamilyHistoryFields, "FAM:PersonsName")}}},
     .componentCount = 1},
};

// clang-format off
inline constexpr FieldDef PlanNameFields[] = {
    {"PLA:PlanName", FieldType::Text, 50, 0},
    {"PLA:Group_orPolicyNumber", FieldType::Text, 30, 50},
};
// clang-format on
inline constexpr KeyDef PlanNameKeys[] = {
    {.name = "PLA:ByName",
     .components = {{{.field = at(PlanNameFields, "PLA:PlanName")}}},
     .componentCount = 1},
};

// clang-format off
inline constexpr FieldDef PersonsNameFields[] = {
    {"PER:PersonsName", FieldType::Text, 50, 0},
    {"PER:StreetAddress", FieldType::Text, 70, 50},
    {"PER:City", FieldType::Text, 30, 120},
    {"PER:State", FieldType::Text, 2, 150},
    {"PER:ZipCode", FieldType::Text, 10, 152},
    {"PER:PhoneNumber", FieldType::Text, 14, 162},
    {"PER:BirthDate", FieldType::Date, 4, 176},
    {"PER:Age", FieldType::Real, 8, 180},
    {"PER:Gender", FieldType::Text, 1, 188},
    {"PER:EmailAddress", FieldType::CString, 60, 189},
    {"PER:PrimaryContactName", FieldType::Text, 50, 249},
    {"PER:PrimaryContactRelationship", FieldType::Text, 20, 299},
    {"PER:PrimaryContactPhone", FieldType::Text, 14, 319},
    {"PER:SecondaryContactName", FieldType::Text, 50, 333},
    {"PER:SecondaryContactPhone", FieldType::Text, 14, 383},
    {"PER:SecondaryContactRelationship", FieldType::Text, 20, 397},
    {"PER:HealthInsurer", FieldType::Text, 30, 417},
    {"PER:GroupPlanNumber", FieldType::Text, 20, 447},
    {"PER:AlzheimersDisease", FieldType::Text, 1, 467},
    {"PER:Anemia", FieldType::Text, 1, 468},
    {"PER:Angina", FieldType::Text, 1, 469},
    {"PER:Arthritis", FieldType::Text, 1, 470},
    {"PER:Asthma", FieldType::Text, 1, 471},
    {"PER:AtrialFibrilation", FieldType::Text, 1, 472},
    {"PER:Autism", FieldType::Text, 1, 473},
    {"PER:AutoImmuneDisorder", FieldType::Text, 1, 474},
    {"PER:ChronicObstructivePulmonaryDisease", FieldType::Text, 1, 475},
    {"PER:CongestiveHeartFailure", FieldType::Text, 1, 476},
    {"PER:CoronaryArteryDisease", FieldType::Text, 1, 477},
    {"PER:CysticFibrosis", FieldType::Text, 1, 478},
    {"PER:Diabetes", FieldType::Text, 1, 479},
    {"PER:Emphysema", FieldType::Text, 1, 480},
    {"PER:Epilepsy", FieldType::Text, 1, 481},
    {"PER:Glaucoma", FieldType::Text, 1, 482},
    {"PER:HearingImpaired", FieldType::Text, 1, 483},
    {"PER:Headaches", FieldType::Text, 1, 484},
    {"PER:Hemodialysis", FieldType::Text, 1, 485},
    {"PER:Hemophilia_VWD_OtherBloodDisorders", FieldType::Text, 1, 486},
    {"PER:HIV_Aids", FieldType::Text, 1, 487},
    {"PER:Hypertension", FieldType::Text, 1, 488},
    {"PER:Hypoglycemia", FieldType::Text, 1, 489},
    {"PER:Hypothyroidism", FieldType::Text, 1, 490},
    {"PER:Immunosupressed", FieldType::Text, 1, 491},
    {"PER:Malaria", FieldType::Text, 1, 492},
    {"PER:MuscularDystrophy", FieldType::Text, 1, 493},
    {"PER:MyocardialInfarction", FieldType::Text, 1, 494},
    {"PER:OrganTransplant", FieldType::Text, 1, 495},
    {"PER:PulmonaryArterialHypertension", FieldType::Text, 1, 496},
    {"PER:SeizureDisorder", FieldType::Text, 1, 497},
    {"PER:Stroke", FieldType::Text, 1, 498},
    {"PER:NoKnownMedicalConditions", FieldType::Text, 1, 499},
    {"PER:Defibrillator", FieldType::Text, 60, 500},
    {"PER:HeartValveReplacement", FieldType::Text, 60, 560},
    {"PER:ImplantedMedicalDevices", FieldType::Text, 60, 620},
    {"PER:Oxygen", FieldType::Text, 60, 680},
    {"PER:Other", FieldType::Text, 60, 740},
    {"PER:FoodAllergy1", FieldType::Text, 20, 800},
    {"PER:FoodAllergy2", FieldType::Text, 20, 820},
    {"PER:FoodAllergy3", FieldType::Text, 20, 840},
    {"PER:FoodAllergy4", FieldType::Text, 20, 860},
    {"PER:FoodAllergy5", FieldType::Text, 20, 880},
    {"PER:DrugAllergy1", FieldType::Text, 20, 900},
    {"PER:DrugAllergy2", FieldType::Text, 20, 920},
    {"PER:DrugAllergy3", FieldType::Text, 20, 940},
    {"PER:DrugAllergy4", FieldType::Text, 20, 960},
    {"PER:DrugAllergy5", FieldType::Text, 20, 980},
    {"PER:OtherAllergy1", FieldType::Text, 20, 1000},
    {"PER:OtherAllergy2", FieldType::Text, 20, 1020},
    {"PER:OtherAllergy3", FieldType::Text, 20, 1040},
    {"PER:OtherAllergy4", FieldType::Text, 20, 1060},
    {"PER:OtherAllergy5", FieldType::Text, 20, 1080},
    {"PER:DateUpdated", FieldType::Date, 4, 1100},
    {"PER:TimeUpdated", FieldType::Time, 4, 1104},
    {"PER:Imm1", FieldType::Text, 20, 1108},
    {"PER:Imm2", FieldType::Text, 20, 1128},
    {"PER:Imm3", FieldType::Text, 20, 1148},
    {"PER:Imm4", FieldType::Text, 20, 1168},
    {"PER:Imm5", FieldType::Text, 20, 1188},
    {"PER:Imm6", FieldType::Text, 20, 1208},
    {"PER:Imm7", FieldType::Text, 20, 1228},
    {"PER:Imm8", FieldType::Text, 20, 1248},
    {"PER:Imm9", FieldType::Text, 20, 1268},
    {"PER:Imm10", FieldType::Text, 20, 1288},
    {"PER:ImmDate1", FieldType::Date, 4, 1308},
    {"PER:ImmDate2", FieldType::Date, 4, 1312},
    {"PER:ImmDate3", FieldType::Date, 4, 1316},
    {"PER:ImmDate4", FieldType::Date, 4, 1320},
    {"PER:ImmDate5", FieldType::Date, 4, 1324},
    {"PER:ImmDate6", FieldType::Date, 4, 1328},
    {"PER:ImmDate7", FieldType::Date, 4, 1332},
    {"PER:ImmDate8", FieldType::Date, 4, 1336},
    {"PER:ImmDate9", FieldType::Date, 4, 1340},
    {"PER:ImmDate10", FieldType::Date, 4, 1344},
    {"PER:DrVisitName1", FieldType::Text, 50, 1348},
    {"PER:DrVisitName2", FieldType::Text, 50, 1398},
    {"PER:DrVisitName3", FieldType::Text, 50, 1448},
    {"PER:DrVisitName4", FieldType::Text, 50, 1498},
    {"PER:DrVisitName5", FieldType::Text, 50, 1548},
    {"PER:DrVisitName6", FieldType::Text, 50, 1598},
    {"PER:DrVisitName7", FieldType::Text, 50, 1648},
    {"PER:DrVisitName8", FieldType::Text, 50, 1698},
    {"PER:DrVisitName9", FieldType::Text, 50, 1748},
    {"PER:DrVisitName10", FieldType::Text, 50, 1798},
    {"PER:DrVisitDate1", FieldType::Date, 4, 1848},
    {"PER:DrVisitDate2", FieldType::Date, 4, 1852},
    {"PER:DrVisitDate3", FieldType::Date, 4, 1856},
    {"PER:DrVisitDate4", FieldType::Date, 4, 1860},
    {"PER:DrVisitDate5", FieldType::Date, 4, 1864},
    {"PER:DrVisitDate6", FieldType::Date, 4, 1868},
    {"PER:DrVisitDate7", FieldType::Date, 4, 1872},
    {"PER:DrVisitDate8", FieldType::Date, 4, 1876},
    {"PER:DrVisitDate9", FieldType::Date, 4, 1880},
    {"PER:DrVisitDate10", FieldType::Date, 4, 1884},
    {"PER:DrVisitPurpose1", FieldType::Text, 50, 1888},
    {"PER:DrVisitPurpose2", FieldType::Text, 50, 1938},
    {"PER:DrVisitPurpose3", FieldType::Text, 50, 1988},
    {"PER:DrVisitPurpose4", FieldType::Text, 50, 2038},
    {"PER:DrVisitPurpose5", FieldType::Text, 50, 2088},
    {"PER:DrVisitPurpose6", FieldType::Text, 50, 2138},
    {"PER:DrVisitPurpose7", FieldType::Text, 50, 2188},
    {"PER:DrVisitPurpose8", FieldType::Text, 50, 2238},
    {"PER:DrVisitPurpose9", FieldType::Text, 50, 2288},
    {"PER:DrVisitPurpose10", FieldType::Text, 50, 2338},
    {"PER:Weight", FieldType::Short, 2, 2388},
    {"PER:Height", FieldType::Text, 5, 2390},
    {"PER:MaritalStatus", FieldType::Text, 20, 2395},
};
// clang-format on
inline constexpr KeyDef PersonsNameKeys[] = {
    {.name = "PER:ByName",
     .components = {{{.field = at(PersonsNameFields, "PER:PersonsName")}}},
     .componentCount = 1},
};

// clang-format off
inline constexpr FieldDef BloodpreFields[] = {
    {"BLO:Date", FieldType::Date, 4, 0},
    {"BLO:Time", FieldType::Time, 4, 4},
    {"BLO:Systolic", FieldType::Real, 8, 8},
    {"BLO:Diastolic", FieldType::Real, 8, 16},
    {"BLO:Pulse", FieldType::Real, 8, 24},
    {"BLO:Comment", FieldType::Text, 35, 32},
    {"BLO:PersonName", FieldType::Text, 35, 67},
};
// clang-format on
inline constexpr KeyDef BloodpreKeys[] = {
    {.name = "Blo:byperson",
     .components = {{{.field = at(BloodpreFields, "BLO:PersonName")}}},
     .componentCount = 1},
    {.name = "Blo:ByDate",
     .components = {{{.field = at(BloodpreFields, "BLO:Date")},
                     {.field = at(BloodpreFields, "BLO:Time")}}},
     .componentCount = 2},
};

// clang-format off
inline constexpr FieldDef GlucoseFields[] = {
    {"GLU:Date", FieldType::Date, 4, 0},
    {"GLU:Time", FieldType::Time, 4, 4},
    {"GLU:Comment", FieldType::Text, 35, 8},
    {"GLU:Reading", FieldType::Short, 2, 43},
    {"GLU:PersonName", FieldType::Text, 35, 45},
};
// clang-format on
inline constexpr KeyDef GlucoseKeys[] = {
    {.name = "Glu:byperson",
     .components = {{{.field = at(GlucoseFields, "GLU:PersonName")}}},
     .componentCount = 1},
    {.name = "Glu:ByDate",
     .components = {{{.field = at(GlucoseFields, "GLU:Date"), .descending = true},
                     {.field = at(GlucoseFields, "GLU:Time")}}},
     .componentCount = 2},
};

// clang-format off
inline constexpr FieldDef PrescriptsFields[] = {
    {"PRE:DrugNameAsPrescribed", FieldType::Text, 60, 0},
    {"PRE:GenericName", FieldType::Text, 60, 60},
    {"PRE:Purpose", FieldType::Text, 35, 120},
    {"PRE:RxNumber", FieldType::Text, 20, 155},
    {"PRE:PersonsName", FieldType::Text, 40, 175},
    {"PRE:DrName", FieldType::Text, 30, 215},
    {"PRE:DateFilled", FieldType::Date, 4, 245},
    {"PRE:Cost", FieldType::Decimal, 4, 249},
    {"PRE:Form", FieldType::Text, 20, 253},
    {"PRE:MgSize", FieldType::Text, 20, 273},
    {"PRE:Number", FieldType::Short, 2, 293},
    {"PRE:ManufacturerName", FieldType::Text, 40, 295},
    {"PRE:PlanName", FieldType::Text, 50, 335},
    {"PRE:PharmacyName", FieldType::Text, 40, 385},
    {"PRE:TakeWhen", FieldType::Text, 20, 425},
    {"PRE:NumberRefills", FieldType::Real, 8, 445},
    {"PRE:ExpirationDiscardDate", FieldType::Date, 4, 453},
    {"PRE:RefillEvery", FieldType::Text, 20, 457},
    {"PRE:RefillReminderDate", FieldType::Date, 4, 477},
    {"PRE:Active", FieldType::Text, 1, 481},
    {"PRE:DateInactive", FieldType::Date, 4, 482},
    {"PRE:PrintKey", FieldType::CString, 120, 486},
};
// clang-format on
inline constexpr KeyDef PrescriptsKeys[] = {
    {.name = "PRE:printby",
     .components = {{{.field = at(PrescriptsFields, "PRE:PrintKey")}}},
     .componentCount = 1,
     .autoNumber = true},
    {.name = "PRE:ByDoctor",
     .components = {{{.field = at(PrescriptsFields, "PRE:DrName")},
                     {.field = at(PrescriptsFields, "PRE:Active"), .descending = true}}},
     .componentCount = 2},
    {.name = "PRE:ByActive",
     .components = {{{.field = at(PrescriptsFields, "PRE:Active"), .descending = true}}},
     .componentCount = 1},
    {.name = "PRE:ByName",
     .components = {{{.field = at(PrescriptsFields, "PRE:DrugNameAsPrescribed")},
                     {.field = at(PrescriptsFields, "PRE:Active"), .descending = true},
                     {.field = at(PrescriptsFields, "PRE:DateFilled"), .descending = true}}},
     .componentCount = 3},
    {.name = "PRE:ByDate",
     .components = {{{.field = at(PrescriptsFields, "PRE:RefillReminderDate")}}},
     .componentCount = 1},
};

} // namespace kelvora::storage::layout
