/*
 * Builds the database settings dialog: a choice between a single SQLite path and a networked
 * PostgreSQL endpoint, optional head-office fields, a result label and Test, Save and Cancel
 * buttons. The constructor builds the form, fills it from the file through the ConnectionKeys, and
 * then reads the head-office keys from the same group. Test and Save both go through runTest,
 * which checks testedEndpoint and keeps it in m_passed on success. Save skips the check only when
 * the form still equals m_passed; otherwise a failing check must be confirmed through Ask. The
 * dialog is accepted only after both the endpoint keys and the head-office keys are written.
 */
#include "TfrmDbSettings.h"

#include "DbConnectTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {
QString u(const char *text) {
    return QString::fromUtf8(text);
}

// The keys Mezzor's start reads (WorkstationSettings::headOffice()).
const QString ModeKey = QStringLiteral("Mode");
const QString HeadOfficeMode = QStringLiteral("headoffice");
const QString HeadOfficeKey = QStringLiteral("HeadOfficeDatabase");
// Stands in for an empty head-office name, both when testing and when writing.
const QString DefaultHeadOffice = QStringLiteral("vavazavi_hq");
} // namespace

TfrmDbSettings::TfrmDbSettings(const QString &file, const ConnectionKeys &keys, Ask ask, QWidget *parent)
    : QDialog(parent), m_file(file), m_keys(keys), m_ask(std::move(ask)) {
    setObjectName(QStringLiteral("frmDbSettings"));
    setWindowTitle(u(texts::DbSettingsCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    m_single = new QRadioButton(u(texts::DbSingle), this);
    m_single->setObjectName(QStringLiteral("rbSingle"));
    m_net = new QRadioButton(u(texts::DbNet), this);
    m_net->setObjectName(QStringLiteral("rbNet"));
    // Makes the two radio buttons exclusive.
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_single);
    modes->addButton(m_net);

    // Must run after m_single and m_net exist, because the form places them in its grid.
    column->addLayout(endpointForm(keys));

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lbResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->setMinimumHeight(40);
    column->addWidget(m_result);
    auto *where = new QLabel(u(texts::DbSettingsFile).arg(QDir::toNativeSeparators(file)), this);
    where->setStyleSheet(QStringLiteral("color: gray"));
    where->setWordWrap(true);
    column->addWidget(where);

    auto *buttons = new QHBoxLayout;
    m_test = new QPushButton(u(texts::DbTest), this);
    m_test->setObjectName(QStringLiteral("btnTest"));
    m_ok = new QPushButton(u(texts::DbSave), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u(texts::DbCancel), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_test);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);

    // Fills the form before the signal connections, and m_browse exists only after endpointForm.
    // readHeadOffice then adds the head-office keys from the same file.
    setEndpoint(keys.read(file));
    readHeadOffice();
    connect(m_single, &QRadioButton::toggled, this, &TfrmDbSettings::showMode);
    connect(m_browse, &QToolButton::clicked, this, &TfrmDbSettings::browse);
    connect(m_test, &QPushButton::clicked, this, &TfrmDbSettings::btnTestClick);
    connect(m_ok, &QPushButton::clicked, this, &TfrmDbSettings::btnOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 400);
}

