// What an upload left on the module, preset by preset, as the module's
// account says once its answers are in (or awaited no more). The log line
// "confirmed N of 4", the boxes after an upload, kestavo-cli's summary and
// exit status and the history's entry all come from this one outcome.
#pragma once

#include "module_account.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kestavo {

struct UploadOutcome {
    QStringList confirmed;           // took the values sent, and said so
    QStringList refused;             // refused them: still as they were
    QStringList unsure;              // no answer surely its own: the old values or the new
    QStringList reported;            // reported since its frame went out: what it reported
    QStringList not_sent;            // its frame never went out: as it was
    QHash<QString, QString> answers; // the module's answer to each preset's frame, if one came

    // The outcome of an upload whose first `sent` frames may have reached
    // the module (a failed write counts), carrying values, as account tells
    // it now. A preset the module reported since its frame went out holds
    // what it reported: the values sent (confirmed by the report), the
    // values before (refused, when its answer said so), or others.
    static UploadOutcome of(const ModuleAccount& account, int sent,
                            const QHash<QString, QString>& answers = {},
                            const QHash<QString, QList<CvEntry>>& values = {});

    bool all_confirmed() const { return confirmed.size() == module_presets().size(); }
    // Whether every preset sent is settled: confirmed, refused or reported.
    bool settled() const { return unsure.isEmpty(); }
    // "the module confirmed P1, P2; P3 refused, still as it was; …": every
    // part that has presets, in the current language.
    QString words() const;
};

} // namespace kestavo
