#include "module_account.h"

namespace kestavo {

using namespace Qt::StringLiterals;

void ModuleAccount::reported(const QString& tag, const QList<CvEntry>& values) {
    const auto it = presets_.find(tag);
    if (it != presets_.end() && it->how == Known::Sending && it->sent != values) {
        // A report between a frame and its answer may be of the values the
        // module held before it took the frame: the answer still decides.
        it->values = values;
        return;
    }
    if (it != presets_.end() && it->how == Known::Confirmed && it->values == values)
        return; // the same again: still the values it confirmed
    // Otherwise it says what the module holds now, whatever was sent before.
    presets_.insert(tag, Preset{Known::Reported, values, {}, false, std::nullopt});
}

void ModuleAccount::written(const QString& tag, const QList<CvEntry>& values) {
    Preset& p = presets_[tag];
    if (p.how == Known::Sending || p.how == Known::OldOrNew)
        p.values.reset(); // a frame before this one was never answered: old or new
    p.how = Known::Sending;
    p.sent = values;
    p.unnamed = false;
    p.before.reset();
}

void ModuleAccount::write_failed(const QString& tag, const QList<CvEntry>& values) {
    // Part of it may have reached the module: its answer is awaited as for
    // a frame written whole.
    written(tag, values);
}

bool ModuleAccount::answered(const QString& tag, bool accepted, bool named) {
    const auto it = presets_.find(tag);
    if (it == presets_.end())
        return false;
    if (it->unnamed && named && (it->how == Known::Confirmed || it->how == Known::Refused)) {
        // The module named the preset after an answer that named none: its
        // own word holds.
        const bool was_accepted = it->how == Known::Confirmed;
        it->unnamed = false;
        if (was_accepted == accepted)
            return false;
        if (accepted) {
            it->how = Known::Confirmed;
            it->values = it->sent;
        } else {
            it->how = Known::Refused;
            it->values = it->before;
        }
        return true;
    }
    if (it->how != Known::Sending && it->how != Known::OldOrNew)
        return false;
    // What it held before and what was sent stay known: an answer may
    // still be overruled or doubted.
    it->unnamed = !named;
    it->before = it->values;
    if (accepted) {
        it->values = it->sent;
        it->how = Known::Confirmed;
    } else {
        it->how = Known::Refused; // the values before stay, known or not
    }
    return true;
}

bool ModuleAccount::doubted(const QString& tag) {
    const auto it = presets_.find(tag);
    if (it == presets_.end() || (it->how != Known::Confirmed && it->how != Known::Refused) ||
        it->sent.isEmpty())
        return false;
    it->how = Known::OldOrNew;
    it->values = it->before;
    it->unnamed = false;
    return true;
}

void ModuleAccount::unanswered() {
    for (Preset& p : presets_)
        if (p.how == Known::Sending)
            p.how = Known::OldOrNew;
}

ModuleAccount::Known ModuleAccount::how(const QString& tag) const {
    const auto it = presets_.constFind(tag);
    return it == presets_.constEnd() ? Known::NothingKnown : it->how;
}

std::optional<QList<CvEntry>> ModuleAccount::held(const QString& tag) const {
    const auto it = presets_.constFind(tag);
    if (it == presets_.constEnd() || it->how == Known::Sending || it->how == Known::OldOrNew)
        return std::nullopt;
    return it->values;
}

std::optional<qint64> ModuleAccount::held_value(const QString& tag, int cv,
                                                fields::Field field) const {
    const auto it = presets_.constFind(tag);
    if (it == presets_.constEnd() || !it->values || cv < 0 || cv >= it->values->size())
        return std::nullopt;
    const qint64 old = fields::get((*it->values)[cv], field);
    if (it->how == Known::Sending || it->how == Known::OldOrNew) {
        // Old or new: known only where both agree.
        if (cv >= it->sent.size() || fields::get(it->sent[cv], field) != old)
            return std::nullopt;
    }
    return old;
}

bool ModuleAccount::sending_any() const {
    for (const Preset& p : presets_)
        if (p.how == Known::Sending)
            return true;
    return false;
}

ModuleAccount::Set ModuleAccount::set() const {
    Set s;
    for (int n = MappingFile::FIRST_PRESET; n <= MappingFile::LAST_PRESET; ++n) {
        const QString tag = preset_tag(n);
        if (const auto values = held(tag))
            s.mapping.presets[n] = *values;
        else
            s.unknown << tag;
    }
    return s;
}

QString ModuleAccount::known_key(Known how) {
    switch (how) {
    case Known::NothingKnown:
        return u"never"_s;
    case Known::Reported:
        return u"reported"_s;
    case Known::Confirmed:
        return u"confirmed"_s;
    case Known::Refused:
        return u"refused"_s;
    case Known::Sending:
        return u"sending"_s;
    case Known::OldOrNew:
        return u"unknown"_s;
    }
    return {};
}

} // namespace kestavo
