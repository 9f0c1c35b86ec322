// The venue's server for the guests' phones: no window, the business libraries and the database
// the workstation settings name.
#include "CommandLine.h"
#include "Connection.h"
#include "GuestKeys.h"
#include "GuestServer.h"
#include "GuestStore.h"
#include "OwnerServer.h"
#include "Routing.h"
#include "ServeWorkers.h"
#include "Settings.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

namespace {
// The phone link of a desk, as its table card carries it (a key is made for a desk without one):
// for opening a desk's page by hand, or from a script.
int printLink(vz::Connection &c, const QString &deskNo) {
    QTextStream out(stdout), err(stderr);
    QString base;
    if (const vz::StepResult r = vz::LoadGuestLinkBase(c, &base); !r) {
        err << r.message << Qt::endl;
        return 1;
    }
    const QString key = vz::GuestKeys(c).EnsureKey(deskNo);
    if (key.isEmpty()) {
        err << QStringLiteral("没有房台 %1").arg(deskNo) << Qt::endl;
        return 1;
    }
    out << vz::GuestDeskLink(base, key) << Qt::endl;
    return 0;
}

// The venue's certificate and its key, PEM files named by [Serve] Certificate and Key; an RSA or an
// EC key. Empty when both are set up, else what is wrong.
QString setUpTls(QHttpServer &http, const QString &certificatePath, const QString &keyPath) {
    QFile cf(certificatePath), kf(keyPath);
    if (!cf.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取证书文件 %1").arg(certificatePath);
    if (!kf.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取私钥文件 %1").arg(keyPath);
    const QSslCertificate certificate(cf.readAll(), QSsl::Pem);
    const QByteArray keyText = kf.readAll();
    QSslKey key(keyText, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyText, QSsl::Ec, QSsl::Pem);
    if (certificate.isNull())
        return QStringLiteral("证书文件 %1 不是 PEM 格式的证书").arg(certificatePath);
    if (key.isNull())
        return QStringLiteral("私钥文件 %1 不是未加密的 PEM 私钥").arg(keyPath);
    http.sslSetup(certificate, key);
    return {};
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    QTextStream err(stderr);
    vz::WorkstationSettings settings(vz::WorkstationSettings::resolvePath(arguments));
    if (const QString problem = settings.validate(); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return 2;
    }
    // [Serve] is this program's own group of the workstation's file.
    const QSettings own(settings.path(), QSettings::IniFormat);
    const QHostAddress address(own.value(QStringLiteral("Serve/Address"), QStringLiteral("0.0.0.0")).toString());
    const int port = own.value(QStringLiteral("Serve/Port"), 8080).toInt();
    if (address.isNull() || port < 1 || port > 65535) {
        err << QStringLiteral("[Serve] 的地址或端口无效") << Qt::endl;
        return 2;
    }

    std::unique_ptr<vz::Connection> c;
    try {
        c = vz::OpenVenueDatabase(settings);
    } catch (const vz::DbError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--link")); at >= 0) {
        if (at + 1 >= arguments.size()) {
            err << QStringLiteral("--link 后须给出房台编号") << Qt::endl;
            return 2;
        }
        try {
            return printLink(*c, arguments.at(at + 1));
        } catch (const vz::DbError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
    }
    // Stock is read from the store this computer takes it from, as at its workstation.
    vz::GuestStore store(*c, vz::LocalHostName(), vz::LocalOutModeForStockAndList(&settings));
    vz::GuestServer server(store);
    // The phones are answered on threads of their own, each with its own connection: one thread
    // waiting for a desk's lock or SQLite's write lock holds up no other phone.
    const int threads = own.value(QStringLiteral("Serve/Threads"), 4).toInt();
    if (threads < 1 || threads > 64) {
        err << QStringLiteral("[Serve] 的 Threads 须在 1 到 64 之间") << Qt::endl;
        return 2;
    }
    std::unique_ptr<vz::ServeWorkers> workers;
    if (threads > 1) {
        workers = std::make_unique<vz::ServeWorkers>(
            threads, [&settings] { return vz::OpenVenueDatabase(settings); }, store.kept(), vz::LocalHostName(),
            vz::LocalOutModeForStockAndList(&settings));
        server.answerOn(workers.get());
    }
    vz::RequestGuard::Limits limits;
    limits.addressBurst = own.value(QStringLiteral("Serve/AddressBurst"), limits.addressBurst).toInt();
    limits.addressRate = own.value(QStringLiteral("Serve/AddressRate"), limits.addressRate).toDouble();
    limits.keyBurst = own.value(QStringLiteral("Serve/KeyBurst"), limits.keyBurst).toInt();
    limits.keyRate = own.value(QStringLiteral("Serve/KeyRate"), limits.keyRate).toDouble();
    if (limits.addressBurst < 1 || limits.keyBurst < 1 || limits.addressRate <= 0 || limits.keyRate <= 0) {
        err << QStringLiteral("[Serve] 的请求限制无效：次数与每秒次数都须大于 0") << Qt::endl;
        return 2;
    }
    server.guard() = vz::RequestGuard(limits);
    server.guard().countStatements([&c] { return c->statementsSent(); });
    const QString certificate = own.value(QStringLiteral("Serve/Certificate")).toString();
    const QString key = own.value(QStringLiteral("Serve/Key")).toString();
    if (certificate.isEmpty() != key.isEmpty()) {
        err << QStringLiteral("[Serve] 的 Certificate 与 Key 须同时设置") << Qt::endl;
        return 2;
    }
    const bool tls = !certificate.isEmpty();
    if (tls) {
        if (const QString problem = setUpTls(server.http(), certificate, key); !problem.isEmpty()) {
            err << problem << Qt::endl;
            return 2;
        }
    }
    vz::OwnerServer owner(server, *c, tls);
    const quint16 listening = server.listen(address, static_cast<quint16>(port));
    if (listening == 0) {
        err << QStringLiteral("无法在 %1:%2 上监听").arg(address.toString()).arg(port) << Qt::endl;
        return 1;
    }
    err << QStringLiteral("MezzorServe 在 %1:%2 上监听（%3，%4 个线程）")
               .arg(address.toString())
               .arg(listening)
               .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
               .arg(threads)
        << Qt::endl;
    return app.exec();
}
