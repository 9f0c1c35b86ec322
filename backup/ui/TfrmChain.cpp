/*
 * Builds the venue-code and publishing dialog on one target. Load fills the code field from the
 * database. SaveClick stores the typed code through SaveVenueCode. PublishClick runs PublishChain
 * on another thread through RunAside. Every outcome is written to the read-only answer view
 * through tell, and the tests call Load before anything else.
 */
#include "TfrmChain.h"

#include "ArkwellTexts.h"
#include "Chain.h"
#include "ChainTexts.h"
#include "RunAside.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace arkwell {

namespace {
QString u8(const char *s) {
    return QString::fromUtf8(s);
}
} // namespace

TfrmChain::TfrmChain(const Target &venue, QWidget *parent) : QDialog(parent), m_venue(venue) {
    setObjectName(QStringLiteral("frmChain"));
    setWindowTitle(u8(texts::ChainCaption));
    auto *layout = new QVBoxLayout(this);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(u8(texts::ChainDatabase), this), 0, 0);
    form->addWidget(new QLabel(venue.displayName(), this), 0, 1, 1, 2);
    form->addWidget(new QLabel(u8(texts::ChainVenueCode), this), 1, 0);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("edVenueCode"));
    // The validator accepts only 0 to 10 letters or digits, so other characters cannot be typed;
    // the lower bound of 2 is not checked here, and a one-letter code is refused at save.
    m_code->setMaxLength(10);
    m_code->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,10}")), m_code));
    m_code->setPlaceholderText(QStringLiteral("SH01"));
    form->addWidget(m_code, 1, 1);
    m_save = new QPushButton(u8(texts::ChainSaveCode), this);
    m_save->setObjectName(QStringLiteral("btSaveCode"));
    form->addWidget(m_save, 1, 2);
    form->setColumnStretch(1, 1);
    layout->addLayout(form);

    auto *hint = new QLabel(u8(texts::ChainHint), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_answer = new QPlainTextEdit(this);
    m_answer->setObjectName(QStringLiteral("mmAnswer"));
    m_answer->setReadOnly(true);
    layout->addWidget(m_answer, 1);

    auto *buttons = new QHBoxLayout;
    m_publish = new QPushButton(u8(texts::ChainPublishChoice), this);
    m_publish->setObjectName(QStringLiteral("btPublish"));
    m_exit = new QPushButton(u8(texts::Exit), this);
    buttons->addWidget(m_publish);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &TfrmChain::SaveClick);
    connect(m_publish, &QPushButton::clicked, this, &TfrmChain::PublishClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 320);
}

void TfrmChain::Load() {
    QString why;
    // ReadVenueCode fills why when it has something to report; only then does the answer view show
    // it.
    m_code->setText(ReadVenueCode(m_venue, &why));
    if (!why.isEmpty())
        m_answer->setPlainText(why);
}

void TfrmChain::tell(const Outcome &o) {
    m_answer->setPlainText(o.message);
}

void TfrmChain::SaveClick() {
    const Outcome o = SaveVenueCode(m_venue, m_code->text());
    // On success the field shows the code as stored, trimmed and in capitals; for example "gz03"
    // becomes "GZ03".
    if (o.ok)
        m_code->setText(m_code->text().trimmed().toUpper());
    tell(o);
}

void TfrmChain::PublishClick() {
    // Filling the copies of years of sums takes a while: the window keeps answering.
    setEnabled(false);
    Outcome o;
    // The target is copied into the lambda, so the thread holds its own copy; o is captured by
    // reference and read only after RunAside returns.
    const Target venue = m_venue;
    RunAside([&o, venue] { o = PublishChain(venue); });
    setEnabled(true);
    tell(o);
}

} // namespace arkwell
