/*
 * Builds the menu bar once and connects its entries to the objects that do the work. The menus are
 * made with empty texts, so retranslate() has to run before they are shown and again after each
 * change of language. Two parts follow the data instead: update_recent() rebuilds the list of
 * recent files, and update_undo_texts() answers the document's undo_changed signal. The preset
 * submenus are filled as the Edit menu opens.
 */
#include "window_menus.h"

#include "appearance.h"
#include "cell_editor_delegate.h"
#include "compare_actions.h"
#include "file_actions.h"
#include "help_actions.h"
#include "history_actions.h"
#include "language.h"
#include "mapping_document.h"
#include "mapping_table_view.h"
#include "sheet_actions.h"
#include "texts.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace kestavo {

using namespace Qt::StringLiterals;

// The window is the parent, so Qt deletes this object with it. The other objects are held by
// reference and must live as long as the menus can call them; help is not stored, since only the
// connections made here use it.
WindowMenus::WindowMenus(QMainWindow& window, FileActions& files, CompareActions& actions,
                         HistoryActions& history, SheetActions& sheet, MappingDocument& document,
                         MappingTableView& table, Appearance& appearance, HelpActions& help)
    : QObject(&window), window_(window), files_(files), actions_(actions), history_(history),
      sheet_(sheet), document_(document), table_(table), appearance_(appearance) {
    QMenuBar* bar = window.menuBar();
    file_menu_ = bar->addMenu(QString());
    file_menu_->setObjectName(u"file_menu"_s);
    open_action_ = file_menu_->addAction(QString(), QKeySequence::Open, this,
                                         [this] { files_.open_chosen(); });
    open_action_->setObjectName(u"open_action"_s);
    save_action_ =
        file_menu_->addAction(QString(), QKeySequence::Save, this, [this] { files_.save(); });
    save_as_action_ = file_menu_->addAction(QString(), QKeySequence(u"Ctrl+Shift+S"_s), this,
                                            [this] { files_.save_as(); });
    recent_menu_ = file_menu_->addMenu(QString());
    recent_menu_->setObjectName(u"recent_menu"_s);
    file_menu_->addSeparator();
    compare_action_ =
        file_menu_->addAction(QString(), this, [this] { actions_.compare_with_file(); });
    compare_action_->setObjectName(u"compare_action"_s);
    compare_files_action_ =
        file_menu_->addAction(QString(), this, [this] { actions_.compare_two_files(); });
    compare_files_action_->setObjectName(u"compare_files_action"_s);
    history_action_ = file_menu_->addAction(QString(), this, [this] { history_.show_history(); });
    history_action_->setObjectName(u"history_action"_s);
    file_menu_->addSeparator();
    export_action_ = file_menu_->addAction(QString(), this, [this] { sheet_.export_sheet(); });
    export_action_->setObjectName(u"export_action"_s);
    print_action_ = file_menu_->addAction(QString(), QKeySequence::Print, this,
                                          [this] { sheet_.print_sheet(); });
    print_action_->setObjectName(u"print_action"_s);
    file_menu_->addSeparator();
    // close() sends the window a close event, which the window can refuse, instead of ending the
    // program outright.
    quit_action_ = file_menu_->addAction(QString(), QKeySequence(u"Ctrl+Q"_s), this,
                                         [this] { window_.close(); });

    edit_menu_ = bar->addMenu(QString());
    edit_menu_->setObjectName(u"edit_menu"_s);
    // Undo and redo name the step in the window's language, whichever
    // language it was made in.
    undo_action_ = new QAction(&window_);
    undo_action_->setShortcuts(QKeySequence::Undo);
    // Undo and redo stay disabled until update_undo_texts() asks the document whether there is a
    // step to take.
    undo_action_->setEnabled(false);
    connect(undo_action_, &QAction::triggered, &document_, &MappingDocument::undo);
    redo_action_ = new QAction(&window_);
    // Both key sequences are listed outright, so they work alike on every platform; undo takes the
    // platform's own set.
    redo_action_->setShortcuts({QKeySequence(u"Ctrl+Shift+Z"_s), QKeySequence(u"Ctrl+Y"_s)});
    redo_action_->setEnabled(false);
    connect(redo_action_, &QAction::triggered, &document_, &MappingDocument::redo);
    connect(&document_, &MappingDocument::undo_changed, this, &WindowMenus::update_undo_texts);
    edit_menu_->addAction(undo_action_);
    edit_menu_->addAction(redo_action_);
    edit_menu_->addSeparator();
    edit_menu_->addActions(table_.edit_actions());
    edit_menu_->addSeparator();
    name_preset_action_ = edit_menu_->addAction(QString(), this, [this] { table_.name_preset(); });
    name_preset_action_->setObjectName(u"name_preset_action"_s);
    edit_menu_->addSeparator();
    copy_preset_menu_ = edit_menu_->addMenu(QString());
    copy_preset_menu_->setObjectName(u"copy_preset_menu"_s);
    swap_preset_menu_ = edit_menu_->addMenu(QString());
    swap_preset_menu_->setObjectName(u"swap_preset_menu"_s);
    // Runs at each opening, so the submenus match the table as it is then. commit() comes first:
    // whatever it writes is in place before the submenus are filled.
    connect(edit_menu_, &QMenu::aboutToShow, this, [this] {
        table_.delegate()->commit();
        table_.fill_preset_menus(copy_preset_menu_, swap_preset_menu_);
    });
    view_menu_ = bar->addMenu(QString());
    view_menu_->setObjectName(u"view_menu"_s);
    auto* looks = new QActionGroup(this);
    // The order here fixes the indices of appearance_actions_: 0 system, 1 light, 2 dark. The
    // object names below and the texts in retranslate() rely on it. The group is exclusive, so
    // checking one entry unchecks the others; setChecked() does not emit triggered, so marking the
    // current choice never calls set_choice().
    for (const Appearance::Choice choice :
         {Appearance::Choice::System, Appearance::Choice::Light, Appearance::Choice::Dark}) {
        QAction* a = view_menu_->addAction(QString());
        a->setCheckable(true);
        a->setChecked(appearance_.choice() == choice);
        a->setActionGroup(looks);
        connect(a, &QAction::triggered, this, [this, choice] { appearance_.set_choice(choice); });
        appearance_actions_.push_back(a);
    }
    appearance_actions_[0]->setObjectName(u"system_look_action"_s);
    appearance_actions_[1]->setObjectName(u"light_look_action"_s);
    appearance_actions_[2]->setObjectName(u"dark_look_action"_s);
    help_menu_ = bar->addMenu(QString());
    help_menu_->setObjectName(u"help_menu"_s);
    guide_action_ = help_menu_->addAction(QString(), QKeySequence::HelpContents, &help,
                                          &HelpActions::show_guide);
    guide_action_->setObjectName(u"guide_action"_s);
    about_action_ = help_menu_->addAction(QString(), &help, &HelpActions::show_about);
    about_action_->setObjectName(u"about_action"_s);
    update_recent();
}

