/*
 * Serves the guests' phones at a desk. Each route under /t/<key> or /api/t/<key> hands its work,
 * as a function of the GuestStore, to answered. answered applies the RequestGuard's limits and
 * runs the function either at once or on the server's workers. page, menu, orders, call and order
 * find the desk by its key, answer an unknown key with 404 and a refusal by the store with 409,
 * and reply in HTML or JSON. A change notice on the store's connection clears the store's kept
 * menu and desk views. An order whose clientOrderId is already stored for the desk is answered
 * again as a repeat before it reaches the workers.
 */
#include "GuestServer.h"

#include "ChangeNotice.h"
#include "DeskTabTexts.h"
#include "GuestTexts.h"
#include "ServeWorkers.h"

#include <cmath>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

namespace vz {

namespace {
using Status = QHttpServerResponse::StatusCode;

QHttpServerResponse jsonError(const QString &message, Status status) {
    // Every JSON failure has the shape {"error": message}.
    return QHttpServerResponse(QJsonObject{{QStringLiteral("error"), message}}, status);
}

QHttpServerResponse html(const QByteArray &body, Status status = Status::Ok) {
    QHttpServerResponse r(QByteArrayLiteral("text/html; charset=utf-8"), body, status);
    return r;
}

QByteArray resource(const QString &path) {
    QFile f(path);
    // A resource that cannot be opened gives an empty body, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page of one sentence, for a key that opens nothing or a desk not in use.
QByteArray notice(const QString &text) {
    // The text is escaped before the replacement so it cannot be read as markup; every "{{TEXT}}"
    // in the template is replaced.
    return resource(QStringLiteral(":/serve/notice.html")).replace("{{TEXT}}", text.toHtmlEscaped().toUtf8());
}

// The state as the page styles it; the text beside it is the one the staff read.
QString stateCode(GuestOrderState s) {
    // A state not listed below falls through to an empty code.
    switch (s) {
    case GuestOrderState::Pending:
        return QStringLiteral("pending");
    case GuestOrderState::Confirmed:
        return QStringLiteral("confirmed");
    case GuestOrderState::Served:
        return QStringLiteral("served");
    case GuestOrderState::Refused:
        return QStringLiteral("refused");
    case GuestOrderState::Returned:
        return QStringLiteral("returned");
    }
    return {};
}

QJsonObject orderJson(const GuestInboxOrder &o) {
    QJsonArray lines;
    for (const GuestInboxLine &l : o.lines)
        lines.append(QJsonObject{{QStringLiteral("dish"), l.foodNo},
                                 {QStringLiteral("name"), l.name},
                                 {QStringLiteral("unit"), l.unit},
                                 {QStringLiteral("price"), l.price.toString(2)},
                                 {QStringLiteral("qty"), l.quantity},
                                 {QStringLiteral("taste"), l.taste},
                                 {QStringLiteral("served"), l.served},
                                 {QStringLiteral("returned"), l.returned},
                                 {QStringLiteral("allReturned"), l.allReturned},
                                 // "已退 1份": what of the line was sent back.
                                 {QStringLiteral("note"), l.returned > 0 ? tr8(texts::guest::ReturnedPortions)
                                                                               .arg(l.returned)
                                                                               .arg(l.unit)
                                                                         : QString()}});
    // "state" carries the text the staff read and "stateCode" the code the page styles by; the
    // time shows hours and minutes only.
    return QJsonObject{{QStringLiteral("clientOrderId"), o.clientOrderId},
                       {QStringLiteral("state"), GuestOrderStateText(o.state)},
                       {QStringLiteral("stateCode"), stateCode(o.state)},
                       {QStringLiteral("time"), o.time.toString(QStringLiteral("HH:mm"))},
                       {QStringLiteral("lines"), lines}};
}

// The running bill with the desk bill window's captions: the amounts that are not zero, and the
// amount to collect apart.
QJsonObject billJson(const DeskRunningBill &bill) {
    // A bill that could not be made carries only its problem, with no amounts.
    if (!bill.problem.isEmpty())
        return QJsonObject{{QStringLiteral("problem"), bill.problem}};
    // Index of the amount to collect. It is left out of the list and sent as "total", even when it
    // is zero.
    constexpr int ToCollect = 6;
    // "房 间 费" is spaced out for the window's column of captions.
    const auto caption = [](int i) { return tr8(texts::desktab::BillCaptions[i]).remove(QLatin1Char(' ')); };
    QJsonArray amounts;
    for (int i = 0; i < DeskRunningBill::Count; ++i)
        if (i != ToCollect && !bill.amounts[size_t(i)].isZero())
            amounts.append(QJsonObject{{QStringLiteral("name"), caption(i)},
                                       {QStringLiteral("amount"), bill.amounts[size_t(i)].toString(2)}});
    return QJsonObject{{QStringLiteral("amounts"), amounts},
                       {QStringLiteral("totalName"), caption(ToCollect)},
                       {QStringLiteral("total"), bill.amounts[ToCollect].toString(2)}};
}

// The request as the phone sent it, or nothing when it is not of that shape.
std::optional<GuestOrderRequest> readOrder(const QByteArray &body) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A body that is not a JSON object is refused as a whole.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (!o.value(QStringLiteral("clientOrderId")).isString() || !o.value(QStringLiteral("lines")).isArray())
        return std::nullopt;
    GuestOrderRequest r;
    r.clientOrderId = o.value(QStringLiteral("clientOrderId")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject l = v.toObject();
        // A line that is not an object, or lacks a string dish or a numeric qty, spoils the whole
        // order, not only that line.
        if (!l.value(QStringLiteral("dish")).isString() || !l.value(QStringLiteral("qty")).isDouble())
            return std::nullopt;
        const double qty = l.value(QStringLiteral("qty")).toDouble();
        GuestLine line;
        line.foodNo = l.value(QStringLiteral("dish")).toString();
        // A fraction or a number out of range is no quantity: 0 is refused by the store's check.
        line.quantity = qty >= 0 && qty <= guestlimits::MaxQuantity && qty == std::floor(qty) ? static_cast<int>(qty) : 0;
        line.taste = l.value(QStringLiteral("taste")).toString();
        r.lines << line;
    }
    // An empty lines array is not refused here.
    return r;
}

} // namespace

// Runs one request's answer behind the server's limits, never letting a failure of the database
// end the server. The limits are taken here, on the listening thread; the answer on a thread of
// the server's, which logs it. The request is gone by then: answer holds what it needs.
QFuture<QHttpServerResponse> GuestServer::answered(const QHttpServerRequest &request, Answer answer,
                                                   const RequestGuard::Repeat &done) {
    const QString path = request.url().path();
    // Without workers the answer runs right here through m_guard.answer, and the returned future
    // is already finished; the reference captures last as long as this call.
    if (!m_workers)
        return QtFuture::makeReadyFuture(
            m_guard.answer(request, DeskKeyOf(path), PathForLog(path), [&] { return answer(m_store); }, done));
    QElapsedTimer since;
    since.start();
    // The request line is taken now, while the request still exists, for the log that the workers
    // write.
    const RequestLine line = LineOf(request, PathForLog(path));
    std::optional<QHttpServerResponse> refused;
    try {
        // refusal may call done, which reads the store for a repeated order. A DbError there
        // becomes an outage answer instead of escaping.
        refused = m_guard.refusal(request, DeskKeyOf(path), done);
    } catch (const DbError &e) { // the repeated order's reading
        refused = OutageAnswer(e);
    }
    if (refused) {
        // Refused requests are logged here, since they never reach the workers.
        LogRequest(line, static_cast<int>(refused->statusCode()), since.elapsed());
        return QtFuture::makeReadyFuture(std::move(*refused));
    }
    // answer is moved to a worker together with the request line and the running timer.
    return m_workers->run(line, since, std::move(answer));
}

GuestServer::GuestServer(GuestStore &store, QObject *parent) : QObject(parent), m_store(store) {
    using Method = QHttpServerRequest::Method;
    // The guard counts the statements sent on the store's connection through this function.
    m_guard.countStatements([&c = store.connection()] { return c.statementsSent(); });
    // The menu kept for the phones goes with a change of the dishes or the stock at any workstation.
    // The desk views kept go with a notice of their desk.
    connect(&ChangesOn(store.connection()), &ChangeListener::changed, this, [this](const QStringList &keys) {
        // A change of dishes or stock makes the kept menu stale. AllChanged drops every kept view,
        // while each Desk key drops only that desk's view.
        if (ChangeListener::names(keys, ChangeKind::Master, MasterKey::Food) ||
            ChangeListener::names(keys, ChangeKind::Master, MasterKey::Stock))
            m_store.MenuChanged();
        if (keys.contains(AllChanged))
            m_store.ForgetViews();
        for (const QString &desk : ChangeListener::keysOf(keys, ChangeKind::Desk))
            m_store.ForgetDesk(desk);
    });
    m_http.setMissingHandler([this](const QHttpServerRequest &r, QHttpServerResponder &&responder) {
        // Unrouted paths go to the guard too, logged without their key.
        m_guard.unrouted(r, std::move(responder), PathForLog(r.url().path()));
    });
    m_http.route(QStringLiteral("/t/<arg>"), Method::Get, [this](const QString &key, const QHttpServerRequest &r) {
        // The key is captured by value because the answer may run after this handler has returned.
        return answered(r, [key](GuestStore &s) { return page(s, key); });
    });
    m_http.route(QStringLiteral("/api/t/<arg>/menu"), Method::Get, [this](const QString &key, const QHttpServerRequest &r) {
        return answered(r, [key](GuestStore &s) { return menu(s, key); });
    });
    m_http.route(QStringLiteral("/api/t/<arg>/orders"), Method::Get, [this](const QString &key, const QHttpServerRequest &r) {
        return answered(r, [key](GuestStore &s) { return orders(s, key); });
    });
    m_http.route(QStringLiteral("/api/t/<arg>/call"), Method::Post, [this](const QString &key, const QHttpServerRequest &r) {
        return answered(r, [key](GuestStore &s) { return call(s, key); });
    });
    m_http.route(QStringLiteral("/api/t/<arg>/order"), Method::Post, [this](const QString &key, const QHttpServerRequest &r) {
        // The body is copied now because the request is gone by the time a worker runs order. The
        // third argument lets the guard answer a repeat of an order already placed.
        const QByteArray body = r.body();
        return answered(
            r, [key, body](GuestStore &s) { return order(s, key, body); }, [&] { return orderSentBefore(key, body); });
    });
}

quint16 GuestServer::listen(const QHostAddress &address, quint16 port) {
    // Returns what QHttpServer::listen reports for the address and port.
    return m_http.listen(address, port);
}

QString GuestServer::DeskKeyOf(const QString &path) {
    // Captures the segment after /t/ or /api/t/, so "/api/t/ab12/menu" gives "ab12"; a path of any
    // other shape gives an empty key.
    static const QRegularExpression key(QStringLiteral("^/(?:api/)?t/([^/]*)"));
    return key.match(path).captured(1);
}

QString GuestServer::PathForLog(const QString &path) {
    static const QRegularExpression key(QStringLiteral("^(/(?:api/)?t/)[^/]*"));
    QString logged = path;
    // "/api/t/ab12/menu" is logged as "/api/t/…/menu", so the desk key never reaches the log.
    return logged.replace(key, QStringLiteral("\\1…"));
}

QHttpServerResponse GuestServer::page(GuestStore &store, const QString &key) {
    const auto visit = store.VisitOf(key);
    if (!visit)
        return html(notice(tr8(texts::guest::UnknownKey)), Status::NotFound);
    // A known key whose desk has no open bill (empty xflsh) gets 409.
    if (visit->xflsh.isEmpty())
        return html(notice(tr8(texts::guest::DeskNotOpen)), Status::Conflict);
    return html(resource(QStringLiteral(":/serve/table.html")));
}

QHttpServerResponse GuestServer::menu(GuestStore &store, const QString &key) {
    const auto visit = store.VisitOf(key);
    if (!visit)
        return jsonError(tr8(texts::guest::UnknownKey), Status::NotFound);
    if (visit->xflsh.isEmpty())
        return jsonError(tr8(texts::guest::DeskNotOpen), Status::Conflict);
    // The store supplies the menu already serialized for the desk.
    return QHttpServerResponse(QByteArrayLiteral("application/json"), store.MenuJson(visit->deskNo));
}

QHttpServerResponse GuestServer::order(GuestStore &store, const QString &key, const QByteArray &body) {
    // Unlike page and menu, this makes no open-bill check before PlaceOrder.
    const auto desk = store.DeskOfKey(key);
    if (!desk)
        return jsonError(tr8(texts::guest::UnknownKey), Status::NotFound);
    // The size check follows the key check, so an unknown key gets 404 whatever the body's size.
    if (body.size() > MaxBody)
        return jsonError(tr8(texts::guest::TooLarge), Status::PayloadTooLarge);
    const auto parsed = readOrder(body);
    if (!parsed)
        return jsonError(tr8(texts::guest::BadRequest), Status::BadRequest);
    const GuestOrderResult r = store.PlaceOrder(*desk, *parsed);
    // A refusal by the store is returned as 409 with the store's own message.
    if (!r.step)
        return jsonError(r.step.message, Status::Conflict);
    return orderTaken(parsed->clientOrderId, r.state, r.repeated);
}

QHttpServerResponse GuestServer::orderTaken(const QString &clientOrderId, GuestOrderState state, bool repeated) {
    // A repeat is answered 200 and a new order 201 Created.
    return QHttpServerResponse(QJsonObject{{QStringLiteral("clientOrderId"), clientOrderId},
                                           {QStringLiteral("state"), GuestOrderStateText(state)},
                                           {QStringLiteral("repeated"), repeated}},
                               repeated ? Status::Ok : Status::Created);
}

std::optional<QHttpServerResponse> GuestServer::orderSentBefore(const QString &key, const QByteArray &body) {
    const auto parsed = readOrder(body);
    // A body that order would refuse anyway is not looked up; it goes on to order's own checks.
    if (!parsed || !GuestStore::CheckShape(*parsed))
        return std::nullopt;
    const auto desk = m_store.DeskOfKey(key);
    if (!desk)
        return std::nullopt;
    // Only an order already stored for this desk under the same clientOrderId is answered here, as
    // a repeat with its current state.
    const auto state = m_store.OrderState(*desk, parsed->clientOrderId);
    if (!state)
        return std::nullopt;
    return orderTaken(parsed->clientOrderId, *state, true);
}

QHttpServerResponse GuestServer::orders(GuestStore &store, const QString &key) {
    const auto visit = store.VisitOf(key);
    if (!visit)
        return jsonError(tr8(texts::guest::UnknownKey), Status::NotFound);
    // No open-bill check here: any known key gets its desk's orders, bill and call flag.
    const GuestDeskView view = store.DeskView(*visit);
    QJsonArray list;
    for (const GuestInboxOrder &o : view.orders)
        list.append(orderJson(o));
    return QHttpServerResponse(QJsonObject{{QStringLiteral("orders"), list},
                                           {QStringLiteral("bill"), billJson(view.bill)},
                                           {QStringLiteral("called"), view.called}});
}

QHttpServerResponse GuestServer::call(GuestStore &store, const QString &key) {
    const auto visit = store.VisitOf(key);
    if (!visit)
        return jsonError(tr8(texts::guest::UnknownKey), Status::NotFound);
    // A failed waiter call is returned as 409 with the store's message.
    if (const StepResult r = store.CallWaiter(*visit); !r)
        return jsonError(r.message, Status::Conflict);
    return QHttpServerResponse(QJsonObject{{QStringLiteral("message"), tr8(texts::guest::WaiterComing)}});
}

} // namespace vz
