#include "upload_outcome.h"

#include "protocol.h"
#include "texts.h"

namespace kestavo {

using namespace Qt::StringLiterals;

UploadOutcome UploadOutcome::of(const ModuleAccount& account, int sent,
                                const QHash<QString, QString>& answers,
                                const QHash<QString, QList<CvEntry>>& values) {
    UploadOutcome o;
    o.answers = answers;
    const QStringList& presets = module_presets();
    for (int i = 0; i < presets.size(); ++i) {
        const QString& tag = presets[i];
        if (i >= sent) {
            o.not_sent << tag;
            continue;
        }
        switch (account.how(tag)) {
        case ModuleAccount::Known::Confirmed:
            o.confirmed << tag;
            break;
        case ModuleAccount::Known::Refused:
            o.refused << tag;
            break;
        case ModuleAccount::Known::Reported:
            if (values.contains(tag) && account.held(tag) == values.value(tag))
                o.confirmed << tag;
            else if (answers.contains(tag) && !is_acceptance(answers.value(tag)))
                o.refused << tag;
            else
                o.reported << tag;
            break;
        case ModuleAccount::Known::NothingKnown:
        case ModuleAccount::Known::Sending:
        case ModuleAccount::Known::OldOrNew:
            o.unsure << tag;
            break;
        }
    }
    return o;
}

QString UploadOutcome::words() const {
    //% ", "
    const QString list = qtTrId("list_separator");
    const auto part = [&](const QString& pattern, const QStringList& tags) {
        return fill_placeholders(pattern, {{u"presets"_s, tags.join(list)}});
    };
    QStringList parts;
    if (confirmed.isEmpty())
        //% "the module confirmed none of the presets"
        parts << qtTrId("outcome_confirmed_none");
    else
        //% "the module confirmed {presets}"
        parts << part(qtTrId("outcome_confirmed"), confirmed);
    if (!refused.isEmpty())
        //% "{presets} refused by the module, still as before"
        parts << part(qtTrId("outcome_refused"), refused);
    if (!unsure.isEmpty())
        //% "{presets} not surely answered: the module may hold the old values or the new"
        parts << part(qtTrId("outcome_unsure"), unsure);
    if (!reported.isEmpty())
        //% "{presets} as the module reported them"
        parts << part(qtTrId("outcome_reported"), reported);
    if (!not_sent.isEmpty())
        //% "{presets} not sent, still as before"
        parts << part(qtTrId("outcome_not_sent"), not_sent);
    //% "; "
    return parts.join(qtTrId("outcome_separator"));
}

} // namespace kestavo
