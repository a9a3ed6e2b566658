// What changes if a file is loaded: the differences between the table and a
// file (or between two files), one per line with both values side by side,
// their count, and, against the table, "take the file's value" for the
// chosen lines, their presets or everything, each one step of the undo stack.
// Up and Down step from one difference to the next.
#pragma once

#include "mapping_diff.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kestavo {

class MappingModel;

class CompareDialog : public QDialog {
    Q_OBJECT
public:
    // model: the table, compared with b (null: a and b are two files).
    CompareDialog(MappingModel* model, MappingFile::Mapping a, MappingFile::Mapping b,
                  const QString& a_title, const QString& b_title, QWidget* parent = nullptr);

    const QList<Difference>& differences() const { return differences_; }
    // Asks the owner before presets are emptied (null: no question).
    void set_confirm(std::function<bool(const QString& question)> confirm) {
        confirm_ = std::move(confirm);
    }

    // Presets the other side does not know (it holds the table's values
    // there): the summary never calls the two equal.
    void set_not_known(const QStringList& presets);

    // The file's values for the selected lines, for all lines of their
    // presets, or for every line; each is one step of the undo stack.
    void take_selected();
    void take_presets();
    void take_all();

signals:
    // Differences were taken from the file into the table.
    void taken(int count, const QString& file);
    // Something the owner should know of a take (for the log).
    void note(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void set_texts();
    void take(const QList<Difference>& wanted, bool whole_presets);
    QList<Difference> selected() const;

    MappingModel* model_;
    std::function<bool(const QString&)> confirm_;
    MappingFile::Mapping a_;
    MappingFile::Mapping b_;
    QString a_title_;
    QStringList not_known_;
    QString b_title_;
    QList<Difference> differences_;
    QLabel* summary_ = nullptr;
    QTableWidget* list_ = nullptr;
    QPushButton* take_btn_ = nullptr;
    QPushButton* take_preset_btn_ = nullptr;
    QPushButton* take_all_btn_ = nullptr;
    QPushButton* close_btn_ = nullptr;
};

} // namespace kestavo
