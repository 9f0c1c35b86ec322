/*
 * Tests, on a fresh test database for each test, the functions that save and check level rights,
 * operators, levels and the area–team–employee chain. init builds the schema and opens a
 * connection before every test, and cleanup drops both afterwards, so no test sees another's rows.
 * scalar reads one number back through Query. snapshot dumps every row of BMAN, MANLEVEL and
 * SYSRIGHTSET, so a test can show that a refused or failed step wrote nothing. The data-driven
 * tests (saveRight, lastRightManager, operatorNumber) take one run per row their _data slot adds.
 */
#include "EmployeeStore.h"
#include "OperatorStore.h"
#include "Operators.h"
#include "Query.h"
#include "Rights.h"
#include "RightsStore.h"
#include "RightsTexts.h"
#include "Schema.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace vz;
using namespace vz::test;

namespace {

// Prefix shared by every refusal that keeps the last holder of the rights-manager right;
// lastRightManager_data appends a step-specific tail to it.
QString notice()
{
    return QString::fromUtf8(texts::KeepRightNotice);
}

// Binds the single named parameter only when its name is non-empty, and returns the first column
// of the first row as an int, or -1 when there is no row. COUNT(*) always gives a row, so -1 only
// shows up for queries such as SELECT RSRIGHT on a missing right.
int scalar(Connection &c, const QString &sql, const QString &param = {}, const QString &value = {})
{
    Query q(c, sql);
    if (!param.isEmpty())
        q.bind(param, value);
    q.exec();
    return q.next() ? int(q.raw().value(0).toLongLong()) : -1;
}

// Every row of the tables the rights steps touch, to prove a refused step wrote nothing.
QStringList snapshot(Connection &c)
{
    // Each row becomes its cells joined with '|', and rows from all three tables go into one list.
    QStringList rows;
    for (const QString &sql : {QStringLiteral("SELECT BNNO, BNNAME, BNPASSWORD, LNO, Remark FROM BMAN"),
                               QStringLiteral("SELECT LNO, LNAME FROM MANLEVEL"),
                               QStringLiteral("SELECT LNO, RSFUN, RSRIGHT FROM SYSRIGHTSET")}) {
        Query q(c, sql);
        q.exec();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.raw().record().count(); ++i)
                cells << q.raw().value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    // Sorting makes the comparison independent of the order the database returns rows in.
    rows.sort();
    return rows;
}

// Adds a new level: the empty first argument to SaveLevel means there is no existing level number
// to replace.
void addLevel(Connection &c, const QString &no, const QString &name)
{
    QVERIFY(SaveLevel(c, {}, {no, name}).ok);
}

} // namespace

