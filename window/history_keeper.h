// Keeps what the connected module holds in the module history: each complete
// set of its four presets it reports, what it held (as last read) when an
// upload starts, and each upload it confirmed, all or in part. A history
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

    // A connection to this module is open (empty: none is); a set of four
    // presets is collected anew.
    void set_module(const QString& module);
    const QString& module() const { return module_; }
    // The link was replaced (the module restarted): reports start anew.
    void new_stream() { reported_.clear(); }
    // The module reported a preset, and the table took it.
    void reported(const QString& tag);
    // An upload is about to send its first frame.
    void before_upload();
    // The module answered an upload: uploaded, the presets as sent;
    // confirmed, those it accepted.
    void upload_answered(const QHash<QString, QList<CvEntry>>& uploaded,
                         const QStringList& confirmed);

    // Waits until every entry asked for has been written (tests, the end).
    void wait() { writer_.waitForDone(); }

signals:
    // An entry was added (the history view follows).
    void kept();
    // A keep has ended, whatever its outcome.
    void settled();

private:
    void keep(const MappingFile::Mapping& mapping, ModuleHistory::Source source,
              const QString& file, const QStringList& confirmed = {});
    void kept_as(const ModuleHistory::Kept& k, ModuleHistory::Source source);

    MappingDocument& document_;
    MessageLog& log_;
    ModuleHistory history_;
    QString module_;
    QHash<QString, QList<CvEntry>> reported_;       // presets 1 to 4 reported since the last set
    std::optional<MappingFile::Mapping> last_read_; // the module's last complete set
    bool last_read_kept_ = false;
    bool warned_ = false; // the history could not be written, and the owner was told
    QThreadPool writer_;  // one thread: entries are kept in the order asked
};

} // namespace kestavo
