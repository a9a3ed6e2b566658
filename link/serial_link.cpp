#include "serial_link.h"

#include "port_worker.h"
#include "protocol.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace kestavo {

namespace {
constexpr int WRITE_TIMEOUT_MS = 5000;
} // namespace

// ---- PortWorker -----------------------------------------------------------

PortWorker::PortWorker(DataQueue& queue, std::atomic<bool>& active)
    : queue_(queue), active_(active) {}

bool PortWorker::open_port(const QString& name, QString* error) {
    name_ = name;
    port_ = new QSerialPort(this);
    line_timer_ = new QTimer(this);
    line_timer_->setSingleShot(true);
    line_timer_->setTimerType(Qt::PreciseTimer);
    line_timer_->setInterval(READ_TIMEOUT_MS);
    connect(line_timer_, &QTimer::timeout, this, &PortWorker::flush_partial_line);

    port_->setPortName(name);
    port_->setBaudRate(BAUDRATE);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        *error = describe(port_->error());
        delete port_;
        port_ = nullptr;
        return false;
    }
    // Pseudo-terminals have no modem lines; setting them fails there with
    // UnsupportedOperationError while the port works. Any other failure is real.
    const auto modem_line_ok = [this](bool ok) {
        const bool tolerated = ok || port_->error() == QSerialPort::UnsupportedOperationError;
        port_->clearError();
        return tolerated;
    };
    if (!modem_line_ok(port_->setDataTerminalReady(true)) ||
        !modem_line_ok(port_->setRequestToSend(true))) {
        *error = QStringLiteral("cannot assert DTR and RTS on %1").arg(name);
        port_->close();
        delete port_;
        port_ = nullptr;
        return false;
    }
    port_->clear(QSerialPort::AllDirections);
    port_->clearError();
    connect(port_, &QSerialPort::readyRead, this, &PortWorker::on_ready_read);
    connect(port_, &QSerialPort::errorOccurred, this, &PortWorker::on_error);
    reading_ = true;
    return true;
}

bool PortWorker::write_bytes(const QByteArray& bytes, QString* error) {
    if (failed_ || !port_ || !port_->isOpen()) {
        *error = failed_ ? QStringLiteral("the port stopped working: %1").arg(failure_)
                         : QStringLiteral("the port is not open");
        return false;
    }
    const qint64 n = port_->write(bytes);
    if (n != bytes.size()) {
        *error = describe(port_->error());
        port_->clearError();
        return false;
    }
    // A write is complete once the bytes have left Qt's buffer. The wait runs
    // this thread's event loop rather than waitForBytesWritten(): the latter
    // reads the port itself and can raise a spurious read error when the
    // receiver has already taken the bytes. It is bounded so that a stuck
    // device cannot freeze the window.
    if (port_->bytesToWrite() == 0)
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QString write_error;
    connect(port_, &QSerialPort::bytesWritten, &loop, [&] {
        if (port_->bytesToWrite() == 0)
            loop.quit();
    });
    connect(port_, &QSerialPort::errorOccurred, &loop, [&](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::WriteError || e == QSerialPort::ResourceError) {
            write_error = describe(e);
            loop.quit();
        }
    });
    connect(port_, &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(WRITE_TIMEOUT_MS);
    loop.exec();
    if (!write_error.isEmpty()) {
        *error = write_error;
        return false;
    }
    if (failed_ || !port_ || !port_->isOpen()) {
        *error = QStringLiteral("the port stopped working: %1").arg(failure_);
        return false;
    }
    if (port_->bytesToWrite() > 0) {
        *error =
            QStringLiteral("the write did not complete within %1 s").arg(WRITE_TIMEOUT_MS / 1000);
        return false;
    }
    return true;
}

void PortWorker::close_port() {
    reading_ = false;
    if (line_timer_)
        line_timer_->stop();
    if (port_) {
        port_->disconnect(this);
        port_->close();
        delete port_;
        port_ = nullptr;
    }
    pending_.clear();
    scanned_ = 0;
}

void PortWorker::on_ready_read() {
    if (!reading_ || !port_)
        return;
    pending_ += port_->readAll();
    qsizetype from = 0;
    qsizetype lf;
    while ((lf = pending_.indexOf('\n', std::max(from, scanned_))) >= 0) {
        handle_line(pending_.sliced(from, lf + 1 - from));
        from = lf + 1;
    }
    pending_.remove(0, from);
    scanned_ = pending_.size();
    // A partial line is cut when the read timeout passes without a byte.
    if (pending_.isEmpty())
        line_timer_->stop();
    else
        line_timer_->start();
}

void PortWorker::flush_partial_line() {
    if (!reading_ || pending_.isEmpty())
        return;
    // When this thread was held up, bytes that came in time may still wait in
    // the system's buffer; they are read before the line is cut.
    const qsizetype before = pending_.size();
    port_->waitForReadyRead(0);
    if (port_)
        port_->clearError();
    if (!reading_ || pending_.size() != before || pending_.isEmpty())
        return;
    const QByteArray line = pending_;
    pending_.clear();
    scanned_ = 0;
    handle_line(line);
}

