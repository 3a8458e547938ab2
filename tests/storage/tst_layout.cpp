// Holds every table's declared layout against the file format: each field's
// type, width and byte offset, and each record size. The expected values are
// written out here independently of the declaration.
#include "storage/Fields.h"
#include "storage/Layout.h"

#include <QTest>

using namespace kelvora::storage;

namespace {

// One expected field: the table label, the field label in upper case, the type as typeName spells
// it, and the field's width and byte offset in the record.
struct Expected {
    const char* table;
    const char* field;
    const char* type;
    int width;
    int offset;
};

// Rows follow declaration order within each table, so each offset is the previous offset plus the
// previous width. In PersonsName, for example, the birth date sits at 176 because the phone number
// starts at 162 and is 14 bytes wide. everyFieldOffset counts these rows against the declared
// fields, so a field added to a table also needs a row here.
const Expected kExpected[] = {
        {"Doctors", "DOC:DOCTORSNAME", "Text", 50, 0},
        {"Doctors", "DOC:PHONENUMBER", "Text", 14, 50},
        {"Doctors", "DOC:SPECIALTY", "Text", 20, 64},
        {"FamilyHistory", "FAM:PERSONSNAME", "Text", 50, 0},
        {"FamilyHistory", "FAM:RELATIVESNAME", "Text", 40, 50},
        {"FamilyHistory", "FAM:RELATIONTOPERSON", "Text", 40, 90},
        {"FamilyHistory", "FAM:YEAROFILLNESS", "Text", 4, 130},
        {"FamilyHistory", "FAM:DISEASE", "Text", 20, 134},
        {"FamilyHistory", "FAM:TREATED", "Text", 1, 154},
        {"FamilyHistory", "FAM:YEAROFPASSING", "Text", 4, 155},
        {"FamilyHistory", "FAM:PRIMARYDOCTOR", "Text", 50, 159},
        {"PlanName", "PLA:PLANNAME", "Text", 50, 0},
        {"PlanName", "PLA:GROUP_ORPOLICYNUMBER", "Text", 30, 50},
        {"PersonsName", "PER:PERSONSNAME", "Text", 50, 0},
        {"PersonsName", "PER:STREETADDRESS", "Text", 70, 50},
        {"PersonsName", "PER:CITY", "Text", 30, 120},
        {"PersonsName", "PER:STATE", "Text", 2, 150},
        {"PersonsName", "PER:ZIPCODE", "Text", 10, 152},
        {"PersonsName", "PER:PHONENUMBER", "Text", 14, 162},
        {"PersonsName", "PER:BIRTHDATE", "Date", 4, 176},
        {"PersonsName", "PER:AGE", "Real", 8, 180},
        {"PersonsName", "PER:GENDER", "Text", 1, 188},
        {"PersonsName", "PER:EMAILADDRESS", "CString", 60, 189},
        {"PersonsName", "PER:PRIMARYCONTACTNAME", "Text", 50, 249},
        {"PersonsName", "PER:PRIMARYCONTACTRELATIONSHIP", "Text", 20, 299},
        {"PersonsName", "PER:PRIMARYCONTACTPHONE", "Text", 14, 319},
        {"PersonsName", "PER:SECONDARYCONTACTNAME", "Text", 50, 333},
        {"PersonsName", "PER:SECONDARYCONTACTPHONE", "Text", 14, 383},
        {"PersonsName", "PER:SECONDARYCONTACTRELATIONSHIP", "Text", 20, 397},
        {"PersonsName", "PER:HEALTHINSURER", "Text", 30, 417},
        {"PersonsName", "PER:GROUPPLANNUMBER", "Text", 20, 447},
        {"PersonsName", "PER:ALZHEIMERSDISEASE", "Text", 1, 467},
        {"PersonsName", "PER:ANEMIA", "Text", 1, 468},
        {"PersonsName", "PER:ANGINA", "Text", 1, 469},
        {"PersonsName", "PER:ARTHRITIS", "Text", 1, 470},
        {"PersonsName", "PER:ASTHMA", "Text", 1, 471},
        {"PersonsName", "PER:ATRIALFIBRILATION", "Text", 1, 472},
        {"PersonsName", "PER:AUTISM", "Text", 1, 473},
        {"PersonsName", "PER:AUTOIMMUNEDISORDER", "Text", 1, 474},
        {"PersonsName", "PER:CHRONICOBSTRUCTIVEPULMONARYDISEASE", "Text", 1, 475},
        {"PersonsName", "PER:CONGESTIVEHEARTFAILURE", "Text", 1, 476},
        {"PersonsName", "PER:CORONARYARTERYDISEASE", "Text", 1, 477},
        {"PersonsName", "PER:CYSTICFIBROSIS", "Text", 1, 478},
        {"PersonsName", "PER:DIABETES", "Text", 1, 479},
        {"PersonsName", "PER:EMPHYSEMA", "Text", 1, 480},
        {"PersonsName", "PER:EPILEPSY", "Text", 1, 481},
        {"PersonsName", "PER:GLAUCOMA", "Text", 1, 482},
        {"PersonsName", "PER:HEARINGIMPAIRED", "Text", 1, 483},
        {"PersonsName", "PER:HEADACHES", "Text", 1, 484},
        {"PersonsName", "PER:HEMODIALYSIS", "Text", 1, 485},
        {"PersonsName", "PER:HEMOPHILIA_VWD_OTHERBLOODDISORDERS", "Text", 1, 486},
        {"PersonsName", "PER:HIV_AIDS", "Text", 1, 487},
        {"PersonsName", "PER:HYPERTENSION", "Text", 1, 488},
        {"PersonsName", "PER:HYPOGLYCEMIA", "Text", 1, 489},
        {"PersonsName", "PER:HYPOTHYROIDISM", "Text", 1, 490},
        {"PersonsName", "PER:IMMUNOSUPRESSED", "Text", 1, 491},
        {"PersonsName", "PER:MALARIA", "Text", 1, 492},
        {"PersonsName", "PER:MUSCULARDYSTROPHY", "Text", 1, 493},
        {"PersonsName", "PER:MYOCARDIALINFARCTION", "Text", 1, 494},
        {"PersonsName", "PER:ORGANTRANSPLANT", "Text", 1, 495},
        {"PersonsName", "PER:PULMONARYARTERIALHYPERTENSION", "Text", 1, 496},
        {"PersonsName", "PER:SEIZUREDISORDER", "Text", 1, 497},
        {"PersonsName", "PER:STROKE", "Text", 1, 498},
        {"PersonsName", "PER:NOKNOWNMEDICALCONDITIONS", "Text", 1, 499},
        {"PersonsName", "PER:DEFIBRILLATOR", "Text", 60, 500},
        {"PersonsName", "PER:HEARTVALVEREPLACEMENT", "Text", 60, 560},
        {"PersonsName", "PER:IMPLANTEDMEDICALDEVICES", "Text", 60, 620},
        {"PersonsName", "PER:OXYGEN", "Text", 60, 680},
        {"PersonsName", "PER:OTHER", "Text", 60, 740},
        {"PersonsName", "PER:FOODALLERGY1", "Text", 20, 800},
        {"PersonsName", "PER:FOODALLERGY2", "Text", 20, 820},
        {"PersonsName", "PER:FOODALLERGY3", "Text", 20, 840},
        {"PersonsName", "PER:FOODALLERGY4", "Text", 20, 860},
        {"PersonsName", "PER:FOODALLERGY5", "Text", 20, 880},
        {"PersonsName", "PER:DRUGALLERGY1", "Text", 20, 900},
        {"PersonsName", "PER:DRUGALLERGY2", "Text", 20, 920},
        {"PersonsName", "PER:DRUGALLERGY3", "Text", 20, 940},
        {"PersonsName", "PER:DRUGALLERGY4", "Text", 20, 960},
        {"PersonsName", "PER:DRUGALLERGY5", "Text", 20, 980},
        {"PersonsName", "PER:OTHERALLERGY1", "Text", 20, 1000},
        {"PersonsName", "PER:OTHERALLERGY2", "Text", 20, 1020},
        {"PersonsName", "PER:OTHERALLERGY3", "Text", 20, 1040},
        {"PersonsName", "PER:OTHERALLERGY4", "Text", 20, 1060},
        {"PersonsName", "PER:OTHERALLERGY5", "Text", 20, 1080},
        {"PersonsName", "PER:DATEUPDATED", "Date", 4, 1100},
        {"PersonsName", "PER:TIMEUPDATED", "Time", 4, 1104},
        {"PersonsName", "PER:IMM1", "Text", 20, 1108},
        {"PersonsName", "PER:IMM2", "Text", 20, 1128},
        {"PersonsName", "PER:IMM3", "Text", 20, 1148},
        {"PersonsName", "PER:IMM4", "Text", 20, 1168},
        {"PersonsName", "PER:IMM5", "Text", 20, 1188},
        {"PersonsName", "PER:IMM6", "Text", 20, 1208},
        {"PersonsName", "PER:IMM7", "Text", 20, 1228},
        {"PersonsName", "PER:IMM8", "Text", 20, 1248},
        {"PersonsName", "PER:IMM9", "Text", 20, 1268},
        {"PersonsName", "PER:IMM10", "Text", 20, 1288},
        {"PersonsName", "PER:IMMDATE1", "Date", 4, 1308},
        {"PersonsName", "PER:IMMDATE2", "Date", 4, 1312},
        {"PersonsName", "PER:IMMDATE3", "Date", 4, 1316},
        {"PersonsName", "PER:IMMDATE4", "Date", 4, 1320},
        {"PersonsName", "PER:IMMDATE5", "Date", 4, 1324},
        {"PersonsName", "PER:IMMDATE6", "Date", 4, 1328},
        {"PersonsName", "PER:IMMDATE7", "Date", 4, 1332},
        {"PersonsName", "PER:IMMDATE8", "Date", 4, 1336},
        {"PersonsName", "PER:IMMDATE9", "Date", 4, 1340},
        {"PersonsName", "PER:IMMDATE10", "Date", 4, 1344},
        {"PersonsName", "PER:DRVISITNAME1", "Text", 50, 1348},
        {"PersonsName", "PER:DRVISITNAME2", "Text", 50, 1398},
        {"PersonsName", "PER:DRVISITNAME3", "Text", 50, 1448},
        {"PersonsName", "PER:DRVISITNAME4", "Text", 50, 1498},
        {"PersonsName", "PER:DRVISITNAME5", "Text", 50, 1548},
        {"PersonsName", "PER:DRVISITNAME6", "Text", 50, 1598},
        {"PersonsName", "PER:DRVISITNAME7", "Text", 50, 1648},
        {"PersonsName", "PER:DRVISITNAME8", "Text", 50, 1698},
        {"PersonsName", "PER:DRVISITNAME9", "Text", 50, 1748},
        {"PersonsName", "PER:DRVISITNAME10", "Text", 50, 1798},
        {"PersonsName", "PER:DRVISITDATE1", "Date", 4, 1848},
        {"PersonsName", "PER:DRVISITDATE2", "Date", 4, 1852},
        {"PersonsName", "PER:DRVISITDATE3", "Date", 4, 1856},
        {"PersonsName", "PER:DRVISITDATE4", "Date", 4, 1860},
        {"PersonsName", "PER:DRVISITDATE5", "Date", 4, 1864},
        {"PersonsName", "PER:DRVISITDATE6", "Date", 4, 1868},
        {"PersonsName", "PER:DRVISITDATE7", "Date", 4, 1872},
        {"PersonsName", "PER:DRVISITDATE8", "Date", 4, 1876},
        {"PersonsName", "PER:DRVISITDATE9", "Date", 4, 1880},
        {"PersonsName", "PER:DRVISITDATE10", "Date", 4, 1884},
        {"PersonsName", "PER:DRVISITPURPOSE1", "Text", 50, 1888},
        {"PersonsName", "PER:DRVISITPURPOSE2", "Text", 50, 1938},
        {"PersonsName", "PER:DRVISITPURPOSE3", "Text", 50, 1988},
        {"PersonsName", "PER:DRVISITPURPOSE4", "Text", 50, 2038},
        {"PersonsName", "PER:DRVISITPURPOSE5", "Text", 50, 2088},
        {"PersonsName", "PER:DRVISITPURPOSE6", "Text", 50, 2138},
        {"PersonsName", "PER:DRVISITPURPOSE7", "Text", 50, 2188},
        {"PersonsName", "PER:DRVISITPURPOSE8", "Text", 50, 2238},
        {"PersonsName", "PER:DRVISITPURPOSE9", "Text", 50, 2288},
        {"PersonsName", "PER:DRVISITPURPOSE10", "Text", 50, 2338},
        {"PersonsName", "PER:WEIGHT", "Short", 2, 2388},
        {"PersonsName", "PER:HEIGHT", "Text", 5, 2390},
        {"PersonsName", "PER:MARITALSTATUS", "Text", 20, 2395},
        {"Bloodpre", "BLO:DATE", "Date", 4, 0},
        {"Bloodpre", "BLO:TIME", "Time", 4, 4},
        {"Bloodpre", "BLO:SYSTOLIC", "Real", 8, 8},
        {"Bloodpre", "BLO:DIASTOLIC", "Real", 8, 16},
        {"Bloodpre", "BLO:PULSE", "Real", 8, 24},
        {"Bloodpre", "BLO:COMMENT", "Text", 35, 32},
        {"Bloodpre", "BLO:PERSONNAME", "Text", 35, 67},
        {"Glucose", "GLU:DATE", "Date", 4, 0},
        {"Glucose", "GLU:TIME", "Time", 4, 4},
        {"Glucose", "GLU:COMMENT", "Text", 35, 8},
        {"Glucose", "GLU:READING", "Short", 2, 43},
        {"Glucose", "GLU:PERSONNAME", "Text", 35, 45},
        {"Prescripts", "PRE:DRUGNAMEASPRESCRIBED", "Text", 60, 0},
        {"Prescripts", "PRE:GENERICNAME", "Text", 60, 60},
        {"Prescripts", "PRE:PURPOSE", "Text", 35, 120},
        {"Prescripts", "PRE:RXNUMBER", "Text", 20, 155},
        {"Prescripts", "PRE:PERSONSNAME", "Text", 40, 175},
        {"Prescripts", "PRE:DRNAME", "Text", 30, 215},
        {"Prescripts", "PRE:DATEFILLED", "Date", 4, 245},
        {"Prescripts", "PRE:COST", "Decimal", 4, 249},
        {"Prescripts", "PRE:FORM", "Text", 20, 253},
        {"Prescripts", "PRE:MGSIZE", "Text", 20, 273},
        {"Prescripts", "PRE:NUMBER", "Short", 2, 293},
        {"Prescripts", "PRE:MANUFACTURERNAME", "Text", 40, 295},
        {"Prescripts", "PRE:PLANNAME", "Text", 50, 335},
        {"Prescripts", "PRE:PHARMACYNAME", "Text", 40, 385},
        {"Prescripts", "PRE:TAKEWHEN", "Text", 20, 425},
        {"Prescripts", "PRE:NUMBERREFILLS", "Real", 8, 445},
        {"Prescripts", "PRE:EXPIRATIONDISCARDDATE", "Date", 4, 453},
        {"Prescripts", "PRE:REFILLEVERY", "Text", 20, 457},
        {"Prescripts", "PRE:REFILLREMINDERDATE", "Date", 4, 477},
        {"Prescripts", "PRE:ACTIVE", "Text", 1, 481},
        {"Prescripts", "PRE:DATEINACTIVE", "Date", 4, 482},
        {"Prescripts", "PRE:PRINTKEY", "CString", 120, 486},};

// Names each field type the way kExpected spells it. A value outside the switch gives "?", which
// matches no row, so that field's type comparison fails.
const char* typeName(FieldType t) {
    switch (t) {
    case FieldType::Text: return "Text";
    case FieldType::CString: return "CString";
    case FieldType::Short: return "Short";
    case FieldType::Real: return "Real";
    case FieldType::Decimal: return "Decimal";
    case FieldType::Date: return "Date";
    case FieldType::Time: return "Time";
    }
    return "?";
}

// Converts with the view's explicit length, because a string_view need not end in a null byte.
QString str(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Each size is the last field's offset plus its width. Prescripts ends with the 120-byte print
    // key at 486, giving 606. PersonsName ends with the 20-byte marital status at 2395, giving
    // 2415. Five tables share the file named support, while FamilyHistory and Prescripts each have
    // their own.
    void recordSizes_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("fields");
        QTest::addColumn<QString>("file");
        QTest::newRow("Doctors") << int(TableId::Doctors) << QStringLiteral("Doctors") << 84 << 3 << QStringLiteral("support");
        QTest::newRow("FamilyHistory") << int(TableId::FamilyHistory) << QStringLiteral("FamilyHistory") << 209 << 8 << QStringLiteral("FAMILYHI");
        QTest::newRow("PlanName") << int(TableId::PlanName) << QStringLiteral("PlanName") << 80 << 2 << QStringLiteral("support");
        QTest::newRow("PersonsName") << int(TableId::PersonsName) << QStringLiteral("PersonsName") << 2415 << 126 << QStringLiteral("support");
        QTest::newRow("Bloodpre") << int(TableId::Bloodpre) << QStringLiteral("Bloodpre") << 102 << 7 << QStringLiteral("support");
        QTest::newRow("Glucose") << int(TableId::Glucose) << QStringLiteral("Glucose") << 80 << 5 << QStringLiteral("support");
        QTest::newRow("Prescripts") << int(TableId::Prescripts) << QStringLiteral("Prescripts") << 606 << 22 << QStringLiteral("PRESCRIP");
    }
    void recordSizes() {
        QFETCH(int, table);
        QFETCH(QString, label);
        QFETCH(int, size);
        QFETCH(int, fields);
        QFETCH(QString, file);
        // The table id travels through the data as an int and is cast back here.
        const TableDef& t = kelvora::storage::table(TableId(table));
        QCOMPARE(str(t.label), label);
        QCOMPARE(t.recordSize, size);
        QCOMPARE(int(t.fields.size()), fields);
        QCOMPARE(str(t.fileName), file);
        // Fields follow one another without gaps and fill the record exactly.
        int next = 0;
        // Starting from 0, each field must begin where the one before it ended. Each label must
        // also begin with the table's prefix and a colon, and a label that fails is printed in the
        // message.
        for (const FieldDef& f : t.fields) {
            QCOMPARE(f.offset, next);
            next += f.width;
            QVERIFY2(str(f.label).startsWith(str(t.prefix) + QLatin1Char(':')), f.label.data());
        }
        // After the loop, next is the sum of all widths. Matching the record size means there is
        // no slack after the last field either.
        QCOMPARE(next, size);
    }

