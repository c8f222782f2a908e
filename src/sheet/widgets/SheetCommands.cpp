// The editing commands of the main window that work on the active sheet window.

#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/SheetEditor.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QMainWindow>

namespace {

// Runs `edit` on the active sheet's editor; without a sheet the command does nothing.
CommandProvider onSheet(void (*edit)(SheetEditor&))
{
    // Each action is wired once. The sheet is looked up when the action fires, so the command acts
    // on whichever window is active at that moment.
    return [edit](QAction* a, const CommandContext& c) {
        // c.window is the connection's context, so the connection ends when that window is
        // destroyed; c is captured by value because the lambda outlives the call.
        QObject::connect(a, &QAction::triggered, c.window, [c, edit] {
            // An unset activeDocument, no active document, or a document that is not a TFrmChild
            // all end in a null pointer, and nothing happens.
            if (auto* sheet = qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr))
                edit(sheet->editor());
        });
    };
}

VARNEK_COMMAND("undo", onSheet([](SheetEditor& e) { e.undo(); }));
VARNEK_COMMAND("redo", onSheet([](SheetEditor& e) { e.redo(); }));
VARNEK_COMMAND("cut", onSheet([](SheetEditor& e) { e.cut(); }));
VARNEK_COMMAND("copy", onSheet([](SheetEditor& e) { e.copy(); }));
VARNEK_COMMAND("paste", onSheet([](SheetEditor& e) { e.paste(); }));
VARNEK_COMMAND("addRow", onSheet([](SheetEditor& e) { e.addRow(); }));
VARNEK_COMMAND("insertRow", onSheet([](SheetEditor& e) { e.insertRow(); }));
VARNEK_COMMAND("clear", onSheet([](SheetEditor& e) { e.clear(); }));
// Member and summary rows are ordinary inserted rows whose part-number cell holds the marker text.
VARNEK_COMMAND("insertMemberRow", onSheet([](SheetEditor& e) { e.insertMarkerRows(kMemberMarker.toString()); }));
VARNEK_COMMAND("insertSummaryRow", onSheet([](SheetEditor& e) { e.insertMarkerRows(kSummaryMarker.toString()); }));
// Passing true asks for the caret between the two parentheses.
VARNEK_COMMAND("keyF5", onSheet([](SheetEditor& e) { e.InsertIntoCell(QStringLiteral("()"), true); }));
VARNEK_COMMAND("keyF6", onSheet([](SheetEditor& e) { e.WrapCellText(QStringLiteral("("), QStringLiteral(")")); }));
VARNEK_COMMAND("keyF8", onSheet([](SheetEditor& e) { e.WrapCellText(QStringLiteral("["), QStringLiteral("]")); }));

// Written out in full because it asks the user first.
VARNEK_COMMAND("deleteRow", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        auto* sheet = qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr);
        if (!sheet)
            return;
        // No is the default button, so pressing Enter on the question deletes nothing.
        if (MessageBox::ask(c.window, QStringLiteral("提示"), QStringLiteral("你真的要删除当前选择的所有行吗?"),
                            QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            sheet->editor().deleteRows();
    });
});

} // namespace
