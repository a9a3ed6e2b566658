// An upload's events told to what keeps the module's account (the window's
// document, or kestavo-cli's account itself): a frame written, a write that
// failed, each answer, and the answers awaited no more. The window and the
// command line connect it before their own handlers, so that those find the
// account already told.
#pragma once

#include "config_store.h"
#include "protocol.h"
#include "upload_sequence.h"

#include <QObject>

#include <functional>

namespace kestavo {

// Target has written(tag, values), write_failed(tag, values),
// answered(tag, accepted) and unanswered(), as ModuleAccount does; values
// gives the entries a preset's frame carries.
template <class Target>
void feed_account(UploadSequence& upload, Target& target,
                  std::function<QList<CvEntry>(const QString&)> values, QObject* context) {
    QObject::connect(&upload, &UploadSequence::written, context,
                     [&target, values](const QString& tag, const QByteArray&) {
                         target.written(tag, values(tag));
                     });
    // Only an answer surely a preset's own settles it; one that may be
    // another frame's leaves it old or new.
    QObject::connect(&upload, &UploadSequence::confirmed, context,
                     [&target, &upload](const QString& tag) {
                         if (upload.certain(tag))
                             target.answered(tag, true);
                     });
    QObject::connect(&upload, &UploadSequence::answered, context,
                     [&target, &upload](const QStringList& answers) {
                         // A refused preset holds what it held before; an
                         // unanswered one the old values or the new.
                         for (int i = 0; i < answers.size(); ++i) {
                             const QString& tag = module_presets()[i];
                             if (!answers[i].isEmpty() && !is_acceptance(answers[i]) &&
                                 upload.certain(tag))
                                 target.answered(tag, false);
                         }
                         target.unanswered();
                     });
    QObject::connect(&upload, &UploadSequence::late_answer, context,
                     [&target, &upload](const QString& tag, const QString& line) {
                         if (upload.certain(tag))
                             target.answered(tag, is_acceptance(line));
                     });
    QObject::connect(&upload, &UploadSequence::failed, context,
                     [&target, values](const QString& tag, const QString&) {
                         // Part of the frame may have gone out: its answer
                         // is awaited with the others'.
                         target.write_failed(tag, values(tag));
                     });
    QObject::connect(&upload, &UploadSequence::finished, context, [&target, &upload] {
        // Nothing went out, or the answers are awaited no more.
        if (!upload.listening())
            target.unanswered();
    });
}

} // namespace kestavo
