// What the windows let the user type and the business steps accept, against what the columns
// hold: a limit wider than its column would let a typed text reach the database and be refused
// there (or cut), a narrower one refuses what the column would take.
#include "CashLimits.h"
#include "ColumnWidth.h"
#include "DispatchLimits.h"
#include "FrontDeskLimits.h"
#include "Limits.h"
#include "SetupLimits.h"
#include "StockLimits.h"
#include "TestDb.h"

#include <QTest>

using namespace vz;
using vz::test::TestDatabase;

// Each data row pairs one limit constant with one table column, and a single test function
// compares the two.
class TestDbLimits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // m_c is declared after m_db, so it is destroyed first and the connection closes before the
    // test database that it points at goes away.
    std::unique_ptr<Connection> m_c;

private slots:
    // Runs once before every row. The schema has to exist before connect so that the column widths
    // can be read.
    void initTestCase() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
    }

    // Supplies one row per column, with the expected limit and the table and column names that the
    // test looks up.
    void limitIsTheColumnsWidth_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // name is the constant's source text, used only in the row title. Several rows share a
        // name because one limit guards every column that the same typed field is written to.
        struct Row {
            const char *name;
            int limit;
            const char *table, *column;
        };
        using namespace limits;
        // Grouped by the part of the program that owns the limit. A new limit, or a new column
        // filled from an existing field, needs its own row here, or a width change goes unnoticed.
        const Row rows[] = {
            // Shared by several folders.
            {"DeskNoLength", DeskNoLength, "DESK", "DESKNO"},
            {"DeskNoLength", DeskNoLength, "ORDERDISHES", "DESKNO"},
            {"DeskNoLength", DeskNoLength, "OUTDESK", "DESKNO"},
            {"OperatorNoLength", OperatorNoLength, "BMAN", "BNNO"},
            {"OperatorNoLength", OperatorNoLength, "ORDERDISHES", "BNNO"},
            {"DocNoLength", DocNoLength, "OPENDESK", "DOCNO"},
            {"GuestNameLength", GuestNameLength, "OPENDESK", "CLIENTNAME"},
            {"GuestNameLength", GuestNameLength, "ORDERDISHES", "CLIENTNAME"},
            {"OpenRemarkLength", OpenRemarkLength, "OPENDESK", "REMARK"},
            // Staff and rights.
            {"OperatorNameLength", OperatorNameLength, "BMAN", "BNNAME"},
            {"LevelNoLength", LevelNoLength, "MANLEVEL", "LNO"},
            {"LevelNoLength", LevelNoLength, "BMAN", "LNO"},
            {"LevelNameLength", LevelNameLength, "MANLEVEL", "LNAME"},
            {"AreaNoLength", AreaNoLength, "AREA", "ANO"},
            {"AreaNoLength", AreaNoLength, "TEAM", "ANO"},
            {"AreaNameLength", AreaNameLength, "AREA", "ANAME"},
            {"TeamNoLength", TeamNoLength, "TEAM", "GNO"},
            {"TeamNoLength", TeamNoLength, "GZRYB", "GNO"},
            {"TeamNameLength", TeamNameLength, "TEAM", "GNAME"},
            {"EmployeeNoLength", EmployeeNoLength, "GZRYB", "ZYNO"},
            {"EmployeeNameLength", EmployeeNameLength, "GZRYB", "NAME"},
            {"StaffRemarkLength", StaffRemarkLength, "BMAN", "REMARK"},
            {"StaffRemarkLength", StaffRemarkLength, "TEAM", "REMARK"},
            {"StaffRemarkLength", StaffRemarkLength, "GZRYB", "REMARK"},
            // The front desk.
            {"LineRemarkLength", LineRemarkLength, "DAYCONSUME", "REMARK"},
            {"LineRemarkLength", LineRemarkLength, "DAYCONSUME", "REMARK1"},
            {"LineStaffLength", LineStaffLength, "DAYCONSUME", "ZYNO"},
            {"ReserveTelLength", ReserveTelLength, "ORDERDISHES", "TEL"},
            {"ReserveUnitLength", ReserveUnitLength, "ORDERDISHES", "CLIENTUNIT"},
            {"ReserveRemarkLength", ReserveRemarkLength, "ORDERDISHES", "REMARK"},
            // The cashier.
            {"PayRemarkLength", PayRemarkLength, "RECEMONEY", "REMARK"},
            {"memberlimits::CardNo", memberlimits::CardNo, "BMEMBER", "CARDNO"},
            {"memberlimits::CardNo", memberlimits::CardNo, "VIPMEMBER", "VIPNO"},
            {"memberlimits::TypeNo", memberlimits::TypeNo, "MEMBERTYPE", "MTNO"},
            {"memberlimits::TypeName", memberlimits::TypeName, "MEMBERTYPE", "CARDTYPE"},
            {"memberlimits::Password", memberlimits::Password, "BMEMBER", "PWD"},
            {"memberlimits::Name", memberlimits::Name, "BMEMBER", "CARDNAME"},
            {"memberlimits::Name", memberlimits::Name, "VIPMEMBER", "VIPNAME"},
            {"memberlimits::IdCard", memberlimits::IdCard, "BMEMBER", "IDCARD"},
            {"memberlimits::IdCard", memberlimits::IdCard, "VIPMEMBER", "IDCARD"},
            {"memberlimits::Telephone", memberlimits::Telephone, "BMEMBER", "TELEPHONE"},
            {"memberlimits::Telephone", memberlimits::Telephone, "VIPMEMBER", "TELEPHONE"},
            {"memberlimits::Unit", memberlimits::Unit, "BMEMBER", "MEMUNIT"},
            {"memberlimits::Unit", memberlimits::Unit, "VIPMEMBER", "MEMUNIT"},
            {"memberlimits::Address", memberlimits::Address, "BMEMBER", "ADRESS"},
            {"memberlimits::Address", memberlimits::Address, "VIPMEMBER", "ADRESS"},
            {"memberlimits::Remark", memberlimits::Remark, "BMEMBER", "REMARK"},
            {"memberlimits::Remark", memberlimits::Remark, "VIPMEMBER", "REMARK"},
            // Output stations.
            {"StationCodeLength", StationCodeLength, "OUTROOMSET", "OSNO"},
            {"StationCodeLength", StationCodeLength, "OUTROOMSET", "OUTNO"},
            {"StationCodeLength", StationCodeLength, "OUTROOMSET", "PTNO"},
            {"StationCodeLength", StationCodeLength, "OUTROOMSET", "SDNO"},
            {"StationCodeLength", StationCodeLength, "OUTROOMSET", "DEPARTNO"},
            {"StationCodeLength", StationCodeLength, "OUTROOMSET", "STNO"},
            {"StationCodeLength", StationCodeLength, "OUTDESK", "OSNO"},
            {"StationCodeLength", StationCodeLength, "LOCALOUTROOMSET", "OSNO"},
            {"StationNameLength", StationNameLength, "OUTROOMSET", "OSNAME"},
            {"TicketPrinterLength", TicketPrinterLength, "LOCALOUTROOMSET", "PRINTNO"},
            {"StationRowIdLength", StationRowIdLength, "OUTDESK", "ID"},
            {"StationRowIdLength", StationRowIdLength, "LOCALOUTROOMSET", "ID"},
            {"WorkstationNameLength", WorkstationNameLength, "LOCALOUTROOMSET", "WSNAME"},
            // Setup.
            {"SetupCodeLength", SetupCodeLength, "DEPARTSORT", "DEPARTNO"},
            {"SetupCodeLength", SetupCodeLength, "DESK", "DEPARTNO"},
            {"SetupCodeLength", SetupCodeLength, "DESK", "TYPE"},
            {"SetupCodeLength", SetupCodeLength, "DESKSORT", "DSNO"},
            {"SetupCodeLength", SetupCodeLength, "DESKSORT", "CSNO"},
            {"SetupCodeLength", SetupCodeLength, "CONSUMESORT", "CSNO"},
            {"SetupCodeLength", SetupCodeLength, "CONSUMESORT", "CONSUMENO"},
            {"SetupCodeLength", SetupCodeLength, "SPECSORT", "SSNO"},
            {"SetupCodeLength", SetupCodeLength, "BRANDSORT", "BSNO"},
            {"SetupCodeLength", SetupCodeLength, "REBATE", "RBNO"},
            {"SetupCodeLength", SetupCodeLength, "OUTTYPE", "OUTNO"},
            {"SetupCodeLength", SetupCodeLength, "SYSCODELIST", "LSTITEM"},
            {"DishNoLength", DishNoLength, "CONTENTS", "FOODNO"},
            {"DishNameLength", DishNameLength, "CONTENTS", "NAME"},
            {"DishUnitLength", DishUnitLength, "CONTENTS", "UNIT"},
            {"SetupNameLength", SetupNameLength, "DESK", "NAME"},
            {"SetupNameLength", SetupNameLength, "DEPARTSORT", "DSNAME"},
            {"SetupNameLength", SetupNameLength, "DESKSORT", "DSNAME"},
            {"SetupNameLength", SetupNameLength, "SPECSORT", "SSNAME"},
            {"SetupNameLength", SetupNameLength, "BRANDSORT", "BSNAME"},
            {"ManCountLength", ManCountLength, "DESKSORT", "MANCOUNT"},
            {"ModeNameLength", ModeNameLength, "CONSUMESORT", "CSNAME"},
            {"SchemeNameLength", SchemeNameLength, "REBATE", "RBNAME"},
            {"SchemeRemarkLength", SchemeRemarkLength, "REBATE", "REMARK"},
            {"UnitNameLength", UnitNameLength, "SYSCODELIST", "LSTNAME"},
            {"OtherCodeLength", OtherCodeLength, "PAYSORT", "PSNO"},
            {"OtherCodeLength", OtherCodeLength, "DISHSORT", "DSNO"},
            {"OtherCodeLength", OtherCodeLength, "NUMBERSHIFT", "NMNO"},
            {"OtherCodeLength", OtherCodeLength, "OTHERRECESORT", "ORNO"},
            {"OtherCodeLength", OtherCodeLength, "MAKESORT", "MSNO"},
            {"OtherNameLength", OtherNameLength, "PAYSORT", "PSNAME"},
            {"OtherNameLength", OtherNameLength, "DISHSORT", "DSNAME"},
            {"OtherNameLength", OtherNameLength, "NUMBERSHIFT", "NMNAME"},
            {"OtherNameLength", OtherNameLength, "OTHERRECESORT", "ORNAME"},
            {"OtherNameLength", OtherNameLength, "MAKESORT", "MSNAME"},
            // Stock.
            {"StockCodeLength", StockCodeLength, "STORE", "STNO"},
            {"StockCodeLength", StockCodeLength, "BALATYPE", "BTNO"},
            {"StockCodeLength", StockCodeLength, "UNITINFO", "UINO"},
            {"StoreNameLength", StoreNameLength, "STORE", "STNAME"},
            {"BalaTypeNameLength", BalaTypeNameLength, "BALATYPE", "BTNAME"},
            {"SupplierCategoryNameLength", SupplierCategoryNameLength, "UNITTYPE", "UTNAME"},
            {"SupplierNameLength", SupplierNameLength, "UNITINFO", "UINAME"},
            {"SupplierShortNameLength", SupplierShortNameLength, "UNITINFO", "UISHORTNAME"},
            {"SupplierLinkmanLength", SupplierLinkmanLength, "UNITINFO", "LINKMAN"},
            {"SupplierTelLength", SupplierTelLength, "UNITINFO", "TEL"},
            {"SupplierAddressLength", SupplierAddressLength, "UNITINFO", "ADRESS"},
            {"SupplierRemarkLength", SupplierRemarkLength, "UNITINFO", "REMARK"},
            {"SupplierBankLength", SupplierBankLength, "UNITINFO", "BANK"},
            {"SupplierTaxNoLength", SupplierTaxNoLength, "UNITINFO", "TAXNO"},
            {"PaperNoLength", PaperNoLength, "FOODWLB", "JHNO"},
            {"MaterialRemarkLength", MaterialRemarkLength, "FOODWLB", "REMARK"},
            {"MaterialLineRemarkLength", MaterialLineRemarkLength, "FOODWLMXB", "REMARK"},
            {"SaleRemarkLength", SaleRemarkLength, "XSB", "REMARK"},
            {"PaymentNoLength", PaymentNoLength, "SUPPLYPAY", "SPNO"},
        };
        // The row title reads like "DeskNoLength ORDERDISHES.DESKNO", so a failure names both the
        // constant and the column. fromLatin1 is enough because every table and column name here
        // is ASCII.
        for (const Row &r : rows)
            QTest::addRow("%s %s.%s", r.name, r.table, r.column)
                << r.limit << QString::fromLatin1(r.table) << QString::fromLatin1(r.column);
    }
    // The comparison is exact, so a limit wider than the column fails as well as a narrower one,
    // for example a limit of 20 against a width of 16, or the reverse.
    void limitIsTheColumnsWidth() {
        QFETCH(int, limit);
        QFETCH(QString, table);
        QFETCH(QString, column);
        // ColumnWidth reports the declared width read through the test connection; the limit is
        // the expected value in QCOMPARE's output.
        QCOMPARE(test::ColumnWidth(*m_c, table, column), limit);
    }
};

// A core application is enough, because no window is created and the test runs without a display.
QTEST_GUILESS_MAIN(TestDbLimits)
#include "tst_db_limits.moc"
