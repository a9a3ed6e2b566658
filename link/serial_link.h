// The serial connection to the module: opening with the module's line
// settings, writing frames, closing, and the receiver that cuts the byte
// stream into lines and posts the ones that matter to the inbound queue.
//
// QSerialPort is not thread-safe, so the port lives on a receiver thread of
// its own inside a worker object. The window opens a link with open_async
// and goes on from its signals; the command line and the tests may wait
// (open, write). One link object serves one connection.
#pragma once

#include "data_queue.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace kestavo {

class PortWorker;

class SerialLink : public QObject {
    Q_OBJECT
public:
    // Why an open failed, where the owner can do something about it.
    enum class OpenFailure {
        Other,
        // The system refuses this user the device (on Linux nearly always a
        // missing membership of the group that owns serial ports).
        PermissionDenied,
    };
    Q_ENUM(OpenFailure)

    // Opens the port and starts its receiver, or returns null and sets
    // *error to a description (and *failure to its kind).
    static std::unique_ptr<SerialLink> open(const QString& port_name, DataQueue& queue,
                                            QString* error, OpenFailure* failure = nullptr);
    // Starts opening the port on the link's thread and returns at once:
    // opened() or open_failed() follows on the calling thread.
    static std::unique_ptr<SerialLink> open_async(const QString& port_name, DataQueue& queue);
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    const QString& port_name() const { return port_name_; }

    // Whether the connection is still up from the user's view: true from the
    // open until close(), also after a receive failure (a write then fails).
    bool is_open() const { return ready_ && !closed_; }

    // Writes all bytes; on failure returns false and sets *error. Waits for
    // the link's thread (up to its write timeout): not for the window thread.
    bool write(const QByteArray& bytes, QString* error);

    // Queues the bytes to the link's thread and returns at once; the write
    // completes or times out there, and done(ok, error) runs later on the
    // thread that called this, never after the link is gone. A write that
    // failed or timed out is taken back from the output queue: it never
    // reaches the device later.
    void write_async(const QByteArray& bytes, std::function<void(bool, const QString&)> done);

    // Stops the receiver without reporting anything and releases the port.
    // Safe to call more than once.
    void close();

    // Whether the receiver is still reading (false after a receive failure
    // and after close()).
    bool receiver_reading() const;

    QThread* receive_thread() const { return thread_; }

signals:
    // The port is open and its receiver reading (open_async).
    void opened();
    // The port could not be opened: why, as the platform says it.
    void open_failed(const QString& reason, kestavo::SerialLink::OpenFailure failure);
    // Bytes have left for the device: when the write was handed to the port
    // and when the system took its last byte (the line then sends them at
    // its own speed), on the steady clock in nanoseconds. The pause the
    // module needs between frames is measured on these.
    void written_out(const QByteArray& bytes, qint64 started_ns, qint64 finished_ns);

private:
    SerialLink(QString port_name, DataQueue& queue);
    void start_thread();
    void finish_open(bool ok, const QString& error, bool denied);

    QString port_name_;
    DataQueue& queue_;
    std::atomic<bool> active_{false};
    QThread* thread_ = nullptr;
    PortWorker* worker_ = nullptr;
    bool closed_ = false;
    bool ready_ = false; // opened
    // Lives on the thread that opened the link: the answers of write_async
    // are delivered through it, and dropped with it.
    QObject* answers_ = nullptr;
};

} // namespace kestavo
