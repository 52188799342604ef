// The setup dialog an engine shows when a document begins: the PDF dialog for PDF engines, the
// plain-sheet dialog for other page-layout engines, the document dialog for the rest. The main
// window registers ShowEngineSetupDialog as the engines' dialog provider.
#pragma once

class QWidget;
class TAppDialogs;
class TgtCustomDocumentEngine;

// Shows the dialog modally: 1 when it was closed with OK (the engine then holds the values
// chosen), 2 when it was cancelled (the engine is unchanged).
int ShowEngineSetupDialog(TgtCustomDocumentEngine& engine, TAppDialogs& dialogs, QWidget* parent);
