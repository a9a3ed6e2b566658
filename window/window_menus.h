// The window's menus: File (open, save, recent files, compare, sheet,
// quit), Edit (undo and redo named by their step, the table's edits, name,
// copy and swap presets) and View (light or dark). Each entry calls the
// window's operation of that name; retranslate() gives them the current
// language's texts.
#pragma once

#include <QObject>

#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace kestavo {

class MappingDocument;

class Appearance;
class CompareActions;
class HistoryActions;
class SheetActions;
class FileActions;
class HelpActions;
class MappingTableView;

class WindowMenus : public QObject {
    Q_OBJECT
public:
    WindowMenus(QMainWindow& window, FileActions& files, CompareActions& actions,
                HistoryActions& history, SheetActions& sheet, MappingDocument& document,
                MappingTableView& table, Appearance& appearance, HelpActions& help);

    void retranslate();
    void update_recent();

private:
    void update_undo_texts();

    QMainWindow& window_;
    FileActions& files_;
    CompareActions& actions_;
    HistoryActions& history_;
    SheetActions& sheet_;
    MappingDocument& document_;
    MappingTableView& table_;
    Appearance& appearance_;
    QMenu* file_menu_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    QMenu* edit_menu_ = nullptr;
    QMenu* copy_preset_menu_ = nullptr;
    QMenu* swap_preset_menu_ = nullptr;
    QMenu* view_menu_ = nullptr;
    QMenu* help_menu_ = nullptr;
    QAction* guide_action_ = nullptr;
    QAction* about_action_ = nullptr;
    QAction* open_action_ = nullptr;
    QAction* save_action_ = nullptr;
    QAction* save_as_action_ = nullptr;
    QAction* compare_action_ = nullptr;
    QAction* history_action_ = nullptr;
    QAction* compare_files_action_ = nullptr;
    QAction* export_action_ = nullptr;
    QAction* print_action_ = nullptr;
    QAction* name_preset_action_ = nullptr;
    QAction* quit_action_ = nullptr;
    QAction* undo_action_ = nullptr;
    QAction* redo_action_ = nullptr;
    std::vector<QAction*> appearance_actions_; // system, light, dark
};

} // namespace kestavo
