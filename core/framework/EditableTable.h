#pragma once

#include "Connection.h"
#include "Money.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <functional>

class QCheckBox;
class QLineEdit;

namespace vz {

enum class ColumnKind { Text, Money, YesNo, Integer, Date, DateTime };

// One column of an input table. Designated initialisers read well:
//   {.name = "BNNO", .caption = "编号", .maxLength = 3}
//   {.name = "LNO", .maxLength = 3, .inGrid = false}            // kept, written, not shown
//   {.name = "BNPASSWORD", .caption = "密码", .stored = false,
//    .display = [](const QVariant &v) { return v.toString().isEmpty() ? "未设置" : "已设置"; }}
struct ColumnDef {
    QString name{}; // as in the schema (upper case)
    QString caption{};
    ColumnKind kind = ColumnKind::Text;
    int maxLength = 0; // text only; 0: no limit
    bool inGrid = true;
    bool gridEditable = true;                           // may be typed into the grid cell
    bool stored = true;                                 // written by the generic insert/update
    std::function<QString(const QVariant &)> display{}; // the grid's text instead of the value
};

// The row being saved or deleted was changed or deleted by another workstation since it was read;
// nothing was written.
class RowChangedError : public DbError {
public:
    using DbError::DbError;
};

// A save refused for a cause the user can correct (a key already taken, a field left empty, a
// value that is none of its column's); message() names it in the system's words. Nothing was written.
class SaveRefused : public DbError {
public:
    using DbError::DbError;
};

// Values of a select's named parameters (":LNO") in the order they are bound.
using SqlParams = QList<QPair<QString, QVariant>>;

// The rows of one table read by a select with bound parameters, with a current row that the
// screen's grid and entry fields show and edit, like a data-aware data set: browse, edit the
// current row, or insert a new one, then post (one bound INSERT or UPDATE) or cancel. Deletes
// are one bound DELETE by key. Database failures throw DbError and leave the state as it was.
// A save or delete must find the row as it was read (key and every written column the select
// read), else it throws RowChangedError: another workstation's change is never overwritten.
//
//   auto *t = new EditableTable(this);
//   t->setTable("BMAN", {"BNNO"});
//   t->setSelect("SELECT * FROM BMAN WHERE LNO = :LNO");
//   t->setParameters([levels] { return SqlParams{{":LNO", levels->value("LNO")}}; });
//   t->followMaster(levels);                      // reopens when the level row changes
//   t->setColumns({{.name = "BNNO", .caption = "编号", .maxLength = 3}, ...});
//   t->setBeforePost([t, levels] { t->setFieldValue("LNO", levels->value("LNO")); });
//   t->addInUseQuery("SELECT 1 FROM TEAM WHERE ANO = :ANO");  // binds the current row's ANO
class EditableTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit EditableTable(QObject *parent = nullptr);

    // Table written by insert/update/delete and its key columns.
    void setTable(const QString &table, const QStringList &keyColumns);
    void setSelect(const QString &portableSql);
    void setSelect(const SqlPair &pair);
    void setParameters(std::function<SqlParams()> parameters);
    void setColumns(const QList<ColumnDef> &columns);
    void addColumn(const ColumnDef &column);
    // Reopens (keeping the current key) whenever master's current row changes.
    void followMaster(EditableTable *master);
    // Opens the list after its master moved; a failure is shown by the window holding it.
    void openFollowing();
    // A read-only table never edits, inserts or deletes (lists, query pages).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Null: the data module's shared database.
    void setConnection(Connection *c) { m_conn = c; }
    // Who is named in the operation log line of each save and delete.
    void setOperatorNo(const QString &operatorNo) { m_operatorNo = operatorNo; }

    // Hooks of the concrete screen.
    void setOnNewRecord(std::function<void()> hook) { m_onNewRecord = std::move(hook); }
    void setBeforePost(std::function<void()> hook) { m_beforePost = std::move(hook); }
    // Existence query run before a delete; its ":NAME" parameters take the current row's
    // column NAME. Any row returned means the row is in use.
    void addInUseQuery(const QString &portableSql);
    void setInUseCheck(std::function<bool()> check) { m_inUseCheck = std::move(check); }

