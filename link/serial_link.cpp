#include "serial_link.h"

#include "thread_handover.h"

#include <future>
#include <utility>

#include "port_worker.h"

#include <QMetaObject>
#include <QThread>

namespace kestavo {

SerialLink::SerialLink(QString port_name, DataQueue& queue)
    : port_name_(std::move(port_name)), queue_(queue), answers_(new QObject) {}

void SerialLink::start_thread() {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("serial_receive"));
    worker_ = new PortWorker(queue_, active_);
    connect(worker_, &PortWorker::written_out, this, &SerialLink::written_out);
    worker_->moveToThread(thread_);
    thread_->start();
    active_ = true;
}

std::unique_ptr<SerialLink> SerialLink::open(const QString& port_name, DataQueue& queue,
                                             QString* error, OpenFailure* failure) {
    std::unique_ptr<SerialLink> link(new SerialLink(port_name, queue));
    link->start_thread();
    bool ok = false;
    bool denied = false;
    QString err;
    PortWorker* w = link->worker_;
    run_blocking(w, [&] { ok = w->open_port(port_name, &err, &denied); });
    if (!ok) {
        link->active_ = false;
        if (error)
            *error = err;
        if (failure)
            *failure = denied ? OpenFailure::PermissionDenied : OpenFailure::Other;
        return nullptr; // the destructor stops the thread
    }
    link->ready_ = true;
    return link;
}

std::unique_ptr<SerialLink> SerialLink::open_async(const QString& port_name, DataQueue& queue) {
    std::unique_ptr<SerialLink> link(new SerialLink(port_name, queue));
    link->start_thread();
    SerialLink* self = link.get();
    PortWorker* w = link->worker_;
    QObject* answers = link->answers_;
    // The answer goes through answers_, which the destructor deletes after
    // the thread has ended: an answer to a link already gone is dropped.
    run_queued(w, [w, port_name, answers, self] {
        QString err;
        bool denied = false;
        const bool ok = w->open_port(port_name, &err, &denied);
        run_queued(answers, [self, ok, err, denied] { self->finish_open(ok, err, denied); });
    });
    return link;
}

void SerialLink::finish_open(bool ok, const QString& error, bool denied) {
    if (closed_)
        return;
    if (ok) {
        ready_ = true;
        emit opened();
        return;
    }
    active_ = false;
    emit open_failed(error, denied ? OpenFailure::PermissionDenied : OpenFailure::Other);
}

SerialLink::~SerialLink() {
    close(); // stops and joins the receiver thread
    delete worker_;
    delete thread_;
    delete answers_; // after the thread: answers still on their way are dropped with it
}

bool SerialLink::write(const QByteArray& bytes, QString* error) {
    if (closed_) {
        //% "the port is closed"
        *error = qtTrId("link_closed");
        return false;
    }
    // For scripts and tests: the caller waits, the link's thread does not.
    std::promise<std::pair<bool, QString>> result;
    std::future<std::pair<bool, QString>> answer = result.get_future();
    PortWorker* w = worker_;
    run_queued(w, [w, bytes, &result] {
        w->write_bytes(bytes, [&result](bool ok, const QString& err) {
            handover_release(&result);
            result.set_value({ok, err});
        });
    });
    const auto [ok, err] = answer.get();
    handover_acquire(&result);
    if (!ok && error)
        *error = err;
    return ok;
}

void SerialLink::write_async(const QByteArray& bytes,
                             std::function<void(bool, const QString&)> done) {
    QObject* answers = answers_;
    if (closed_) {
        //% "the port is closed"
        run_queued(answers, [done] { done(false, qtTrId("link_closed")); });
        return;
    }
    PortWorker* w = worker_;
    run_queued(w, [w, bytes, done = std::move(done), answers] {
        w->write_bytes(bytes, [done, answers](bool ok, const QString& err) {
            run_queued(answers, [done, ok, err] { done(ok, err); });
        });
    });
}

void SerialLink::close() {
    if (closed_)
        return;
    closed_ = true;
    // Clear the flag first so that a read failing because of this close is
    // not reported.
    active_ = false;
    PortWorker* w = worker_;
    run_blocking(w, [w] { w->close_port(); });
    // The receiver thread ends with its connection; nothing is sent to the
    // worker after this (write() checks closed_ first).
    thread_->quit();
    thread_->wait();
}

bool SerialLink::receiver_reading() const {
    return worker_ && worker_->reading();
}

} // namespace kestavo
