#pragma once
// Field and key handles, one namespace per table prefix, so that code reads
// like the field labels: PER::PERSONSNAME, BLO::DATE, GLU::ByDate.

#include "Layout.h"

namespace kelvora::storage {

namespace DOC {
inline constexpr Field DOCTORSNAME{TableId::Doctors, 0};
inline constexpr Field PHONENUMBER{TableId::Doctors, 1};
inline constexpr Field SPECIALTY{TableId::Doctors, 2};
inline constexpr Key ByName{TableId::Doctors, 0};
} // namespace DOC

namespace FAM {
inline constexpr Field PERSONSNAME{TableId::FamilyHistory, 0};
inline constexpr Field RELATIVESNAME{TableId::FamilyHistory, 1};
inline constexpr Field RELATIONTOPERSON{TableId::FamilyHistory, 2};
inline constexpr Field YEAROFILLNESS{TableId::FamilyHistory, 3};
inline constexpr Field DISEASE{TableId::FamilyHistory, 4};
inline constexpr Field TREATED{TableId::FamilyHistory, 5};
inline constexpr Field YEAROFPASSING{TableId::FamilyHistory, 6};
inline constexpr Field PRIMARYDOCTOR{TableId::FamilyHistory, 7};
inline constexpr Key byName{TableId::FamilyHistory, 0};
} // namespace FAM

namespace PLA {
inline constexpr Field PLANNAME{TableId::PlanName, 0};
inline constexpr Field GROUP_ORPOLICYNUMBER{TableId::PlanName, 1};
inline constexpr Key ByName{TableId::PlanName, 0};
} // namespace PLA

namespace PER {
inline constexpr Field PERSONSNAME{TableId::PersonsName, 0};
inline constexpr Field STREETADDRESS{TableId::PersonsName, 1};
inline constexpr Field CITY{TableId::PersonsName, 2};
inline constexpr Field STATE{TableId::PersonsName, 3};
inline constexpr Field ZIPCODE{TableId::PersonsName, 4};
inline constexpr Field PHONENUMBER{TableId::PersonsName, 5};
inline constexpr Field BIRTHDATE{TableId::PersonsName, 6};
inline constexpr Field AGE{TableId::PersonsName, 7};
inline constexpr Field GENDER{TableId::PersonsName, 8};
inline constexpr Field EMAILADDRESS{TableId::PersonsName, 9};
inline constexpr Field PRIMARYCONTACTNAME{TableId::PersonsName, 10};
inline constexpr Field PRIMARYCONTACTRELATIONSHIP{TableId::PersonsName, 11};
inline constexpr Field PRIMARYCONTACTPHONE{TableId::PersonsName, 12};
inline constexpr Field SECONDARYCONTACTNAME{TableId::PersonsName, 13};
inline constexpr Field SECONDARYCONTACTPHONE{TableId::PersonsName, 14};
inline constexpr Field SECONDARYCONTACTRELATIONSHIP{TableId::PersonsName, 15};
inline constexpr Field HEALTHINSURER{TableId::PersonsName, 16};
inline constexpr Field GROUPPLANNUMBER{TableId::PersonsName, 17};
inline constexpr Field ALZHEIMERSDISEASE{TableId::PersonsName, 18};
inline constexpr Field ANEMIA{TableId::PersonsName, 19};
inline constexpr Field ANGINA{TableId::PersonsName, 20};
inline constexpr Field ARTHRITIS{TableId::PersonsName, 21};
inline constexpr Field ASTHMA{TableId::PersonsName, 22};
inline constexpr Field ATRIALFIBRILATION{TableId::PersonsName, 23};
inline constexpr Field AUTISM{TableId::PersonsName, 24};
inline constexpr Field AUTOIMMUNEDISORDER{TableId::PersonsName, 25};
inline constexpr Field CHRONICOBSTRUCTIVEPULMONARYDISEASE{TableId::PersonsName, 26};
inline constexpr Field CONGESTIVEHEARTFAILURE{TableId::PersonsName, 27};
inline constexpr Field CORONARYARTERYDISEASE{TableId::PersonsName, 28};
inline constexpr Field CYSTICFIBROSIS{TableId::PersonsName, 29};
inline constexpr Field DIABETES{TableId::PersonsName, 30};
inline constexpr Field EMPHYSEMA{TableId::PersonsName, 31};
inline constexpr Field EPILEPSY{TableId::PersonsName, 32};
inline constexpr Field GLAUCOMA{TableId::PersonsName, 33};
inline constexpr Field HEARINGIMPAIRED{TableId::PersonsName, 34};
inline constexpr Field HEADACHES{TableId::PersonsName, 35};
inline constexpr Field HEMODIALYSIS{TableId::PersonsName, 36};
inline constexpr Field HEMOPHILIA_VWD_OTHERBLOODDISORDERS{TableId::PersonsName, 37};
inline constexpr Field HIV_AIDS{TableId::PersonsName, 38};
inline constexpr Field HYPERTENSION{TableId::PersonsName, 39};
inline constexpr Field HYPOGLYCEMIA{TableId::PersonsName, 40};
inline constexpr Field HYPOTHYROIDISM{TableId::PersonsName, 41};
inline constexpr Field IMMUNOSUPRESSED{TableId::PersonsName, 42};
inline constexpr Field MALARIA{TableId::PersonsName, 43};
inline constexpr Field MUSCULARDYSTROPHY{TableId::PersonsName, 44};
inline constexpr Field MYOCARDIALINFARCTION{TableId::PersonsName, 45};
inline constexpr Field ORGANTRANSPLANT{TableId::PersonsName, 46};
inline constexpr Field PULMONARYARTERIALHYPERTENSION{TableId::PersonsName, 47};
inline constexpr Field SEIZUREDISORDER{TableId::PersonsName, 48};
inline constexpr Field STROKE{TableId::PersonsName, 49};
inline constexpr Field NOKNOWNMEDICALCONDITIONS{TableId::PersonsName, 50};
inline constexpr Field DEFIBRILLATOR{TableId::PersonsName, 51};
inline constexpr Field HEARTVALVEREPLACEMENT{TableId::PersonsName, 52};
inline constexpr Field IMPLANTEDMEDICALDEVICES{TableId::PersonsName, 53};
inline constexpr Field OXYGEN{TableId::PersonsName, 54};
inline constexpr Field OTHER{TableId::PersonsName, 55};
inline constexpr Field FOODALLERGY1{TableId::PersonsName, 56};
inline constexpr Field FOODALLERGY2{TableId::PersonsName, 57};
inline constexpr Field FOODALLERGY3{TableId::PersonsName, 58};
inline constexpr Field FOODALLERGY4{TableId::PersonsName, 59};
inline constexpr Field FOODALLERGY5{TableId::PersonsName, 60};
inline constexpr Field DRUGALLERGY1{TableId::PersonsName, 61};
inline constexpr Field DRUGALLERGY2{TableId::PersonsName, 62};
inline constexpr Field DRUGALLERGY3{TableId::PersonsName, 63};
inline constexpr Field DRUGALLERGY4{TableId::PersonsName, 64};
inline constexpr Field DRUGALLERGY5{TableId::PersonsName, 65};
inline constexpr Field OTHERALLERGY1{TableId::PersonsName, 66};
inline constexpr Field OTHERALLERGY2{TableId::PersonsName, 67};
inline constexpr Field OTHERALLERGY3{TableId::PersonsName, 68};
inline constexpr Field OTHERALLERGY4{TableId::PersonsName, 69};
inline constexpr Field OTHERALLERGY5{TableId::PersonsName, 70};
inline constexpr Field DATEUPDATED{TableId::PersonsName, 71};
inline constexpr Field TIMEUPDATED{TableId::PersonsName, 72};
inline constexpr Field IMM1{TableId::PersonsName, 73};
inline constexpr Field IMM2{TableId::PersonsName, 74};
inline constexpr Field IMM3{TableId::PersonsName, 75};
inline constexpr Field IMM4{TableId::PersonsName, 76};
inline constexpr Field IMM5{TableId::PersonsName, 77};
inline constexpr Field IMM6{TableId::PersonsName, 78};
inline constexpr Field IMM7{TableId::PersonsName, 79};
inline constexpr Field IMM8{TableId::PersonsName, 80};
inline constexpr Field IMM9{TableId::PersonsName, 81};
inline constexpr Field IMM10{TableId::PersonsName, 82};
inline constexpr Field IMMDATE1{TableId::PersonsName, 83};
inline constexpr Field IMMDATE2{TableId::PersonsName, 84};
inline constexpr Field IMMDATE3{TableId::PersonsName, 85};
inline constexpr Field IMMDATE4{TableId::PersonsName, 86};
inline constexpr Field IMMDATE5{TableId::PersonsName, 87};
inline constexpr Field IMMDATE6{TableId::PersonsName, 88};
inline constexpr Field IMMDATE7{TableId::PersonsName, 89};
inline constexpr Field IMMDATE8{TableId::PersonsName, 90};
inline constexpr Field IMMDATE9{TableId::PersonsName, 91};
inline constexpr Field IMMDATE10{TableId::PersonsName, 92};
inline constexpr Field DRVISITNAME1{TableId::PersonsName, 93};
inline constexpr Field DRVISITNAME2{TableId::PersonsName, 94};
inline constexpr Field DRVISITNAME3{TableId::PersonsName, 95};
inline constexpr Field DRVISITNAME4{TableId::PersonsName, 96};
inline constexpr Field DRVISITNAME5{TableId::PersonsName, 97};
inline constexpr Field DRVISITNAME6{TableId::PersonsName, 98};
inline constexpr Field DRVISITNAME7{TableId::PersonsName, 99};
inline constexpr Field DRVISITNAME8{TableId::PersonsName, 100};
inline constexpr Field DRVISITNAME9{TableId::PersonsName, 101};
inline constexpr Field DRVISITNAME10{TableId::PersonsName, 102};
inline constexpr Field DRVISITDATE1{TableId::PersonsName, 103};
inline constexpr Field DRVISITDATE2{TableId::PersonsName, 104};
inline constexpr Field DRVISITDATE3{TableId::PersonsName, 105};
inline constexpr Field DRVISITDATE4{TableId::PersonsName, 106};
inline constexpr Field DRVISITDATE5{TableId::PersonsName, 107};
inline constexpr Field DRVISITDATE6{TableId::PersonsName, 108};
inline constexpr Field DRVISITDATE7{TableId::PersonsName, 109};
inline constexpr Field DRVISITDATE8{TableId::PersonsName, 110};
inline constexpr Field DRVISITDATE9{TableId::PersonsName, 111};
inline constexpr Field DRVISITDATE10{TableId::PersonsName, 112};
inline constexpr Field DRVISITPURPOSE1{TableId::PersonsName, 113};
inline constexpr Field DRVISITPURPOSE2{TableId::PersonsName, 114};
inline constexpr Field DRVISITPURPOSE3{TableId::PersonsName, 115};
inline constexpr Field DRVISITPURPOSE4{TableId::PersonsName, 116};
inline constexpr Field DRVISITPURPOSE5{TableId::PersonsName, 117};
inline constexpr Field DRVISITPURPOSE6{TableId::PersonsName, 118};
inline constexpr Field DRVISITPURPOSE7{TableId::PersonsName, 119};
inline constexpr Field DRVISITPURPOSE8{TableId::PersonsName, 120};
inline constexpr Field DRVISITPURPOSE9{TableId::PersonsName, 121};
inline constexpr Field DRVISITPURPOSE10{TableId::PersonsName, 122};
inline constexpr Field WEIGHT{TableId::PersonsName, 123};
inline constexpr Field HEIGHT{TableId::PersonsName, 124};
inline constexpr Field MARITALSTATUS{TableId::PersonsName, 125};
inline constexpr Key ByName{TableId::PersonsName, 0};
} // namespace PER

namespace BLO {
inline constexpr Field DATE{TableId::Bloodpre, 0};
inline constexpr Field TIME{TableId::Bloodpre, 1};
inline constexpr Field SYSTOLIC{TableId::Bloodpre, 2};
inline constexpr Field DIASTOLIC{TableId::Bloodpre, 3};
inline constexpr Field PULSE{TableId::Bloodpre, 4};
inline constexpr Field COMMENT{TableId::Bloodpre, 5};
inline constexpr Field PERSONNAME{TableId::Bloodpre, 6};
inline constexpr Key byperson{TableId::Bloodpre, 0};
inline constexpr Key ByDate{TableId::Bloodpre, 1};
} // namespace BLO

namespace GLU {
inline constexpr Field DATE{TableId::Glucose, 0};
inline constexpr Field TIME{TableId::Glucose, 1};
inline constexpr Field COMMENT{TableId::Glucose, 2};
inline constexpr Field READING{TableId::Glucose, 3};
inline constexpr Field PERSONNAME{TableId::Glucose, 4};
inline constexpr Key byperson{TableId::Glucose, 0};
inline constexpr Key ByDate{TableId::Glucose, 1};
} // namespace GLU

namespace PRE {
inline constexpr Field DRUGNAMEASPRESCRIBED{TableId::Prescripts, 0};
inline constexpr Field GENERICNAME{TableId::Prescripts, 1};
inline constexpr Field PURPOSE{TableId::Prescripts, 2};
inline constexpr Field RXNUMBER{TableId::Prescripts, 3};
inline constexpr Field PERSONSNAME{TableId::Prescripts, 4};
inline constexpr Field DRNAME{TableId::Prescripts, 5};
inline constexpr Field DATEFILLED{TableId::Prescripts, 6};
inline constexpr Field COST{TableId::Prescripts, 7};
inline constexpr Field FORM{TableId::Prescripts, 8};
inline constexpr Field MGSIZE{TableId::Prescripts, 9};
inline constexpr Field NUMBER{TableId::Prescripts, 10};
inline constexpr Field MANUFACTURERNAME{TableId::Prescripts, 11};
inline constexpr Field PLANNAME{TableId::Prescripts, 12};
inline constexpr Field PHARMACYNAME{TableId::Prescripts, 13};
inline constexpr Field TAKEWHEN{TableId::Prescripts, 14};
inline constexpr Field NUMBERREFILLS{TableId::Prescripts, 15};
inline constexpr Field EXPIRATIONDISCARDDATE{TableId::Prescripts, 16};
inline constexpr Field REFILLEVERY{TableId::Prescripts, 17};
inline constexpr Field REFILLREMINDERDATE{TableId::Prescripts, 18};
inline constexpr Field ACTIVE{TableId::Prescripts, 19};
inline constexpr Field DATEINACTIVE{TableId::Prescripts, 20};
inline constexpr Field PRINTKEY{TableId::Prescripts, 21};
inline constexpr Key printby{TableId::Prescripts, 0};
inline constexpr Key ByDoctor{TableId::Prescripts, 1};
inline constexpr Key ByActive{TableId::Prescripts, 2};
inline constexpr Key ByName{TableId::Prescripts, 3};
inline constexpr Key ByDate{TableId::Prescripts, 4};
} // namespace PRE

} // namespace kelvora::storage