// The two modes, each with the fields of its endpoint indented under it.
QGridLayout *TfrmDbSettings::endpointForm(const ConnectionKeys &keys) {
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(12);
    form->setColumnMinimumWidth(0, 24);
    int row = 0;
    // The label goes in column 1 and the field in column 2. Column 0 indents them under the radio
    // button, which spans three columns. Both widgets join the rows list, so showMode enables or
    // disables them as a pair.
    const auto addRow = [&](const char *label, QWidget *field, QList<QWidget *> &rows) {
        auto *l = new QLabel(u(label), this);
        form->addWidget(l, row, 1);
        form->addWidget(field, row, 2);
        rows << l << field;
        ++row;
    };
    form->addWidget(m_single, row++, 0, 1, 3);
    auto *pathRow = new QWidget(this);
    auto *pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    m_path = new QLineEdit(pathRow);
    m_path->setObjectName(QStringLiteral("edPath"));
    m_browse = new QToolButton(pathRow);
    m_browse->setText(u(texts::DbBrowse));
    pathLayout->addWidget(m_path, 1);
    pathLayout->addWidget(m_browse);
    addRow(keys.sqliteIsFolder ? texts::DbFolder : texts::DbFile, pathRow, m_singleRows);

    form->addWidget(m_net, row++, 0, 1, 3);
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("edServer"));
    m_server->setPlaceholderText(u(texts::DbServerHint));
    m_server->setToolTip(u(texts::DbServerHint));
    addRow(texts::DbServer, m_server, m_netRows);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("edPort"));
    // QSpinBox clamps setValue to this range, so a port of 0 from the file would show as 1.
    m_port->setRange(1, 65535);
    addRow(texts::DbPort, m_port, m_netRows);
    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("edDatabase"));
    // Without a database key the field is created hidden and left out of m_netRows, yet endpoint()
    // still returns the text that setEndpoint put into it.
    if (keys.database.isEmpty())
        m_database->hide();
    else
        addRow(texts::DbName, m_database, m_netRows);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("edUser"));
    addRow(texts::DbUser, m_user, m_netRows);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    addRow(texts::DbPassword, m_password, m_netRows);
    m_sslMode = new QComboBox(this);
    m_sslMode->setObjectName(QStringLiteral("cbSslMode"));
    m_sslMode->addItems({QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                         QStringLiteral("require"), QStringLiteral("verify-ca"),
                         QStringLiteral("verify-full")});
    addRow(texts::DbSslMode, m_sslMode, m_netRows);
    // A program that names its database may name a head office's instead (Arkwell chooses its
    // databases itself).
    if (!keys.database.isEmpty()) {
        m_headOffice = new QCheckBox(u(texts::DbHeadOffice), this);
        m_headOffice->setObjectName(QStringLiteral("cbHeadOffice"));
        m_headOffice->setToolTip(u(texts::DbHeadOfficeHint));
        m_headOfficeName = new QLineEdit(this);
        m_headOfficeName->setObjectName(QStringLiteral("edHeadOffice"));
        m_headOfficeName->setPlaceholderText(DefaultHeadOffice);
        m_headOfficeName->setToolTip(u(texts::DbHeadOfficeHint));
        auto *line = new QWidget(this);
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->addWidget(m_headOffice);
        lineLayout->addWidget(new QLabel(u(texts::DbHeadOfficeName), line));
        lineLayout->addWidget(m_headOfficeName, 1);
        form->addWidget(line, row++, 1, 1, 2);
        m_netRows << line;
        // The name field follows the checkbox, inside the row that showMode enables with net mode.
        connect(m_headOffice, &QCheckBox::toggled, m_headOfficeName, &QWidget::setEnabled);
    }
    return form;
}

DbEndpoint TfrmDbSettings::endpoint() const {
    DbEndpoint e;
    e.net = m_net->isChecked();
    e.sqlitePath = m_path->text().trimmed();
    e.host = m_server->text().trimmed();
    e.port = m_port->value();
    e.database = m_database->text().trimmed();
    e.user = m_user->text().trimmed();
    // Unlike the other fields, the password is not trimmed, so leading or trailing spaces are
    // kept.
    e.password = m_password->text();
    e.sslMode = m_sslMode->currentText();
    return e;
}

void TfrmDbSettings::setEndpoint(const DbEndpoint &e) {
    (e.net ? m_net : m_single)->setChecked(true);
    m_path->setText(e.sqlitePath);
    m_server->setText(e.host);
    m_port->setValue(e.port);
    m_database->setText(e.database);
    m_user->setText(e.user);
    m_password->setText(e.password);
    const int ssl = m_sslMode->findText(e.sslMode);
    // An sslMode that is not in the list falls back to "prefer".
    m_sslMode->setCurrentIndex(ssl >= 0 ? ssl : m_sslMode->findText(QStringLiteral("prefer")));
    // Called directly because checking an already-checked button emits no toggled, and in the
    // constructor the signal is not yet connected.
    showMode();
}

void TfrmDbSettings::showMode() {
    const bool net = m_net->isChecked();
    for (QWidget *w : m_netRows)
        w->setEnabled(net);
    for (QWidget *w : m_singleRows)
        w->setEnabled(!net);
}