void WindowMenus::update_recent() {
    const QStringList recent = files_.recent();
    // clear() deletes the entries this menu owns, and their connections with them, so repeated
    // calls leave no duplicates. An empty list leaves the submenu disabled.
    recent_menu_->clear();
    for (int i = 0; i < recent.size(); ++i) {
        const QString& path = recent[i];
        // A '&' in a name is shown, not taken for a shortcut's mark.
        // A tab would start a shortcut's column: shown as the text it is.
        const QString shown =
            visible_controls(QDir::toNativeSeparators(path)).replace(u'&', u"&&"_s);
        // The number is filled in before the path, so a "%1" within a file name is not taken for a
        // placeholder. The first path, a&b.kmap, becomes "&1 a&&b.kmap" and is drawn as "1
        // a&b.kmap" with 1 as its access key. The lambda keeps its own copy of the unaltered path,
        // since the list ends with this call.
        recent_menu_->addAction(u"&%1 %2"_s.arg(i + 1).arg(shown), this,
                                [this, path] { files_.open(path, true); });
    }
    recent_menu_->setEnabled(!recent.isEmpty());
}

void WindowMenus::update_undo_texts() {
    // A step names a file as it is: a '&' in it is no shortcut's mark, a tab
    // no shortcut's column.
    const auto named = [](const QString& action, const QString& name) {
        // With "&Undo" and a step named "A&B" the text is "&Undo A&&B", drawn as "Undo A&B"; an
        // empty name leaves the bare action without a trailing space.
        return action + (name.isEmpty() ? QString()
                                        : u" "_s + visible_controls(name).replace(u'&', u"&&"_s));
    };
    //% "&Undo"
    undo_action_->setText(named(qtTrId("action_undo"), document_.undo_text()));
    undo_action_->setEnabled(document_.can_undo());
    //% "&Redo"
    redo_action_->setText(named(qtTrId("action_redo"), document_.redo_text()));
    redo_action_->setEnabled(document_.can_redo());
}

// Can be called any number of times: it replaces texts and creates no entries. Recent files are
// paths and need no new text here. The copy and swap submenus are not titled here; they are handed
// to the table when the Edit menu opens.
void WindowMenus::retranslate() {
    //% "&File"
    file_menu_->setTitle(qtTrId("menu_file"));
    //% "&Edit"
    edit_menu_->setTitle(qtTrId("menu_edit"));
    //% "&Recent Files"
    recent_menu_->setTitle(qtTrId("menu_recent"));
    //% "&Open…"
    open_action_->setText(qtTrId("action_open"));
    //% "&Save"
    save_action_->setText(qtTrId("action_save"));
    //% "Save &As…"
    save_as_action_->setText(qtTrId("action_save_as"));
    //% "&Quit"
    quit_action_->setText(qtTrId("action_quit"));
    //% "&View"
    view_menu_->setTitle(qtTrId("menu_view"));
    //% "&Help"
    help_menu_->setTitle(qtTrId("menu_help"));
    //% "&User Guide"
    guide_action_->setText(qtTrId("action_guide"));
    //% "&About"
    about_action_->setText(qtTrId("action_about"));
    //% "Follow the &System"
    appearance_actions_[0]->setText(qtTrId("action_look_system"));
    //% "&Light"
    appearance_actions_[1]->setText(qtTrId("action_look_light"));
    //% "&Dark"
    appearance_actions_[2]->setText(qtTrId("action_look_dark"));
    //% "&Compare with File…"
    compare_action_->setText(qtTrId("action_compare"));
    //% "Compare Two &Files…"
    compare_files_action_->setText(qtTrId("action_compare_files"));
    //% "Module &History…"
    history_action_->setText(qtTrId("action_module_history"));
    //% "&Export Sheet…"
    export_action_->setText(qtTrId("action_export_sheet"));
    //% "&Print Sheet…"
    print_action_->setText(qtTrId("action_print"));
    //% "&Name Preset…"
    name_preset_action_->setText(qtTrId("action_name_preset"));
    // These texts join a translated word to the document's step name, so they are rebuilt
    // together.
    update_undo_texts();
}

} // namespace kestavo
