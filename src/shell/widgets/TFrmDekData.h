#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QMimeData;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// 录入窗资源维护: the folders and texts of Source.Sys in a tree. Every way of closing the
// window writes the tree back; a tree that was not changed leaves the file as it is.
class TFrmDekData : public QDialog {
    Q_OBJECT
public:
    // Reads the program folder's Source.Sys (or `path`).
    explicit TFrmDekData(QWidget* parent = nullptr, const QString& path = QString());

    // Opens the window modally. A file that cannot be read is told and no window opens, so
    // nothing is ever written over it.
    static void open(QWidget* parent);

    bool loaded() const { return m_loaded; }
    QString loadError() const { return m_loadError; }
    QString path() const { return m_path; }
    bool isModified() const { return m_modified; }

    QTreeWidget* TreeViewItem() const { return m_tree; }
    QPushButton* BtnClose() const { return m_close; }
    QMenu* popupMenu() const { return m_menu; }
    QAction* actAddItem() const { return m_addItem; }
    QAction* actAddFolder() const { return m_addFolder; }
    QAction* actRename() const { return m_rename; }
    QAction* actDelete() const { return m_delete; }
    QAction* actMoveUp() const { return m_moveUp; }
    QAction* actMoveDown() const { return m_moveDown; }
    QAction* actSave() const { return m_save; }

    // The entry the commands act on, or null.
    QTreeWidgetItem* selectedNode() const;
    void AddItemClick();
    void AddFolderClick();
    void RenameClick();
    void DeleteClick();
    void MoveUpClick();
    void MoveDownClick();

    // Dragging: a drop goes onto an entry that is neither the dragged one nor below it. An
    // entry from below the top level becomes the last one beside the target; a top-level
    // entry goes, with its entries, below the target as its last.
    bool canDrop(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const;
    void dropOnto(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // What a drag of this window's tree carries.
    QMimeData* dragData() const;

    // Writes the tree when it was changed; false with the reason when that failed.
    bool saveTree(QString* error = nullptr);
    void done(int result) override;

private:
    void changed();
    void refreshIcons();
    void updateActions();
    void moveWithin(int step);
    QString askText(const QString& caption, const QString& prompt, const QString& text = QString());

    QString m_path;
    QString m_loadError;
    bool m_loaded = false;
    bool m_modified = false;
    QTreeWidget* m_tree;
    QPushButton* m_close;
    QMenu* m_menu;
    QAction* m_addItem;
    QAction* m_addFolder;
    QAction* m_rename;
    QAction* m_delete;
    QAction* m_moveUp;
    QAction* m_moveDown;
    QAction* m_save;
};
