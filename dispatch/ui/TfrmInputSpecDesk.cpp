/*
 * Builds the entry window for the desks one station serves: an EditableTable over that station's
 * OUTDESK rows, a desk combo bound to DESKNO, and a label naming the station. New rows and rows
 * about to be saved get the station code, and their ID is made from station and desk. FormActivate
 * reloads the desk codes that feed both the combo and the grid's desk names.
 */
#include "TfrmInputSpecDesk.h"

#include "DbGrid.h"
#include "DispatchLimits.h"
#include "DispatchTexts.h"
#include "EditableTable.h"
#include "StorePage.h"
#include "TfrmOutRoomSet.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

TfrmInputSpecDesk::TfrmInputSpecDesk(QWidget *parent, const QString &osno, const QString &osname)
    : TfrmBaseInput(parent, tr8(texts::SpecDeskCaption)), m_osno(osno) {
    setObjectName(QStringLiteral("TfrmInputSpecDesk"));
    setHelpTopic(tr8(texts::SpecDeskHelp));

    m_table = new EditableTable(this);
    m_table->setObjectName(QStringLiteral("qy"));
    m_table->setTable(QStringLiteral("OUTDESK"), {QStringLiteral("ID")});
    m_table->setSelect(QStringLiteral("SELECT * FROM OUTDESK WHERE OSNO = :OSNO ORDER BY DESKNO"));
    // Called for each query, so the select always filters on this window's station code.
    m_table->setParameters([this] { return SqlParams{{QStringLiteral(":OSNO"), m_osno}}; });
    m_table->setColumns(
        {{.name = QStringLiteral("DESKNO"),
          .caption = tr8(texts::ColDesk),
          .maxLength = limits::DeskNoLength,
          .gridEditable = false,
          .display =
              [this](const QVariant &v) {
                  // Shows the desk's name when its code is in m_desks, else the raw code, as
                  // happens before FormActivate has filled the list.
                  const QString name = NameOfCode(m_desks, v.toString());
                  return name.isEmpty() ? v.toString() : name;
              }},
         {.name = QStringLiteral("OSNO"), .maxLength = limits::StationCodeLength, .inGrid = false},
         {.name = QStringLiteral("ID"), .maxLength = limits::StationRowIdLength, .inGrid = false}});
    m_table->setOnNewRecord([this] { m_table->setFieldValue(QStringLiteral("OSNO"), m_osno); });
    // The key follows the chosen desk; without a desk it stays empty and the save is refused.
    m_table->setBeforePost([this] {
        const QString desk = m_table->text(QStringLiteral("DESKNO"));
        m_table->setFieldValue(QStringLiteral("OSNO"), m_osno);
        // E.g. station "B1" and desk "05" give the ID "B1-05".
        m_table->setFieldValue(QStringLiteral("ID"),
                               desk.isEmpty() ? QString() : m_osno + QLatin1Char('-') + desk);
    });
    setInputTable(m_table);

    m_station = new QLabel(tr8(texts::ColStation) + QStringLiteral("：") + osname, pnBaseHint());
    m_station->setObjectName(QStringLiteral("lbOSNAME"));
    static_cast<QVBoxLayout *>(pnBaseHint()->layout())->insertWidget(0, m_station);

    m_desk = new CodeCombo(entryPanel());
    m_desk->setObjectName(QStringLiteral("cbDESKNO"));
    m_desk->bind(m_table, QStringLiteral("DESKNO"));
    entryForm()->addRow(tr8(texts::ColDesk), m_desk);
    // Tab moves from the grid to the desk combo, then to the add button.
    setTabOrder(GBaseTable(), m_desk);
    setTabOrder(m_desk, btnAdd());
    resize(500, 480);
}

void TfrmInputSpecDesk::FormActivate() {
    // Reloaded on every activation, so desks added elsewhere show up in the combo and in the
    // grid's names.
    m_desks = LoadDeskCodes(database());
    m_desk->setCodes(m_desks);
    TfrmBaseInput::FormActivate();
}

} // namespace vz
