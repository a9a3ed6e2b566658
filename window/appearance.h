// Light or dark: the owner's choice (View menu: System, Light, Dark), kept in
// the settings. "System" follows the desktop: the freedesktop appearance
// setting through the desktop portal (asked without waiting), a dark GTK
// theme, or a dark palette given by Qt's platform theme. Dark uses Qt's
// Fusion style with a dark palette; the colours of this program's own marks
// and error lines follow the palette, each at a contrast of 4.5:1 or more.
#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

class QDBusVariant;

namespace kestavo {

class Appearance : public QObject {
    Q_OBJECT
public:
    enum class Choice { System, Light, Dark };
    Q_ENUM(Choice)

    explicit Appearance(QObject* parent = nullptr);
    ~Appearance() override; // the program's look as it found it

    Choice choice() const { return choice_; }
    // Applies a choice to the whole program and remembers it.
    void set_choice(Choice choice);
    bool dark() const { return dark_; }

    static QPalette dark_palette();
    // Whether a palette is a dark one (dark window, light text).
    static bool is_dark(const QPalette& palette);
    // The colours this program draws with, readable on the palette's base.
    static QColor error_colour(const QPalette& palette);
    static QColor unsent_mark_colour(const QPalette& palette);
    static QColor read_back_mark_colour(const QPalette& palette);
    // The contrast ratio of two colours (WCAG 2), 1 to 21.
    static double contrast(const QColor& a, const QColor& b);

signals:
    void changed(bool dark);

private slots:
    void setting_changed(const QString& space, const QString& key, const QDBusVariant& value);

private:
    void apply();
    void ask_portal();

    Choice choice_ = Choice::System;
    bool system_dark_ = false; // what the desktop prefers, as far as known
    bool dark_ = false;
    QPalette light_palette_; // the style's own, as the program started
    QString light_style_;
};

} // namespace kestavo
