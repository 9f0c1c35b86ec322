#pragma once

#include "CheckoutStore.h"
#include "Connection.h"

#include <QString>
#include <QTime>

namespace vz {

namespace texts::deskmove {
inline constexpr const char *MoveCaption = "转台";
inline constexpr const char *CombineCaption = "并台";
inline constexpr const char *NotFree = "该台号不是空闲状态！"; // after the desk number
inline constexpr const char *AskMove = "确定要转入";           // + number + "台吗？"
inline constexpr const char *Moved = "转台成功！";
inline constexpr const char *Combined = "并台成功！";
inline constexpr const char *PreBilled = "该房台已预结帐，不能并台！请先强制清台或结帐后再处理。";
inline constexpr const char *OneRecordEach = "房台的开台信息已被其它工作站改变，未能完成！";
} // namespace texts::deskmove

// "转台" and "并台" of the desk bill window. Each step is one transaction that takes both desk
// rows in desk-number order, checks both statuses again under that lock and writes every change
// as an update that must hit exactly one row; any refusal or failure writes nothing. The outcome
// type is the bill combine's: the dialogs treat a missing desk, a desk in the wrong status and a
// refusal alike.
class DeskMoveStore {
public:
    explicit DeskMoveStore(Connection &c) : m_c(c) {}

    // The typed desk before the question: the same desk, no such desk (the dialog stays open), or
    // not free ('0', or shown reserved) for a move.
    CombineResult CheckMoveTarget(const QString &oldDesk, const QString &newDesk);
    // The same for a combine: the other desk must be in use ('1').
    CombineResult CheckCombineTarget(const QString &oldDesk, const QString &newDesk);

    // Re-points the open record of oldDesk (in use or continued) to the free newDesk; oldDesk
    // becomes free and newDesk in use.
    CombineResult MoveDesk(const QString &oldDesk, const QString &newDesk);
    // Moves every line of oldDesk's record onto newDesk's record, adds the guests (none counts 0),
    // notes `at` and oldDesk's name as the remark, deletes oldDesk's record and frees oldDesk.
    // A record that carries a receipt (a pre-bill) is refused.
    CombineResult CombineDesk(const QString &oldDesk, const QString &newDesk, const QTime &at);

private:
    Connection &m_c;
};

} // namespace vz