void PortWorker::handle_line(const QByteArray& raw) {
    const QString line = decode_line(raw);
    if (is_forwarded_line(line))
        queue_.put({InboundEntry::Line, line, QStringLiteral("Module")});
}

void PortWorker::on_error(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
    case QSerialPort::UnsupportedOperationError: // modem lines on a pty
    case QSerialPort::WriteError:                // reported by the write itself
        return;
    default:
        break;
    }
    if (failed_ || !reading_)
        return;
    fail(describe(error));
}

void PortWorker::fail(const QString& description) {
    // Qt keeps its read notifier armed after a hang-up and would signal the
    // error again and again; stop at the first one and release the device.
    failed_ = true;
    failure_ = description;
    reading_ = false;
    line_timer_->stop();
    if (active_.load())
        queue_.put({InboundEntry::ReceiveFailure,
                    QStringLiteral("Serial receive error: ") + description,
                    QStringLiteral("Helper")});
    port_->disconnect(this);
    // Closing inside Qt's own notification handler is not safe; do it next.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (port_)
                port_->close();
        },
        Qt::QueuedConnection);
}

QString PortWorker::describe(QSerialPort::SerialPortError error) const {
    // Qt's errorString() can be left over from an earlier call (a hang-up on a
    // pty reports the modem-line failure again), so the text is chosen by the
    // error kind and Qt's string is added only where it is fresh.
    const QString detail = port_ ? port_->errorString() : QString();
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("the port %1 does not exist (%2)").arg(name_, detail);
    case QSerialPort::PermissionError:
        return QStringLiteral("the port %1 is busy or access is denied; another program may "
                              "be using it (%2)")
            .arg(name_, detail);
    case QSerialPort::OpenError:
        return QStringLiteral("the port %1 is already open (%2)").arg(name_, detail);
    case QSerialPort::ResourceError:
        return QStringLiteral("the device was removed or became unavailable");
    case QSerialPort::ReadError:
        return QStringLiteral("the device stopped answering: the cable may have been pulled "
                              "or the device hung up");
    case QSerialPort::WriteError:
        return QStringLiteral("writing to the device failed (%1)").arg(detail);
    case QSerialPort::TimeoutError:
        return QStringLiteral("the operation timed out");
    case QSerialPort::NotOpenError:
        return QStringLiteral("the port is not open");
    default:
        return detail.isEmpty() ? QStringLiteral("unknown serial port error") : detail;
    }
}

// ---- SerialLink -----------------------------------------------------------

SerialLink::SerialLink(QString port_name, DataQueue& queue)
    : port_name_(std::move(port_name)), queue_(queue) {}

std::unique_ptr<SerialLink> SerialLink::open(const QString& port_name, DataQueue& queue,
                                             QString* error) {
    std::unique_ptr<SerialLink> link(new SerialLink(port_name, queue));
    link->thread_ = new QThread;
    link->thread_->setObjectName(QStringLiteral("serial_receive"));
    link->worker_ = new PortWorker(queue, link->active_);
    link->worker_->moveToThread(link->thread_);
    link->thread_->start();
    link->active_ = true;
    bool ok = false;
    QString err;
    PortWorker* w = link->worker_;
    QMetaObject::invokeMethod(
        w, [&] { ok = w->open_port(port_name, &err); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        link->active_ = false;
        if (error)
            *error = err;
        return nullptr; // the destructor stops the thread
    }
    return link;
}

SerialLink::~SerialLink() {
    close(); // stops and joins the receiver thread
    delete worker_;
    delete thread_;
}

bool SerialLink::is_open() const {
    return !closed_;
}

bool SerialLink::write(const QByteArray& bytes, QString* error) {
    if (closed_) {
        *error = QStringLiteral("the port is closed");
        return false;
    }
    bool ok = false;
    QString err;
    PortWorker* w = worker_;
    QMetaObject::invokeMethod(
        w, [&] { ok = w->write_bytes(bytes, &err); }, Qt::BlockingQueuedConnection);
    if (!ok && error)
        *error = err;
    return ok;
}

void SerialLink::close() {
    if (closed_)
        return;
    closed_ = true;
    // Clear the flag first so that a read failing because of this close is
    // not reported.
    active_ = false;
    PortWorker* w = worker_;
    QMetaObject::invokeMethod(
        w, [w] { w->close_port(); }, Qt::BlockingQueuedConnection);
    // The receiver thread ends with its connection; nothing is sent to the
    // worker after this (write() checks closed_ first).
    thread_->quit();
    thread_->wait();
}

bool SerialLink::receiver_reading() const {
    return worker_ && worker_->reading();
}

} // namespace kestavo