void TfrmDbSettings::browse() {
    const QString start = m_path->text().trimmed();
    const QString chosen =
        m_keys.sqliteIsFolder
            ? QFileDialog::getExistingDirectory(this, u(texts::DbFolder), start)
            : QFileDialog::getSaveFileName(this, u(texts::DbFile), start, QStringLiteral("SQLite (*.db)"),
                                           nullptr, QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog returns an empty string, which keeps the current path.
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

void TfrmDbSettings::readHeadOffice() {
    // Keys without a database name get no checkbox, so there is nothing to read.
    if (!m_headOffice)
        return;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.beginGroup(m_keys.group);
    m_headOffice->setChecked(ini.value(ModeKey).toString() == HeadOfficeMode);
    m_headOfficeName->setText(ini.value(HeadOfficeKey).toString());
    m_headOfficeName->setEnabled(m_headOffice->isChecked());
}

QString TfrmDbSettings::headOfficeProblem() const {
    if (!m_headOffice || !m_headOffice->isChecked())
        return {};
    if (!m_net->isChecked())
        return u(texts::DbHeadOfficeNeedsNet);
    // The name goes into the connection as it is: keep to a plain identifier.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{0,63}$"));
    const QString name = m_headOfficeName->text().trimmed();
    if (!plain.match(name).hasMatch())
        return u(texts::DbHeadOfficeBadName).arg(name);
    return {};
}

bool TfrmDbSettings::writeHeadOffice() {
    if (!m_headOffice)
        return true;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.beginGroup(m_keys.group);
    if (m_headOffice->isChecked()) {
        const QString name = m_headOfficeName->text().trimmed();
        ini.setValue(ModeKey, HeadOfficeMode);
        // An empty name is written as DefaultHeadOffice, matching what testedEndpoint tests.
        ini.setValue(HeadOfficeKey, name.isEmpty() ? DefaultHeadOffice : name);
    } else {
        // A venue's file stays as it was written before the mode existed.
        ini.remove(ModeKey);
        ini.remove(HeadOfficeKey);
    }
    ini.endGroup();
    // sync flushes the file so that status() reports this write.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

DbEndpoint TfrmDbSettings::testedEndpoint() const {
    DbEndpoint e = endpoint();
    if (m_headOffice && m_headOffice->isChecked()) {
        const QString name = m_headOfficeName->text().trimmed();
        // Head-office mode replaces the database with the head office's, defaulting in the same
        // way as writeHeadOffice.
        e.database = name.isEmpty() ? DefaultHeadOffice : name;
    }
    return e;
}

ConnectionCheck TfrmDbSettings::runTest() {
    // The wait cursor covers the blocking check and is restored before the result is shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ConnectionCheck check = CheckConnection(m_keys.tested(testedEndpoint()), m_keys.sqliteIsFolder);
    QGuiApplication::restoreOverrideCursor();
    m_result->setText(u(check.ok ? texts::DbTestPassed : texts::DbTestFailed).arg(check.report));
    m_result->setStyleSheet(check.ok ? QStringLiteral("color: darkgreen") : QStringLiteral("color: darkred"));
    // Stores testedEndpoint() so that btnOKClick compares like with like. A failure clears it, so
    // the next Save tests again.
    m_passed = check.ok ? std::optional<DbEndpoint>(testedEndpoint()) : std::nullopt;
    return check;
}

void TfrmDbSettings::btnTestClick() {
    runTest();
}

void TfrmDbSettings::btnOKClick() {
    // A head-office problem is shown, and nothing is tested or written.
    if (const QString problem = headOfficeProblem(); !problem.isEmpty()) {
        m_result->setText(problem);
        m_result->setStyleSheet(QStringLiteral("color: darkred"));
        return;
    }
    // An empty m_passed never equals an endpoint, so a first Save always tests. Any changed field,
    // the password included, also forces a new test.
    if (m_passed != testedEndpoint()) {
        const ConnectionCheck check = runTest();
        // A failing check needs a yes to the question. On no, the dialog stays open and nothing is
        // written.
        if (!check.ok && !m_ask(this, u(texts::DbSaveAnyway).arg(check.report)))
            return;
    }
    // The file receives endpoint(), not testedEndpoint(), so the database field keeps its own
    // value while the head-office name goes to its own key. If the first write fails, the
    // head-office keys are not written.
    if (!m_keys.write(m_file, endpoint()) || !writeHeadOffice()) {
        m_result->setText(u(texts::DbCannotWrite).arg(QDir::toNativeSeparators(m_file)));
        m_result->setStyleSheet(QStringLiteral("color: darkred"));
        return;
    }
    accept();
}

} // namespace vz
