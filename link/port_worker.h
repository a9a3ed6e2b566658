// Owns the QSerialPort on the receiver thread. Internal to the link.
#pragma once

#include "data_queue.h"
#include "line_cutter.h"
#include "protocol.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>

class QTimer;

namespace kestavo {

class PortWorker : public QObject {
    Q_OBJECT
public:
    PortWorker(DataQueue& queue, std::atomic<bool>& active);

    // All of these run on the worker's thread.
    bool open_port(const QString& name, QString* error, bool* permission_denied);

    // For tests: called on the link's thread once a port is open, before the
    // checks that follow the open (who else holds it, the modem lines), as
    // long as they may take. Empty: none.
    static void set_after_open_seam(std::function<void()> seam);
    // Writes the bytes; done(ok, error) runs on this thread once they have
    // left, failed or timed out (a failed write is taken back from the
    // output queue). Writes go out one after another.
    using WriteDone = std::function<void(bool ok, const QString& error)>;
    void write_bytes(const QByteArray& bytes, WriteDone done);
    void close_port();
    bool reading() const { return reading_.load(); }

signals:
    // A write has left: when it was handed to the port and when its last
    // byte left Qt's buffer for the system's, on the steady clock in
    // nanoseconds.
    void written_out(const QByteArray& bytes, qint64 started_ns, qint64 finished_ns);

private:
    void on_ready_read();
    void on_error(QSerialPort::SerialPortError error);
    void flush_partial_line();
    void handle_pieces(const QList<LineCutter::Piece>& pieces);
    void discard_output();
    void start_write();
    void on_bytes_written();
    void on_write_timeout();
    void finish_write(bool ok, const QString& error, bool discard);
    struct Failure {
        QSerialPort::SerialPortError error = QSerialPort::NoError;
        QString detail; // Qt's own text at the time
        bool removed = false;
    };
    void fail(QSerialPort::SerialPortError error);
    QString describe(const Failure& failure) const;
    QString describe(QSerialPort::SerialPortError error) const;

    DataQueue& queue_;
    std::atomic<bool>& active_;
    QSerialPort* port_ = nullptr;
    QString name_; // as the caller gave it
    QTimer* line_timer_ = nullptr;
    QTimer* write_timer_ = nullptr;
    struct PendingWrite {
        QByteArray bytes;
        WriteDone done;
        qint64 started_ns = 0;
    };
    std::deque<PendingWrite> writes_; // the first is under way
    LineCutter cutter_{MAX_LINE_BYTES};
    std::atomic<bool> reading_{false};
    bool failed_ = false;
    Failure failure_;
};

} // namespace kestavo
