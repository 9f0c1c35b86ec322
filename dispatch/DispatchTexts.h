/*
 * Holds the fixed words of the bar and kitchen settings windows, the ticket runs, the kitchen
 * screen and the hurry messages as const char literals. Entries that contain %1, %2 or %3 are
 * QString::arg templates, filled in the order of their numbers.
 */
#pragma once

// Words of the bar and kitchen settings, kept once for the windows and the routines behind them.
namespace vz::texts {

inline constexpr const char *OutRoomSetCaption = "吧厨设置";
// It has the same words as the caption but is a separate constant, so either one can change on its
// own.
inline constexpr const char *OutRoomSetReport = "吧厨设置";
// Help paths are relative and use a backslash separator, as do the other help entries here.
inline constexpr const char *OutRoomSetHelp = "htm\\吧厨设置.htm";
inline constexpr const char *PageLocalStations = "本地设置";
inline constexpr const char *PageAllStations = "所有出品";
inline constexpr const char *AllStationsTitle = "所有吧厨工作站的出品方式";

inline constexpr const char *ColStation = "出品方式";
inline constexpr const char *ColTicketPrinter = "小票打印机";
inline constexpr const char *DetailOutType = "酒菜出品";
inline constexpr const char *DetailTicketStyle = "小票打印";
inline constexpr const char *DetailCopies = "小票份数";
inline constexpr const char *DetailDeskScope = "对应房台";
inline constexpr const char *DetailDepartment = "指定部门";
inline constexpr const char *DetailDesks = "房台";

inline constexpr const char *LocalOutTypeGroup = "本地吧厨工作站出品方式";
inline constexpr const char *LocalOutTypeAll = "处理所有点单（不打印）- 库存从默认主仓库扣除";
inline constexpr const char *LocalOutTypePart = "按以下出品方式处理点单 - 库存从出品方式对应仓库扣除";
// By the message's own words, %1 takes the settings file that could not be written.
inline constexpr const char *LocalOutTypeNotSaved =
    "本地出品方式未能保存，仍按原来的设置处理：设置文件 %1 不能写入。";

// Told at the workstation that confirmed the lines.
inline constexpr const char *NoStationMakes =
    "以下酒菜没有出品方式处理，不会打印出品小票：\n%1\n请在“吧厨设置”中为它们的出品设置出品方式、对应房台和小票打印机。";

inline constexpr const char *ColStationNo = "编号";
inline constexpr const char *ColStationName = "名称";
inline constexpr const char *ColOutType = "出品";
inline constexpr const char *ColTicketStyle = "小票打印";
inline constexpr const char *ColCopies = "小票份数";
// The blanks inside this label are part of the text.
inline constexpr const char *EntryCopies = "份    数";
inline constexpr const char *ColDeskScope = "对应房台";
inline constexpr const char *ColDepartment = "指定部门";
inline constexpr const char *ColStore = "对应仓库";
inline constexpr const char *SpecDeskButton = "指定房台";

inline constexpr const char *SpecDeskCaption = "指定房台录入";
inline constexpr const char *SpecDeskHelp = "htm\\指定房台录入窗口.htm";
inline constexpr const char *ColDesk = "房台";

// The message states the range a copies entry must keep: 1 to 99.
inline constexpr const char *CopiesOutOfRange = "小票份数必须在1到99之间！";
// %1 is the station that is already set on this workstation.
inline constexpr const char *StationListedTwice = "出品方式“%1”已经设置在本工作站，不能重复设置！";
// This holds the same words as ColStation.
inline constexpr const char *StationMissing = "出品方式";

// A ticket run asked for by the user.
inline constexpr const char *NothingToPrint = "没有需要打印的点单。";
// This is shown when a user asks for a run while tickets are still printing.
inline constexpr const char *TicketRunBusy = "小票正在打印，请稍候再试。";
inline constexpr const char *LocalOutTypeUnset =
    "本工作站尚未选择出品方式：现按上面的出品方式打印小票，库存从默认主仓库扣除，出品列表列出所有点单。";

// The file printer every workstation offers, so that tickets can be tried without a printer.
inline constexpr const char *PdfPrinterName = "PDF文件打印机";
// This is a folder name, separate from the PDF printer's display name.
inline constexpr const char *TicketFolderName = "小票";

// The kitchen screen.
inline constexpr const char *KitchenScreenCaption = "厨房显示屏";
// %1 is what follows the caption in the window title.
inline constexpr const char *KitchenScreenTitle = "厨房显示屏 - %1";
inline constexpr const char *KitchenScreenHelp = "htm\\厨房显示屏.htm";
inline constexpr const char *KitchenRecall = "召回";
inline constexpr const char *KitchenFullScreen = "全屏";
inline constexpr const char *KitchenNoCards = "暂无待出品的点单";
// The card header takes three arguments, and the word for minutes follows %3.
inline constexpr const char *KitchenCardHeader = "%1. %2  %3分钟";
inline constexpr const char *KitchenHurried = "催";
inline constexpr const char *KitchenReturned = "退";
// The hint names the keys: the digits 1 to 9 serve out the card with that number, and R or the
// recall button brings back the last one served.
inline constexpr const char *KitchenHint =
    "点菜品出品一道，点台号出品整单；数字键1-9出品第几单，R键或“召回”召回最后出品的单";
inline constexpr const char *KitchenNothingToRecall = "没有可以召回的出品。";
inline constexpr const char *KitchenNoStation = "没有设置使用厨房显示屏的出品方式，请在“吧厨设置”中设置。";
inline constexpr const char *KitchenChooseStation = "选择出品方式";
inline constexpr const char *ScreenModeCaption = "出品形式";
// The three modes are listed in index order: 0 is paper tickets, 1 is the kitchen screen and 2 is
// both.
inline constexpr const char *ScreenModes[] = {"纸质小票", "厨房显示屏", "小票和显示屏"};
inline constexpr const char *ScreenWarnCaption = "黄色提醒(分钟)";
inline constexpr const char *ScreenLateCaption = "红色提醒(分钟)";
inline constexpr const char *ScreenSoundCaption = "新单提示音";
// Both reminder times must be 1 to 999 minutes, and the yellow one must come before the red one.
inline constexpr const char *ScreenThresholdsBad =
    "等待提醒时间必须在1到999分钟之间，且黄色提醒早于红色提醒！";

// The front desk hurrying a desk's dishes.
inline constexpr const char *HurryDone = "已催菜：%1道菜。";
inline constexpr const char *HurryNothing = "本台没有待出品的菜。";

} // namespace vz::texts
