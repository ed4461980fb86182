#pragma once
// The controls the reprint and void windows share, laid out the same way: the
// search row ("&Documento:", "&Serie", "&Número", "&Buscar"), the check box of
// parallel operations, the ticket box in "Courier New", the window's own command
// button and "&Salir" (also Escape on the void windows, not on the reprint), and
// the hidden boxes of the transaction code, the document kind and the supervisor.
#include <QFont>
#include <QString>

class QCheckBox;
class QDialog;
class QEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace teskpos {

struct FormularioDocumento {
    QLineEdit* txtSerie = nullptr;
    QLineEdit* txtNumero = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QCheckBox* chkAlterno = nullptr;
    QLineEdit* txtTransaccion = nullptr; // hidden
    QPlainTextEdit* txtTexto = nullptr;
    QPushButton* cmdAccion = nullptr;    // "&Anular" or "&Imprimir", bold
    QPushButton* cmdSalir = nullptr;
    QLineEdit* txttipo = nullptr;        // hidden
    QLineEdit* txtsupervisor = nullptr;  // hidden
};

// Builds the controls on `ventana` (the number box keeps digits and blanks only;
// no button answers Enter by itself) and installs `ventana` as the event filter
// of the boxes and the check box.
FormularioDocumento ArmarFormularioDocumento(QDialog* ventana, const QString& textoAlterno,
                                             const QString& nombreAccion, const QString& textoAccion,
                                             const QFont& fuenteTexto);

// True for a key press of Enter (either key, no modifier).
bool EsEnter(const QEvent* evento);

// True when a box lost the focus because the user left it (Tab, a click), not
// because a message box or another window took it.
bool SalioElUsuario(const QEvent* evento);

} // namespace teskpos
