// What the module holds, as the table sees it: the module's account (what it
// holds and how that is known), the marks of values not on the module, and
// a read-back under way (after an upload, the module's next report of each
// uploaded preset is compared with what was uploaded). A plain class: the
// document asks it, and tells it what the module said.
#pragma once

#include "config_store.h"
#include "fields.h"
#include "module_account.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace kestavo {

// One value of the mapping: its preset, CV (0..7) and field, before and
// after.
struct CellChange {
    QString tag;
    int cv = 0;
    int field = fields::MidiCh;
    qint64 before = 0;
    qint64 after = 0;
    friend bool operator==(const CellChange&, const CellChange&) = default;
};

class ReadBackMarks {
public:
    // The module reported a preset: what it holds now. Yields how many of
    // the values the table held before (before: empty when none) were not on
    // the module and differ from the report.
    int reported(const QString& tag, const QList<CvEntry>& before, const QList<CvEntry>& after);

    // Whether a value of the table is not on the module: it differs from
    // what the module last reported or confirmed, or that is not known.
    bool unsent(const QString& tag, int cv, int field, const CvEntry* now) const;

    const ModuleAccount& account() const { return account_; }
    ModuleAccount& account() { return account_; }

    // Read-back. begin_read_back ends one still waiting; end_read_back is
    // true when it took marks away.
    void begin_read_back(const QHash<QString, QList<CvEntry>>& uploaded);
    bool end_read_back();
    bool reading_back() const { return !read_back_.isEmpty(); }
    // After a report of tag: when every uploaded preset has been reported,
    // the values the module holds other than uploaded (before: uploaded,
    // after: held), and the read-back ends; else nullopt.
    struct ReadBack {
        int presets = 0;
        QList<CellChange> differences;
    };
    std::optional<ReadBack> read_back_reported(const QString& tag, const ConfigStore& store);
    // A value read back other than uploaded: its uploaded value.
    std::optional<qint64> read_back_mark(const QString& tag, int cv, int field) const;
    // The owner's value now: the mark goes.
    void clear_mark(const QString& tag, int cv, int field);

private:
    static QString mark_key(const QString& tag, int cv, int field);

    ModuleAccount account_;
    QHash<QString, QList<CvEntry>> read_back_; // uploaded, waiting for the module's report
    QSet<QString> read_back_seen_;             // of those, reported since
    QHash<QString, qint64> read_back_marks_;   // (tag, cv, field) to the uploaded value
};

} // namespace kestavo
