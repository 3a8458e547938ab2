/*
 * Gives every field and key of seven tables a named constant: a pair of table id and the position
 * that table's layout lists give the label. Each namespace has a field and a key helper bound to
 * one table's layout lists, and each constant is that helper applied to its label string. The
 * helpers are consteval and the constants inline constexpr, so every lookup finishes during
 * compilation and every translation unit that includes this header shares one definition of each
 * constant. Other storage code then passes these pairs around; FieldChecks, for one, matches
 * PER::GENDER and PER::MARITALSTATUS against a record's table.
 */
#pragma once
// Field and key handles, one namespace per table prefix, so that code reads
// like the field labels: PER::PERSONSNAME, BLO::DATE, GLU::ByDate. Each is
// found in the layout by its label when the program is built.

#include "LayoutTables.h"

namespace kelvora::storage {

namespace DOC {
// Being consteval, it runs only during compilation: if layout::at cannot finish as a constant
// expression for a label, the build fails and no bad handle reaches run time. The id is always
// TableId::Doctors and the position comes from DoctorsFields alone, so the pair can only name a
// Doctors field.
consteval Field field(std::string_view label) {
    return {TableId::Doctors, layout::at(layout::DoctorsFields, label)};
}
// Keys are found by name in DoctorsKeys through keyAt, a list separate from the fields, so a key
// and a field may share an index without naming the same thing.
consteval Key key(std::string_view name) {
    return {TableId::Doctors, layout::keyAt(layout::DoctorsKeys, name)};
}
// Each constant is computed once, at compile time; using DOC::DOCTORSNAME anywhere else costs no
// lookup.
inline constexpr Field DOCTORSNAME = field("DOC:DoctorsName");
inline constexpr Field PHONENUMBER = field("DOC:PhoneNumber");
inline constexpr Field SPECIALTY = field("DOC:Specialty");
inline constexpr Key ByName = key("DOC:ByName");
} // namespace DOC

namespace FAM {
// Same shape as every other namespace's helpers: only the TableId and the two layout lists change.
consteval Field field(std::string_view label) {
    return {TableId::FamilyHistory, layout::at(layout::FamilyHistoryFields, label)};
}
consteval Key key(std::string_view name) {
    return {TableId::FamilyHistory, layout::keyAt(layout::FamilyHistoryKeys, name)};
}
// Distinct from PER::PERSONSNAME and PRE::PERSONSNAME: the table ids differ even where the
// positions coincide, so a comparison on tableId, as firstFailure makes, tells them apart.
inline constexpr Field PERSONSNAME = field("FAM:PersonsName");
inline constexpr Field RELATIVESNAME = field("FAM:RelativesName");
inline constexpr Field RELATIONTOPERSON = field("FAM:RelationToPerson");
inline constexpr Field YEAROFILLNESS = field("FAM:YearOfIllness");
inline constexpr Field DISEASE = field("FAM:Disease");
inline constexpr Field TREATED = field("FAM:Treated");
inline constexpr Field YEAROFPASSING = field("FAM:YearOfPassing");
inline constexpr Field PRIMARYDOCTOR = field("FAM:PrimaryDoctor");
// Written "FAM:byName" with a lower-case b, unlike "ByName" in DOC, PLA, PER and PRE; keyAt
// receives the string exactly as written here.
inline constexpr Key byName = key("FAM:byName");
} // namespace FAM

namespace PLA {
// PLA's helpers, bound to TableId::PlanName and the PlanName lists.
consteval Field field(std::string_view label) {
    return {TableId::PlanName, layout::at(layout::PlanNameFields, label)};
}
consteval Key key(std::string_view name) {
    return {TableId::PlanName, layout::keyAt(layout::PlanNameKeys, name)};
}
inline constexpr Field PLANNAME = field("PLA:PlanName");
// The constant keeps the underscore of its label, as HEMOPHILIA_VWD_OTHERBLOODDISORDERS and
// HIV_AIDS do below.
inline constexpr Field GROUP_ORPOLICYNUMBER = field("PLA:Group_orPolicyNumber");
inline constexpr Key ByName = key("PLA:ByName");
} // namespace PLA

namespace PER {
// Each field() call below resolves on its own, so the order of these declarations has no effect on
// the positions; those come only from PersonsNameFields.
consteval Field field(std::string_view label) {
    return {TableId::PersonsName, layout::at(layout::PersonsNameFields, label)};
}
consteval Key key(std::string_view name) {
    return {TableId::PersonsName, layout::keyAt(layout::PersonsNameKeys, name)};
}
inline constexpr Field PERSONSNAME = field("PER:PersonsName");
inline constexpr Field STREETADDRESS = field("PER:StreetAddress");
inline constexpr Field CITY = field("PER:City");
inline constexpr Field STATE = field("PER:State");
inline constexpr Field ZIPCODE = field("PER:ZipCode");
inline constexpr Field PHONENUMBER = field("PER:PhoneNumber");
inline constexpr Field BIRTHDATE = field("PER:BirthDate");
inline constexpr Field AGE = field("PER:Age");
// One of the two fields FieldChecks tests; its check's allowed values are "M" and "F".
inline constexpr Field GENDER = field("PER:Gender");
inline constexpr Field EMAILADDRESS = field("PER:EmailAddress");
inline constexpr Field PRIMARYCONTACTNAME = field("PER:PrimaryContactName");
inline constexpr Field PRIMARYCONTACTRELATIONSHIP = field("PER:PrimaryContactRelationship");
inline constexpr Field PRIMARYCONTACTPHONE = field("PER:PrimaryContactPhone");
inline constexpr Field SECONDARYCONTACTNAME = field("PER:SecondaryContactName");
inline constexpr Field SECONDARYCONTACTPHONE = field("PER:SecondaryContactPhone");
inline constexpr Field SECONDARYCONTACTRELATIONSHIP = field("PER:SecondaryContactRelationship");
inline constexpr Field HEALTHINSURER = field("PER:HealthInsurer");
inline constexpr Field GROUPPLANNUMBER = field("PER:GroupPlanNumber");
inline constexpr Field ALZHEIMERSDISEASE = field("PER:AlzheimersDisease");
inline constexpr Field ANEMIA = field("PER:Anemia");
inline constexpr Field ANGINA = field("PER:Angina");
inline constexpr Field ARTHRITIS = field("PER:Arthritis");
inline constexpr Field ASTHMA = field("PER:Asthma");
inline constexpr Field ATRIALFIBRILATION = field("PER:AtrialFibrilation");
inline constexpr Field AUTISM = field("PER:Autism");
inline constexpr Field AUTOIMMUNEDISORDER = field("PER:AutoImmuneDisorder");
inline constexpr Field CHRONICOBSTRUCTIVEPULMONARYDISEASE =
    field("PER:ChronicObstructivePulmonaryDisease");
inline constexpr Field CONGESTIVEHEARTFAILURE = field("PER:CongestiveHeartFailure");
inline constexpr Field CORONARYARTERYDISEASE = field("PER:CoronaryArteryDisease");
inline constexpr Field CYSTICFIBROSIS = field("PER:CysticFibrosis");
inline constexpr Field DIABETES = field("PER:Diabetes");
inline constexpr Field EMPHYSEMA = field("PER:Emphysema");
inline constexpr Field EPILEPSY = field("PER:Epilepsy");
inline constexpr Field GLAUCOMA = field("PER:Glaucoma");
inline constexpr Field HEARINGIMPAIRED = field("PER:HearingImpaired");
inline constexpr Field HEADACHES = field("PER:Headaches");
inline constexpr Field HEMODIALYSIS = field("PER:Hemodialysis");
inline constexpr Field HEMOPHILIA_VWD_OTHERBLOODDISORDERS =
    field("PER:Hemophilia_VWD_OtherBloodDisorders");
inline constexpr Field HIV_AIDS = field("PER:HIV_Aids");
inline constexpr Field HYPERTENSION = field("PER:Hypertension");
inline constexpr Field HYPOGLYCEMIA = field("PER:Hypoglycemia");
inline constexpr Field HYPOTHYROIDISM = field("PER:Hypothyroidism");
inline constexpr Field IMMUNOSUPRESSED = field("PER:Immunosupressed");
inline constexpr Field MALARIA = field("PER:Malaria");
inline constexpr Field MUSCULARDYSTROPHY = field("PER:MuscularDystrophy");
inline constexpr Field MYOCARDIALINFARCTION = field("PER:MyocardialInfarction");
inline constexpr Field ORGANTRANSPLANT = field("PER:OrganTransplant");
inline constexpr Field PULMONARYARTERIALHYPERTENSION = field("PER:PulmonaryArterialHypertension");
inline constexpr Field SEIZUREDISORDER = field("PER:SeizureDisorder");
inline constexpr Field STROKE = field("PER:Stroke");
inline constexpr Field NOKNOWNMEDICALCONDITIONS = field("PER:NoKnownMedicalConditions");
inline constexpr Field DEFIBRILLATOR = field("PER:Defibrillator");
inline constexpr Field HEARTVALVEREPLACEMENT = field("PER:HeartValveReplacement");
inline constexpr Field IMPLANTEDMEDICALDEVICES = field("PER:ImplantedMedicalDevices");
inline constexpr Field OXYGEN = field("PER:Oxygen");
inline constexpr Field OTHER = field("PER:Other");
inline constexpr Field FOODALLERGY1 = field("PER:FoodAllergy1");
inline constexpr Field FOODALLERGY2 = field("PER:FoodAllergy2");
inline constexpr Field FOODALLERGY3 = field("PER:FoodAllergy3");
inline constexpr Field FOODALLERGY4 = field("PER:FoodAllergy4");
inline constexpr Field FOODALLERGY5 = field("PER:FoodAllergy5");
inline constexpr Field DRUGALLERGY1 = field("PER:DrugAllergy1");
inline constexpr Field DRUGALLERGY2 = field("PER:DrugAllergy2");
inline constexpr Field DRUGALLERGY3 = field("PER:DrugAllergy3");
inline constexpr Field DRUGALLERGY4 = field("PER:DrugAllergy4");
inline constexpr Field DRUGALLERGY5 = field("PER:DrugAllergy5");
inline constexpr Field OTHERALLERGY1 = field("PER:OtherAllergy1");
inline constexpr Field OTHERALLERGY2 = field("PER:OtherAllergy2");
inline constexpr Field OTHERALLERGY3 = field("PER:OtherAllergy3");
inline constexpr Field OTHERALLERGY4 = field("PER:OtherAllergy4");
inline constexpr Field OTHERALLERGY5 = field("PER:OtherAllergy5");
inline constexpr Field DATEUPDATED = field("PER:DateUpdated");
inline constexpr Field TIMEUPDATED = field("PER:TimeUpdated");
// Numbered fields such as Imm1..Imm10 are separate constants, not an array: code that walks them
// must list each one, and each position comes from the layout lookup, not from the digit in the
// name.
inline constexpr Field IMM1 = field("PER:Imm1");
inline constexpr Field IMM2 = field("PER:Imm2");
inline constexpr Field IMM3 = field("PER:Imm3");
inline constexpr Field IMM4 = field("PER:Imm4");
inline constexpr Field IMM5 = field("PER:Imm5");
inline constexpr Field IMM6 = field("PER:Imm6");
inline constexpr Field IMM7 = field("PER:Imm7");
inline constexpr Field IMM8 = field("PER:Imm8");
inline constexpr Field IMM9 = field("PER:Imm9");
inline constexpr Field IMM10 = field("PER:Imm10");
inline constexpr Field IMMDATE1 = field("PER:ImmDate1");
inline constexpr Field IMMDATE2 = field("PER:ImmDate2");
inline constexpr Field IMMDATE3 = field("PER:ImmDate3");
inline constexpr Field IMMDATE4 = field("PER:ImmDate4");
inline constexpr Field IMMDATE5 = field("PER:ImmDate5");
inline constexpr Field IMMDATE6 = field("PER:ImmDate6");
inline constexpr Field IMMDATE7 = field("PER:ImmDate7");
inline constexpr Field IMMDATE8 = field("PER:ImmDate8");
inline constexpr Field IMMDATE9 = field("PER:ImmDate9");
inline constexpr Field IMMDATE10 = field("PER:ImmDate10");
// DrVisitName, DrVisitDate and DrVisitPurpose follow the same pattern, ten numbered constants
// each.
inline constexpr Field DRVISITNAME1 = field("PER:DrVisitName1");
inline constexpr Field DRVISITNAME2 = field("PER:DrVisitName2");
inline constexpr Field DRVISITNAME3 = field("PER:DrVisitName3");
inline constexpr Field DRVISITNAME4 = field("PER:DrVisitName4");
inline constexpr Field DRVISITNAME5 = field("PER:DrVisitName5");
inline constexpr Field DRVISITNAME6 = field("PER:DrVisitName6");
inline constexpr Field DRVISITNAME7 = field("PER:DrVisitName7");
inline constexpr Field DRVISITNAME8 = field("PER:DrVisitName8");
inline constexpr Field DRVISITNAME9 = field("PER:DrVisitName9");
inline constexpr Field DRVISITNAME10 = field("PER:DrVisitName10");
inline constexpr Field DRVISITDATE1 = field("PER:DrVisitDate1");
inline constexpr Field DRVISITDATE2 = field("PER:DrVisitDate2");
inline constexpr Field DRVISITDATE3 = field("PER:DrVisitDate3");
inline constexpr Field DRVISITDATE4 = field("PER:DrVisitDate4");
inline constexpr Field DRVISITDATE5 = field("PER:DrVisitDate5");
inline constexpr Field DRVISITDATE6 = field("PER:DrVisitDate6");
inline constexpr Field DRVISITDATE7 = field("PER:DrVisitDate7");
inline constexpr Field DRVISITDATE8 = field("PER:DrVisitDate8");
inline constexpr Field DRVISITDATE9 = field("PER:DrVisitDate9");
inline constexpr Field DRVISITDATE10 = field("PER:DrVisitDate10");
inline constexpr Field DRVISITPURPOSE1 = field("PER:DrVisitPurpose1");
inline constexpr Field DRVISITPURPOSE2 = field("PER:DrVisitPurpose2");
inline constexpr Field DRVISITPURPOSE3 = field("PER:DrVisitPurpose3");
inline constexpr Field DRVISITPURPOSE4 = field("PER:DrVisitPurpose4");
inline constexpr Field DRVISITPURPOSE5 = field("PER:DrVisitPurpose5");
inline constexpr Field DRVISITPURPOSE6 = field("PER:DrVisitPurpose6");
inline constexpr Field DRVISITPURPOSE7 = field("PER:DrVisitPurpose7");
inline constexpr Field DRVISITPURPOSE8 = field("PER:DrVisitPurpose8");
inline constexpr Field DRVISITPURPOSE9 = field("PER:DrVisitPurpose9");
inline constexpr Field DRVISITPURPOSE10 = field("PER:DrVisitPurpose10");
inline constexpr Field WEIGHT = field("PER:Weight");
inline constexpr Field HEIGHT = field("PER:Height");
// The other field FieldChecks tests, against five marital statuses; being declared last here says
// nothing about its place in record order, which the layout decides.
inline constexpr Field MARITALSTATUS = field("PER:MaritalStatus");
// PersonsName's only key handle here.
inline constexpr Key ByName = key("PER:ByName");
} // namespace PER

namespace BLO {
// BLO's helpers, bound to TableId::Bloodpre and the Bloodpre lists.
consteval Field field(std::string_view label) {
    return {TableId::Bloodpre, layout::at(layout::BloodpreFields, label)};
}
consteval Key key(std::string_view name) {
    return {TableId::Bloodpre, layout::keyAt(layout::BloodpreKeys, name)};
}
inline constexpr Field DATE = field("BLO:Date");
inline constexpr Field TIME = field("BLO:Time");
inline constexpr Field SYSTOLIC = field("BLO:Systolic");
inline constexpr Field DIASTOLIC = field("BLO:Diastolic");
inline constexpr Field PULSE = field("BLO:Pulse");
inline constexpr Field COMMENT = field("BLO:Comment");
// BLO and GLU call this field PERSONNAME, without the s that FAM, PER and PRE use.
inline constexpr Field PERSONNAME = field("BLO:PersonName");
// Key names here begin "Blo:" while the fields begin "BLO:"; each string is looked up in
// BloodpreKeys as written.
inline constexpr Key byperson = key("Blo:byperson");
inline constexpr Key ByDate = key("Blo:ByDate");
} // namespace BLO

namespace GLU {
consteval Field field(std::string_view label) {
    return {TableId::Glucose, layout::at(layout::GlucoseFields, label)};
}
consteval Key key(std::string_view name) {
    return {TableId::Glucose, layout::keyAt(layout::GlucoseKeys, name)};
}
// BLO::DATE and GLU::DATE are distinct handles: the namespace keeps them apart in code, and the
// table id keeps them apart at run time.
inline constexpr Field DATE = field("GLU:Date");
inline constexpr Field TIME = field("GLU:Time");
inline constexpr Field COMMENT = field("GLU:Comment");
inline constexpr Field READING = field("GLU:Reading");
inline constexpr Field PERSONNAME = field("GLU:PersonName");
// As in BLO, the key names begin "Glu:" rather than the fields' "GLU:".
inline constexpr Key byperson = key("Glu:byperson");
inline constexpr Key ByDate = key("Glu:ByDate");
} // namespace GLU

namespace PRE {
// PRE's helpers, bound to TableId::Prescripts and the Prescripts lists.
consteval Field field(std::string_view label) {
    return {TableId::Prescripts, layout::at(layout::PrescriptsFields, label)};
}
consteval Key key(std::string_view name) {
    return {TableId::Prescripts, layout::keyAt(layout::PrescriptsKeys, name)};
}
inline constexpr Field DRUGNAMEASPRESCRIBED = field("PRE:DrugNameAsPrescribed");
inline constexpr Field GENERICNAME = field("PRE:GenericName");
inline constexpr Field PURPOSE = field("PRE:Purpose");
inline constexpr Field RXNUMBER = field("PRE:RxNumber");
inline constexpr Field PERSONSNAME = field("PRE:PersonsName");
inline constexpr Field DRNAME = field("PRE:DrName");
inline constexpr Field DATEFILLED = field("PRE:DateFilled");
inline constexpr Field COST = field("PRE:Cost");
inline constexpr Field FORM = field("PRE:Form");
inline constexpr Field MGSIZE = field("PRE:MgSize");
inline constexpr Field NUMBER = field("PRE:Number");
inline constexpr Field MANUFACTURERNAME = field("PRE:ManufacturerName");
inline constexpr Field PLANNAME = field("PRE:PlanName");
inline constexpr Field PHARMACYNAME = field("PRE:PharmacyName");
inline constexpr Field TAKEWHEN = field("PRE:TakeWhen");
inline constexpr Field NUMBERREFILLS = field("PRE:NumberRefills");
inline constexpr Field EXPIRATIONDISCARDDATE = field("PRE:ExpirationDiscardDate");
inline constexpr Field REFILLEVERY = field("PRE:RefillEvery");
inline constexpr Field REFILLREMINDERDATE = field("PRE:RefillReminderDate");
inline constexpr Field ACTIVE = field("PRE:Active");
inline constexpr Field DATEINACTIVE = field("PRE:DateInactive");
inline constexpr Field PRINTKEY = field("PRE:PrintKey");
// PRE has five keys, the most of any table here; "printby" is all lower case, as written.
inline constexpr Key printby = key("PRE:printby");
inline constexpr Key ByDoctor = key("PRE:ByDoctor");
inline constexpr Key ByActive = key("PRE:ByActive");
inline constexpr Key ByName = key("PRE:ByName");
inline constexpr Key ByDate = key("PRE:ByDate");
} // namespace PRE

} // namespace kelvora::storage
