#include "port_worker.h"

#include "port_holders.h"
#include "protocol.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif
#include <QMetaObject>
#include <QTimer>

#include <chrono>

namespace kestavo {

namespace {
constexpr int WRITE_TIMEOUT_MS = 5000;

qint64 steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::function<void()>& after_open_seam() {
    static std::function<void()> seam;
    return seam;
}
} // namespace

void PortWorker::set_after_open_seam(std::function<void()> seam) {
    after_open_seam() = std::move(seam);
}

PortWorker::PortWorker(DataQueue& queue, std::atomic<bool>& active)
    : queue_(queue), active_(active) {}

namespace {
// Whether the system refuses this user the device itself (not a lock held by
// another program).
bool access_denied(const QString& name) {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(name);
    return ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    Q_UNUSED(name);
    return false;
#endif
}
} // namespace

bool PortWorker::open_port(const QString& name, QString* error, bool* permission_denied) {
    name_ = name;
    port_ = new QSerialPort(this);
    line_timer_ = new QTimer(this);
    line_timer_->setSingleShot(true);
    line_timer_->setTimerType(Qt::PreciseTimer);
    line_timer_->setInterval(READ_TIMEOUT_MS);
    connect(line_timer_, &QTimer::timeout, this, &PortWorker::flush_partial_line);
    if (!write_timer_) {
        write_timer_ = new QTimer(this);
        write_timer_->setSingleShot(true);
        write_timer_->setInterval(WRITE_TIMEOUT_MS);
        connect(write_timer_, &QTimer::timeout, this, &PortWorker::on_write_timeout);
    }

    port_->setPortName(name);
    port_->setBaudRate(BAUDRATE);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // Qt stops reading the device while this much waits unread, so a flood
    // cannot grow the buffer; the receiver takes everything at each readyRead.
    port_->setReadBufferSize(qint64(64) * 1024);
    if (!port_->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError kind = port_->error();
        // Who holds the port says more than the system's reason for refusing it.
        const QString holders = port_holders(name);
        *error = holders.isEmpty() ? describe(kind) : qtTrId("link_held_by").arg(name, holders);
        if (holders.isEmpty() && kind == QSerialPort::PermissionError && access_denied(name))
            *permission_denied = true;
        delete port_;
        port_ = nullptr;
        return false;
    }
    // What came before the open is stale and goes, at once: what the module
    // sends from now on is read, however long the checks below take.
    port_->clear(QSerialPort::AllDirections);
    if (after_open_seam())
        after_open_seam()();
    // Another program may hold the port without a lock (a plain open());
    // then every line would go to whichever of the two reads first.
    if (const QString holders = port_holders(name); !holders.isEmpty()) {
        //% "the port %1 is busy: it is held by %2"
        *error = qtTrId("link_held_by").arg(name, holders);
        port_->close();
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
        //% "cannot assert DTR and RTS on %1"
        *error = qtTrId("link_dtr_rts").arg(name);
        port_->close();
        delete port_;
        port_ = nullptr;
        return false;
    }
    port_->clearError();
    connect(port_, &QSerialPort::readyRead, this, &PortWorker::on_ready_read);
    connect(port_, &QSerialPort::errorOccurred, this, &PortWorker::on_error);
    connect(port_, &QSerialPort::bytesWritten, this, &PortWorker::on_bytes_written);
    connect(port_, &QIODevice::aboutToClose, this, [this] {
        if (!writes_.empty() && write_timer_->isActive())
            //% "the port stopped working: %1"
            finish_write(false, qtTrId("link_port_stopped").arg(describe(failure_)), false);
    });
    reading_ = true;
    return true;
}

void PortWorker::write_bytes(const QByteArray& bytes, WriteDone done) {
    writes_.push_back({bytes, std::move(done)});
    if (writes_.size() == 1)
        start_write();
}

void PortWorker::start_write() {
    const QByteArray& bytes = writes_.front().bytes;
    if (failed_ || !port_ || !port_->isOpen()) {
        finish_write(false,
                     failed_
                         //% "the port stopped working: %1"
                         ? qtTrId("link_port_stopped").arg(describe(failure_))
                         //% "the port is not open"
                         : qtTrId("link_not_open"),
                     false);
        return;
    }
    writes_.front().started_ns = steady_ns();
    const qint64 n = port_->write(bytes);
    if (n != bytes.size()) {
        finish_write(false, describe(port_->error()), true);
        return;
    }
    // A write is complete once the bytes have left Qt's buffer: bytesWritten
    // tells it, an error or the port's close ends it, and the timer bounds
    // it so that a stuck device cannot hold the upload. Nothing waits here:
    // waitForBytesWritten() would read the port itself and can raise a
    // spurious read error when the receiver has already taken the bytes.
    if (port_->bytesToWrite() == 0) {
        finish_write(true, {}, false);
        return;
    }
    write_timer_->start();
}

void PortWorker::on_bytes_written() {
    if (!writes_.empty() && write_timer_->isActive() && port_ && port_->bytesToWrite() == 0)
        finish_write(true, {}, false);
}

void PortWorker::on_write_timeout() {
    if (writes_.empty())
        return;
    if (port_ && port_->isOpen() && port_->bytesToWrite() == 0) {
        finish_write(true, {}, false);
        return;
    }
    //% "the write did not complete within %1 s"
    finish_write(false, qtTrId("link_write_timeout").arg(WRITE_TIMEOUT_MS / 1000), true);
}

void PortWorker::finish_write(bool ok, const QString& error, bool discard) {
    write_timer_->stop();
    if (discard)
        discard_output();
    if (ok)
        emit written_out(writes_.front().bytes, writes_.front().started_ns, steady_ns());
    const WriteDone done = std::move(writes_.front().done);
    writes_.pop_front();
    done(ok, error);
    if (!writes_.empty())
        QMetaObject::invokeMethod(this, &PortWorker::start_write, Qt::QueuedConnection);
}

void PortWorker::discard_output() {
    // A write reported as failed must not reach the device later: what is
    // left in Qt's buffer and in the system's output queue is thrown away,
    // so that the next write starts clean.
    if (port_ && port_->isOpen())
        port_->clear(QSerialPort::Output);
    if (port_)
        port_->clearError();
}

void PortWorker::close_port() {
    reading_ = false;
    if (line_timer_)
        line_timer_->stop();
    if (write_timer_)
        write_timer_->stop();
    // Writes still waiting are answered: the port is closing.
    while (!writes_.empty()) {
        const WriteDone done = std::move(writes_.front().done);
        writes_.pop_front();
        //% "the port is closed"
        done(false, qtTrId("link_closed"));
    }
    if (port_) {
        port_->disconnect(this);
        port_->close();
        delete port_;
        port_ = nullptr;
    }
    cutter_.clear();
}

void PortWorker::on_ready_read() {
    if (!reading_ || !port_)
        return;
    handle_pieces(cutter_.feed(port_->readAll()));
    // A partial line is cut when the read timeout passes without a byte.
    if (!cutter_.in_line())
        line_timer_->stop();
    else
        line_timer_->start();
}

void PortWorker::flush_partial_line() {
    if (!reading_ || !port_)
        return;
    // When this thread was held up, bytes that came in time may still wait in
    // the system's buffer; they are read before the line is cut.
    if (port_->waitForReadyRead(0)) {
        port_->clearError();
        return; // on_ready_read has run and re-armed the timer
    }
    port_->clearError();
    if (!reading_)
        return;
    handle_pieces(cutter_.flush());
}

void PortWorker::handle_pieces(const QList<LineCutter::Piece>& pieces) {
    for (const LineCutter::Piece& piece : pieces) {
        if (piece.kind == LineCutter::Piece::Overlong) {
            queue_.put(
                {InboundEntry::LineTooLong, decode_line(piece.bytes), QStringLiteral("Helper")});
            continue;
        }
        const QString line = received_line(piece.bytes);
        if (is_forwarded_line(line))
            queue_.put({InboundEntry::Line, line, QStringLiteral("Module")});
    }
}

void PortWorker::on_error(QSerialPort::SerialPortError error) {
    if (!writes_.empty() && write_timer_->isActive() &&
        (error == QSerialPort::WriteError || error == QSerialPort::ResourceError))
        finish_write(false, describe(error), true); // and a resource error fails below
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
    fail(error);
}

void PortWorker::fail(QSerialPort::SerialPortError error) {
    // Qt keeps its read notifier armed after a hang-up and would signal the
    // error again and again; stop at the first one and release the device.
    // What failed is kept, not its text: a later write tells it in the
    // language of that moment.
    failed_ = true;
    failure_ = {error, port_->errorString(), !QFileInfo::exists(name_)};
    const QString description = describe(failure_);
    reading_ = false;
    line_timer_->stop();
    if (active_.load())
        queue_.put({InboundEntry::ReceiveFailure,
                    //% "Serial receive error: %1"
                    qtTrId("link_receive_error").arg(description), QStringLiteral("Helper")});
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
    return describe({error, port_ ? port_->errorString() : QString(), !QFileInfo::exists(name_)});
}

QString PortWorker::describe(const Failure& failure) const {
    // Qt's errorString() can be left over from an earlier call (a hang-up on a
    // pty reports the modem-line failure again), so the text is chosen by the
    // error kind and Qt's string is added only where it is fresh.
    const QString& detail = failure.detail;
    switch (failure.error) {
    case QSerialPort::DeviceNotFoundError:
        //% "the port %1 does not exist (%2)"
        return qtTrId("link_no_port").arg(name_, detail);
    case QSerialPort::PermissionError:
        //% "the port %1 is busy or access is denied; another program may be using it (%2)"
        return qtTrId("link_busy").arg(name_, detail);
    case QSerialPort::OpenError:
        //% "the port %1 is already open (%2)"
        return qtTrId("link_already_open").arg(name_, detail);
    case QSerialPort::ResourceError:
        // "Removed" only when the device is really gone.
        if (failure.removed)
            //% "the device %1 was removed"
            return qtTrId("link_removed").arg(name_);
        //% "the device %1 became unavailable (%2)"
        return qtTrId("link_unavailable").arg(name_, detail);
    case QSerialPort::ReadError:
        //% "the device stopped answering: the cable may have been pulled or the device hung up"
        return qtTrId("link_read_error");
    case QSerialPort::WriteError:
        //% "writing to the device failed (%1)"
        return qtTrId("link_write_error").arg(detail);
    case QSerialPort::TimeoutError:
        //% "the operation timed out"
        return qtTrId("link_timeout");
    case QSerialPort::NotOpenError:
        //% "the port is not open"
        return qtTrId("link_not_open");
    default:
        //% "unknown serial port error"
        return detail.isEmpty() ? qtTrId("link_unknown") : detail;
    }
}

} // namespace kestavo
