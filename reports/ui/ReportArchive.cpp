/*
 * Picks numbered archive names in the archive folder and writes report pages into them as a PDF.
 * ArchiveWriter holds a QSaveFile, a QPdfWriter writing into it and a QPainter begun lazily. open
 * creates the folder and file, addPages paints only the pages not yet written, finish ends the
 * painter and commits, and abandon cancels the write. Calls go open, then addPages any number of
 * times, then finish or abandon; the destructor abandons.
 */
#include "ReportArchive.h"

#include "PageStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>

namespace vz {

namespace {
// Empty until setFolder stores a path; while empty, folder() returns the documents location.
QString &folderOverride() {
    static QString path;
    return path;
}
} // namespace

QString ReportArchive::folder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void ReportArchive::setFolder(const QString &path) {
    folderOverride() = path;
}

ReportArchive::Choice ReportArchive::next(const QString &folder) {
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.QRP")}, QDir::Files);
    // Starting at 0 gives "0000001.QRP" in an empty folder. With "0000041.QRP" and "notes.QRP",
    // the head "notes.Q" is skipped, the largest is 41, and the result is "0000042.QRP" with
    // existing = 2, because every "*.QRP" is counted.
    qint64 largest = 0;
    for (const QString &name : names) {
        const QString head = name.left(7);
        if (head.size() != 7 || !std::all_of(head.begin(), head.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        largest = std::max(largest, head.toLongLong());
    }
    return {dir.filePath(QStringLiteral("%1.QRP").arg(largest + 1, 7, 10, QLatin1Char('0'))),
            int(names.size())};
}

ArchiveWriter::ArchiveWriter() = default;

ArchiveWriter::~ArchiveWriter() {
    abandon();
}

bool ArchiveWriter::open(const QString &fileName, const PageStore &store, const QString &title) {
    // Cancels any write still in progress before starting the new one.
    abandon();
    m_fileName = fileName;
    m_error.clear();
    const QString dir = QFileInfo(fileName).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("不能建立文件夹 %1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    m_file = std::make_unique<QSaveFile>(fileName);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    // The PDF writer writes into the save file, taking its page layout from the store.
    m_pdf = std::make_unique<QPdfWriter>(m_file.get());
    m_pdf->setPageLayout(store.sheetLayout());
    m_pdf->setTitle(title);
    m_pdf->setCreator(QStringLiteral("vavazavi"));
    return true;
}

bool ArchiveWriter::addPages(const PageStore &store) {
    if (!m_file)
        return false;
    // The painter is begun on the first addPages rather than in open, and a begin failure drops
    // the whole archive.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_pdf.get())) {
            m_error = QStringLiteral("PDF 输出无法开始");
            abandon();
            return false;
        }
        m_painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    }
    // m_pages counts pages already written, so each call resumes where the last one stopped;
    // newPage comes before every page but the first.
    for (; m_pages < store.count(); ++m_pages) {
        if (m_pages > 0)
            m_pdf->newPage();
        store.paintSheet(*m_painter, *m_pdf, m_pages);
    }
    // Write failures show up as the save file's error, which is checked once after painting.
    if (m_file->error() != QFileDevice::NoError) {
        m_error = m_file->errorString();
        abandon();
        return false;
    }
    return true;
}

bool ArchiveWriter::finish() {
    // Not open: success only when no earlier open or addPages failure left a reason behind.
    if (!m_file)
        return m_error.isEmpty();
    // No page was ever written, so the file is dropped rather than committed, and this still
    // counts as success.
    if (m_pages == 0) {
        abandon();
        return true;
    }
    // The painter is ended and the PDF writer destroyed before commit, so the PDF output is
    // finished before the file is committed.
    m_painter->end();
    m_painter.reset();
    m_pdf.reset();
    const bool ok = m_file->commit();
    if (!ok)
        m_error = m_file->errorString();
    m_file.reset();
    return ok;
}

void ArchiveWriter::abandon() {
    // Only a painter that actually began is ended.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_pdf.reset();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

} // namespace vz
