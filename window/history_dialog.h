// The module history: the modules seen, and for the chosen one its entries,
// newest first, each with where it came from and how many values differ
// from the table. An entry opens as a new, untitled mapping, is compared
// with the table in the comparison view, or is taken into the table as one
// step of the undo stack (then Upload puts it back on the module). A damaged
// entry is listed, naming why, and cannot be used.
#pragma once

#include "module_history.h"

#include <QDialog>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QTableWidget;

namespace kestavo {

class MappingModel;

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    // module: the connected module's identity, chosen first where known.
    HistoryDialog(const ModuleHistory& history, MappingModel& model, const QString& module,
                  QWidget* parent = nullptr);

    QListWidget* module_list() const { return modules_; }
    QTableWidget* entry_list() const { return entries_; }
    // The entry of the current line, or null.
    const ModuleHistory::Entry* current_entry() const;
    // How an entry is named in titles and the log ("P-4 2026-12-16 23:40:05").
    static QString entry_title(const ModuleHistory::Entry& entry);

    ~HistoryDialog() override;

    // The history read again (an entry was added); the choice stays. The
    // view reads it on a thread of its own and compares a few entries at a
    // time between events, so that a history of any size (a folder of
    // thousands of files without its index) never stalls the window.
    void reload();
    // Whether it is still reading modules or comparing the shown entries.
    bool loading() const;
    void open_current();
    void compare_current();
    void take_current();

    // Opens an entry as a new mapping (after asking about unsaved edits);
    // false when the owner chose not to: the view stays.
    void set_opener(std::function<bool(const MappingFile::Contents&, const QString&)> opener) {
        opener_ = std::move(opener);
    }

signals:
    // unknown: the presets the entry does not know (the table's own stand there).
    void compare_requested(const kestavo::MappingFile::Mapping& mapping, const QString& title,
                           const QStringList& unknown);
    void taken(int count, const QString& title);
    // Something the owner should know (a damaged entry), for the log.
    void note(const QString& text, bool error);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void set_texts();
    // One slice of the comparing, as long as SLICE_MS allows.
    void work();
    void listed(QList<ModuleHistory::Module> modules);
    void compare_entry(int row);
    void fit_columns();
    void show_module(int row);
    // The shown module's entries compared anew; the current entry stays.
    void refresh();
    void update_buttons();
    // The current entry's mapping, read again; nullopt (and a note) when it
    // is damaged now.
    std::optional<MappingFile::Contents> current_contents();
    // An entry's mapping, the table's own presets in place of those the
    // entry does not know.
    MappingFile::Mapping with_table(const ModuleHistory::Entry& e,
                                    const MappingFile::Contents& contents) const;

    const ModuleHistory& history_;
    MappingModel& model_;
    std::function<bool(const MappingFile::Contents&, const QString&)> opener_;
    QTimer* refresh_timer_ = nullptr; // the table changed: compared anew, once
    QList<ModuleHistory::Module> modules_list_;
    QList<int> differences_; // per entry of the shown module; -1: damaged, -2: not yet
    static constexpr int SLICE_MS = 20;
    QTimer* work_ = nullptr;
    QPointer<QThread> lister_;                // reads the modules, off the window thread
    std::shared_ptr<std::atomic<bool>> stop_; // tells it to stop, between modules
    int generation_ = 0;                      // of the listing last asked for
    bool listing_ = false;
    QString wanted_module_; // chosen once the listing is read
    QString wanted_entry_;
    int compared_ = 0;                   // the shown entries compared so far
    MappingFile::Mapping compared_with_; // the table they are compared with
    QLabel* modules_label_ = nullptr;
    QListWidget* modules_ = nullptr;
    QLabel* entries_label_ = nullptr;
    QTableWidget* entries_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* open_btn_ = nullptr;
    QPushButton* compare_btn_ = nullptr;
    QPushButton* take_btn_ = nullptr;
    QPushButton* close_btn_ = nullptr;
};

} // namespace kestavo
