// The one account of what a module holds, preset by preset, and how that is
// known: the module reported it; it confirmed the values we sent; it refused
// them (what it held before stays); they were sent and no answer came, so it
// holds either the old values or the new ones; or nothing is known. Every
// event on the line feeds it (a report, a frame written, an answer, a write
// that failed, the wait for answers over, the module gone); the marks, the
// read-back, the boxes and log lines after an upload and the module history's
// entries all ask it. A plain class: the window's document and kestavo-cli
// each keep one for the module they talk to.
#pragma once

#include "config_store.h"
#include "mapping_file.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestavo {

class ModuleAccount {
public:
    enum class Known {
        NothingKnown, // nothing is known of the preset
        Reported,     // the module reported these values
        Confirmed,    // the module confirmed the values we sent
        Refused,      // the module refused the values we sent: the values before stay
        Sending,      // a frame went out and its answer is awaited
        OldOrNew,     // a frame went out and no answer will come: old or new
    };

    // The module reported a preset. While its frame awaits an answer, a
    // report of other values than sent is taken as what it held before.
    void reported(const QString& tag, const QList<CvEntry>& values);
    // A preset's frame went out whole.
    void written(const QString& tag, const QList<CvEntry>& values);
    // A preset's frame may have gone out in part: the module holds the old
    // values or, if it took it, the new ones; its answer is awaited.
    void write_failed(const QString& tag, const QList<CvEntry>& values);
    // The module answered a preset's frame; named: the answer named the
    // preset. An answer that named none settles the preset only until a
    // named answer says otherwise: a refusal naming it after an unnamed
    // acceptance leaves it refused, with the values it held before. False
    // when no frame of it was awaiting an answer (a report came since, or
    // nothing was sent) and nothing unnamed is overruled: then nothing
    // changes.
    bool answered(const QString& tag, bool accepted, bool named = true);
    // The module's answers to a preset's frame disagree, or one may have
    // been another frame's: a preset they settled holds the old values or
    // the new (OldOrNew). False when none settled it.
    bool doubted(const QString& tag);
    // No answer will come for the frames still awaiting one (the wait is over,
    // the module hung up or went away): each becomes OldOrNew. A late answer
    // may still settle it (answered()).
    void unanswered();
    // The account is of this module now (its identity; empty: not said):
    // nothing is known of it.
    void clear(const QString& module = {}) {
        presets_.clear();
        module_ = module;
    }
    const QString& module() const { return module_; }

    Known how(const QString& tag) const;
    // The values the module holds, when they are known.
    std::optional<QList<CvEntry>> held(const QString& tag) const;
    // The value of one field the module holds, when it is known: for a preset
    // whose frame is unanswered, where the old and the sent value agree.
    std::optional<qint64> held_value(const QString& tag, int cv, fields::Field field) const;
    // Whether a frame of tag is out and its answer awaited.
    bool sending(const QString& tag) const { return how(tag) == Known::Sending; }
    bool sending_any() const;

    // Presets 1 to 4 as far as known: the values held, and the presets whose
    // values are not known (never read, or old or new after an upload).
    struct Set {
        MappingFile::Mapping mapping; // the known presets only (names are the caller's)
        QStringList unknown;          // of P1 to P4, in order
        bool whole() const { return unknown.isEmpty(); }
        bool empty() const { return mapping.presets.empty(); }
    };
    Set set() const;

    // The presets as "P1 confirmed, P2 refused, …" for tests and logs.
    static QString known_key(Known how);

private:
    struct Preset {
        Known how = Known::NothingKnown;
        std::optional<QList<CvEntry>> values; // what it held as last known
        QList<CvEntry> sent;                  // Sending, OldOrNew: the values sent
        // Confirmed or Refused by an answer that named no preset: a named
        // answer may still overrule it. before: what it held until its
        // answer (an answer doubted gives it back, with sent).
        bool unnamed = false;
        std::optional<QList<CvEntry>> before;
    };
    QHash<QString, Preset> presets_;
    QString module_;
};

} // namespace kestavo
