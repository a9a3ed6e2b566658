// Modal message boxes behind a small interface, so that tests can answer them.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;

class QWidget;

namespace kestavo {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // A yes/no question; true for yes. Return answers yes unless the
    // question is one whose yes loses something (default_yes false).
    virtual bool question(QWidget* parent, const QString& title, const QString& text,
                          bool default_yes = true) = 0;

    // Closing with unsaved edits: save them, discard them, or stay.
    enum class Unsaved { Save, Discard, Cancel };
    virtual Unsaved ask_unsaved(QWidget*, const QString&, const QString&) {
        return Unsaved::Cancel;
    }
    // A whole number (a fill series' step); nullopt when the user cancels.
    virtual std::optional<int> ask_step(QWidget*, const QString&, const QString&, int value) {
        return value;
    }
    // A file to open or to save to; empty when the user cancels. The open
    // dialog starts in folder (the open file's), else in the folder last
    // used; the save dialog in the suggested name's folder, else likewise.
    virtual QString open_file_name(QWidget*, const QString&, const QString&, const QString&) {
        return {};
    }
    virtual QString save_file_name(QWidget*, const QString&, const QString&, const QString&) {
        return {};
    }
    // A line of text (a name); nullopt when the user cancels.
    virtual std::optional<QString> ask_text(QWidget*, const QString&, const QString&,
                                            const QString&) {
        return std::nullopt;
    }
    // The system's print dialog; paint lays out onto the chosen printer.
    // False when the user cancels.
    virtual bool print(QWidget*, const std::function<void(QPagedPaintDevice*)>&) { return false; }
};

// The real boxes, with QMessageBox.
class MessageBoxDialogs : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text,
                  bool default_yes = true) override;
    Unsaved ask_unsaved(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<int> ask_step(QWidget* parent, const QString& title, const QString& label,
                                int value) override;
    QString open_file_name(QWidget* parent, const QString& title, const QString& filter,
                           const QString& folder) override;
    QString save_file_name(QWidget* parent, const QString& title, const QString& suggested,
                           const QString& filter) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& text) override;
    bool print(QWidget* parent, const std::function<void(QPagedPaintDevice*)>& paint) override;
};

} // namespace kestavo