    const QString &tableName() const { return m_table; }
    const QStringList &keyColumns() const { return m_keys; }
    const QList<ColumnDef> &columns() const { return m_columns; }
    const ColumnDef *column(const QString &name) const;

    // Data set operations.
    void open();
    void close();
    // Closes and opens again, moving back to the current key when it still exists.
    void reopen();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; }
    // Refused (false) while a row is being edited or inserted.
    bool setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void prior() { setCurrentRow(m_current - 1); }
    void next() { setCurrentRow(m_current + 1); }
    void last() { setCurrentRow(count() - 1); }
    // Key values of the current row (edit buffer while editing); empty without a row. A table
    // without key columns uses its declared columns.
    QVariantList keyValues() const;
    bool locate(const QVariantList &keyValues);

    void append();
    void edit();
    // Throws SaveRefused for a key left empty or already taken and for a field the database
    // requires, RowChangedError as described above, DbError for anything else.
    void post();
    // The cause of a database failure of a save in the system's words when it is one the user
    // can correct (a key taken, a required field left empty); empty otherwise.
    QString failureCause(const DbError &e) const;
    void cancel();
    bool isInUse();
    // Deletes the current row in one transaction with its in-use check; false (nothing deleted)
    // when the row is in use.
    bool deleteCurrent();

    // Field access on the current row; while editing, on the edit buffer. Setting a value on a
    // browsed row starts an edit, as a data-aware edit does.
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    Money money(const QString &column) const;
    bool flag(const QString &column) const;
    void setFieldValue(const QString &column, const QVariant &value);
    // Typed text converted by the column's kind; bad money or numbers fail at post.
    void setFieldText(const QString &column, const QString &text);
    QString fieldText(const QString &column) const;
    QVariant rowValue(int row, const QString &column) const;

    // Entry fields that edit the current row.
    void bindLineEdit(QLineEdit *edit, const QString &column);
    void bindCheckBox(QCheckBox *box, const QString &column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Columns shown in the grid, in model order.
    QString gridColumnName(int section) const;

signals:
    void stateChanged(vz::EditableTable::State state);
    void currentRowChanged(int row);
    // Values of the current row changed (move, edit, post, cancel, reopen).
    void fieldsChanged();

private:
    Connection &conn() const;
    void logChange(const QString &action, const QVariantList &values);
    int fieldIndex(const QString &column) const;
    int ensureField(const QString &column);
    QVariant fromSql(const QString &column, const QVariant &v) const;
    QVariant normalised(const ColumnDef *def, const QVariant &v) const;
    QString textOf(const QString &column, const QVariant &v) const;
    void bindValue(class Query &q, const QString &param, const ColumnDef *def, const QVariant &v) const;
    void setState(State s);
    void changeCurrent(int row);
    const QList<QVariant> &currentValues() const;
    QList<const ColumnDef *> gridColumns() const;
    QStringList identity() const;
    void postInsert();
    void postUpdate();
    QString keyWhere(const QString &prefix) const;
    QString captionOf(const QString &column) const;
    QString keyTakenText() const;
    bool keyTaken();
    void bindKey(class Query &q, const QString &prefix, const QVariantList &key) const;

    Connection *m_conn = nullptr;
    QString m_operatorNo;
    QString m_table;
    QStringList m_keys;
    SqlPair m_select;
    std::function<SqlParams()> m_parameters;
    QList<ColumnDef> m_columns;
    bool m_readOnly = false;
    bool m_closedWithMaster = false; // open again when the master is
    std::function<void()> m_onNewRecord;
    std::function<void()> m_beforePost;
    QStringList m_inUseQueries;
    std::function<bool()> m_inUseCheck;

    State m_state = State::Inactive;
    QStringList m_fields; // names of the row values, from the select plus declared columns
    int m_selected = 0;   // how many of m_fields the select returned
    QList<QList<QVariant>> m_rows;
    int m_current = -1;
    QList<QVariant> m_buffer;
    QVariantList m_originalKey;
};

} // namespace vz