    // For each row, the table is found by its exact label and the field by its upper-cased label;
    // then type, width and offset are compared.
    void everyFieldOffset() {
        int seen = 0;
        for (const Expected& e : kExpected) {
            const TableDef* t = nullptr;
            // The search does not stop at the first match. QVERIFY(t) then fails for a row naming
            // a table that is not declared.
            for (const TableDef& candidate : allTables())
                if (candidate.label == e.table)
                    t = &candidate;
            QVERIFY(t);
            bool found = false;
            for (const FieldDef& f : t->fields) {
                if (str(f.label).toUpper() != QString::fromLatin1(e.field))
                    continue;
                found = true;
                QCOMPARE(typeName(f.type), e.type);
                QCOMPARE(f.width, e.width);
                QCOMPARE(f.offset, e.offset);
            }
            // A row whose field is not declared fails here, with the field name in the message.
            QVERIFY2(found, e.field);
            ++seen;
        }
        // The seen count is the number of rows and the declared count is the number of fields over
        // all tables. Every row must be found and the two counts must agree, so a declared field
        // with no row fails.
        int declared = 0;
        for (const TableDef& t : allTables())
            declared += int(t.fields.size());
        QCOMPARE(seen, declared);
    }

    // Components are field labels in upper case, with a leading "-" for descending. Key names are
    // matched exactly, mixed case included, as in "Blo:byperson".
    void keys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("components"); // field labels, "-" marks descending
        auto row = [](const char* name, std::initializer_list<const char*> comps) {
            QStringList list;
            for (const char* c : comps)
                list << QString::fromLatin1(c);
            QTest::newRow(name) << QString::fromLatin1(name) << list;
        };
        row("DOC:ByName", {"DOC:DOCTORSNAME"});
        row("FAM:byName", {"FAM:PERSONSNAME"});
        row("PLA:ByName", {"PLA:PLANNAME"});
        row("PER:ByName", {"PER:PERSONSNAME"});
        row("Blo:byperson", {"BLO:PERSONNAME"});
        row("Blo:ByDate", {"BLO:DATE", "BLO:TIME"});
        row("Glu:byperson", {"GLU:PERSONNAME"});
        // The glucose date key puts higher date numbers, which are later days, first, and orders
        // times ascending within a day.
        row("Glu:ByDate", {"-GLU:DATE", "GLU:TIME"});
        row("PRE:printby", {"PRE:PRINTKEY"});
        row("PRE:ByDoctor", {"PRE:DRNAME", "-PRE:ACTIVE"});
        row("PRE:ByActive", {"-PRE:ACTIVE"});
        // The drug-name key orders by name, then by ACTIVE descending, then by date filled
        // descending.
        row("PRE:ByName", {"PRE:DRUGNAMEASPRESCRIBED", "-PRE:ACTIVE", "-PRE:DATEFILLED"});
        row("PRE:ByDate", {"PRE:REFILLREMINDERDATE"});
    }
    void keys() {
        QFETCH(QString, name);
        QFETCH(QStringList, components);
        // The owning table is kept along with the key, so each component's field index can be
        // resolved to a label through owner->field.
        const KeyDef* key = nullptr;
        const TableDef* owner = nullptr;
        for (const TableDef& t : allTables())
            for (const KeyDef& k : t.keys)
                if (str(k.name) == name) {
                    key = &k;
                    owner = &t;
                }
        QVERIFY(key);
        // The declared component count must equal the list length, and each component's direction
        // and field must match in order.
        QCOMPARE(key->componentCount, int(components.size()));
        for (int i = 0; i < components.size(); ++i) {
            const KeyComponent& c = key->components[std::size_t(i)];
            const QString got = (c.descending ? QStringLiteral("-") : QString()) +
                                str(owner->field(c.field).label).toUpper();
            QCOMPARE(got, components[i]);
        }
        // All keys listed here allow duplicates, ignore case and are optional, and only
        // PRE:printby has autoNumber set.
        QVERIFY(key->duplicates && key->caseInsensitive && key->optional);
        QCOMPARE(key->autoNumber, name == QStringLiteral("PRE:printby"));
    }

    // Handles keep the mixed-case labels and names of the declaration and resolve to the same
    // definitions. DRVISITPURPOSE10 is the tenth 50-byte purpose after the first at 1888, so its
    // offset is 1888 + 450 = 2338, matching kExpected.
    void handles() {
        QCOMPARE(str(PER::GENDER.label()), QStringLiteral("PER:Gender"));
        QCOMPARE(str(PER::MARITALSTATUS.label()), QStringLiteral("PER:MaritalStatus"));
        QCOMPARE(PER::DRVISITPURPOSE10.def().offset, 1888 + 50 * 9);
        QCOMPARE(str(GLU::ByDate.name()), QStringLiteral("Glu:ByDate"));
        QCOMPARE(str(BLO::byperson.name()), QStringLiteral("Blo:byperson"));
        // Memo labels are declared for PersonsName, Prescripts and FamilyHistory, while Doctors
        // has no memo.
        QCOMPARE(str(table(TableId::PersonsName).memoLabel), QStringLiteral("PER:OtherConditions"));
        QCOMPARE(str(table(TableId::Prescripts).memoLabel), QStringLiteral("PRE:SpecialInstructionsNotes"));
        QCOMPARE(str(table(TableId::FamilyHistory).memoLabel), QStringLiteral("FAM:Notes"));
        QVERIFY(!table(TableId::Doctors).hasMemo());
    }
};

QTEST_GUILESS_MAIN(LayoutTest)
#include "tst_layout.moc"