class TestDbRights : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init for every test function and every data row, so each run starts from the
    // schema's own rows.
    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
    }
    void cleanup()
    {
        // The connection is released before the database it was opened on.
        m_c.reset();
        m_db.reset();
    }

    void saveRight_data()
    {
        // Expected result of SaveRight: true only when a row is inserted or its value changes. For
        // example, stored 1 with allowed true is an equal row, so nothing is written.
        QTest::addColumn<int>("stored"); // -1: no row, else RSRIGHT
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("written");

        QTest::newRow("no row: inserted") << -1 << true << true;
        QTest::newRow("no row, denied: inserted") << -1 << false << true;
        QTest::newRow("equal row: unchanged") << 1 << true << false;
        QTest::newRow("different row: updated") << 1 << false << true;
        QTest::newRow("denied to allowed") << 0 << true << true;
    }
    void saveRight()
    {
        QFETCH(int, stored);
        QFETCH(bool, allowed);
        QFETCH(bool, written);
        const QString code = QStringLiteral("miRebate");
        // The rows the schema gives the level (the phone page's) stay as they are.
        const QString countRows = QStringLiteral("SELECT COUNT(*) FROM SYSRIGHTSET WHERE LNO = :LNO");
        // Counts what level 001 already holds. After any row of this table, exactly one more row
        // must exist: a first save inserts it and a second save for the same code reuses it.
        const int schemaRows = scalar(*m_c, countRows, QStringLiteral(":LNO"), QStringLiteral("001"));
        if (stored >= 0)
            QVERIFY(SaveRight(*m_c, QStringLiteral("001"), code, stored == 1, QStringLiteral("折扣")));

        // For stored 0 with allowed true, the row holds 0, the save turns it into 1, and it
        // returns true.
        QCOMPARE(SaveRight(*m_c, QStringLiteral("001"), code, allowed, QStringLiteral("折扣")), written);
        QCOMPARE(HasRight(*m_c, QStringLiteral("001"), code), allowed);
        // +1 rather than +2 in the stored cases shows that a second save never adds a duplicate
        // row for the same level and code.
        QCOMPARE(scalar(*m_c, countRows, QStringLiteral(":LNO"), QStringLiteral("001")), schemaRows + 1);
    }

    void levelRightsRoundTrip()
    {
        addLevel(*m_c, QStringLiteral("002"), QStringLiteral("收银员"));
        // Only valid MENU entries count; the check that there are more than 40 guards against an
        // almost empty menu making the later counts meaningless.
        const int menuRows = scalar(*m_c, QStringLiteral("SELECT COUNT(*) FROM MENU WHERE Valid = 1"));
        QVERIFY(menuRows > 40);

        // A level without rows may use everything, and saving it once writes every row.
        QList<MenuRight> rights = LoadMenuRights(*m_c, QStringLiteral("002"));
        // Level 002 has no SYSRIGHTSET rows, so LoadMenuRights returns one entry per valid menu
        // item, every one allowed.
        QCOMPARE(rights.size(), menuRows);
        QVERIFY(std::all_of(rights.begin(), rights.end(), [](const MenuRight &r) { return r.allowed; }));
        QCOMPARE(rights.first().code, QStringLiteral("miDayOver"));
        RightsSaveResult r = SaveRights(*m_c, QStringLiteral("002"), rights);
        QVERIFY2(r.step.ok, qPrintable(r.step.message));
        // The first save of a level without rows writes every entry, even though each one matches
        // the allowed default.
        QCOMPARE(r.written, menuRows);
        const QString countRows = QStringLiteral("SELECT COUNT(*) FROM SYSRIGHTSET WHERE LNO = :LNO");
        QCOMPARE(scalar(*m_c, countRows, QStringLiteral(":LNO"), QStringLiteral("002")), menuRows);

        const QStringList before = snapshot(*m_c);
        r = SaveRights(*m_c, QStringLiteral("002"), rights);
        QVERIFY(r.step.ok);
        // Saving an unchanged list writes nothing, and the snapshot proves no row was touched.
        QCOMPARE(r.written, 0);
        QCOMPARE(snapshot(*m_c), before);

        for (MenuRight &m : rights)
            m.allowed = m.code != QLatin1String("miRebate");
        r = SaveRights(*m_c, QStringLiteral("002"), rights);
        QVERIFY(r.step.ok);
        QCOMPARE(r.written, 1);
        QVERIFY(!HasRight(*m_c, QStringLiteral("002"), QStringLiteral("miRebate")));
        QVERIFY(HasRight(*m_c, QStringLiteral("002"), QStringLiteral("miChecked")));
        QCOMPARE(scalar(*m_c, QStringLiteral("SELECT RSRIGHT FROM SYSRIGHTSET WHERE LNO = '002' AND RSFUN = :F"),
                        QStringLiteral(":F"), QStringLiteral("miRebate")),
                 0);
        // The update changed a value in place; the row count stays one per menu item.
        QCOMPARE(scalar(*m_c, countRows, QStringLiteral(":LNO"), QStringLiteral("002")), menuRows);
    }

    void lastRightManager_data()
    {
        QTest::addColumn<QString>("step");
        // At none, operator 001 is the only one; nopassword adds an operator at level 003 and then
        // blanks its password.
        QTest::addColumn<QString>("other");   // none, manager, nopassword: a second operator at level 003
        // A non-empty value is the exact message expected, and the step must then report failure.
        QTest::addColumn<QString>("refusal"); // empty: allowed

        const QString tailSave = QString::fromUtf8(texts::RefuseRightsSave);
        const QString tailDelete = QString::fromUtf8(texts::RefuseOperatorDelete);
        const QString tailMove = QString::fromUtf8(texts::RefuseOperatorMove);
        const QString tailLevel = QString::fromUtf8(texts::RefuseLevelDelete);
        const QString levelInUse = QString::fromUtf8(texts::LevelHasOperators);
        const struct {
            const char *step;
            QString tail;
            QString allowedAnswer;
        } steps[] = {{"untick", tailSave, {}},
                     {"deleteOperator", tailDelete, {}},
                     {"moveOperator", tailMove, {}},
                     {"deleteLevel", tailLevel, levelInUse}};
        // Three rows per step. Without a second usable operator, every step is refused with the
        // notice plus its tail.
        for (const auto &s : steps) {
            QTest::addRow("%s, alone", s.step) << s.step << "none" << notice() + s.tail;
            QTest::addRow("%s, other without password", s.step) << s.step << "nopassword" << notice() + s.tail;
            // With another manager, three of the steps succeed with an empty message. deleteLevel
            // still fails with LevelHasOperators, because operator 001 remains on level 001.
            QTest::addRow("%s, other manager", s.step) << s.step << "manager" << s.allowedAnswer;
        }
    }
    void lastRightManager()
    {
        QFETCH(QString, step);
        QFETCH(QString, other);
        QFETCH(QString, refusal);
        Connection &c = *m_c;
        // Level 002 is given a denied rights-manager right, so moving operator 001 there would
        // take the right away.
        addLevel(c, QStringLiteral("002"), QStringLiteral("服务员"));
        addLevel(c, QStringLiteral("003"), QStringLiteral("经理"));
        QVERIFY(SaveRight(c, QStringLiteral("002"), RightManagerCode, false, QStringLiteral("员工权限")));
        if (other != QLatin1String("none")) {
            // Operator 002 sits on level 003, which has no rows and so holds every right,
            // including the rights-manager right.
            QVERIFY(SaveOperator(c, {}, {QStringLiteral("002"), QStringLiteral("王经理"), QStringLiteral("003"), {}},
                                 QStringLiteral("pw-2"))
                        .ok);
            // A blank password keeps this operator from counting as a holder of the right, so the
            // refusals in this case match the alone case.
            if (other == QLatin1String("nopassword"))
                run(c, QStringLiteral("UPDATE BMAN SET BNPASSWORD = '' WHERE BNNO = '002'"));
        }
        const QStringList before = snapshot(c);

        StepResult r;
        if (step == QLatin1String("untick")) {
            // Unticking every right of level 001 removes the rights-manager right from the only
            // level that operator 001 holds.
            QList<MenuRight> rights = LoadMenuRights(c, QStringLiteral("001"));
            for (MenuRight &m : rights)
                m.allowed = false;
            const RightsSaveResult saved = SaveRights(c, QStringLiteral("001"), rights);
            // A refusal is reported in step, not as a write failure.
            QVERIFY(!saved.writeFailed);
            r = saved.step;
        } else if (step == QLatin1String("deleteOperator")) {
            r = DeleteOperator(c, QStringLiteral("001"));
        } else if (step == QLatin1String("moveOperator")) {
            r = MoveOperator(c, QStringLiteral("001"), QStringLiteral("002"));
        } else {
            r = DeleteLevel(c, QStringLiteral("001"));
        }

        QCOMPARE(r.message, refusal);
        QCOMPARE(r.ok, refusal.isEmpty());
        // When refused, no row may change; when allowed, the step must have written something.
        if (!r.ok)
            QCOMPARE(snapshot(c), before);
        else
            QVERIFY(snapshot(c) != before);
        // Whatever the outcome, someone still holds the rights-manager right, and no transaction
        // is left open.
        QVERIFY(CountRightHolders(c) > 0);
        QVERIFY(!c.inTransaction());
    }

    void failingWriteLeavesNothing()
    {
        Connection &c = *m_c;
        addLevel(c, QStringLiteral("002"), QStringLiteral("收银员"));
        // The trigger fails any insert of miRebate into SYSRIGHTSET. It is written once in
        // PostgreSQL and once in SQLite syntax.
        if (c.isPostgres()) {
            run(c, QStringLiteral("CREATE FUNCTION refuse_rebate() RETURNS trigger AS $f$ BEGIN "
                                  "IF NEW.RSFUN = 'miRebate' THEN RAISE EXCEPTION 'refused'; END IF; "
                                  "RETURN NEW; END $f$ LANGUAGE plpgsql"));
            run(c, QStringLiteral("CREATE TRIGGER refuse_rebate BEFORE INSERT ON SYSRIGHTSET "
                                  "FOR EACH ROW EXECUTE FUNCTION refuse_rebate()"));
        } else {
            run(c, QStringLiteral("CREATE TRIGGER refuse_rebate BEFORE INSERT ON SYSRIGHTSET "
                                  "WHEN NEW.RSFUN = 'miRebate' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        const QStringList before = snapshot(c);

        // Level 002 has no rows, so the save inserts one row per menu item, and the miRebate
        // insert fails partway through.
        const RightsSaveResult r = SaveRights(c, QStringLiteral("002"), LoadMenuRights(c, QStringLiteral("002")));
        QVERIFY(!r.step.ok);
        QVERIFY(r.writeFailed);
        // notSaved holds display names, here the name passed for miRebate, not the codes.
        QCOMPARE(r.notSaved, QStringList{QStringLiteral("折扣")});
        QVERIFY2(r.step.message.contains(QStringLiteral("折扣")), qPrintable(r.step.message));
        // An unchanged snapshot means the rows inserted before the failure were rolled back as
        // well.
        QCOMPARE(snapshot(c), before);
        QVERIFY(!c.inTransaction());

        // The single write reports the failure as false.
        QVERIFY(!SaveRight(c, QStringLiteral("002"), QStringLiteral("miRebate"), false, QStringLiteral("折扣")));
    }

    void operatorNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        // Only numbers exactly three characters long are accepted, letters included.
        QTest::newRow("three") << "002" << true;
        QTest::newRow("letters") << "A01" << true;
        QTest::newRow("two") << "02" << false;
        QTest::newRow("four") << "0002" << false;
        // Refused even though it is three characters long.
        QTest::newRow("padded") << " 02" << false;
        QTest::newRow("empty") << "" << false;
    }
    void operatorNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, accepted);
        const StepResult r =
            SaveOperator(*m_c, {}, {number, QStringLiteral("张三"), QStringLiteral("001"), {}}, QStringLiteral("pw"));
        QCOMPARE(r.ok, accepted);
        // BMAN starts with the schema's single operator, so an accepted save makes it 2.
        QCOMPARE(scalar(*m_c, QStringLiteral("SELECT COUNT(*) FROM BMAN")), accepted ? 2 : 1);
        if (!accepted)
            QCOMPARE(r.message, QString::fromUtf8(texts::OperatorNoLength).arg(number));
    }

    void passwords()
    {
        Connection &c = *m_c;
        const OperatorRow row{QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("001"),
                              QStringLiteral("夜班")};
        // A new operator without a password is refused before anything is written.
        StepResult r = SaveOperator(c, {}, row);
        QCOMPARE(r.message, QString::fromUtf8(texts::PasswordRequired));
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM BMAN")), 1);

        QVERIFY(SaveOperator(c, {}, row, QStringLiteral("s3cret")).ok);
        Query stored(c, QStringLiteral("SELECT BNPASSWORD FROM BMAN WHERE BNNO = '002'"));
        stored.exec();
        QVERIFY(stored.next());
        // The stored value must not contain the plain password, and login must still succeed
        // against it.
        QVERIFY(!stored.text(QStringLiteral("BNPASSWORD")).contains(QStringLiteral("s3cret")));
        LoginContext ctx;
        QVERIFY(CheckOperatorLogin(c, ctx, QStringLiteral("002"), QStringLiteral("s3cret")));
        QCOMPARE(ctx.OperatorName, QStringLiteral("李四"));

        // Editing without a new password keeps it; a reset replaces it.
        OperatorRow renamed = row;
        renamed.BNNAME = QStringLiteral("李四四");
        // Passing the existing number with no password edits the operator and keeps the old
        // password.
        QVERIFY(SaveOperator(c, QStringLiteral("002"), renamed).ok);
        QVERIFY(CheckOperatorLogin(c, ctx, QStringLiteral("002"), QStringLiteral("s3cret")));
        QVERIFY(SetOperatorPassword(c, QStringLiteral("002"), QStringLiteral("n3w")).ok);
        QVERIFY(!CheckOperatorLogin(c, ctx, QStringLiteral("002"), QStringLiteral("s3cret")));
        QVERIFY(CheckOperatorLogin(c, ctx, QStringLiteral("002"), QStringLiteral("n3w")));
        // An empty password is refused when resetting.
        QVERIFY(!SetOperatorPassword(c, QStringLiteral("002"), {}).ok);

        const QList<OperatorRow> listed = LoadOperators(c, QStringLiteral("001"));
        // Level 001 now lists the schema's operator first and operator 002 second.
        QCOMPARE(listed.size(), 2);
        QVERIFY(listed[1].passwordSet);
        QCOMPARE(listed[1].BNNAME, QStringLiteral("李四四"));
    }

    void levelNumberCarried()
    {
        Connection &c = *m_c;
        addLevel(c, QStringLiteral("002"), QStringLiteral("收银员"));
        QVERIFY(SaveOperator(c, {}, {QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("002"), {}},
                             QStringLiteral("pw"))
                    .ok);
        // Level 002 denies miRebate; after the renumbering this denial must hold for 009.
        QVERIFY(SaveRight(c, QStringLiteral("002"), QStringLiteral("miRebate"), false, QStringLiteral("折扣")));
        // Left behind by an older level 009: must not become the renamed level's rights.
        QVERIFY(SaveRight(c, QStringLiteral("009"), QStringLiteral("miChecked"), false, QStringLiteral("结帐")));

        // Renumbering level 002 to 009 moves its operator and its rights to the new number.
        QVERIFY(SaveLevel(c, QStringLiteral("002"), {QStringLiteral("009"), QStringLiteral("收银")}).ok);
        QCOMPARE(LoadOperators(c, QStringLiteral("009")).size(), 1);
        QVERIFY(!HasRight(c, QStringLiteral("009"), QStringLiteral("miRebate")));
        // The stale 009 denial of miChecked no longer applies once level 002's rights take the
        // number.
        QVERIFY(HasRight(c, QStringLiteral("009"), QStringLiteral("miChecked")));

        // Deleting the level leaves its rights rows, as a plain delete always did.
        QVERIFY(DeleteOperator(c, QStringLiteral("002")).ok);
        QVERIFY(DeleteLevel(c, QStringLiteral("009")).ok);
        QVERIFY(scalar(c, QStringLiteral("SELECT COUNT(*) FROM SYSRIGHTSET WHERE LNO = :LNO"), QStringLiteral(":LNO"),
                       QStringLiteral("009")) > 0);
        // Only the schema's level 001 is left.
        QCOMPARE(LoadLevels(c).size(), 1);
    }

    void staffChain()
    {
        Connection &c = *m_c;
        QVERIFY(SaveArea(c, {}, {QStringLiteral("01"), QStringLiteral("大厅")}).ok);
        // A team cannot name an area that does not exist.
        QVERIFY(!SaveTeam(c, {}, {QStringLiteral("A1"), QStringLiteral("99"), QStringLiteral("一组"), {}}).ok);
        QVERIFY(SaveTeam(c, {}, {QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("一组"), {}}).ok);
        QVERIFY(SaveEmployee(c, {},
                             {QStringLiteral("0001"),
                              QStringLiteral("A1"),
                              QStringLiteral("小王"),
                              Money::parse(QStringLiteral("1500.5")).value(),
                              {}})
                    .ok);
        // A five-character employee number is refused.
        QCOMPARE(SaveEmployee(c, {}, {QStringLiteral("00001"), QStringLiteral("A1"), {}, {}, {}}).ok, false);

        const QString inUse = QString::fromUtf8(texts::CannotDelete);
        // An area that still has teams, or a team that still has employees, cannot be deleted.
        QCOMPARE(DeleteArea(c, QStringLiteral("01")).message, inUse);
        QCOMPARE(DeleteTeam(c, QStringLiteral("A1")).message, inUse);

        // Renumbering carries down the chain.
        QVERIFY(SaveArea(c, QStringLiteral("01"), {QStringLiteral("02"), QStringLiteral("大堂")}).ok);
        QVERIFY(
            SaveTeam(c, QStringLiteral("A1"), {QStringLiteral("B1"), QStringLiteral("02"), QStringLiteral("一组"), {}})
                .ok);
        // Reads the employee through its team, proving the team's new number and area reached the
        // employee row. The wage keeps its value through both renumberings.
        Query e(c, QStringLiteral("SELECT G.ANO, E.GNO, E.StandARD FROM GZRYB E JOIN TEAM G ON G.GNO = E.GNO "
                                  "WHERE E.ZYNO = '0001'"));
        e.exec();
        QVERIFY(e.next());
        QCOMPARE(e.text(QStringLiteral("ANO")), QStringLiteral("02"));
        QCOMPARE(e.text(QStringLiteral("GNO")), QStringLiteral("B1"));
        QCOMPARE(e.money(QStringLiteral("StandARD")).toString(), QStringLiteral("1500.5"));

        // A new employee number reaches the open desk and the order line that name it; while
        // they do, the employee cannot be deleted.
        Schema::runScript(c, QStringLiteral("INSERT INTO OPENDESK(XFLSH, DESKNO, ZYBH) VALUES('Y1', '101', '0001');\n"
                                            "INSERT INTO DAYCONSUME(ID, XFLSH, ZYNO) VALUES(1, 'Y1', '0001');"));
        QVERIFY(SaveEmployee(c, QStringLiteral("0001"),
                             {QStringLiteral("0009"), QStringLiteral("B1"), QStringLiteral("小王"), {}, {}})
                    .ok);
        // Renumbering the employee updated both rows that name it.
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM OPENDESK WHERE ZYBH = '0009'")), 1);
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM DAYCONSUME WHERE ZYNO = '0009'")), 1);
        QCOMPARE(DeleteEmployee(c, QStringLiteral("0009")).message, inUse);
        // Clears the rows that block the delete, so the chain can be removed from the bottom up.
        Schema::runScript(c, QStringLiteral("DELETE FROM DAYCONSUME;\nDELETE FROM OPENDESK;"));

        // Delete order runs from employee to team to area, each delete allowed only once nothing
        // below it remains.
        QVERIFY(DeleteEmployee(c, QStringLiteral("0009")).ok);
        QVERIFY(DeleteTeam(c, QStringLiteral("B1")).ok);
        QVERIFY(DeleteArea(c, QStringLiteral("02")).ok);
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM AREA")), 0);
    }
};

// Builds a main that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestDbRights)
#include "tst_db_rights.moc"
