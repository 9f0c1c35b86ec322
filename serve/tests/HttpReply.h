#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>

namespace vz::test {

// A request's answer as the server tests read it.
struct Reply {
    int status = 0;
    QJsonObject json;
    QByteArray body;
    QByteArray setCookie;
};

// Waits for the answer (turning the event loop, so a server in this process can give it).
inline Reply WaitForReply(QNetworkReply *r) {
    if (!r->isFinished())
        QSignalSpy(r, &QNetworkReply::finished).wait(20000);
    Reply out;
    out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = r->readAll();
    out.json = QJsonDocument::fromJson(out.body).object();
    out.setCookie = r->rawHeader("Set-Cookie");
    r->deleteLater();
    return out;
}

} // namespace vz::test
