// The name of one step of the undo stack: a text id and its placeholders'
// values ("edit of {place}" with place = "P2 CV3"). The stack keeps it as
// its encoded text, so that it is shown in the language current when it is
// shown; the values are percent-encoded, so a file name of any characters
// (a "|", a "=", a "%") comes back as it was.
#pragma once

#include "texts.h"

#include <QByteArray>
#include <QString>

namespace kestavo {

class StepName {
public:
    StepName() = default;
    explicit StepName(const char* id, const Placeholders& values = {});

    QString encoded() const;
    // Text that is no encoded name (a test's "Paste") is an id of its own.
    static StepName decoded(const QString& text);
    // In the current language; empty for no name.
    QString shown() const;

    const QByteArray& id() const { return id_; }
    const Placeholders& values() const { return values_; }

private:
    QByteArray id_;
    Placeholders values_;
};

} // namespace kestavo
