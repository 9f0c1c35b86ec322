#pragma once

// A small venue for the desk and dish analyses, worked out by hand:
//
//   day 1  S1  hall: desk A (3 guests, operator 002) combined into B (4, operator 001), paid 300 in
//              cash, cost 150, settled after midnight; on B fish at 10: 2 ordered, 1 returned,
//              1 given; on A fish 1 ordered
//          S2  rooms, desk C, archived, 100 by card, cost 90; 3 beers at 5 (shift 02)
//   day 2  S3  rooms, desk C, receipt archived before its record, 100 in cash, cost 50
//          S4  hall, desk A, free: a dish at 20 given, cost 20
//          S5  hall, desk B, paid but not cleared: 5 fish, never business
#include "Connection.h"
#include "Money.h"
#include "Query.h"

#include <QDate>

namespace vz::test {

inline const QDate DeskDay1{2026, 3, 1};
inline const QDate DeskDay2{2026, 3, 2};
inline const QDate DeskDay3{2026, 3, 3};

inline void LoadDeskDishFixture(Connection &c) {
    auto run = [&c](const char *sql) { Query(c, QString::fromUtf8(sql)).exec(); };
    run("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包房')");
    run("INSERT INTO DESK (DESKNO, NAME, DEPARTNO) VALUES ('001', 'A', '01'), ('002', 'B', '01'), "
        "('003', 'C', '02')");
    run("INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('01', '菜品'), ('02', '酒水')");
    // Dispatch types of the reference rows: 01 bar, 02 hot kitchen, 03 cold kitchen.
    run("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('11', '01', '热菜', '02'), "
        "('12', '01', '凉菜', '03'), ('21', '02', '啤酒', '01')");
    run("INSERT INTO CONTENTS (FOODNO, NAME, UNIT, SSNO, PRICE) VALUES ('1001', '鱼', '条', '11', 100000), "
        "('1002', '拼盘', '份', '12', 200000), ('2001', '啤酒', '瓶', '21', 50000)");

    run("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, Remark, PAYFLAG, NMNO, "
        "CZDATE) VALUES "
        "('S1', '2026-03-01', 3000000, 3000000, 1500000, 3000000, '现金', 1, '01', '2026-03-02 00:30:00'), "
        "('S4', '2026-03-02', 200000, 0, 200000, 200000, NULL, 1, '01', '2026-03-02 12:00:00'), "
        "('S5', '2026-03-02', 800000, 800000, 200000, 800000, '现金', 1, '01', '2026-03-02 13:00:00')");
    run("INSERT INTO ALLRECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, Cost, FOOD, Remark, PAYFLAG, "
        "NMNO, CZDATE) VALUES "
        "('S2', '2026-03-01', 1000000, 1000000, 900000, 1000000, '信用卡', 1, '02', '2026-03-01 20:00:00'), "
        "('S3', '2026-03-02', 1000000, 1000000, 500000, 1000000, '现金', 1, '01', '2026-03-02 14:00:00')");
    run("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, NMNO, "
        "BNNO) "
        "VALUES ('XA', '2026-03-01', 'S1', '001', 3, 1, 0, '01', '002'), "
        "('XB', '2026-03-01', 'S1', '002', 4, 1, 1, '01', '001'), "
        "('X3', '2026-03-02', 'S3', '003', 1, 1, 1, '01', '001'), "
        "('X4', '2026-03-02', 'S4', '001', 1, 1, 1, '01', '001'), "
        "('X5', '2026-03-02', 'S5', '002', 5, 0, 1, '01', '001')");
    run("INSERT INTO ALLOPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, NMNO, "
        "BNNO) VALUES ('X2', '2026-03-01', 'S2', '003', 2, 1, 1, '02', '001')");
    // Returns are stored negative; a gift is charged nothing; a staged line is no business yet.
    run("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, TYPE, "
        "Valid) VALUES "
        "(1, 'XB', '1001', '鱼', '条', 100000, 20000, 200000, 80000, '点单', 1), "
        "(2, 'XB', '1001', '鱼', '条', 100000, -10000, -100000, -40000, '退单', 1), "
        "(3, 'XB', '1001', '鱼', '条', 100000, 10000, 0, 40000, '赠单', 1), "
        "(4, 'XB', '1001', '鱼', '条', 100000, 90000, 900000, 360000, '点单', 0), "
        "(5, 'XA', '1001', '鱼', '条', 100000, 10000, 100000, 40000, '点单', 1), "
        "(6, 'X4', '1002', '拼盘', '份', 200000, 10000, 0, 200000, '赠单', 1), "
        "(7, 'X5', '1001', '鱼', '条', 100000, 50000, 500000, 200000, '点单', 1)");
    run("INSERT INTO CONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, TYPE) "
        "VALUES (8, 'X2', '2001', '啤酒', '瓶', 50000, 30000, 150000, 60000, '点单')");
}

} // namespace vz::test
