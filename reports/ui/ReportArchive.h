#pragma once

#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;
class QSaveFile;

namespace vz {

class PageStore;

// Every previewed report is kept as "NNNNNNN.QRP" in the user's documents folder: a PDF of its
// pages. Archives are never deleted by the program.
class ReportArchive {
public:
    static constexpr int WarnAbove = 1000;

    // The documents folder, or the folder a test put in its place (empty: the documents folder).
    static QString folder();
    static void setFolder(const QString &path);

    struct Choice {
        QString fileName; // full path of the next archive
        int existing = 0; // "*.QRP" files found in the folder
    };
    // One more than the largest number formed by the first seven characters of the "*.QRP" names
    // (names that do not start with seven digits are skipped), padded to seven digits.
    static Choice next(const QString &folder);
};

// Writes the pages to an archive as they are made, so the cost stays one page per page; the file
// appears, complete with the pages so far, when finish() is called (end of the report or closing
// the preview). Failures are reported by the result with a reason, never thrown.
class ArchiveWriter {
public:
    ArchiveWriter();
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    bool open(const QString &fileName, const PageStore &store, const QString &title);
    // Adds the store's pages up to its current count.
    bool addPages(const PageStore &store);
    bool finish();
    // Drops what was written, e.g. when the folder cannot take it.
    void abandon();

    bool isOpen() const { return bool(m_file); }
    const QString &fileName() const { return m_fileName; }
    int pagesWritten() const { return m_pages; }
    const QString &error() const { return m_error; }

private:
    QString m_fileName;
    QString m_error;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
};

} // namespace vz
