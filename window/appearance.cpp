#include "appearance.h"

#include "app_settings.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <cmath>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

Appearance::Appearance(QObject* parent) : QObject(parent) {
    light_palette_ = QApplication::palette();
    light_style_ = QApplication::style() ? QApplication::style()->name() : QString();
    // A dark Qt platform theme or a dark GTK theme says so at once; the
    // portal answers later, and the window follows when it does.
    const QByteArray gtk = qgetenv("GTK_THEME").toLower();
    system_dark_ = is_dark(light_palette_) || gtk.contains("dark");
    choice_ = Choice(std::clamp(AppSettings::appearance(), 0, 2));
    apply();
    // The session bus is reached once the window is up: connecting to it
    // (and, without a bus, looking for one) can take tens of milliseconds
    // that the first paint need not wait for; the portal answers later all
    // the same.
    QTimer::singleShot(0, this, [this] {
        ask_portal();
        // A change of the desktop's preference while the program runs. The
        // slot's argument type must be known to the meta-type system before
        // the connect, or the connect fails.
        qRegisterMetaType<QDBusVariant>();
        QDBusConnection::sessionBus().connect(
            u"org.freedesktop.portal.Desktop"_s, u"/org/freedesktop/portal/desktop"_s,
            u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s, this,
            SLOT(setting_changed(QString, QString, QDBusVariant)));
    });
}

void Appearance::setting_changed(const QString& space, const QString& key,
                                 const QDBusVariant& value) {
    if (space != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s)
        return;
    bool ok = false;
    const uint scheme = value.variant().toUInt(&ok);
    if (ok) {
        system_dark_ = scheme == 1;
        apply();
    }
}

Appearance::~Appearance() {
    if (dark_ && !is_dark(light_palette_)) {
        if (!light_style_.isEmpty())
            QApplication::setStyle(QStyleFactory::create(light_style_));
        QApplication::setPalette(light_palette_);
    }
}

void Appearance::ask_portal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.portal.Desktop"_s, u"/org/freedesktop/portal/desktop"_s,
        u"org.freedesktop.portal.Settings"_s, u"Read"_s);
    call << u"org.freedesktop.appearance"_s << u"color-scheme"_s;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError())
            return; // no portal: the themes decide
        // The value comes wrapped once more: variant(variant(uint)).
        QVariant v = reply.value().variant();
        if (v.canConvert<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        bool ok = false;
        const uint scheme = v.toUInt(&ok); // 1: prefers dark, 2: light
        if (ok && scheme != 0) {
            system_dark_ = scheme == 1;
            apply();
        }
    });
}

void Appearance::set_choice(Choice choice) {
    choice_ = choice;
    AppSettings::set_appearance(int(choice));
    apply();
    if (choice == Choice::System)
        ask_portal(); // the desktop may have changed meanwhile
}

void Appearance::apply() {
    const bool dark = choice_ == Choice::Dark || (choice_ == Choice::System && system_dark_);
    if (dark) {
        if (!is_dark(QApplication::palette()) || dark != dark_) {
            QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
            QApplication::setPalette(is_dark(light_palette_) ? light_palette_ : dark_palette());
        }
    } else if (dark_ || is_dark(QApplication::palette())) {
        if (!light_style_.isEmpty())
            QApplication::setStyle(QStyleFactory::create(light_style_));
        QApplication::setPalette(is_dark(light_palette_) ? QApplication::style()->standardPalette()
                                                         : light_palette_);
    }
    if (dark != dark_) {
        dark_ = dark;
        emit changed(dark_);
    }
}

QPalette Appearance::dark_palette() {
    QPalette p;
    // Fusion draws the table's grid a little darker than the window: the base
    // is darker still, so that the grid shows.
    const QColor window(0x3c, 0x3c, 0x3c);
    const QColor base(0x24, 0x24, 0x24);
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor disabled(0x9a, 0x9a, 0x9a);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x7b, 0x7b));
    p.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    p.setColor(QPalette::Highlight, QColor(0x1d, 0x5f, 0xa8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Mid, QColor(0x60, 0x60, 0x60)); // the table's grid
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

bool Appearance::is_dark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 &&
           palette.color(QPalette::WindowText).lightness() > 128;
}

QColor Appearance::error_colour(const QPalette& palette) {
    return is_dark(palette) ? QColor(0xff, 0x7b, 0x7b) : QColor(0xe0, 0x00, 0x00);
}

QColor Appearance::unsent_mark_colour(const QPalette& palette) {
    return is_dark(palette) ? QColor(0xff, 0xa0, 0x40) : QColor(0xdc, 0x78, 0x00);
}

QColor Appearance::read_back_mark_colour(const QPalette& palette) {
    return is_dark(palette) ? QColor(0xff, 0x7b, 0x7b) : QColor(0xc6, 0x28, 0x28);
}

double Appearance::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace kestavo
