// The setup dialog an engine shows when a document begins: the format's own dialog (PDF, SVG,
// BMP, JPEG, PNG, Excel), the spreadsheet or plain-sheet dialog for other engines of those
// families, the document dialog for the rest. The main window registers ShowEngineSetupDialog as
// the engines' dialog provider.
#pragma once

class QWidget;
class TAppDialogs;
class TgtCustomDocumentEngine;

// What the engines' setup-dialog provider answers: the dialog's modal result.
inline constexpr int kSetupDialogOK = 1;         // the engine holds the values chosen
inline constexpr int kSetupDialogCancelled = 2;  // the engine is unchanged; no document begins

// Shows the dialog modally and answers kSetupDialogOK or kSetupDialogCancelled.
int ShowEngineSetupDialog(TgtCustomDocumentEngine& engine, TAppDialogs& dialogs, QWidget* parent);
