// Keeps what the connected module holds in the module history, as the
// document's account of it says: each whole set the module's reports make
// known, and after every upload, however it ended, what the module then
// holds (presets whose values are not known named as such). A history
// that cannot be written costs one warning line in the log and never stops
// a read or an upload. Entries are written on a thread of their own, one
// after another, so that the window never waits for the disk; the keeper
// waits for the last one before it goes.
#pragma once

#include "config_store.h"
#include "module_history.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>

#include <optional>

namespace kestavo {

class MappingDocument;
class MessageLog;

class HistoryKeeper : public QObject {
    Q_OBJECT
public:
    HistoryKeeper(MappingDocument& document, MessageLog& log, ModuleHistory history,
                  QObject* parent = nullptr);
    ~HistoryKeeper() override;

    const ModuleHistory& history() const { return history_; }

    // A connection to this module is open (empty: none is).
    void set_module(const QString& module);
    // A connection to the module at port is open: its identity, and a line
    // when it has no serial number (its socket tells it from others).
    void set_port(const PortInfo& port);
    const QString& module() const { return module_; }
    // The module reported a preset, and the table took it: a whole set
    // known is kept.
    void reported(const QString& tag);
    // Whether no copy of what the module holds exists: nothing of it is
    // known, and its history holds no whole entry.
    bool never_read() const;
    // An upload is about to send its first frame: where its values come from.
    void before_upload();
    // What the module holds after an upload is as known as it gets (see
    // Uploader::settled): it is kept.
    void upload_settled();

    // Waits until every entry asked for has been written (tests, the end).
    void wait() { writer_.waitForDone(); }

signals:
    // An entry was added (the history view follows).
    void kept();
    // A keep has ended, whatever its outcome.
    void settled();

private:
    void keep(const MappingFile::Mapping& mapping, const ModuleHistory::Facts& facts);
    void kept_as(const ModuleHistory::Kept& k);

    MappingDocument& document_;
    MessageLog& log_;
    ModuleHistory history_;
    QString module_;
    QString upload_file_;                // the file the upload's values are from
    bool upload_edited_ = false;         // edited since it was opened
    std::optional<QByteArray> last_set_; // the last set asked to be kept, to keep each once
    bool warned_ = false;                // the history could not be written, and the owner was told
    QThreadPool writer_;                 // one thread: entries are kept in the order asked
};

} // namespace kestavo
