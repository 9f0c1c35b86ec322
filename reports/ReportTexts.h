/*
 * Holds the fixed words of the print preview window, its navigation and zoom buttons, report
 * archive and printing messages, group and report total lines, and the desk list report.
 */
#pragma once

// Words of the preview window and the reports, kept once.
namespace vz::texts {

inline constexpr const char *PreviewCaption = "打印预览";
inline constexpr const char *PreviewHelp = "htm\\打印预览窗口.htm";
// %1 is the page shown, %2 the page count.
inline constexpr const char *PageLabel = "第%1页 总%2页";

inline constexpr const char *PreviewFirst = "首页";
inline constexpr const char *PreviewPrior = "上页";
inline constexpr const char *PreviewNext = "下页";
inline constexpr const char *PreviewLast = "尾页";
inline constexpr const char *PreviewZoomIn = "放大";
inline constexpr const char *PreviewZoomOut = "缩小";
inline constexpr const char *PreviewPrint = "打印";
inline constexpr const char *PreviewSetup = "设置";
inline constexpr const char *PreviewExit = "退出";

// Shown when the documents folder already holds more than a thousand archived report files.
inline constexpr const char *TooManyArchives = "在'我的文档'中*.QRP文件超过1000个，请删除没有用的QRP文件。";
// %1 takes the archive file and %2 the reason; the message tells the user that preview and
// printing still go on.
inline constexpr const char *ArchiveNotWritten = "报表存档文件 %1 写入失败：%2\n预览和打印不受影响。";
inline constexpr const char *ReportFailed = "报表生成失败：%1";
inline constexpr const char *PrintFailed = "打印失败：不能打开打印机“%1”。";
inline constexpr const char *PrintSetupTitle = "打印设置";
inline constexpr const char *PrintSetupOk = "确定";
inline constexpr const char *SavePdfTitle = "打印到 PDF 文件";
inline constexpr const char *PdfFilter = "PDF 文件 (*.pdf)";

// %1 takes the formatted group or report total.
inline constexpr const char *GroupTotal = "小计：%1";
inline constexpr const char *ReportTotal = "合计：%1";

// Title, department line, total count line and column headings of the desk list report.
inline constexpr const char *DeskListTitle = "房台一览表";
inline constexpr const char *DeskListDepartment = "部门：%1";
inline constexpr const char *DeskListTotal = "合计：%1 张";
inline constexpr const char *DeskNo = "编号";
inline constexpr const char *DeskName = "房台名";
inline constexpr const char *DeskSortName = "房台类别";
inline constexpr const char *DeskManCount = "容纳人数";
inline constexpr const char *DeskOrderNo = "排序";

} // namespace vz::texts
